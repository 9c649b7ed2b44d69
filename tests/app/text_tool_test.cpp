// The text tool in the running program: a click opens the "Text" dialog, typing makes one
// text layer shown in the image, a click on that text opens the dialog on it again.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "canvas/TextFont.h"
#include "controls/dialog_items.h"
#include "dialogs/FontDlgView.h"
#include "document/CommandLock.h"
#include "document/Sprite.h"
#include "document/TextLayers.h"
#include "palettes/PalettePanes.h"
#include "palettes/UndoHistoryDlg.h"
#include "platform/help_topic.h"
#include "platform/registry.h"
#include "res/command_ids.h"
#include "running_app.h"
#include "tooloptions/TextDlg.h"
#include "view/ImageObjectView.h"
#include "view/ViewToolId.h"

namespace {

class TextToolAppTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        // The text tool's font is kept outside the program's settings: fresh too.
        RegistryDelete(HKEY_CURRENT_USER, "type", nullptr);
        StartProgram();
        doc = Open(Bmp("canvas.bmp", 120, 60));
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CImageObjectView*>(
            app->GetMainFrame()->MDIGetActive()->GetActiveView());
        ASSERT_NE(view, nullptr);
        QApplication::processEvents();
        WriteProfileInt("type", "color", 0xFFFFFF);
        WriteProfileInt("type", "antialias", 0);
    }
    void TearDown() override
    {
        for (FontDlgView* open : OpenDialogs())
            delete open;
        RunningAppTest::TearDown();
        SetViewToolId(VIEW_TOOL_NONE);
    }

    static std::vector<FontDlgView*> OpenDialogs()
    {
        std::vector<FontDlgView*> found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<FontDlgView*>(top); dialog && dialog->isVisible())
                found.push_back(dialog);
        return found;
    }
    void Click(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        int cx = 0, cy = 0;
        view->Mapping().ImageToClient(x, y, &cx, &cy);
        QWidget* canvas = view->Canvas();
        const QPointF at(cx, cy);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              modifiers);
            QApplication::sendEvent(canvas, &event);
        }
    }
    // White pixels in the shown image, where the white text lies on the dark canvas.
    int WhitePixels()
    {
        QApplication::processEvents();
        QImage shot = view->Canvas()->grab().toImage();
        int white = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                white += shot.pixelColor(x, y) == QColor(255, 255, 255);
        return white;
    }

    CImageDoc* doc = nullptr;
    CImageObjectView* view = nullptr;
};

} // namespace

TEST_F(TextToolAppTest, TypingAfterAClickShowsOneTextLayer)
{
    view->ExecuteCommand(ID_TOOL_TEXT);
    ASSERT_EQ(GetViewToolId(), VIEW_TOOL_TEXT);
    int before = WhitePixels();
    Click(10, 40);
    std::vector<FontDlgView*> dialogs = OpenDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->windowTitle(), "Text");
    int steps = doc->GetUndoStepCount();

    QTest::keyClicks(dialogs[0]->TextEdit(), "Hello");
    CSprite* layer = doc->GetActiveLayer();
    ASSERT_TRUE(layer->IsTextLayer());
    EXPECT_EQ(layer->GetText(), "Hello");
    EXPECT_EQ(layer->GetName(), "Text Layer - Hello");
    EXPECT_EQ(doc->GetUndoStepCount(), steps + 1);
    // The step names the text typed, not its first letter.
    EXPECT_EQ(doc->GetUndoName(), "Text - Hello");
    std::vector<UndoHistoryItem> history;
    doc->FillHistoryList(history);
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front().name, "Text - Hello");
    if (g_pHistoryPalette && !g_pHistoryPalette->History().Lines().empty())
        EXPECT_EQ(g_pHistoryPalette->History().Lines().back().name, "Text - Hello");
    EXPECT_GT(WhitePixels(), before + 40);

    // OK keeps the layer; a click on its text opens the dialog on it.
    QTest::keyClick(dialogs[0]->TextEdit(), Qt::Key_Backspace);
    EXPECT_EQ(layer->GetText(), "Hell");
    dialogs[0]->accept();
    QApplication::processEvents();
    EXPECT_TRUE(OpenDialogs().empty());
    Click(12, 36);
    dialogs = OpenDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->TextEdit()->toPlainText(), "Hell");
    EXPECT_EQ(dialogs[0]->Dialog().GetLayer(), layer);
}

TEST_F(TextToolAppTest, ClearingTheTextRemovesTheLayer)
{
    view->ExecuteCommand(ID_TOOL_TEXT);
    Click(10, 40);
    FontDlgView* dialog = OpenDialogs().at(0);
    QTest::keyClicks(dialog->TextEdit(), "ab");
    ASSERT_TRUE(doc->GetActiveLayer()->IsTextLayer());
    dialog->TextEdit()->clear();
    EXPECT_FALSE(doc->GetActiveLayer()->IsTextLayer());
    QTest::keyClicks(dialog->TextEdit(), "c");
    EXPECT_EQ(doc->GetActiveLayer()->GetText(), "c");
}

TEST_F(TextToolAppTest, AFontChangeOnThePageRendersTheTextAgain)
{
    view->ExecuteCommand(ID_TOOL_TEXT);
    ASSERT_NE(g_pTextDlg, nullptr);
    Click(10, 40);
    QTest::keyClicks(OpenDialogs().at(0)->TextEdit(), "Hello");
    CSprite* layer = doc->GetActiveLayer();
    QApplication::processEvents();
    QImage before = view->Canvas()->grab().toImage();
    int whiteBefore = WhitePixels();

    auto* fonts = qobject_cast<QComboBox*>(GetDlgItem(g_pTextDlg, IDC_TEXT_FONT));
    int mono = fonts->findText("DejaVu Sans Mono");
    ASSERT_GE(mono, 0);
    fonts->setCurrentIndex(mono);
    emit fonts->activated(mono);
    EXPECT_STREQ(layer->GetTextFont()->lfFaceName, "DejaVu Sans Mono");
    QApplication::processEvents();
    EXPECT_NE(WhitePixels(), whiteBefore);
    EXPECT_NE(view->Canvas()->grab().toImage(), before);
}

TEST_F(TextToolAppTest, TheTextDialogIsTheOpenDialogAtTheSharedPlace)
{
    std::vector<int> topics;
    SetHelpHandler([&topics](int topic) { topics.push_back(topic); });
    WriteProfileInt("dialog", "x", 140);
    WriteProfileInt("dialog", "y", 90);
    view->ExecuteCommand(ID_TOOL_TEXT);
    Click(10, 40);
    FontDlgView* dialog = OpenDialogs().at(0);
    EXPECT_EQ(dialog->pos(), QPoint(140, 90));
    EXPECT_EQ(g_openEffectDialog, &dialog->Dialog());
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->click();
    EXPECT_EQ(topics, std::vector<int>{126});
    SetHelpHandler(nullptr);

    // Closing from outside acts as Close: what was typed stays, the lock goes.
    QTest::keyClicks(dialog->TextEdit(), "Hi");
    CSprite* layer = doc->GetActiveLayer();
    SendMessage(g_openEffectDialog, WM_CLOSE);
    QApplication::processEvents();
    EXPECT_TRUE(OpenDialogs().empty());
    EXPECT_EQ(g_openEffectDialog, nullptr);
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(doc->GetActiveLayer(), layer);
    EXPECT_EQ(layer->GetText(), "Hi");
}

TEST_F(TextToolAppTest, TheFirstUseShowsTheFaceAndPointSizeTheTextIsDrawnWith)
{
    // Fresh settings: the default font, 8 points of a face this system may not have, which
    // stays stored while the page shows the face the text is drawn in.
    ASSERT_EQ(g_pProgramState->screenDpiY, 96);
    view->ExecuteCommand(ID_TOOL_TEXT);
    ASSERT_NE(g_pTextDlg, nullptr);
    auto* fonts = qobject_cast<QComboBox*>(GetDlgItem(g_pTextDlg, IDC_TEXT_FONT));
    auto* sizes = qobject_cast<QComboBox*>(GetDlgItem(g_pTextDlg, IDC_TEXT_SIZE));
    const std::string drawn = DrawnFamilyName(g_pProgramState->textLogFont);
    ASSERT_FALSE(drawn.empty());
    EXPECT_GE(fonts->currentIndex(), 0);
    EXPECT_EQ(fonts->currentText().toStdString(), drawn);
    EXPECT_EQ(sizes->currentText(), "8");

    // The same 8 points take as many pixels as the document's resolution gives them.
    const struct {
        const char* name;
        int dpi;
        LONG height;
        int x, y;
    } rows[] = {
        {"the screen's resolution", 96, -11, 5, 20},
        {"a print resolution", 300, -34, 40, 50},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        doc->SetResolution(row.dpi, row.dpi);
        Click(row.x, row.y, Qt::ShiftModifier);
        std::vector<FontDlgView*> dialogs = OpenDialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        QTest::keyClicks(dialogs[0]->TextEdit(), "Hello");
        CSprite* layer = doc->GetActiveLayer();
        ASSERT_TRUE(layer->IsTextLayer());
        const LOGFONT font = *layer->GetTextFont();
        EXPECT_STREQ(font.lfFaceName, "Courier New");
        EXPECT_EQ(font.lfHeight, row.height);
        EXPECT_EQ(layer->GetImage()->GetHeight(), MeasureFontMetrics(font).height);
        dialogs[0]->accept();
        QApplication::processEvents();
    }
}

TEST_F(TextToolAppTest, EditTextKeepsTheLayersPixelHeightUntilTheUserChangesTheSize)
{
    // Layers of every height, as a work file or a change of resolution leaves them: the page
    // shows their size rounded to the screen's pixels, which must not be written back.
    view->ExecuteCommand(ID_TOOL_TEXT);
    ASSERT_NE(g_pTextDlg, nullptr);
    Click(10, 40);
    QTest::keyClicks(OpenDialogs().at(0)->TextEdit(), "i");
    OpenDialogs().at(0)->accept();
    QApplication::processEvents();
    CSprite* layer = doc->GetActiveLayer();
    ASSERT_TRUE(layer->IsTextLayer());
    // Layer > Edit Text; a closed dialog leaves no window active, the user's click on the
    // menu bar activates the frame.
    const auto editText = [this] {
        app->GetMainFrame()->activateWindow();
        QApplication::processEvents();
        app->GetMainFrame()->UpdateCommandStates();
        const auto actions = app->GetMainFrame()->Actions().ActionsFor(ID_LAYER_EDIT_TEXT);
        ASSERT_FALSE(actions.empty());
        ASSERT_TRUE(actions.front()->isEnabled());
        actions.front()->trigger();
        ASSERT_EQ(OpenDialogs().size(), 1u);
    };
    auto* sizes = qobject_cast<QComboBox*>(GetDlgItem(g_pTextDlg, IDC_TEXT_SIZE));

    // Heights the screen's rounding changed (1 to 6 became 0 at 1200 dpi, 11 became 13 at 300),
    // and some it did not; the document tests take every height from 1 to 400.
    for (int dpi : {72, 96, 300, 600, 1200}) {
        SCOPED_TRACE(dpi);
        doc->SetResolution(dpi, dpi);
        for (LONG height : {1, 2, 3, 4, 6, 11, 13, 37, 199, 398, 400}) {
            TextLayerSettings settings = GetTextLayerSettings(*layer);
            settings.font.lfHeight = -height;
            doc->ChangeText(layer, settings, "i", FALSE);
            ASSERT_NO_FATAL_FAILURE(editText());
            FontDlgView* dialog = OpenDialogs().front();
            QTest::keyClick(dialog->TextEdit(), Qt::Key_End);
            QTest::keyClick(dialog->TextEdit(), Qt::Key_J);
            dialog->accept();
            QApplication::processEvents();
            ASSERT_EQ(layer->GetText(), "ij");
            EXPECT_EQ(layer->GetTextFont()->lfHeight, -height) << height << " px";
            // Never the font's default size: a tiny layer shows a size of its own.
            EXPECT_GE(sizes->currentText().toInt(), 1) << height << " px";
        }
    }

    // Another choice on the page keeps the layer's height; the size the user changes there is
    // converted, and typing on keeps it.
    const struct {
        const char* name;
        int dpi;
        LONG height;
    } rows[] = {{"the screen's resolution", 96, -96}, {"a print resolution", 300, -300}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        doc->SetResolution(row.dpi, row.dpi);
        TextLayerSettings settings = GetTextLayerSettings(*layer);
        settings.font.lfHeight = -11;
        doc->ChangeText(layer, settings, "i", FALSE);
        ASSERT_NO_FATAL_FAILURE(editText());
        qobject_cast<QAbstractButton*>(GetDlgItem(g_pTextDlg, IDC_TEXT_ANTIALIAS))->click();
        EXPECT_EQ(layer->GetTextFont()->lfHeight, -11);
        sizes->lineEdit()->selectAll();
        QTest::keyClicks(sizes->lineEdit(), "72");
        QTest::keyClick(sizes->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(layer->GetTextFont()->lfHeight, row.height);
        QTest::keyClick(OpenDialogs().front()->TextEdit(), Qt::Key_K);
        OpenDialogs().front()->accept();
        QApplication::processEvents();
        EXPECT_EQ(layer->GetTextFont()->lfHeight, row.height);
        EXPECT_EQ(layer->GetImage()->GetHeight(), MeasureFontMetrics(*layer->GetTextFont()).height);
    }
}
