// The windows of the export options dialogs: rows of FormDlgView exchanged with the logic
// classes; OK closes only when every value was taken.

#include <QApplication>

#include "dialogs/FormDlgView.h"
#include "dialogs/SaveOptionDlgs.h"
#include "dialogs/modal_script.h"
#include "res/save_dialogs.h"

namespace {

constexpr char kCommentLabel[] = "Comment:";

// Fills the window from the dialog, runs it, and on OK exchanges the controls back.
template <class Dialog> int RunExchanged(Dialog& dlg, FormDlgView& view)
{
    CDataExchange toControls(view, FALSE);
    dlg.DoDataExchange(toControls);
    view.SetOkCheck([&dlg, &view] {
        CDataExchange toMembers(view, TRUE);
        dlg.DoDataExchange(toMembers);
        return bool(toMembers.Succeeded());
    });
    return view.Run();
}

} // namespace

int CGifSaveDlg::DoModal()
{
    if (const auto& script = ModalScript<CGifSaveDlg>::Current())
        return script(*this);
    FormDlgView view(kGifSaveTitle, nullptr, QApplication::activeWindow());
    view.AddCheck(IDC_SAVE_INTERLACE, "Interlace");
    view.AddEdit(IDC_SAVE_COMMENT, kCommentLabel);
    return RunExchanged(*this, view);
}

int CJpegSaveDlg::DoModal()
{
    if (const auto& script = ModalScript<CJpegSaveDlg>::Current())
        return script(*this);
    FormDlgView view(kJpegSaveTitle, nullptr, QApplication::activeWindow());
    view.AddCheck(IDC_SAVE_INTERLACE, "Progressive");
    view.AddEdit(IDC_SAVE_COMMENT, kCommentLabel);
    // Typing a quality leaves the slider where it is; releasing the slider writes its value.
    view.AddSliderEdit(IDC_SAVE_QUALITY, IDC_SAVE_QUALITY_SLIDER, "&Quality:", 0, 100, false,
                       IDC_SAVE_QUALITY_SPIN);
    view.AddCheck(IDC_SAVE_SOUND, "Save sound");
    view.Item(IDC_SAVE_SOUND)->setVisible(m_bHasSound);
    return RunExchanged(*this, view);
}

int CPngSaveDlg::DoModal()
{
    if (const auto& script = ModalScript<CPngSaveDlg>::Current())
        return script(*this);
    FormDlgView view(kPngSaveTitle, nullptr, QApplication::activeWindow());
    view.AddCheck(IDC_SAVE_INTERLACE, "Interlace");
    return RunExchanged(*this, view);
}

int CTiffSaveDlg::DoModal()
{
    if (const auto& script = ModalScript<CTiffSaveDlg>::Current())
        return script(*this);
    FormDlgView view(kTiffSaveTitle, nullptr, QApplication::activeWindow());
    view.AddEdit(IDC_SAVE_COMMENT, kCommentLabel);
    view.AddRadios(IDC_SAVE_COMPRESSION, "Compression",
                   {"None", "LZW", "Pack Bits", "Deflate", "JPEG"});
    return RunExchanged(*this, view);
}
