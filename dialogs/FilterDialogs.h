#pragma once
// Which filter dialog each filter command opens, and their openers.

#include <memory>

#include "platform/win_types.h"

class CEffectDlg;
class CImageDoc;
class QWidget;

// The frame-based dialog of a filter command on the document, and its caption; null for a
// command without one.
std::unique_ptr<CEffectDlg> MakeFilterDlg(UINT commandId, CImageDoc* doc, const char** caption);
// Registers the openers of the filter commands; the windows are children of `parent` (the
// main frame).
void RegisterFilterDialogs(QWidget* parent);
