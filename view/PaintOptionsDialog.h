#pragma once
// The options page of a painting tool (the airbrush, paint brush or eraser, by view tool) run
// as a modal dialog; installed by the frame, it returns IDOK or IDCANCEL. Null: the commands
// that show it stay disabled.

using PaintOptionsDialogRunner = int (*)(int viewTool);
extern PaintOptionsDialogRunner g_paintOptionsDialog;
