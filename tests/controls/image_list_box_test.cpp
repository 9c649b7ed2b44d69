/*
 * Drives the image list box with synthetic mouse events and list box messages and checks what it
 * stores, sends and paints. A fixture builds a shown box of five rows whose picture index, row
 * index and data pointer all correspond, then records each message the box emits. The mouse tests
 * replay presses and releases by row and x and compare the whole recorded sequence, since the same
 * gesture yields different messages for layers, channels and paths. The painting test grabs the
 * viewport and reads pixels, with a renderer that notes the calls it gets.
 */
#include "controls/ImageListBox.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include <QApplication>
#include <QMouseEvent>

#include "app/qt_app_support.h"
#include "platform/list_box_messages.h"

namespace {

using Message = std::tuple<UINT, WPARAM, LPARAM>;

// A one-colour picture of exactly the palette row size, so a test can tell which picture or
// background a pixel came from.
QImage RowPicture(QRgb color)
{
    QImage row(kPaletteRowWidth, kPaletteRowHeight, QImage::Format_RGB32);
    row.fill(color);
    return row;
}

// A box of five rows, shown, whose messages are recorded.
class BoxFixture {
public:
    // The application has to exist before the box, which is a widget; the initialiser order
    // follows the member declarations, where app comes first.
    explicit BoxFixture(CImageListBox::Kind kind) : app(TestQtApp()), box(kind)
    {
        // Picture i gets red 10 * i and row i points to rows[i], so a mix-up of picture, row and
        // data shows up as a wrong value.
        for (int i = 0; i < 5; ++i)
            pictures.Add(RowPicture(qRgb(10 * i, 0, 0)), qRgb(255, 0, 255));
        box.SetImageList(&pictures);
        for (int i = 0; i < 5; ++i)
            box.AddItem(i, &rows[i]);
        // Five rows of 34 pixels take 170 of the 300, which leaves empty space below them. At(7,
        // x) gives y 7 * 34 + 5 = 243, a point inside the box but under the last row.
        box.resize(360, 300);
        box.show();
        // Connected last, so whatever the box emits while it is being set up stays out of the
        // record.
        QObject::connect(&box, &CImageListBox::listMessage,
                         [this](UINT m, WPARAM w, LPARAM l) { sent.emplace_back(m, w, l); });
    }

    // The client point of x in row `row`.
    QPoint At(int row, int x) const { return QPoint(x, row * box.GetItemHeight() + 5); }

    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint point,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Qt reports the buttons still held after the event, so a release carries none in this set
        // while the released button is passed separately. sendEvent delivers at once, so the
        // messages are recorded by the time this returns.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, point, box.viewport()->mapToGlobal(point), button, buttons,
                          modifiers);
        QApplication::sendEvent(box.viewport(), &event);
    }
    void Press(int row, int x, Qt::MouseButton b = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, b, At(row, x));
    }
    void Release(int row, int x, Qt::MouseButton b = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonRelease, b, At(row, x));
    }
    // Qt delivers the second press of a double click as a MouseButtonDblClick event instead of a
    // press, so the sequence is press, release, double click, release.
    void DoubleClick(int row, int x)
    {
        Press(row, x);
        Release(row, x);
        Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, At(row, x));
        Release(row, x);
    }
    // Packs the global position as Windows mouse messages do, y in the high word and x in the low:
    // (10, 20) becomes 0x0014000A. The masks keep a negative coordinate from spilling into the
    // other half.
    LPARAM Screen(int row, int x) const
    {
        const QPoint p = box.viewport()->mapToGlobal(At(row, x));
        return static_cast<LPARAM>((static_cast<DWORD>(p.y() & 0xFFFF) << 16) | (p.x() & 0xFFFF));
    }

    QApplication& app;
    // Declared before the box, as are the rows, because members are destroyed in reverse order and
    // the box holds pointers to both.
    CImageList pictures;
    int rows[5] = {};
    CImageListBox box;
    std::vector<Message> sent;
};

} // namespace

TEST(ImageListBox, ItemHeightFollowsThePicturesAndNeverShrinksBelowIt)
{
    BoxFixture f(CImageListBox::Kind::Layers);
    // 34 is the least height for these pictures. A request for 10 leaves it in place, while 40 is
    // taken as asked.
    EXPECT_EQ(f.box.GetItemHeight(), 34);
    f.box.WindowProc(LB_SETITEMHEIGHT, 0, 10);
    EXPECT_EQ(f.box.GetItemHeight(), 34);
    f.box.WindowProc(LB_SETITEMHEIGHT, 0, 40);
    EXPECT_EQ(f.box.GetItemHeight(), 40);

    CImageList empty;
    CImageListBox bare(CImageListBox::Kind::Paths);
    // SetImageList returns the list it replaces, hence null the first time and the empty list the
    // second. A list without pictures still gives the standard row height plus two.
    EXPECT_EQ(bare.SetImageList(&empty), nullptr);
    EXPECT_EQ(bare.GetItemHeight(), kPaletteRowHeight + 2);
    EXPECT_EQ(bare.SetImageList(nullptr), &empty);
}

TEST(ImageListBox, PictureIndexMayNameTheNextPictureButNoFurther)
{
    // Pictures 0 to 4 exist, so 5 is the highest index accepted and 6 is refused. InsertItem also
    // takes -1. Refused calls return -1 and add no row.
    BoxFixture f(CImageListBox::Kind::Layers);
    EXPECT_EQ(f.box.AddItem(5, nullptr), 5);
    EXPECT_EQ(f.box.AddItem(6, nullptr), -1);
    EXPECT_EQ(f.box.GetCount(), 6);
    EXPECT_EQ(f.box.InsertItem(0, 7, nullptr), -1);
    EXPECT_EQ(f.box.InsertItem(0, -1, nullptr), 0);
    EXPECT_EQ(f.box.SetItem(1, 6, nullptr), -1);
    EXPECT_EQ(f.box.SetItemImage(1, 6), -1);
    EXPECT_EQ(f.box.SetItemImage(99, 0), -1);
    // Success is 0 here, not the row index, and both the picture and the data pointer are
    // replaced.
    EXPECT_EQ(f.box.SetItem(1, 3, &f.rows[4]), 0);
    EXPECT_EQ(f.box.Item(1)->nImage, 3);
    EXPECT_EQ(f.box.Item(1)->pData, &f.rows[4]);
}

TEST(ImageListBox, StringMessagesAreRefusedAndItemDataIsTheRowRecord)
{
    BoxFixture f(CImageListBox::Kind::Channels);
    // The rows hold no strings, so these messages must fail and, as the count afterwards shows,
    // must not add a row either.
    for (UINT message : {LB_ADDSTRING, LB_INSERTSTRING, LB_FINDSTRING, LB_FINDSTRINGEXACT,
                         LB_SELECTSTRING, LB_GETTEXT})
        EXPECT_EQ(SendMessage(&f.box, message, 0, 0), LB_ERR) << message;
    EXPECT_EQ(f.box.GetCount(), 5);

    EXPECT_EQ(SendMessage(&f.box, LB_GETITEMDATA, 2), reinterpret_cast<LRESULT>(&f.rows[2]));
    EXPECT_EQ(SendMessage(&f.box, LB_GETITEMDATA, 9), LB_ERR);
    // Setting the item data swaps the pointer and keeps the picture index. Row 9 does not exist,
    // so reading and writing it both give LB_ERR.
    SendMessage(&f.box, LB_SETITEMDATA, 2, reinterpret_cast<LPARAM>(&f.rows[0]));
    EXPECT_EQ(f.box.Item(2)->pData, &f.rows[0]);
    EXPECT_EQ(f.box.Item(2)->nImage, 2);
    EXPECT_EQ(SendMessage(&f.box, LB_SETITEMDATA, 9, 0), LB_ERR);
}

TEST(ImageListBox, MouseSequencesSendTheirMessages)
{
    using Kind = CImageListBox::Kind;
    // The expected messages come from a function because some hold screen coordinates, which are
    // known only once the fixture's box has been placed.
    struct Case {
        const char* name;
        Kind kind;
        void (*act)(BoxFixture&);
        std::vector<Message> (*expected)(BoxFixture&);
    };
    // A layers click is sent on release and needs the same row as the press. Deleting the pressed
    // row cancels it, even though the next row has moved up under the pointer. Below the rows, a
    // left click is reported by the paths list and not by the layers list.
    const Case cases[] = {
        {"layers click", Kind::Layers, [](BoxFixture& f) { f.Press(2, 40), f.Release(2, 40); },
         [](BoxFixture&) { return std::vector<Message>{{WM_LIST_ZONE_CLICK, 2, 40}}; }},
        {"layers press and release on another row", Kind::Layers,
         [](BoxFixture& f) { f.Press(2, 40), f.Release(3, 40); },
         [](BoxFixture&) { return std::vector<Message>{}; }},
        {"layers double click", Kind::Layers, [](BoxFixture& f) { f.DoubleClick(2, 50); },
         [](BoxFixture&) {
             // The first release sends the click and the double click event sends its own message;
             // the second release adds nothing.
             return std::vector<Message>{{WM_LIST_ZONE_CLICK, 2, 50}, {WM_LIST_DBLCLK, 2, 50}};
         }},
        {"channels double click", Kind::Channels, [](BoxFixture& f) { f.DoubleClick(2, 50); },
         [](BoxFixture&) {
             // A channels press starts a drag at once and a release on the same row drops it. The
             // double click event starts no second drag, yet the last release still sends a drop.
             // Released on another row, as in the next case, the drag gets no drop message from
             // the box.
             return std::vector<Message>{{WM_LIST_DRAG_BEGIN, 2, 50},
                                         {WM_LIST_DROP, 2, 50},
                                         {WM_LIST_DBLCLK, 2, 50},
                                         {WM_LIST_DROP, 2, 50}};
         }},
        {"channels drag onto another row", Kind::Channels,
         [](BoxFixture& f) { f.Press(1, 20), f.Release(3, 20); },
         [](BoxFixture&) { return std::vector<Message>{{WM_LIST_DRAG_BEGIN, 1, 20}}; }},
        {"paths right click released elsewhere", Kind::Paths,
         [](BoxFixture& f) {
             // The press at x 10 is reported as 132, the row's body, whatever was hit. The context
             // menu message keeps the pressed row 1 but carries the screen point of the release.
             f.Press(1, 10, Qt::RightButton), f.Release(4, 200, Qt::RightButton);
         },
         [](BoxFixture& f) {
             return std::vector<Message>{{WM_LIST_ZONE_CLICK, 1, 132},
                                         {WM_LIST_CONTEXTMENU, 1, f.Screen(4, 200)}};
         }},
        {"channels right click", Kind::Channels,
         [](BoxFixture& f) { f.Press(3, 10, Qt::RightButton), f.Release(3, 12, Qt::RightButton); },
         [](BoxFixture& f) {
             // For channels the coordinates are the other way round: the button-down message has
             // the screen point and the context menu message the client x of the release, 12.
             return std::vector<Message>{{WM_LIST_RBUTTONDOWN, 3, f.Screen(3, 10)},
                                         {WM_LIST_CONTEXTMENU, 3, 12}};
         }},
        {"right press below the rows", Kind::Layers,
         [](BoxFixture& f) { f.Press(7, 10, Qt::RightButton), f.Release(7, 10, Qt::RightButton); },
         [](BoxFixture&) { return std::vector<Message>{}; }},
        {"paths click below the rows", Kind::Paths,
         [](BoxFixture& f) { f.Press(7, 10), f.Release(7, 10); },
         [](BoxFixture&) { return std::vector<Message>{{WM_PATHLIST_CLICK, 0, 0}}; }},
        {"layers click below the rows", Kind::Layers,
         [](BoxFixture& f) { f.Press(7, 10), f.Release(7, 10); },
         [](BoxFixture&) { return std::vector<Message>{}; }},
        {"deleting the pressed row", Kind::Layers,
         [](BoxFixture& f) { f.Press(2, 40), f.box.DeleteItem(2), f.Release(2, 40); },
         [](BoxFixture&) { return std::vector<Message>{}; }},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case keeps a pressed row or a recorded message from reaching
        // the next one.
        BoxFixture f(c.kind);
        c.act(f);
        EXPECT_EQ(f.sent, c.expected(f)) << c.name;
    }
}

TEST(ImageListBox, LeftPressRecordsTheKeysAndRightPressReportsTheRowBody)
{
    BoxFixture f(CImageListBox::Kind::Layers);
    WORD ctrlAtClick = 0;
    QObject::connect(&f.box, &CImageListBox::listMessage,
                     [&](UINT, WPARAM, LPARAM) { ctrlAtClick = f.box.m_wCtrlState; });
    // Control is held for the press and not for the release. The click message goes out on
    // release, so seeing 0x80 there shows that the state kept from the press is used.
    f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, f.At(1, 100), Qt::ControlModifier);
    EXPECT_EQ(f.box.m_wCtrlState, 0x80);
    EXPECT_EQ(f.box.m_wAltState, 0);
    f.Release(1, 100);
    EXPECT_EQ(ctrlAtClick, 0x80);

    // A right press replaces its x of 5 with 132, the same body position as in the paths case, and
    // the release resets the pressed row to -1.
    f.Press(3, 5, Qt::RightButton);
    EXPECT_EQ(f.box.m_nPressedItem, 3);
    EXPECT_EQ(f.box.m_nPressedX, 132);
    f.Release(3, 5, Qt::RightButton);
    EXPECT_EQ(f.box.m_nPressedItem, -1);
}

namespace {
// Notes the data pointer and text colour of each rendered row, and reports one chosen row as
// unusable.
class RecordingRenderer : public ImageListRowRenderer {
public:
    void RenderRow(void* data, COLORREF text) override { rendered.emplace_back(data, text); }
    bool IsRowUsable(void* data) const override { return data != unusable; }
    std::vector<std::pair<void*, COLORREF>> rendered;
    void* unusable = nullptr;
};

// The grab paints the viewport synchronously, so the renderer has run when this returns. The point
// is relative to the row's top left corner.
QRgb PixelOfRow(CImageListBox& box, int row, QPoint inRow)
{
    const QImage shot = box.viewport()->grab().toImage();
    return shot.pixel(inRow + QPoint(0, row * box.GetItemHeight()));
}
} // namespace

TEST(ImageListBox, RowsArePaintedOnTheirStateBackgroundAfterTheRendererRan)
{
    BoxFixture f(CImageListBox::Kind::Layers);
    QImage keyed = RowPicture(qRgb(255, 0, 255));
    // The row is two pixels higher than its picture, which is drawn one pixel in, so this pixel at
    // (5, 5) is found at (6, 6) of the row.
    keyed.setPixel(5, 5, qRgb(0, 0, 200));
    f.pictures.Replace(1, keyed, qRgb(255, 0, 255));
    f.pictures.Replace(3, keyed, qRgb(255, 0, 255));
    RecordingRenderer renderer;
    renderer.unusable = &f.rows[3];
    f.box.SetRowRenderer(&renderer);
    f.box.SetCurSel(1);
    // Row 3 is selected as well as unusable, which lets the test show that being unusable wins.
    f.box.SetSel(3, true);

    const QPalette& colors = f.box.palette();
    // The key colour shows the row's background; the picture's own pixels stay.
    EXPECT_EQ(PixelOfRow(f.box, 1, {6, 6}), qRgb(0, 0, 200));
    EXPECT_EQ(PixelOfRow(f.box, 1, {20, 20}), colors.color(QPalette::Active, QPalette::Highlight).rgb());
    // An unusable row is greyed whatever its selection.
    f.box.SetCurSel(3);
    EXPECT_EQ(PixelOfRow(f.box, 3, {20, 20}), colors.color(QPalette::Active, QPalette::Midlight).rgb());
    // A disabled box shows its selection on the window background.
    f.box.SetCurSel(1);
    f.box.setEnabled(false);
    EXPECT_EQ(PixelOfRow(f.box, 1, {20, 20}), colors.color(QPalette::Active, QPalette::Base).rgb());
    ASSERT_FALSE(renderer.rendered.empty());
    bool sawRow3Grey = false;
    // The record spans all the grabs above, so it is enough that one painting of row 3 used the
    // disabled text colour.
    for (const auto& [data, text] : renderer.rendered)
        if (data == &f.rows[3]) {
            const QColor grey = colors.color(QPalette::Disabled, QPalette::Text);
            sawRow3Grey |= text == RGB(grey.red(), grey.green(), grey.blue());
        }
    EXPECT_TRUE(sawRow3Grey);
}
