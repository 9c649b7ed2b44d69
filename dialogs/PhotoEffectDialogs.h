#pragma once
// Which photo effect dialog each command opens, and their openers.

#include <memory>

#include "platform/win_types.h"

class CEffectDlg;
class CImageDoc;
class QWidget;

// The dialog of a photo effect command on the document, running the command's routine, and
// its caption; null for another command.
std::unique_ptr<CEffectDlg> MakePhotoEffectDlg(UINT commandId, CImageDoc* doc,
                                               const char** caption);
// Registers the openers of the photo effect commands; the windows are children of `parent`
// (the main frame).
void RegisterPhotoEffectDialogs(QWidget* parent);
