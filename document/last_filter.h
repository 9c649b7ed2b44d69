#pragma once
// The last filter or effect command the user accepted, shared by all documents: "Apply Last
// Filter/Effect" runs it again and "Last Filter/Effect..." opens its dialog again. 0 until a
// command stores its id; nothing ever clears it and it is not kept in the settings.

#include "platform/win_types.h"

extern UINT g_nLastFilterCommand;
