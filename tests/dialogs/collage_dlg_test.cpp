/*
 * Runs the collage dialog on a document of three small layers. Profile values written before Open
 * are the numbers it starts from; the tests then click and type in the view and read the result
 * from Dialog().Collage(), the recorded prompts or the profile. A confirmed collage goes to an
 * opener callback, which notes its size and corner colour instead of opening a document. Open has
 * to come before the other helpers, as they all reach the controls through m_view.
 */
#include "dialogs/CollageDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/BitmapCtrl.h"
#include "dialogs/CollageDlgView.h"
#include "dialogs/ColorGridPageView.h"
#include "dialogs/SelectColorDialog.h"
#include "dialogs/modal_script.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "effect_dlg_fixture.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/effect_dialogs.h"
#include "settings_test_support.h"

namespace {

// What the program would open as a new document.
struct OpenedCollage {
    int width, height;
    // The corner pixel lies in the frame, so it shows the collage's background colour.
    COLORREF corner;
};

class CollageDlgTest : public ModelessDlgFixture<CollageDlgView> {
protected:
    void SetUp() override
    {
        // The base class goes first, as the document and the profile are used right after it.
        ModelessDlgFixture::SetUp();
        m_doc.SetCanvasSize(30, 30);
        for (int i = 0; i < 3; ++i) {
            auto* image = new CDibImage;
            image->CreateDIB(30, 30, 24);
            // The red values 0, 60 and 120 tell the three layers apart.
            image->FillRGB(BYTE(60 * i), 100, 200);
            auto* layer = new CSprite;
            layer->SetLayerImage(image);
            layer->AttachImageAtView(nullptr, nullptr);
            m_doc.AddLayer(layer, -1, FALSE, FALSE);
        }
        // Small cells, so that the collages stay small.
        WriteProfileInt("collage", "dimension", 20);
        // With cells of 20 and a frame of 4 a collage measures columns * 20 + 8 by rows * 20 + 8,
        // since the frame counts on both sides. The sizes expected below follow from this.
        WriteProfileInt("collage", "frame", 4);
    }
    CollageDlgView& Open()
    {
        auto opener = [this](HGLOBAL dib, int width, int height) {
            CDibImage image;
            // A failed ASSERT leaves only this callback, not the test; m_opened then stays short
            // and the size check in the test fails.
            ASSERT_TRUE(image.Attach(dib));
            COLORREF corner = 0;
            image.GetPixelRGB(0, 0, &corner);
            m_opened.push_back({width, height, corner});
        };
        m_view = CollageDlgView::Open(std::make_unique<CCollageDlg>(nullptr, &m_doc, opener));
        return *m_view;
    }
    CCollageDlg& Dlg() { return m_view->Dialog(); }
    // The cast gives null when the id belongs to another kind of control, so callers must pass the
    // id of a line edit.
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(m_view->Item(id)); }
    void Type(int id, const char* text) { Edit(id)->setText(QString::fromUtf8(text)); }
    void Click(int id) { qobject_cast<QAbstractButton*>(m_view->Item(id))->click(); }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& p : m_prompter->prompts)
            texts.push_back(p.text);
        return texts;
    }

    std::vector<OpenedCollage> m_opened;
};

TEST_F(CollageDlgTest, OpeningLocksCommandsAndClosingFreesThem)
{
    CollageDlgView& view = Open();
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, &Dlg());
    EXPECT_EQ(Edit(IDC_COLLAGE_COLUMNS)->text(), "4");
    EXPECT_EQ(Edit(IDC_COLLAGE_CELL_SIZE)->text(), "20");
    EXPECT_TRUE(qobject_cast<QCheckBox*>(view.Item(IDC_COLLAGE_FEATURED))->isChecked());
    EXPECT_FALSE(qobject_cast<QCheckBox*>(view.Item(IDC_EFFECT_PREVIEW))->isChecked());
    Click(IDCANCEL);
    // Runs the work that closing leaves to the event loop before the lock is looked at.
    QApplication::processEvents();
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, nullptr);
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(CollageDlgTest, TheLayerCountDecidesWhetherACollageIsMade)
{
    struct Row {
        const char* columns;
        const char* rows;
        bool featured;
        const char* message; // null: a collage is shown
    };
    // The document has three layers: the first row asks for too many, the second for too few. The
    // last needs two and gives 28 x 48.
    const Row rows[] = {
        {"2", "2", true, "Do not have enough layers for the collage!"},
        {"1", "1", false, "Do not have enough photos for the collage!"},
        {"1", "2", false, nullptr},
    };
    Open();
    Click(IDC_EFFECT_PREVIEW);
    // Switching the preview on already tries the stored layout, so its messages are dropped before
    // the table starts.
    m_prompter->prompts.clear();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.columns << " x " << row.rows);
        Type(IDC_COLLAGE_COLUMNS, row.columns);
        Type(IDC_COLLAGE_ROWS, row.rows);
        auto* featured = qobject_cast<QCheckBox*>(m_view->Item(IDC_COLLAGE_FEATURED));
        // A click on the check box runs the new layout by itself; otherwise it is asked for
        // directly. Either way a row makes one attempt, and so at most one message.
        if (featured->isChecked() != row.featured)
            featured->click();
        else
            Dlg().OnLayoutChange();
        if (row.message) {
            EXPECT_EQ(Messages(), std::vector<std::string>{row.message});
        } else {
            EXPECT_TRUE(Messages().empty());
            ASSERT_NE(Dlg().Collage(), nullptr);
            EXPECT_EQ(Dlg().Collage()->GetWidth(), 20 + 8);
            EXPECT_EQ(Dlg().Collage()->GetHeight(), 40 + 8);
        }
        m_prompter->prompts.clear();
    }
}

TEST_F(CollageDlgTest, ZeroNumbersFromTheStoreAreRefusedBeforeAnythingIsMade)
{
    WriteProfileInt("collage", "row", 0);
    Open();
    // Only a store edited by hand holds a 0: the edits' ranges never let one through.
    Dlg().UpdatePreview(TRUE);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Can not have zero column or row!"});
    EXPECT_EQ(Dlg().Collage(), nullptr);
}

TEST_F(CollageDlgTest, TypedNumbersWaitForEnterAndEnterKeepsTheDialogOpen)
{
    WriteProfileInt("collage", "center", 0);
    WriteProfileInt("collage", "column", 1);
    WriteProfileInt("collage", "row", 2);
    Open();
    Click(IDC_EFFECT_PREVIEW);
    ASSERT_NE(Dlg().Collage(), nullptr);
    EXPECT_EQ(Dlg().Collage()->GetWidth(), 28);

    Type(IDC_COLLAGE_ROWS, "1");
    Type(IDC_COLLAGE_COLUMNS, "3");
    // Typing alone changes neither the collage, still one column and 28 wide, nor the stored
    // numbers.
    EXPECT_EQ(Dlg().Collage()->GetWidth(), 28);
    EXPECT_EQ(GetProfileInt("collage", "column", 0), 1);

    // Focus decides what IDOK means: in a number edit it is Enter and takes the numbers, on the OK
    // button it confirms the dialog. The tests that want to finish therefore move the focus to the
    // button first.
    Edit(IDC_COLLAGE_COLUMNS)->setFocus();
    Click(IDOK);
    ASSERT_NE(m_view, nullptr);
    ASSERT_NE(Dlg().Collage(), nullptr);
    EXPECT_EQ(Dlg().Collage()->GetWidth(), 3 * 20 + 8);
    EXPECT_EQ(Dlg().Collage()->GetHeight(), 28);
    EXPECT_EQ(GetProfileInt("collage", "column", 0), 3);
    EXPECT_TRUE(m_opened.empty());
}

TEST_F(CollageDlgTest, OkWithoutPreviewMakesOneCollageAsANewDocument)
{
    WriteProfileInt("collage", "center", 0);
    WriteProfileInt("collage", "column", 3);
    WriteProfileInt("collage", "row", 1);
    WriteProfileInt("collage", "color", RGB(1, 2, 3));
    Open();
    // The collage becomes a document of its own, so the source document must gain no undo step.
    const size_t steps = m_doc.GetUndoArray().size();
    m_view->Button(IDOK)->setFocus();
    Click(IDOK);
    QApplication::processEvents();
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].width, 68);
    EXPECT_EQ(m_opened[0].height, 28);
    EXPECT_EQ(m_opened[0].corner, RGB(1, 2, 3));
    EXPECT_EQ(m_view, nullptr);
    EXPECT_EQ(m_doc.GetUndoArray().size(), steps);
    EXPECT_FALSE(IsCommandLocked());
}

TEST_F(CollageDlgTest, OkTakesTheNumbersShownAndStaysOpenWhenTheirRunIsRefusedOrFails)
{
    // A fourth layer makes 4 columns possible at the end, while 5 are still too many.
    m_doc.AddLayer(m_doc.GetActiveLayer()->DuplicateLayer(FALSE), -1, FALSE, FALSE);
    WriteProfileInt("collage", "center", 0);
    WriteProfileInt("collage", "column", 2);
    WriteProfileInt("collage", "row", 1);
    Open();
    Click(IDC_EFFECT_PREVIEW);
    ASSERT_NE(Dlg().Collage(), nullptr);
    // Too many cells now: the earlier collage must not be opened in their place.
    Type(IDC_COLLAGE_COLUMNS, "5");
    m_view->Button(IDOK)->setFocus();
    Click(IDOK);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Do not have enough layers for the collage!"});
    ASSERT_NE(m_view, nullptr);
    EXPECT_TRUE(m_opened.empty());

    // A canvas past the image limits (24576 x 12288) fails in the routine before it takes
    // the memory: both messages, still open.
    m_prompter->prompts.clear();
    Type(IDC_COLLAGE_COLUMNS, "4");
    Type(IDC_COLLAGE_CELL_SIZE, "4096");
    Type(IDC_COLLAGE_FRAME, "4096");
    m_view->Button(IDOK)->setFocus();
    Click(IDOK);
    // 4 * 4096 + 2 * 4096 = 24576 wide, and 4096 + 2 * 4096 = 12288 high.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Failed to make collage", "Failed to make a collage"}));
    ASSERT_NE(m_view, nullptr);
    EXPECT_TRUE(m_opened.empty());

    // Mended, OK opens the collage of the numbers shown, not the one previewed first.
    Type(IDC_COLLAGE_CELL_SIZE, "20");
    Type(IDC_COLLAGE_FRAME, "4");
    m_view->Button(IDOK)->setFocus();
    Click(IDOK);
    QApplication::processEvents();
    ASSERT_EQ(m_opened.size(), 1u);
    // 88 wide, where the collage previewed first, with 2 columns, had 48.
    EXPECT_EQ(m_opened[0].width, 4 * 20 + 8);
    EXPECT_EQ(m_view, nullptr);
}

TEST_F(CollageDlgTest, PreviewsOfOneSizeKeepTheScrollAndANewSizeResetsIt)
{
    // Replaces the small cells of SetUp: 2 * 400 + 8 = 808 pixels are wider than the preview area
    // of the 900 pixel window, so there is something to scroll.
    WriteProfileInt("collage", "dimension", 400);
    WriteProfileInt("collage", "center", 0);
    WriteProfileInt("collage", "column", 2);
    WriteProfileInt("collage", "row", 1);
    CollageDlgView& view = Open();
    view.resize(900, 500);
    QApplication::processEvents();
    Click(IDC_EFFECT_PREVIEW);
    QScrollBar* bar = view.PreviewArea()->HorizontalBar();
    ASSERT_GT(bar->maximum(), 0);
    // A page step through triggerAction reaches the view as a user's scroll does, which setValue
    // would not.
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const QPoint scrolled = view.PreviewArea()->Layout().Origin();
    ASSERT_GT(scrolled.x(), 0);

    // Another align button: the same size, drawn in place.
    Click(IDC_COLLAGE_ALIGN + 1);
    EXPECT_EQ(view.PreviewArea()->Layout().Origin(), scrolled);
    // The featured photo makes it larger: shown from its corner again.
    Click(IDC_COLLAGE_FEATURED);
    EXPECT_EQ(view.PreviewArea()->Layout().Origin().x(), 0);
}

TEST_F(CollageDlgTest, TheColourPreviewsWithTheNumbersLastTaken)
{
    WriteProfileInt("collage", "center", 0);
    WriteProfileInt("collage", "column", 2);
    WriteProfileInt("collage", "row", 1);
    Open();
    Click(IDC_EFFECT_PREVIEW);
    Type(IDC_COLLAGE_COLUMNS, "3");
    {
        // The web-safe page's first cell (white), then OK.
        ModalScript<SelectColorSheet> script([](SelectColorSheet& sheet) {
            sheet.Tabs()->setCurrentIndex(1);
            const RECT cell = sheet.WebSafePage()->Page().Grid().CellRect(0);
            // One pixel in from the corner is surely inside the cell.
            sheet.WebSafePage()->Page().OnLButtonDown({cell.left + 1, cell.top + 1});
            return IDOK;
        });
        Click(IDC_COLLAGE_COLOR);
    }
    ASSERT_NE(Dlg().Collage(), nullptr);
    // 2 * 20 + 8: the 3 was typed but never taken.
    EXPECT_EQ(Dlg().Collage()->GetWidth(), 48);
    COLORREF corner = 0;
    Dlg().Collage()->GetPixelRGB(0, 0, &corner);
    EXPECT_EQ(corner, RGB(255, 255, 255));
}

TEST_F(CollageDlgTest, ResetBringsTheDefaultsBack)
{
    WriteProfileInt("collage", "column", 7);
    WriteProfileInt("collage", "align", 2);
    Open();
    Click(IDC_EFFECT_RESET);
    EXPECT_EQ(Edit(IDC_COLLAGE_COLUMNS)->text(), "4");
    // The dialog's own defaults, 200 and 40, replace the 20 and 4 that SetUp stored, and the
    // profile is rewritten with them at once.
    EXPECT_EQ(Edit(IDC_COLLAGE_CELL_SIZE)->text(), "200");
    EXPECT_EQ(Edit(IDC_COLLAGE_FRAME)->text(), "40");
    // The group's base id is its first button, so align is back from 2 to 0.
    EXPECT_TRUE(qobject_cast<QRadioButton*>(m_view->Item(IDC_COLLAGE_ALIGN))->isChecked());
    EXPECT_EQ(GetProfileInt("collage", "column", 0), 4);
    EXPECT_EQ(GetProfileInt("collage", "color", 0), static_cast<int>(RGB(49, 49, 49)));
}

TEST_F(CollageDlgTest, CancelAfterPreviewsOpensNothing)
{
    WriteProfileInt("collage", "center", 0);
    WriteProfileInt("collage", "column", 2);
    WriteProfileInt("collage", "row", 1);
    Open();
    Click(IDC_EFFECT_PREVIEW);
    ASSERT_NE(Dlg().Collage(), nullptr);
    // Closes the window itself rather than through its Cancel button; the outcome must be the
    // same.
    m_view->close();
    QApplication::processEvents();
    EXPECT_EQ(m_view, nullptr);
    EXPECT_TRUE(m_opened.empty());
    // Empty altogether: neither the layers added in SetUp nor the previews leave an undo step.
    EXPECT_TRUE(m_doc.GetUndoArray().empty());
}

} // namespace
