#pragma once
// Runs one image command on a document without its dialog: "Apply Last Filter/Effect"
// repeats the last filter this way, with the settings its dialog last wrote.

#include "platform/progress.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

class CImageDoc;

// Runs the command's routine (or the document's own handler) with the status window and
// progress control, both of which may be null, and returns the routine's result; 1 for a
// command it has no routine for, and for the handler rows whatever happened.
int RunCommandOnDocument(CImageDoc& doc, UINT commandId, HWND status, CProgressCtrl* progress);
// Whether the command has a row: a command that stores itself as the last filter or stands
// in the catalogue must have one, or Apply Last and the batch would silently do nothing.
bool HasExecutorRow(UINT commandId);
