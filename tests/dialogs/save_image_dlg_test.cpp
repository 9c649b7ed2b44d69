// The Save Image window: keys and buttons as a user meets them.

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/qt_app_support.h"
#include "dialogs/SaveImageDlg.h"
#include "dialogs/SaveImageDlgView.h"
#include "document/ImageDoc.h"
#include "document/ImageDocSave.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"

namespace {

class SaveImageDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        // The format is program-wide state and decides which controls are enabled, so it is set
        // before a test builds its dialog.
        SetCurrentSaveFormat(kSaveFormatJpeg);
        image.CreateDIB(16, 12, 24);
        image.FillRGB(40, 90, 160);
    }
    void TearDown() override { SetCurrentSaveFormat(previous); }

    // Initialised with the fixture, before SetUp changes the format, so TearDown can put the old
    // one back.
    const int previous = GetCurrentSaveFormat();
    CImageDoc doc;
    CDibImage image;
};

TEST_F(SaveImageDialog, EnterPressesOkWhereverTheFocusIs)
{
    CSaveImageDlg dlg(&doc, &image, FALSE);
    dlg.OnInitDialog();
    SaveImageDlgView view(dlg, nullptr);
    // JPEG keeps no transparency, so the matte button is the first control to take the focus.
    EXPECT_FALSE(view.TransparencyCheck()->isEnabled());
    int chooserOpened = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // A matte button that took Enter as a click could open another modal window and block the
        // key press. The timer counts such a window and closes it, so the test fails on the count
        // instead of hanging.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &view) {
            ++chooserOpened;
            modal->close();
        }
    });
    watch.start(10);
    for (QWidget* focus : {static_cast<QWidget*>(view.MatteButton()),
                           static_cast<QWidget*>(view.MatteMenuButton())}) {
        // Clears the result of the previous round, so Accepted can only come from this key press.
        view.setResult(QDialog::Rejected);
        view.show();
        focus->setFocus();
        // Sent to the focused button itself, which must pass Enter on to OK and not act on it.
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(view.result(), QDialog::Accepted) << focus->metaObject()->className();
        EXPECT_FALSE(view.isVisible());
    }
    EXPECT_EQ(chooserOpened, 0);
}

} // namespace
