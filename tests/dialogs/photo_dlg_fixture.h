#pragma once
// What the photo effect dialog tests share: an open dialog on an empty document whose routine
// only records its runs (and what "merge" said), and the clicks and drags a user makes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "controls/MySliderControl.h"
#include "dialogs/EffectDlgView.h"
#include "document/ImageDoc.h"
#include "platform/message_box.h"
#include "res/trackbar_codes.h"
#include "settings_test_support.h"

class PhotoDlgFixture : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        m_prompter = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(m_prompter);
    }
    void TearDown() override
    {
        if (m_view)
            m_view->Dialog().OnCancel();
        QApplication::processEvents();
        SetMessagePrompter(nullptr);
        FreshProfileTest::TearDown();
    }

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
    CEffectDlg& Dlg() { return m_view->Dialog(); }
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(m_view->Item(id)); }
    QCheckBox* Box(int id) { return qobject_cast<QCheckBox*>(m_view->Item(id)); }
    void Drag(int sliderId, int value)
    {
        auto* slider = qobject_cast<CMySliderControl*>(m_view->Item(sliderId));
        slider->setValue(value);
        emit slider->scrolled(TB_THUMBTRACK, value);
        emit slider->scrolled(TB_THUMBPOSITION, value);
    }
    void SetPreview(bool on)
    {
        m_view->PreviewCheck()->setChecked(on);
        emit m_view->PreviewCheck()->clicked(on);
    }
    // Enter in the edit: the dialog's OK with the focus there.
    void EnterIn(int editId)
    {
        Edit(editId)->setFocus();
        Dlg().OnOK();
    }

    CImageDoc m_doc;
    const char* m_section = "";
    std::vector<int> merges;
    QPointer<EffectDlgView> m_view;
    std::shared_ptr<RecordingPrompter> m_prompter;
};
