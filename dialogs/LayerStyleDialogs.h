#pragma once
// The dialogs of Layers > Layer Styles: which dialog each command opens, and their openers.

#include <memory>

#include "platform/win_types.h"

class CEffectDlg;
class CImageDoc;
class QWidget;

// The dialog of a layer-style command on the document, running the command's routine, and
// its caption; null for another command.
std::unique_ptr<CEffectDlg> MakeLayerStyleDlg(UINT commandId, CImageDoc* doc,
                                              const char** caption);
// Registers the openers of the eleven style commands; the windows are children of `parent`
// (the main frame).
void RegisterLayerStyleDialogs(QWidget* parent);
