#pragma once
// The last red eye taken out of a drawn rectangle: its area, kept in pixels of the layer image
// it was taken from (so a scroll or zoom before a re-run hits the same pixels), and the undo
// step it left, so that a re-run replaces that step only while it is the newest.

#include "platform/win_types.h"

class CImageDoc;

// Left and top inclusive, right and bottom exclusive; empty before any removal.
extern RECT g_lastRedEyeRect;

// Forgets the last area.
void red_eye_forget_area();
// Notes `area` and the step `doc` has just recorded for it.
void red_eye_note_removal(const CImageDoc& doc, const RECT& area);
// True while the newest step of `doc` is the one the last removal left.
bool red_eye_step_is_newest(const CImageDoc& doc);
