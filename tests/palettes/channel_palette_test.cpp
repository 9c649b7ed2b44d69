/*
 * Tests the channel palette against a real document and view: clicks, buttons and context menu
 * commands go into the palette, and results are read from the document, the list rows and the
 * drawn view. Rows 0 to 2 are the colour channels and alpha channels follow from row 3, newest
 * first. Changes made directly on the document reach the rows after a WM_PALETTE_REBUILD or an
 * idle update, which is why those calls sit between a change and its checks. Several tests also
 * undo and redo a command to see that it forms one step.
 */
#include "palettes/ChannelDlg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "dialogs/MaskOptionDlgs.h"
#include "dialogs/modal_script.h"
#include "document/Channel.h"
#include "button_pictures.h"
#include "palette_document.h"
#include "platform/message_box.h"
#include "res/channel_strings.h"
#include "res/command_ids.h"
#include "res/palette_controls.h"

namespace {

// Distance from one row's top to the next in the list. Click positions are computed from it, so it
// must match the list's real layout or clicks land on the wrong row.
constexpr int kRowStep = kPaletteRowHeight + 2;

// Fixture with a 40 x 20 document, one white layer, a shown view and a created palette. m_doc is
// declared before m_palette, so the palette is destroyed first, while the document still exists.
class ChannelPaletteTest : public ::testing::Test {
protected:
    ChannelPaletteTest() : m_doc(40, 20) {}

    void SetUp() override
    {
        SetMessagePrompter(m_prompter);
        // White makes the view checks simple: a hidden colour channel or an overlay shows directly
        // as a change from (255, 255, 255).
        m_layer = m_doc.AddLayer("layer", RGB(255, 255, 255));
        m_doc.ShowView();
        m_doc.view->OnInitialUpdate();
        ASSERT_TRUE(m_palette.Create(nullptr, 30273, 0, 8687));
        m_palette.resize(360, 400);
        m_palette.show();
        Idle();
    }
    void TearDown() override { SetMessagePrompter(nullptr); }

    // A shown red channel of the canvas size, all unselected, added at the head.
    CChannel* AddChannel(const char* name)
    {
        // The bytes are in blue, green, red order, so this is pure red.
        const BYTE red[3] = {0, 0, 255};
        CChannel* channel = CChannel::NewChannel(40, 20, name, 255, red, &m_doc.doc);
        // The document takes the channel over; the pointer returned is for checks and is not to be
        // deleted by the test.
        m_doc.doc.AddChannel(channel);
        return channel;
    }
    // Does by hand what the running application does between inputs. Posted messages are delivered
    // before the idle update, so the palette refreshes from their results and not from the state
    // before them.
    void Idle()
    {
        QCoreApplication::processEvents();
        DispatchPostedMessages();
        SendMessage(&m_palette, WM_IDLE_UPDATE);
    }
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (const auto& item : m_palette.Items())
            names.push_back(item->name);
        return names;
    }
    std::vector<bool> Selected() const
    {
        std::vector<bool> rows;
        for (int row = 0; row < m_palette.List()->GetCount(); ++row)
            rows.push_back(m_palette.List()->GetSel(row));
        return rows;
    }
    // Visibility as one list: red, green, blue, then the alpha channels in document order. {0, 1,
    // 0, 0} means that green alone is shown and the single alpha channel is hidden.
    std::vector<int> Shown()
    {
        std::vector<int> shown;
        for (int kind : {0, 1, 2})
            shown.push_back(m_doc.doc.GetChannelFlag(kind));
        for (CChannel* channel : m_doc.doc.GetAlphaChannels())
            shown.push_back(channel->GetImage()->IsVisible());
        return shown;
    }
    // A left click on the row at x, with the keyboard modifiers.
    void ClickRow(int row, int x, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* viewport = m_palette.List()->viewport();
        // Aims at the middle of the row: row 3 is hit three and a half steps down. In these tests
        // x = 10 falls on the eye and x = 100 on the part that selects the row.
        const QPoint at(x, row * kRowStep + kRowStep / 2);
        QTest::mousePress(viewport, Qt::LeftButton, modifiers, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, at);
    }
    // The context menu of the row with the action of `text` chosen.
    void ChooseFromContextMenu(int row, const QString& text)
    {
        bool chosen = false;
        // The timer is armed before the right click because the click does not return while the
        // menu is open. The callback then runs inside the menu's own event loop, which also keeps
        // the captured locals alive.
        QTimer::singleShot(0, [&] {
            QMenu* menu = m_palette.OpenContextMenu();
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                if (action->text() == text) {
                    EXPECT_TRUE(action->isEnabled()) << text.toStdString();
                    chosen = true;
                    action->trigger();
                }
            // Closing the menu ends its event loop and lets the mouse press below return.
            menu->close();
        });
        QTest::mousePress(m_palette.List()->viewport(), Qt::RightButton, Qt::NoModifier,
                          QPoint(100, row * kRowStep + kRowStep / 2));
        // Catches a label that matched no action, which the loop would otherwise pass over in
        // silence.
        EXPECT_TRUE(chosen) << text.toStdString();
        EXPECT_EQ(m_palette.ContextRow(), -1);
    }
    QColor ViewPixel(int x, int y)
    {
        // Tests give image coordinates; the view may place or scale the image, so they are mapped
        // to the canvas first. Grabbing the canvas makes it paint, a side effect that one test
        // below depends on.
        const POINT client = m_doc.view->ImageToClientPoint(POINT{x, y});
        return m_doc.view->Canvas()->grab().toImage().pixelColor(client.x, client.y);
    }

    std::shared_ptr<RecordingPrompter> m_prompter = std::make_shared<RecordingPrompter>();
    PaletteDocument m_doc;
    CSprite* m_layer = nullptr;
    CChannelDlg m_palette;
};

} // namespace

TEST_F(ChannelPaletteTest, ColourRowsAloneThenOneRowPerAlphaChannelHeadFirst)
{
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Red", "Green", "Blue"}));
    EXPECT_EQ(Selected(), (std::vector<bool>{true, true, true}));
    AddChannel("B");
    AddChannel("A");
    // The channels were added to the document directly and not by a palette command, so the
    // palette is told to rebuild its rows.
    SendMessage(&m_palette, WM_PALETTE_REBUILD);
    Idle();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Red", "Green", "Blue", "A", "B"}));
    // The last added channel is edited.
    EXPECT_EQ(Selected(), (std::vector<bool>{true, true, true, true, false}));
    // Each list row must point to the palette's own item at the same index, or drawing and clicks
    // would use another channel's data.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(m_palette.List()->Item(row)->pData, m_palette.Items()[row].get());
}

TEST_F(ChannelPaletteTest, ColourThumbnailsShowEachChannelsOwnByte)
{
    m_layer->GetImage()->FillRGB(255, 0, 0);
    // The pixels were written straight into the image, so the cached thumbnails have to be dropped
    // before the rebuild.
    m_doc.doc.InvalidateChannelThumbnails();
    SendMessage(&m_palette, WM_PALETTE_REBUILD);
    Idle();
    const auto& items = m_palette.Items();
    const QColor red = items[0]->thumbnail.pixelColor(16, 16);
    const QColor green = items[1]->thumbnail.pixelColor(16, 16);
    // A thumbnail shows its channel's byte as a grey level: for the fill (255, 0, 0) that is white
    // in the red row and black in the green and blue rows.
    EXPECT_EQ(red, QColor(255, 255, 255));
    EXPECT_EQ(green, QColor(0, 0, 0));
    EXPECT_EQ(items[2]->thumbnail.pixelColor(16, 16), green);
}

TEST_F(ChannelPaletteTest, TheEyeTogglesTheOverlayInTheView)
{
    CChannel* channel = AddChannel("A");
    // Hidden first, so that the first click on the eye turns the overlay on.
    channel->GetImage()->SetVisible(FALSE);
    SendMessage(&m_palette, WM_PALETTE_REBUILD);
    Idle();
    EXPECT_EQ(ViewPixel(5, 5), QColor(255, 255, 255));
    ClickRow(3, 10);
    EXPECT_TRUE(channel->GetImage()->IsVisible());
    // An empty channel shown masked veils all of the image in its colour.
    EXPECT_EQ(ViewPixel(5, 5), QColor(255, 0, 0));
    ClickRow(3, 10);
    EXPECT_FALSE(channel->GetImage()->IsVisible());
    EXPECT_EQ(ViewPixel(5, 5), QColor(255, 255, 255));
    // Hiding a colour channel leaves it out of the view.
    ClickRow(0, 10);
    EXPECT_EQ(m_doc.doc.GetChannelFlag(0), 0);
    // White without its red part is (0, 255, 255).
    EXPECT_EQ(ViewPixel(5, 5), QColor(0, 255, 255));
}

TEST_F(ChannelPaletteTest, ShiftOnAnEyeShowsThatChannelAloneThenAllAgain)
{
    AddChannel("A");
    SendMessage(&m_palette, WM_PALETTE_REBUILD);
    Idle();
    // Row 1 is green. The first Shift click hides the other two colours and the alpha channel as
    // well; the second shows all four again.
    ClickRow(1, 10, Qt::ShiftModifier);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 0, 0}));
    ClickRow(1, 10, Qt::ShiftModifier);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(ChannelPaletteTest, SelectingRowsChoosesTheEditedChannelAndTheActiveColours)
{
    CChannel* b = AddChannel("B");
    AddChannel("A");
    SendMessage(&m_palette, WM_PALETTE_REBUILD);
    Idle();
    // B was added first, so it is the last row: three colours, then A in row 3 and B in row 4.
    ClickRow(4, 100);
    EXPECT_EQ(m_doc.doc.GetEditedChannel(), b);
    // A second click on the edited channel's row ends editing; the third click below starts it
    // again so that the colour row has something to end.
    ClickRow(4, 100);
    EXPECT_EQ(m_doc.doc.GetEditedChannel(), nullptr);
    ClickRow(4, 100);
    // A colour row ends channel editing.
    ClickRow(1, 100);
    // The click also toggles the colour itself: green was active and is now off, while red and
    // blue stay selected.
    EXPECT_EQ(m_doc.doc.GetChannelActive(1), 0);
    EXPECT_EQ(m_doc.doc.GetEditedChannel(), nullptr);
    EXPECT_EQ(Selected(), (std::vector<bool>{true, false, true, false, false}));
}

TEST_F(ChannelPaletteTest, ButtonsRunTheirCommandsAndRowsFollowUndoAndRedo)
{
    // With no alpha channel there is nothing to duplicate or delete, so both buttons start
    // disabled.
    EXPECT_FALSE(m_palette.Button(IDC_CHANNEL_DUPLICATE)->isEnabled());
    EXPECT_FALSE(m_palette.Button(IDC_CHANNEL_DELETE)->isEnabled());
    CChannel* b = AddChannel("B");
    AddChannel("A");
    SendMessage(&m_palette, WM_PALETTE_REBUILD);
    Idle();
    ClickRow(4, 100); // edit B
    EXPECT_TRUE(m_palette.Button(IDC_CHANNEL_DUPLICATE)->isEnabled());
    m_palette.Button(IDC_CHANNEL_UP)->click();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Red", "Green", "Blue", "B", "A"}));
    // B is already the first alpha channel, so this is refused with a message. It leaves no undo
    // step, since the single undo below takes back the first move.
    m_palette.Button(IDC_CHANNEL_UP)->click();
    EXPECT_EQ(m_prompter->prompts.back().text, "Channel cannot be raised any further");

    m_doc.doc.UndoLast(TRUE, TRUE, nullptr);
    Idle();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Red", "Green", "Blue", "A", "B"}));
    m_doc.doc.RedoLast();
    Idle();
    // Redo puts back the same channel object, not a copy, so pointers held elsewhere stay valid.
    EXPECT_EQ(m_doc.doc.GetAlphaChannels()[0], b);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Red", "Green", "Blue", "B", "A"}));

    // The copy is placed above its source and becomes the edited channel, so the delete that
    // follows removes the copy and editing returns to B.
    m_palette.Button(IDC_CHANNEL_DUPLICATE)->click();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Red", "Green", "Blue", "B Copy", "B", "A"}));
    EXPECT_EQ(m_doc.UndoNames().back(), "Add Channel");
    m_palette.Button(IDC_CHANNEL_DELETE)->click(); // the copy, now edited
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Red", "Green", "Blue", "B", "A"}));
    EXPECT_EQ(m_doc.doc.GetEditedChannel(), b);
}

TEST_F(ChannelPaletteTest, AddAndPropertiesGoThroughTheChannelDialog)
{
    ModalScript<CChannelOption> script([](CChannelOption& dlg) {
        EXPECT_EQ(dlg.m_strName, "Alpha Channel");
        dlg.m_nOpacity = 50;
        dlg.m_crColor = RGB(0, 128, 255);
        return IDOK;
    });
    m_palette.Button(IDC_CHANNEL_NEW)->click();
    Idle();
    ASSERT_EQ(m_doc.doc.GetAlphaChannels().size(), 1u);
    CChannel* added = m_doc.doc.GetAlphaChannels()[0];
    // The dialog works in percent and the channel in 0 to 255: 50 percent is 127.5, rounded to
    // 128.
    EXPECT_EQ(added->GetOpacity(), 128);
    // The channel stores blue first, so RGB(0, 128, 255) gives 255 at index 0 and 0 at index 2.
    EXPECT_EQ(added->GetColor()[0], 255);
    EXPECT_EQ(added->GetColor()[2], 0);
    EXPECT_TRUE(added->GetImage()->IsVisible());
    EXPECT_EQ(RowNames().back(), "Alpha Channel");

    // The first script is still in scope, but the newer one answers the next dialog.
    ModalScript<CChannelOption> rename([](CChannelOption& dlg) {
        // The stored 128 comes back as 50 percent, so opening the dialog and pressing OK does not
        // make the opacity drift.
        EXPECT_EQ(dlg.m_nOpacity, 50);
        EXPECT_EQ(dlg.m_crColor, RGB(0, 128, 255));
        dlg.m_strName = "Renamed";
        dlg.m_nOpacity = 100;
        return IDOK;
    });
    SendMessage(&m_palette, WM_LIST_DBLCLK, 3, 100);
    EXPECT_EQ(added->GetName(), "Renamed");
    EXPECT_EQ(added->GetOpacity(), 255);
    EXPECT_EQ(RowNames().back(), "Renamed");
}

TEST_F(ChannelPaletteTest, ContextMenuNewAddsAChannelThroughTheSameDialog)
{
    AddChannel("A");
    SendMessage(&m_palette, WM_PALETTE_REBUILD);
    Idle();
    // Cancel comes first, to show that a dismissed dialog adds no channel.
    ModalScript<CChannelOption> cancel([](CChannelOption&) { return IDCANCEL; });
    ChooseFromContextMenu(3, "New...");
    EXPECT_EQ(m_doc.doc.GetAlphaChannels().size(), 1u);

    ModalScript<CChannelOption> script([](CChannelOption& dlg) {
        dlg.m_strName = "Mask";
        return IDOK;
    });
    ChooseFromContextMenu(3, "New...");
    Idle();
    ASSERT_EQ(m_doc.doc.GetAlphaChannels().size(), 2u);
    const std::vector<std::string> rows = RowNames();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Mask"), rows.end());
}

TEST_F(ChannelPaletteTest, ContextMenuCombinesTheChannelWithTheSelection)
{
    m_doc.doc.SetSelection(CChannel::NewSelection(40, 20, &m_doc.doc));
    // The commands below change this selection object in place, so the pointer stays good through
    // the whole test.
    CChannel* selection = m_doc.doc.GetSelection();
    selection->CombineRect(CHANNEL_OP_ADD, 0, 0, 10, 10);
    CChannel* a = AddChannel("A");
    // The last two numbers are sizes: the selection covers 0 to 9 and channel A covers 5 to 14 on
    // both axes. They overlap from 5 to 9, so after the intersection (6, 6) is selected and (2, 2)
    // is not.
    a->CombineRect(CHANNEL_OP_ADD, 5, 5, 10, 10);
    SendMessage(&m_palette, WM_PALETTE_REBUILD);
    Idle();

    ChooseFromContextMenu(3, "&Intersect with Selection");
    EXPECT_EQ(selection->GetValueAt(2, 2), 0);
    EXPECT_EQ(selection->GetValueAt(6, 6), 255);
    ChooseFromContextMenu(3, "&Add to Selection");
    EXPECT_EQ(selection->GetValueAt(12, 12), 255);
    // The add before left exactly A's area selected, so subtracting A leaves nothing.
    ChooseFromContextMenu(3, "&Subtract from Selection");
    EXPECT_TRUE(selection->IsEmpty());
    ChooseFromContextMenu(3, "&Replace Selection");
    EXPECT_EQ(selection->GetValueAt(12, 12), 255);
    EXPECT_EQ(selection->GetValueAt(2, 2), 0);
    ChooseFromContextMenu(3, "Du&plicate");
    EXPECT_EQ(RowNames().back(), "A");
    EXPECT_EQ(RowNames()[3], "A Copy");
    // Without a context row the selection commands do nothing.
    m_palette.RunCommand(ID_CHANNEL_ADD_TO_SELECTION);
    EXPECT_EQ(selection->GetValueAt(2, 2), 0);
}

TEST_F(ChannelPaletteTest, DeletingTheQuickMaskChannelTurnsTheQuickMaskOff)
{
    m_doc.doc.OnQuickMask();
    ASSERT_TRUE(m_doc.doc.IsQuickMaskOn());
    SendMessage(&m_palette, WM_PALETTE_REBUILD);
    Idle();
    ASSERT_EQ(RowNames().back(), kQuickMaskChannelName);
    // Counted with the quick mask on. Coming back to this number after one undo shows that the
    // delete was recorded as a single step.
    const size_t steps = m_doc.doc.GetUndoArray().size();
    ChooseFromContextMenu(3, "&Delete");
    EXPECT_FALSE(m_doc.doc.IsQuickMaskOn());
    EXPECT_TRUE(m_doc.doc.GetAlphaChannels().empty());
    // Deleting this channel is recorded as switching the quick mask off, not as an ordinary
    // channel delete.
    EXPECT_EQ(m_doc.doc.GetUndoName(), "Disable Quick Mask");
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Red", "Green", "Blue"}));
    // One undo brings the quick mask and its row back.
    m_doc.doc.UndoLast(TRUE, TRUE, nullptr);
    Idle();
    EXPECT_TRUE(m_doc.doc.IsQuickMaskOn());
    EXPECT_EQ(RowNames().back(), kQuickMaskChannelName);
    EXPECT_EQ(m_doc.doc.GetUndoArray().size(), steps);
}

TEST_F(ChannelPaletteTest, DeletingTheChannelAPieceFloatsOverTakesThePieceInTheSameStep)
{
    CImageDoc& doc = m_doc.doc;
    CChannel* channel = AddChannel("A");
    CDibImage* mask = channel->GetImage();
    for (int y = 0; y < mask->GetHeight(); ++y)
        for (int x = 0; x < mask->GetWidth(); ++x)
            mask->SetPixel(x, y, DWORD(3 * x + 5 * y));
    doc.SetSelection(CChannel::NewSelection(40, 20, &doc));
    doc.GetSelection()->CombineRect(CHANNEL_OP_REPLACE, 5, 4, 10, 8);
    // The piece becomes a layer of the document whose float target is the channel's image, so it
    // has to go when that channel goes.
    CSprite* piece = doc.FloatSelection(mask, 0, 0, TRUE);
    ASSERT_NE(piece, nullptr);
    piece->MoveBy(3, 2, TRUE, FALSE);
    SendMessage(&m_palette, WM_PALETTE_REBUILD);
    Idle();
    const auto channelValues = [&] {
        std::vector<int> values;
        for (int y = 0; y < mask->GetHeight(); ++y)
            for (int x = 0; x < mask->GetWidth(); ++x)
                values.push_back(mask->GetPixelValue(x, y));
        return values;
    };
    ViewPixel(0, 0); // the view draws the piece into the channel
    // Taken after the view has drawn, so these values include the moved piece and are what undo
    // has to bring back.
    const std::vector<int> shown = channelValues();
    const size_t steps = doc.GetUndoArray().size();

    ChooseFromContextMenu(3, "&Delete");
    EXPECT_TRUE(doc.GetAlphaChannels().empty());
    EXPECT_EQ(doc.GetFloatingLayer(), nullptr);
    EXPECT_FALSE(doc.GetLayerList().Contains(piece));
    EXPECT_EQ(doc.GetUndoName(), "Delete Channel");

    // One Undo gives back both.
    doc.UndoLast(TRUE, TRUE, nullptr);
    Idle();
    EXPECT_EQ(doc.GetUndoArray().size(), steps);
    // The pointer comparison shows that undo returns the original channel, which is what makes it
    // valid to use `mask` again below.
    ASSERT_EQ(doc.GetAlphaChannels(), std::vector<CChannel*>{channel});
    EXPECT_EQ(doc.GetFloatingLayer(), piece);
    EXPECT_TRUE(doc.GetLayerList().Contains(piece));
    EXPECT_EQ(piece->GetFloatTarget(), mask);
    // The view has to paint once more before the values are compared, because painting is what
    // puts the piece into the channel.
    ViewPixel(0, 0);
    EXPECT_EQ(channelValues(), shown);

    // Redo must also remove the channel and the piece together.
    doc.RedoLast();
    EXPECT_TRUE(doc.GetAlphaChannels().empty());
    EXPECT_EQ(doc.GetFloatingLayer(), nullptr);
}

TEST_F(ChannelPaletteTest, EveryButtonShowsAPictureOfItsOwn)
{
    std::vector<QToolButton*> buttons;
    for (UINT id : {IDC_CHANNEL_EDIT, IDC_CHANNEL_NEW, IDC_CHANNEL_UP, IDC_CHANNEL_DOWN,
                    IDC_CHANNEL_DUPLICATE, IDC_CHANNEL_DELETE})
        buttons.push_back(m_palette.Button(id));
    // All the buttons go in with one call because each picture is compared with those before it;
    // checking them one at a time would compare nothing.
    ExpectDistinctPictures(buttons);
}
