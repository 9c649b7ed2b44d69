// The window of CPCDDlg: one drop-down list of the sizes.

#include <QApplication>

#include "dialogs/FormDlgView.h"
#include "dialogs/PCDDlg.h"
#include "dialogs/modal_script.h"
#include "res/document_dialogs.h"

int CPCDDlg::DoModal()
{
    if (const auto& script = ModalScript<CPCDDlg>::Current())
        return script(*this);
    FormDlgView view(kPhotoCdTitle, nullptr, QApplication::activeWindow());
    view.AddList(IDC_PHOTO_CD_SIZE, kPhotoCdPrompt, {kSizes.begin(), kSizes.end()});
    view.SetListIndex(IDC_PHOTO_CD_SIZE, kFirstChoice);
    // m_nSize is written only when OK runs this check, so Cancel leaves it as it was. The check
    // accepts every choice, and the index needs no conversion because the list was filled from
    // kSizes in order.
    view.SetOkCheck([this, &view] {
        m_nSize = view.GetListIndex(IDC_PHOTO_CD_SIZE);
        return true;
    });
    return view.Run();
}
