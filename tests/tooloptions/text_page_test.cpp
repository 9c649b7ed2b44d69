/*
 * Tests the text tool's page together with a real document and view, since a change on the page is
 * both stored as the tool's setting and applied to the active text layer. The fixture builds a 200
 * by 100 document whose active layer is a plain image, so a test that needs a text layer creates
 * one first. Several tests replace static hooks, such as the font list, the colour chooser and the
 * path options dialog, and must set them back because they outlive the test. The warp test also
 * follows control from the text page to the path page and back.
 */
#include "tooloptions/TextDlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <cstdio>

#include "base/settings/font_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/ColorSwatchButton.h"
#include "controls/dialog_items.h"
#include "document/CommandLock.h"
#include "document/DocumentDialogs.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/TextLayers.h"
#include "document/paths/path_operations.h"
#include "image/DibImage.h"
#include "platform/command_router.h"
#include "tool_bar_fixture.h"
#include "tooloptions/BezierDlg.h"
#include "view/ImageObjectView.h"
#include "view/ViewToolId.h"

namespace {

// A fixed list makes the indexes independent of the fonts installed on the machine: 0 is the sans
// face, 1 the serif one.
std::vector<FontDesc> TwoFonts()
{
    return {{"DejaVu Sans", "", 0, 0, FONT_TYPE_TRUETYPE, {}},
            {"DejaVu Serif", "", 0, 0, FONT_TYPE_TRUETYPE, {}}};
}

class TextPageTest : public ToolBarFixture {
protected:
    void SetUp() override
    {
        // The page takes its first text colour from this global while it is built, so it must be
        // set before the pane exists.
        g_foregroundColor = RGB(10, 20, 30);
        TextDlg::Fonts() = TwoFonts;
        // The bar's set-up, with the stored font in the fresh profile before the pages read it.
        FreshProfileTest::SetUp();
        LOGFONT font{};
        font.lfHeight = -20; // pixels of the 96-dpi screen: 15 points
        font.lfWeight = 400;
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "DejaVu Sans");
        WriteFontSetting(kTextToolFontValue, font);
        TestQtApp();
        SetMessagePrompter(prompter);
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QWidget);
        pane = new CMyToolDockBar(QStringLiteral("Tool Options"), window.get());
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(pane->OnCreate(), 0);
        window->addDockWidget(Qt::TopDockWidgetArea, pane);
        doc.SetCanvasSize(200, 100);
        auto* image = new CDibImage;
        image->CreateDIB(200, 100, 24);
        doc.GetLayerList().AddTop(
            CreateLayerFromImage(nullptr, image, "Background", 100, 0, nullptr, &doc));
        // With an image layer active, the page has no text to render and its changes touch the
        // settings alone.
        doc.SetActiveLayerMember(doc.GetLayerList().GetTop());
        view = new CImageObjectView(&doc);
        // The window takes ownership of the view. TearDown destroys the window while doc, a member
        // of the fixture, is still alive, so the view does not outlast its document the other way
        // round.
        window->setCentralWidget(view);
        view->OnInitialUpdate();
        // The lambda reads the fixture's view at the time of a command, so it must be removed
        // before the view is destroyed.
        TheCommandRouter().SetChainSource([this] {
            CommandChain chain;
            chain.view = view;
            return chain;
        });
        page = PageOf<TextDlg>(IDD_TEXT_PAGE);
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        // Comes before the base TearDown, which deletes the view that the source hands out.
        TheCommandRouter().SetChainSource(nullptr);
        TextDlg::Fonts() = ScreenFonts;
        ToolBarFixture::TearDown();
    }
    template <class Widget> Widget* Item(int id)
    {
        return qobject_cast<Widget*>(GetDlgItem(page, id));
    }
    // setCurrentIndex does not raise activated, which Qt keeps for a choice by the user, so the
    // signal is sent by hand to make the page act.
    void Pick(int id, int index)
    {
        auto* list = qobject_cast<QComboBox*>(GetDlgItem(page, id));
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    // As with Pick, setting the text alone does not count as finished input; editingFinished
    // stands in for Enter or leaving the field.
    void TypeAngle(const char* text)
    {
        Item<QLineEdit>(IDC_TEXT_ANGLE)->setText(text);
        emit Item<QLineEdit>(IDC_TEXT_ANGLE)->editingFinished();
    }
    // Reads the settings and not the page, so the tests see what a later start would find.
    LOGFONT StoredFont()
    {
        LOGFONT font{};
        ReadFontSetting(kTextToolFontValue, font);
        return font;
    }

    CImageDoc doc;
    CImageObjectView* view = nullptr;
    // Belongs to the bar and dies with the window; the fixture does not delete it.
    TextDlg* page = nullptr;
};

} // namespace

TEST(TextStyles, IndexesOfWeightsAndItalic)
{
    struct {
        LONG weight;
        BYTE italic;
        // The indexes pair a weight with italic: 400 gives 0 or 2, 700 gives 1 or 3 and 100 gives
        // 4 or 5. A weight outside these counts as 400, so 900 with italic becomes 2 and weight 0
        // without italic becomes 0.
        int index;
    } rows[] = {{400, 0, 0}, {700, 0, 1}, {400, 1, 2}, {700, 1, 3},
                {100, 0, 4}, {100, 1, 5}, {0, 0, 0},   {900, 1, 2}};
    for (const auto& row : rows) {
        LOGFONT font{};
        font.lfWeight = row.weight;
        font.lfItalic = row.italic;
        EXPECT_EQ(StyleIndexOf(font), row.index) << row.weight << " " << int(row.italic);
        // Weights 0 and 900 share an index with 400, so the way back cannot return them. Rows of
        // index 0 are left out as well.
        if (row.index == 0 || row.weight == 0 || row.weight == 900)
            continue;
        LOGFONT back{};
        ApplyStyleIndex(row.index, back);
        EXPECT_EQ(back.lfWeight, row.weight);
        EXPECT_EQ(back.lfItalic, row.italic);
    }
}

TEST_F(TextPageTest, StartsFromTheStoreAndTheForegroundColour)
{
    EXPECT_EQ(g_pTextDlg, page);
    // The start also writes the foreground colour to the settings. A COLORREF keeps red in the
    // lowest byte, so the number is 10 + 20 * 256 + 30 * 65536 = 1971210.
    EXPECT_EQ(GetProfileInt("type", "color", 0), static_cast<int>(RGB(10, 20, 30)));
    EXPECT_EQ(page->TextColor(), RGB(10, 20, 30));
    auto* fonts = Item<QComboBox>(IDC_TEXT_FONT);
    EXPECT_EQ(fonts->currentText(), "DejaVu Sans");
    auto* sizes = Item<QComboBox>(IDC_TEXT_SIZE);
    EXPECT_EQ(sizes->count(), 16);
    // The stored height of -20 pixels is 20 * 72 / 96 = 15 points.
    EXPECT_EQ(sizes->currentText(), "15");
    EXPECT_EQ(Item<QComboBox>(IDC_TEXT_STYLE)->currentIndex(), 0);
}

TEST_F(TextPageTest, ChoicesAreStoredAndSizeButtonsStep)
{
    // Index 3 is bold italic, so weight and italic change together in one choice.
    Pick(IDC_TEXT_STYLE, 3);
    EXPECT_EQ(StoredFont().lfWeight, 700);
    EXPECT_EQ(StoredFont().lfItalic, 1);
    Pick(IDC_TEXT_FONT, 1);
    EXPECT_STREQ(StoredFont().lfFaceName, "DejaVu Serif");

    auto* sizes = Item<QComboBox>(IDC_TEXT_SIZE);
    // Points are stored as pixels of the 96-dpi screen.
    sizes->setEditText("72");
    // setEditText does not finish the input, so the page takes the size only with this signal.
    emit sizes->lineEdit()->editingFinished();
    // 72 points are 72 * 96 / 72 = 96 pixels; the minus sign makes lfHeight a character height
    // instead of a cell height.
    EXPECT_EQ(StoredFont().lfHeight, -96);
    Item<QAbstractButton>(IDC_TEXT_SIZE_UP)->click();
    EXPECT_EQ(sizes->currentText(), "80");
    // 80 is the next size after 72 in the list, and 80 * 96 / 72 = 106.67 is rounded to 107.
    EXPECT_EQ(StoredFont().lfHeight, -107);
    Item<QAbstractButton>(IDC_TEXT_SIZE_DOWN)->click();
    EXPECT_EQ(StoredFont().lfHeight, -96);
    // A text that is no size falls back to the last one.
    sizes->setEditText("big");
    emit sizes->lineEdit()->editingFinished();
    EXPECT_EQ(StoredFont().lfHeight, -96);
}

TEST_F(TextPageTest, AnglesDisableAlignmentAndTheVerticalSwitchTurnsTheFont)
{
    Item<QAbstractButton>(IDC_TEXT_ALIGN_RIGHT)->click();
    EXPECT_EQ(GetProfileInt("type", "align", 0), 2);
    TypeAngle("45");
    EXPECT_FALSE(Item<QAbstractButton>(IDC_TEXT_ALIGN_LEFT)->isEnabled());
    // Turned text is treated as left aligned while the stored choice of 2 stays, so the user's
    // alignment is not lost.
    EXPECT_EQ(page->Alignment(), 0);
    EXPECT_EQ(GetProfileInt("type", "align", 0), 2); // shown, not stored
    // A LOGFONT counts angles in tenths of a degree, so 45 degrees are 450.
    EXPECT_EQ(StoredFont().lfEscapement, 450);

    Item<QAbstractButton>(IDC_TEXT_VERTICAL)->click();
    EXPECT_TRUE(page->IsVertical());
    // Vertical text is text turned by 270 degrees, and it replaces the 45 typed before.
    EXPECT_EQ(StoredFont().lfEscapement, 2700);
    EXPECT_EQ(StoredFont().lfOrientation, 2700);
    // 270 agrees with the vertical switch and leaves it on; 90 is another angle and turns it off.
    TypeAngle("270");
    EXPECT_TRUE(page->IsVertical());
    TypeAngle("90");
    EXPECT_FALSE(page->IsVertical());
    EXPECT_EQ(GetProfileInt("type", "vertical", 1), 0);
    // The first click turns the font to 2700 and the second to 0. The 90 typed before does not
    // come back, and with an angle of 0 the alignment buttons work again.
    Item<QAbstractButton>(IDC_TEXT_VERTICAL)->click();
    Item<QAbstractButton>(IDC_TEXT_VERTICAL)->click();
    EXPECT_EQ(StoredFont().lfEscapement, 0);
    EXPECT_TRUE(Item<QAbstractButton>(IDC_TEXT_ALIGN_LEFT)->isEnabled());
}

TEST_F(TextPageTest, ChangesRenderTheActiveTextLayerAndLeaveImageLayersAlone)
{
    // The active layer is still the image, so the choice is stored without an undo step.
    Pick(IDC_TEXT_STYLE, 1);
    EXPECT_EQ(doc.GetUndoStepCount(), 0);

    TextLayerSettings settings;
    settings.font = StoredFont();
    // Alignment and antialias differ from what a fresh page shows, so a font change that wrote the
    // page's own defaults into the layer would be noticed.
    settings.alignment = 2;
    settings.antialias = FALSE;
    CSprite* layer = doc.CreateTextLayer(settings, "Hello", 150, 50, TRUE);
    ASSERT_NE(layer, nullptr);
    // Editing the layer loads its settings; a font change then keeps them.
    page->LoadTextLayer(*layer->GetTextFont(), FALSE, 2, RGB(1, 2, 3));
    // Noted before the font changes: a different width afterwards shows that the picture was drawn
    // anew and not just the layer's settings replaced.
    int width = layer->GetImage()->GetWidth();
    Pick(IDC_TEXT_FONT, 1);
    EXPECT_STREQ(layer->GetTextFont()->lfFaceName, "DejaVu Serif");
    EXPECT_EQ(layer->GetTextAlignment(), 2);
    EXPECT_FALSE(layer->IsTextAntialiased());
    EXPECT_EQ(layer->GetTextColor(), RGB(1, 2, 3));
    EXPECT_NE(layer->GetImage()->GetWidth(), width);
    EXPECT_EQ(doc.GetUndoName(), "Change text - Hello");

    // The layer has no path, so the page answers with a message. The recording prompter keeps it
    // in a list instead of opening a box that would wait for a user.
    Item<QAbstractButton>(IDC_TEXT_REMOVE_PATH)->click();
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "Nothing to remove");
}

namespace {

// The test sets these before each click, because the chooser's parameters leave no way to pass in
// the wanted answer.
COLORREF g_chooserAnswer = 0;
int g_chooserResult = 0;

int ScriptedChooser(COLORREF* color, QWidget*)
{
    // The colour is written only for a result of 1, so a cancelled choice leaves the caller's
    // value as it was.
    if (g_chooserResult == 1)
        *color = g_chooserAnswer;
    return g_chooserResult;
}

} // namespace

TEST_F(TextPageTest, TheColourComesFromTheChooserThePaletteAndTheScreen)
{
    TextLayerSettings settings;
    settings.font = StoredFont();
    settings.color = RGB(10, 20, 30);
    CSprite* layer = doc.CreateTextLayer(settings, "Hi", 20, 20, TRUE);
    ASSERT_NE(layer, nullptr);
    auto* swatch = dynamic_cast<ColorSwatchButton*>(GetDlgItem(page, IDC_TEXT_COLOR));
    EXPECT_EQ(swatch->Color(), RGB(10, 20, 30));

    TextDlg::TextColorChooser() = ScriptedChooser;
    struct Case {
        int result;
        COLORREF answer;
        COLORREF kept;
    };
    // The cancelled choice comes first, while the colour is still the starting one: its answer
    // RGB(1, 1, 1) must appear nowhere. The second row accepts red, which must reach page, swatch,
    // settings and layer.
    for (const Case& c :
         {Case{0, RGB(1, 1, 1), RGB(10, 20, 30)}, Case{1, RGB(200, 0, 0), RGB(200, 0, 0)}}) {
        g_chooserResult = c.result;
        g_chooserAnswer = c.answer;
        Item<QAbstractButton>(IDC_TEXT_COLOR)->click();
        EXPECT_EQ(page->TextColor(), c.kept);
        EXPECT_EQ(swatch->Color(), c.kept);
        EXPECT_EQ(static_cast<COLORREF>(GetProfileInt("type", "color", 0)), c.kept);
        EXPECT_EQ(layer->GetTextColor(), c.kept);
    }
    TextDlg::TextColorChooser() = nullptr;

    // The quick paint palette's foreground colour.
    EXPECT_EQ(SendMessage(page, WM_SHOW_COLOR, RGB(0, 90, 0), 0), 1);
    EXPECT_EQ(layer->GetTextColor(), RGB(0, 90, 0));
    EXPECT_EQ(swatch->Color(), RGB(0, 90, 0));

    // The eyedropper takes the next left press's screen pixel.
    QWidget patch;
    patch.setAutoFillBackground(true);
    patch.setPalette(QPalette(QColor(0, 0, 255)));
    patch.setGeometry(300, 300, 40, 40);
    patch.show();
    // Lets the patch be painted before its pixel is read from the screen.
    QApplication::processEvents();
    Item<QAbstractButton>(IDC_TEXT_PICK_COLOR)->click();
    EXPECT_TRUE(page->IsEyedropperArmed());
    // The patch covers 300 to 339 in both directions, so 320, 320 lies well inside it.
    QCursor::setPos(320, 320);
    // The press is delivered to the page at 1, 1, yet the colour expected is the one under the
    // cursor. The place within the page does not count.
    QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_FALSE(page->IsEyedropperArmed());
    EXPECT_EQ(page->TextColor(), RGB(0, 0, 255));
    EXPECT_EQ(layer->GetTextColor(), RGB(0, 0, 255));
    // The pick must also take back its cursor, which would otherwise stay in force for the whole
    // application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TextPageTest, ButtonsShowPicturesAndTheirTips)
{
    for (int id : {IDC_TEXT_VERTICAL, IDC_TEXT_WARP, IDC_TEXT_REMOVE_PATH, IDC_TEXT_SIZE_UP,
                   IDC_TEXT_ALIGN_CENTER, IDC_TEXT_PICK_COLOR})
        EXPECT_FALSE(Item<QAbstractButton>(id)->icon().isNull()) << id;
    EXPECT_EQ(GetDlgItem(page, IDC_TEXT_ANGLE)->toolTip(), "Enters the angle for text orientation");
    EXPECT_EQ(GetDlgItem(page, IDC_TEXT_VERTICAL)->toolTip(), "Clicks to create vertical text.");
    EXPECT_EQ(GetDlgItem(page, IDC_TEXT_ANTIALIAS)->toolTip(), "Checks off for smooth edges");

    // Dropping the size list down refills it for the face and keeps the size.
    auto* sizes = dynamic_cast<CSizeComboBox*>(GetDlgItem(page, IDC_TEXT_SIZE));
    // Emptied first, so that entries found after showPopup must come from the refill. The size 30
    // has to survive it.
    sizes->clear();
    sizes->SelectName("30", true);
    sizes->showPopup();
    EXPECT_GT(sizes->count(), 0);
    EXPECT_EQ(sizes->GetPointSize(), 30);
    sizes->hidePopup();
}

TEST_F(TextPageTest, TheAlignmentButtonsSitInOneFrame)
{
    const QList<QGroupBox*> frames = page->findChildren<QGroupBox*>();
    // Fatal on failure, since the loop below reads frames[0].
    ASSERT_EQ(frames.size(), 1);
    for (int id : {IDC_TEXT_ALIGN_LEFT, IDC_TEXT_ALIGN_CENTER, IDC_TEXT_ALIGN_RIGHT})
        EXPECT_TRUE(frames[0]->geometry().contains(GetDlgItem(page, id)->geometry())) << id;
    // The frame stays behind them: a click reaches the button.
    QWidget* centre = GetDlgItem(page, IDC_TEXT_ALIGN_CENTER);
    // childAt returns the topmost widget at the point, so a frame lying above the buttons would be
    // found instead.
    EXPECT_EQ(page->childAt(centre->geometry().center()), centre);
}

TEST_F(TextPageTest, AWarpTextEditCommitsTheTextOnThePathOrIsTakenBack)
{
    // Accepts the options unchanged, so the commit does not stop at a dialog.
    TheDocumentDialogs().askTextPathOptions = [](int&, int&, BOOL&) { return TRUE; };
    TextLayerSettings settings;
    settings.font = StoredFont();
    CSprite* layer = doc.CreateTextLayer(settings, "Wave", 20, 40, TRUE);
    ASSERT_NE(layer, nullptr);
    auto* pathPage = PageOf<BezierDlg>(IDD_BEZIER_PAGE);
    window->resize(800, 400);
    // The canvas needs its real size before image points can be mapped to it.
    window->show();
    QApplication::processEvents();
    const auto client = [this](int x, int y) {
        int cx = 0, cy = 0;
        view->Mapping().ImageToClient(x, y, &cx, &cy);
        return QPoint(cx, cy);
    };
    // Both rounds use the same layer. The commit is undone at the end of its round, so the cancel
    // round starts without a path as well.
    for (int button : {IDC_WARP_COMMIT_BUTTON, IDC_WARP_CANCEL_BUTTON}) {
        SCOPED_TRACE(button);
        const int steps = doc.GetUndoStepCount();
        Item<QAbstractButton>(IDC_TEXT_WARP)->click();
        EXPECT_TRUE(g_warpTextActive);
        EXPECT_EQ(GetViewToolId(), VIEW_TOOL_PATH);
        EXPECT_FALSE(GetDlgItem(pathPage, button)->isHidden());
        // The path tool draws the text's path: two clicks across the image.
        for (const QPoint& at : {client(10, 60), client(190, 60)})
            for (QEvent::Type kind : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                // Qt reports the buttons still held after the event, so a release carries NoButton
                // there while the button that caused it remains the left one.
                QMouseEvent event(kind, QPointF(at), view->Canvas()->mapToGlobal(QPointF(at)),
                                  Qt::LeftButton,
                                  kind == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                  Qt::NoModifier);
                QApplication::sendEvent(view->Canvas(), &event);
            }
        // The clicks must have made the path, or the commit would have nothing to set the text on.
        ASSERT_NE(g_warpTextPath, nullptr);
        if (button == IDC_WARP_CANCEL_BUTTON) {
            // "Curve Text" shows the text on the path; Cancel takes it back.
            qobject_cast<QAbstractButton*>(GetDlgItem(pathPage, IDC_CURVE_TEXT_BUTTON))->click();
            EXPECT_TRUE(layer->HasTextPath());
        }

        qobject_cast<QAbstractButton*>(GetDlgItem(pathPage, button))->click();
        // Both ways out must end the mode completely: commands are unlocked and the text tool is
        // back.
        EXPECT_FALSE(g_warpTextActive);
        EXPECT_FALSE(IsCommandLocked());
        EXPECT_EQ(GetViewToolId(), VIEW_TOOL_TEXT);
        if (button == IDC_WARP_COMMIT_BUTTON) {
            EXPECT_TRUE(layer->HasTextPath());
            // The whole warp counts as a single undo step, so one undo takes the path off again.
            EXPECT_EQ(doc.GetUndoStepCount(), steps + 1);
            doc.OnEditUndo();
            EXPECT_FALSE(layer->HasTextPath());
        } else {
            EXPECT_FALSE(layer->HasTextPath());
            // The preview put a path on the layer, but cancelling leaves no trace of it in the
            // undo list.
            EXPECT_EQ(doc.GetUndoStepCount(), steps);
        }
    }
    TheDocumentDialogs().askTextPathOptions = nullptr;
}
