#pragma once
// What the red-eye tool's options page keeps up to date for the tool (defaults until the page
// reads the stored ones): the hue tolerance of the red area, the half side of the square it is
// looked for in around the click, and what replaces the red (RED_EYE_REMOVE_RED,
// RED_EYE_FILL_FOREGROUND, RED_EYE_FILL_BACKGROUND). The area where red eye was last taken
// out of a drawn rectangle is the document's (RedEyeArea.h).

#include "document/RedEyeArea.h"
#include "platform/win_types.h"

extern int g_nRedEyeTolerance;
extern int g_nRedEyeRadius;
extern int g_nRedEyeColorSource;
