#pragma once
// What the tables of effect dialogs share: a dialog that runs one of the document's effect
// routines, and the openers of a list of commands, each making its command's dialog.

#include <memory>
#include <span>

#include "dialogs/EffectDlg.h"
#include "document/ImageDoc.h"

class QWidget;

using DocumentEffectRoutine = int (CImageDoc::*)(HWND status, CProgressCtrl* progress);

// A `Dlg` on the document running `apply`, and the dialog's caption.
template <class Dlg>
std::unique_ptr<CEffectDlg> MakeRoutineDlg(CImageDoc* doc, DocumentEffectRoutine apply,
                                           const char** caption)
{
    *caption = Dlg::kCaption;
    return std::make_unique<Dlg>(nullptr, doc,
                                 [apply](CImageDoc& d, HWND status, CProgressCtrl* progress) {
                                     return (d.*apply)(status, progress) ? TRUE : FALSE;
                                 });
}

// The dialog of a command on the document and its caption; null for another command.
using EffectDlgMaker = std::unique_ptr<CEffectDlg> (*)(UINT commandId, CImageDoc* doc,
                                                       const char** caption);

// Registers an opener for each command that makes the command's dialog and opens it as a
// child of `parent`, or without a parent for the commands `parentless` names.
void RegisterEffectDlgOpeners(std::span<const UINT> commands, EffectDlgMaker make, QWidget* parent,
                              bool (*parentless)(UINT commandId) = nullptr);
