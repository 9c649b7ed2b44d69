#pragma once
// What the photo effect dialog tests share: an open dialog on an empty document whose routine
// only records its runs (and what "merge" said), and the clicks and drags a user makes.

#include <vector>

#include "base/settings/profile.h"
#include "effect_dlg_fixture.h"

class PhotoDlgFixture : public EffectDlgFixture {
protected:
    // The dialog with a routine that only counts its runs and what "merge" said.
    template <class Dlg> EffectDlgView& Open()
    {
        auto routine = [this](CImageDoc& doc, HWND, CProgressCtrl*) {
            merges.push_back(GetProfileInt(m_section, "merge", -1));
            doc.RecordUndoStep("Run", nullptr, 0, 1, 0, TRUE, nullptr, nullptr);
            return TRUE;
        };
        m_section = Dlg::kSection;
        m_view =
            EffectDlgView::Open(std::make_unique<Dlg>(nullptr, &m_doc, routine), Dlg::kCaption);
        return *m_view;
    }
    QCheckBox* Box(int id) { return qobject_cast<QCheckBox*>(m_view->Item(id)); }
    // Enter in the edit: the dialog's OK with the focus there.
    void EnterIn(int editId)
    {
        Edit(editId)->setFocus();
        Dlg().OnOK();
    }

    const char* m_section = "";
    std::vector<int> merges;
};
