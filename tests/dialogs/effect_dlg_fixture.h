#pragma once
// What the modeless dialog tests share: a fresh profile, message boxes recorded, the dialog's
// view cancelled at the end; for the effect dialogs also the edits, drags and Preview clicks a
// user makes.

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include "app/qt_app_support.h"
#include "controls/MySliderControl.h"
#include "dialogs/EffectDlgView.h"
#include "document/ImageDoc.h"
#include "platform/message_box.h"
#include "res/trackbar_codes.h"
#include "settings_test_support.h"

// A fresh profile and recorded message boxes around a modeless dialog's view on a document,
// the dialog cancelled at the end.
template <class View> class ModelessDlgFixture : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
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

    CImageDoc m_doc;
    QPointer<View> m_view;
    std::shared_ptr<RecordingPrompter> m_prompter = std::make_shared<RecordingPrompter>();
};

class EffectDlgFixture : public ModelessDlgFixture<EffectDlgView> {
protected:
    CEffectDlg& Dlg() { return m_view->Dialog(); }
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(m_view->Item(id)); }
    CMySliderControl* Slider(int id) { return qobject_cast<CMySliderControl*>(m_view->Item(id)); }
    // A released slider drag to `value`.
    void Drag(int sliderId, int value)
    {
        CMySliderControl* slider = Slider(sliderId);
        slider->setValue(value);
        emit slider->scrolled(TB_THUMBTRACK, value);
        emit slider->scrolled(TB_THUMBPOSITION, value);
    }
    void SetPreview(bool on)
    {
        m_view->PreviewCheck()->setChecked(on);
        emit m_view->PreviewCheck()->clicked(on);
    }
};
