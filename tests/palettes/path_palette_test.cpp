/*
 * Drives the path palette over a real document: paths are put into the document's list, the
 * palette is told by message, and then its rows, selection and buttons are compared with the
 * document. The list order, the active index and the selected row must agree after each action.
 * Tests that add paths straight to the list need an idle pass before the rows show them, while the
 * palette's own clicks and buttons take effect at once. The last tests look at pixels of the row
 * pictures and at paths read from text.
 */
#include "palettes/PathDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QToolButton>

#include "dialogs/GetNameDlg.h"
#include "dialogs/modal_script.h"
#include "document/CommandLock.h"
#include "document/PathRecord.h"
#include "document/paths/path_file.h"
#include "palette_document.h"
#include "palettes/row_images.h"
#include "platform/message_box.h"
#include "res/palette_controls.h"

namespace {

// A closed rectangle with straight sides: every anchor carries its two controls on itself.
PathPointList* RectanglePoints(double x1, double y1, double x2, double y2)
{
    auto* points = new PathPointList;
    // Each corner adds three entries, so the four corners make 12, the count the duplicate test
    // checks.
    for (auto [x, y] : {std::pair{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}) {
        points->AddTail(path_point_new(PATH_POINT_ANCHOR, x, y));
        points->AddTail(path_point_new(PATH_POINT_CONTROL, x, y));
        points->AddTail(path_point_new(PATH_POINT_CONTROL, x, y));
    }
    return points;
}

// Appends to the document's list directly. The palette is not told and the active index is not
// set, so callers do both themselves.
PathRecord* AddPath(CImageDoc& doc, const std::string& name, PathPointList* points = nullptr)
{
    PathRecord* path = path_new(&doc, 1, points, points ? 1 : 0, 0, 0, name);
    doc.GetPathList().push_back(path);
    return path;
}

std::vector<std::string> PathNames(const CImageDoc& doc)
{
    std::vector<std::string> names;
    for (const PathRecord* path : doc.GetPathList())
        names.push_back(path->name.value_or(""));
    return names;
}

class PathPaletteTest : public ::testing::Test {
protected:
    // The canvas size is fixed when the document member is built, so a derived fixture has to pass
    // its own size here.
    explicit PathPaletteTest(int width = 100, int height = 100) : m_doc(width, height) {}

    // Sends no idle message: tests can add their paths first and let the first pass pick them up.
    void SetUp() override
    {
        m_doc.AddLayer("background", RGB(255, 255, 255));
        m_doc.ShowView();
        ASSERT_TRUE(m_palette.Create(nullptr, 30351, 0, 10910));
        m_palette.resize(360, 300);
        m_palette.show();
    }

    void Idle() { SendMessage(&m_palette, WM_IDLE_UPDATE); }
    void Click(int row) { SendMessage(&m_palette, WM_LIST_ZONE_CLICK, row, 40); }
    // Uses the button's own click, which does nothing while the button is disabled, as for a user.
    void Press(UINT button) { m_palette.Button(button)->click(); }
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (const auto& item : m_palette.Items())
            names.push_back(item->path->name.value_or(""));
        return names;
    }
    // The row's picture as the list box shows it after painting.
    QImage Rendered(int row)
    {
        PathListItem* item = m_palette.Items()[static_cast<size_t>(row)].get();
        // Rendering paints into the item's own picture, so the image returned is the state after
        // this call.
        m_palette.RenderRow(item, RGB(0, 0, 0));
        return item->row;
    }

    PaletteDocument m_doc;
    CPathDlg m_palette;
};

class NamedPathsTest : public PathPaletteTest {
protected:
    void SetUp() override
    {
        PathPaletteTest::SetUp();
        for (const char* name : {"one", "two", "three"})
            AddPath(m_doc.doc, name);
        // The middle path is active, so a selection that wrongly falls back to the first or last
        // row is noticed.
        m_doc.doc.SetActivePathIndex(1);
        Idle();
    }
};

} // namespace

TEST_F(NamedPathsTest, RowsFollowTheDocumentAndAClickSelectsThePathShown)
{
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(m_palette.List()->GetCurSel(), 1);
    Click(2);
    EXPECT_EQ(m_doc.doc.GetActivePathIndex(), 2);
    EXPECT_EQ(m_palette.List()->GetCurSel(), 2);

    // Another document shown: its own paths, in its order.
    PaletteDocument other(50, 50);
    // ShowView replaces the source of the active view, so from the next idle pass the palette
    // belongs to this document. An active index of -1 must show as no selected row.
    other.AddLayer("background", RGB(0, 0, 0));
    for (const char* name : {"c", "a", "b"})
        AddPath(other.doc, name);
    other.doc.SetActivePathIndex(-1);
    other.ShowView();
    Idle();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(m_palette.List()->GetCurSel(), -1);
    Click(1);
    EXPECT_EQ(other.doc.GetActivePath()->name, "a");

    // A locked command leaves the selection alone.
    SetCommandLock(TRUE);
    Click(2);
    SetCommandLock(FALSE);
    EXPECT_EQ(other.doc.GetActivePathIndex(), 1);
    // With no active view there is no document to list, and the rows must go.
    other.HideView();
    Idle();
    EXPECT_TRUE(m_palette.Items().empty());
}

TEST_F(NamedPathsTest, NewPathGoesAtTheSelectedRowOrAtTheTop)
{
    // The new path takes the selected index and pushes that row down: with row 2 selected, "fresh"
    // becomes 2 and "three" moves to 3. With nothing selected it goes to index 0.
    struct Case {
        int selected;
        std::vector<std::string> names;
        int newRow;
    };
    const Case cases[] = {
        {2, {"one", "two", "fresh", "three"}, 2},
        {-1, {"fresh", "one", "two", "three"}, 0},
    };
    for (const Case& c : cases) {
        if (c.selected < 0)
            SendMessage(&m_palette, WM_PATHLIST_CLICK);
        else
            Click(c.selected);
        // The answer must be in place before the button is pressed, because the name dialog is
        // modal and would otherwise wait for a user.
        ModalScript<CGetNameDlg> answer([](CGetNameDlg& dlg) {
            EXPECT_EQ(dlg.WindowTitle(), "New Path Name");
            EXPECT_EQ(dlg.m_strName, "");
            dlg.m_strName = "fresh";
            return IDOK;
        });
        Press(IDC_PATH_NEW);
        EXPECT_EQ(PathNames(m_doc.doc), c.names);
        EXPECT_EQ(RowNames(), c.names);
        EXPECT_EQ(m_palette.List()->GetCurSel(), c.newRow);
        EXPECT_EQ(m_doc.doc.GetActivePathIndex(), c.newRow);
        // Back to the three paths for the next case.
        std::vector<PathRecord*>& paths = m_doc.doc.GetPathList();
        // The rows hold plain pointers to the paths, so after freeing one the palette must be
        // rebuilt before its rows are used again.
        path_free(paths[static_cast<size_t>(c.newRow)]);
        paths.erase(paths.begin() + c.newRow);
        SendMessage(&m_palette, WM_PALETTE_REBUILD);
        Idle();
    }
}

TEST_F(NamedPathsTest, CancellingTheNameAddsNothing)
{
    ModalScript<CGetNameDlg> answer([](CGetNameDlg&) { return IDCANCEL; });
    Press(IDC_PATH_NEW);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(PathPaletteTest, DuplicateCopiesTheSelectedPathInItsPlace)
{
    AddPath(m_doc.doc, "Outline", RectanglePoints(10, 10, 50, 50));
    m_doc.doc.SetActivePathIndex(0);
    Idle();
    Press(IDC_PATH_DUPLICATE);
    // The copy takes index 0 and the original moves to 1. The selection stays at index 0, now the
    // copy, which is why the second press gives "Outline copy copy".
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Outline copy", "Outline"}));
    EXPECT_EQ(m_palette.List()->GetCurSel(), 0);
    Press(IDC_PATH_DUPLICATE);
    EXPECT_EQ(PathNames(m_doc.doc),
              (std::vector<std::string>{"Outline copy copy", "Outline copy", "Outline"}));
    EXPECT_EQ(m_doc.doc.GetActivePathIndex(), 0);
    // A deep copy with its own id.
    const auto& paths = m_doc.doc.GetPathList();
    // Separate point lists matter because a shared one would let an edit of the copy change the
    // original.
    EXPECT_NE(paths[0]->points, paths[1]->points);
    EXPECT_EQ(paths[0]->points->GetCount(), 12);
    EXPECT_NE(paths[0]->id, paths[1]->id);
    EXPECT_TRUE(m_doc.UndoNames().empty());
}

TEST_F(NamedPathsTest, ButtonsNeedADocumentAndASelectedRow)
{
    EXPECT_TRUE(m_palette.Button(IDC_PATH_DELETE)->isEnabled());
    EXPECT_FALSE(m_palette.Button(IDC_PATH_FROM_SELECTION)->isEnabled()); // no selection
    SendMessage(&m_palette, WM_PATHLIST_CLICK);
    EXPECT_EQ(m_doc.doc.GetActivePathIndex(), -1);
    EXPECT_EQ(m_palette.List()->GetCurSel(), -1);
    // No idle pass is sent after the click: losing the selection must disable these buttons
    // immediately.
    for (UINT id : {IDC_PATH_DELETE, IDC_PATH_DUPLICATE, IDC_PATH_SELECTION_FROM_PATH})
        EXPECT_FALSE(m_palette.Button(id)->isEnabled()) << id;
    EXPECT_TRUE(m_palette.Button(IDC_PATH_NEW)->isEnabled());
    SetCommandLock(TRUE);
    // The command lock sends nothing to the palette, so the New button follows it at the next idle
    // pass.
    Idle();
    EXPECT_FALSE(m_palette.Button(IDC_PATH_NEW)->isEnabled());
    SetCommandLock(FALSE);
}

TEST_F(NamedPathsTest, OnlyACanvasResizeRebuildsOnTheIdlePass)
{
    const PathListItem* before = m_palette.Items()[0].get();
    // A plain content change must keep the same row objects.
    SendMessage(&m_palette, WM_DOC_CHANGED);
    Idle();
    EXPECT_EQ(m_palette.Items()[0].get(), before);

    // A rebuilt row may take the freed row's memory: a mark on the old row shows the rebuild,
    // not the row's address.
    constexpr int kOldRowMark = -7;
    // The mark is written into the row itself, so it disappears exactly when the row is replaced
    // by a new one.
    m_palette.Items()[0]->imageIndex = kOldRowMark;
    m_doc.doc.SetCanvasSize(200, 100);
    SendMessage(&m_palette, WM_DOC_CHANGED);
    Idle();
    EXPECT_NE(m_palette.Items()[0]->imageIndex, kOldRowMark);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(m_palette.List()->GetCurSel(), 1);
}

TEST_F(NamedPathsTest, TheLockBoxLocksTheSelectedPathAndItsRowShowsThePadlock)
{
    // A row picture is made of 32-pixel cells: the thumbnail at x 0 to 31 and the padlock at x 32
    // to 63, which is the part copied below.
    const QImage padlock = CreateIconBitmap(ROW_ICON_PADLOCK, 32, 32, TRUE);
    m_palette.LockBox()->click();
    EXPECT_EQ(m_doc.doc.GetPathList()[1]->locked, 1);
    EXPECT_EQ(Rendered(1).copy(32, 0, 32, 32), padlock);
    // Selecting another row shows its own flag.
    Click(0);
    EXPECT_FALSE(m_palette.LockBox()->isChecked());
    Click(1);
    EXPECT_TRUE(m_palette.LockBox()->isChecked());
    m_palette.LockBox()->click();
    EXPECT_EQ(m_doc.doc.GetPathList()[1]->locked, 0);
    // The padlock cell goes back to the key colour.
    EXPECT_EQ(Rendered(1).pixel(40, 4), ToQRgb(kRowKeyColor));
}

TEST_F(NamedPathsTest, DeleteRemovesTheSelectedPathAndLeavesNoneActive)
{
    Press(IDC_PATH_DELETE);
    EXPECT_EQ(PathNames(m_doc.doc), (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"one", "three"}));
    // The neighbour that moves into the freed index is not selected, so a second press can't
    // delete another path by accident.
    EXPECT_EQ(m_doc.doc.GetActivePathIndex(), -1);
    EXPECT_EQ(m_palette.List()->GetCurSel(), -1);
    EXPECT_FALSE(m_palette.Button(IDC_PATH_DELETE)->isEnabled());
    EXPECT_TRUE(m_doc.UndoNames().empty());
}

namespace {
// Whether any pixel of the rectangle is black.
bool AnyBlack(const QImage& image, int x1, int y1, int x2, int y2)
{
    // Both corners are included, and the alpha byte is masked off so that opaque and transparent
    // black count alike.
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0)
                return true;
    return false;
}

struct ThumbnailCase {
    int width, height;
    int top; // the outline's first row in the thumbnail
};

class PathThumbnailTest : public PathPaletteTest,
                          public ::testing::WithParamInterface<ThumbnailCase> {
protected:
    // The parameter is already set when the fixture is constructed, so it can size the document
    // here.
    PathThumbnailTest() : PathPaletteTest(GetParam().width, GetParam().height) {}
};
} // namespace

TEST_P(PathThumbnailTest, TheCanvasLiesAgainstTheRightAndBottomEdges)
{
    const ThumbnailCase c = GetParam();
    // The outline runs along the canvas border, so where it is drawn shows where the canvas lies
    // in the thumbnail.
    AddPath(m_doc.doc, "Frame", RectanglePoints(0, 0, c.width, c.height));
    m_doc.doc.SetActivePathIndex(0);
    Idle();
    const QImage& thumbnail = m_palette.Items()[0]->thumbnail;
    // The frame, then the outline from x 0 to 30 and y `top` to 30.
    EXPECT_EQ(thumbnail.pixel(31, 0) & 0xFFFFFF, 0u);
    EXPECT_TRUE(AnyBlack(thumbnail, 1, c.top, 29, c.top));
    EXPECT_TRUE(AnyBlack(thumbnail, 30, c.top + 1, 30, 29));
    EXPECT_TRUE(AnyBlack(thumbnail, 1, 30, 29, 30));
    // For the 200 x 100 canvas the height is 30 * 100 / 200 = 15, so the outline starts at 30 - 15
    // = 15 and rows 1 to 14 must be empty. The square canvas starts at 0 and has no such rows.
    if (c.top > 1) {
        EXPECT_FALSE(AnyBlack(thumbnail, 1, 1, 29, c.top - 1));
    }
    // Images of different formats never compare equal, so the row's copy is converted to the
    // thumbnail's format first.
    EXPECT_EQ(Rendered(0).copy(0, 0, 32, 32).convertToFormat(QImage::Format_RGB32), thumbnail);
}

INSTANTIATE_TEST_SUITE_P(Canvases, PathThumbnailTest,
                         ::testing::Values(ThumbnailCase{100, 100, 0}, ThumbnailCase{200, 100, 15}));

TEST_F(PathPaletteTest, PathsReadFromAFileAreListedSelectedAndDrawn)
{
    // This pass ties the palette to the document before the file is read. None follows the
    // reading, so the new row must arrive through the reading itself.
    Idle();
    PathRecord* source = path_new(nullptr, 1, RectanglePoints(10, 10, 60, 40), 1, 0, 0, "x");
    ReadPathText(PathFileText(source), &m_doc.doc, "a.pth");
    path_free(source);
    // Fatal, because the checks below index the first row. The row is called "Path" and not "x",
    // the name given to the source.
    ASSERT_EQ(m_palette.Items().size(), 1u);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Path"}));
    EXPECT_EQ(m_palette.List()->GetCurSel(), 0);
    // A negative index would mean that no picture was added for the row.
    EXPECT_GE(m_palette.Items()[0]->imageIndex, 0);
}
