#pragma once
// Which framing, shadow, reflection and texture dialog each command opens, and their
// openers.

#include <memory>

#include "platform/win_types.h"

class CEffectDlg;
class CImageDoc;
class QWidget;

// The dialog of the command on the document, running the command's routine, and its
// caption; null for another command.
std::unique_ptr<CEffectDlg> MakeFramingDlg(UINT commandId, CImageDoc* doc, const char** caption);
// Registers the openers of the commands; the photo dialogs' windows are children of
// `parent` (the main frame), the frame and bevel frame dialogs have no parent.
void RegisterFramingDialogs(QWidget* parent);
