/*
 * Shows the document's paths as rows with a thumbnail, name and lock, and runs the commands on
 * them. A row number means the same path in three places, the document's path list, m_items and
 * the list box, so insertions and deletions must keep them in step. The document's active path
 * index follows the selected row, and SelectPath sets both along with the lock box and, when it is
 * current, the path tool. Thumbnails are drawn for the active path, which is why a rebuild makes
 * each path active in turn.
 */
#include "palettes/PathDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/dialog_items.h"
#include "dialogs/GetNameDlg.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/paths/bezier_curve.h"
#include "document/paths/bezier_trace.h"
#include "palettes/row_images.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "res/menus.h"
#include "res/palette_controls.h"
#include "res/palette_strings.h"
#include "tools/path/path_tool.h"
#include "view/ImageObjectView.h"
#include "view/ViewToolId.h"

namespace {
// The thumbnail's inner area: the canvas is scaled to fit 30 pixels.
constexpr int kThumbnailInner = kPaletteCellSize - 2;
constexpr int kNameX = kPaletteCellSize;

// Allocates the image on first use and afterwards repaints it, giving a white square in a black
// frame, which is also the picture of an empty path. The frame is drawn one less than the cell
// size because the pen adds a pixel.
void ClearThumbnail(QImage& thumbnail)
{
    if (thumbnail.isNull())
        thumbnail = QImage(kPaletteCellSize, kPaletteCellSize, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(0, 0, kPaletteCellSize - 1, kPaletteCellSize - 1);
}

struct PaletteButton {
    UINT id;
    UINT tip;
    UINT imageCommand;
    const char* text;
};
} // namespace

CPathDlg::CPathDlg(QWidget* parent) : CDocumentListPalette(DocumentPalette::Paths, parent)
{
    SetPathsPaletteLink(this);
}

CPathDlg::~CPathDlg()
{
    // The link must not keep a pointer to a destroyed palette.
    SetPathsPaletteLink(nullptr);
}

// --- Controls --------------------------------------------------------------------------------

BOOL CPathDlg::CreateControls()
{
    m_lock = new QCheckBox(this);
    SetDlgCtrlID(m_lock, IDC_PATH_LOCK);
    m_lock->setIcon(
        QIcon(QPixmap::fromImage(SharedRowIcon(ROW_ICON_PADLOCK).copy(8, 6, 17, 21))));
    m_lock->setToolTip(QString::fromStdString(LoadResString(IDS_PATH_LOCK_TIP)));

    CreateList(CImageListBox::Kind::Paths);

    // Each entry gives the control id, the tooltip string, the command whose picture the button
    // borrows and the text used without one. The click handlers are connected by id below, once
    // the buttons exist.
    const PaletteButton buttons[] = {
        {IDC_PATH_NEW, IDS_PATH_NEW_TIP, ID_LAYER_NEW, "New"},
        {IDC_PATH_SELECTION_FROM_PATH, IDS_SELECTION_FROM_PATH_TIP, ID_PATH_TO_SELECTION,
         "Selection"},
        {IDC_PATH_FROM_SELECTION, IDS_PATH_FROM_SELECTION_TIP, ID_SELECT_TO_PATH, "Path"},
        {IDC_PATH_DUPLICATE, IDS_PATH_DUPLICATE_TIP, ID_LAYER_DUPLICATE, "Duplicate"},
        {IDC_PATH_DELETE, IDS_PATH_DELETE_TIP, ID_LAYER_DELETE, "Delete"},
    };
    auto* buttonRow = new QHBoxLayout;
    for (const PaletteButton& entry : buttons) {
        QToolButton* button = AddButton(buttonRow, entry.id, entry.imageCommand,
                                        QString::fromStdString(LoadResString(entry.tip)));
        // A button without a picture shows its text.
        button->setText(QString::fromUtf8(entry.text));
    }
    buttonRow->addStretch();
    connect(Button(IDC_PATH_NEW), &QToolButton::clicked, this, [this] { NewPath(); });
    connect(Button(IDC_PATH_DUPLICATE), &QToolButton::clicked, this,
            [this] { DuplicateSelectedPath(); });
    connect(Button(IDC_PATH_DELETE), &QToolButton::clicked, this, [this] { DeleteSelectedPath(); });
    connect(Button(IDC_PATH_SELECTION_FROM_PATH), &QToolButton::clicked, this,
            [this] { SendToView(ID_PATH_TO_SELECTION); });
    connect(Button(IDC_PATH_FROM_SELECTION), &QToolButton::clicked, this,
            [this] { SendToView(ID_SELECT_TO_PATH); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* lockRow = new QHBoxLayout;
    lockRow->addWidget(m_lock);
    lockRow->addStretch();
    layout->addLayout(lockRow);
    layout->addWidget(new QLabel(QString::fromUtf8("Paths:"), this));
    layout->addWidget(m_list, 1);
    layout->addLayout(buttonRow);

    // Uses clicked rather than toggled: SelectPath sets the box with setChecked, which emits no
    // clicked, so showing a path's lock does not write it back.
    connect(m_lock, &QCheckBox::clicked, this, [this] { OnLock(); });
    UpdateButtons();
    // Until this is set OnLock does nothing.
    m_initialised = true;
    return TRUE;
}

bool CPathDlg::HasSelectedRecord() const
{
    const int row = m_list ? m_list->GetCurSel() : -1;
    return row >= 0 && row < static_cast<int>(m_items.size());
}

// Has to run after whatever changes the selection, the document or the command lock, since the
// states are computed only here. Making a path from a selection needs a selection in the document,
// not a selected row.
void CPathDlg::UpdateButtons()
{
    // Without buttons the controls have not been created yet, and m_lock is not there either.
    if (m_buttons.empty())
        return;
    const bool usable = m_doc && !IsCommandLocked();
    const bool selected = usable && HasSelectedRecord();
    Button(IDC_PATH_NEW)->setEnabled(usable);
    Button(IDC_PATH_DUPLICATE)->setEnabled(selected);
    Button(IDC_PATH_DELETE)->setEnabled(selected);
    Button(IDC_PATH_SELECTION_FROM_PATH)->setEnabled(selected);
    Button(IDC_PATH_FROM_SELECTION)->setEnabled(usable && m_doc->HasSelection());
    m_lock->setEnabled(selected);
}

CImageObjectView* CPathDlg::DocumentView() const
{
    return m_doc ? dynamic_cast<CImageObjectView*>(m_doc->GetImageView()) : nullptr;
}

void CPathDlg::SendToView(UINT command)
{
    if (m_doc)
        if (HWND view = m_doc->GetImageView())
            SendMessage(view, WM_COMMAND, command);
}

// --- Messages --------------------------------------------------------------------------------

LRESULT CPathDlg::OnListMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LIST_ZONE_CLICK:
        // A click that selects no path leaves the buttons as they are.
        if (!IsCommandLocked() && SelectPath(static_cast<int>(wParam)))
            UpdateButtons();
        break;
    case WM_PATHLIST_CLICK:
        OnListClickBelowRows();
        break;
    case WM_LIST_DBLCLK:
        SendToView(ID_PATH_CHANGE_NAME);
        break;
    case WM_LIST_RBUTTONDOWN:
        // The right press only returns 1; the menu opens on the context menu message below.
        return 1;
    case WM_LIST_CONTEXTMENU:
        PopupViewMenu(IDR_PATH_POPUP_MENU, lParam);
        break;
    default:
        break;
    }
    return 0;
}

void CPathDlg::SyncRows()
{
    RebuildWhenResized();
}

void CPathDlg::OnListClickBelowRows()
{
    if (IsCommandLocked() || !m_doc)
        return;
    // Clears the choice in the document, the list and the path tool together, so that none of them
    // goes on working with a path the others no longer show.
    m_doc->SetActivePathIndex(-1);
    m_list->SetCurSel(-1);
    if (CImageObjectView* view = DocumentView())
        bezier_select_edit_curve(view->GetToolView(), nullptr);
    UpdateButtons();
}

void CPathDlg::OnLock()
{
    if (!m_initialised || !m_doc)
        return;
    if (PathRecord* path = m_doc->GetActivePath()) {
        path->locked = m_lock->isChecked() ? 1 : 0;
        // Repaints the row so that its padlock matches the new state.
        InvalidateRow(m_doc->GetActivePathIndex());
    }
}

// --- Rows ------------------------------------------------------------------------------------

PathListItem* CPathDlg::AddPathListItem(PathRecord* path, int index, BOOL noSelect)
{
    if (!m_list)
        return nullptr;
    // m_items owns the item, while the list box keeps the raw pointer as row data. Growing the
    // vector moves only the unique_ptr, so that pointer stays valid until the item is erased.
    auto owned = std::make_unique<PathListItem>();
    PathListItem* item = owned.get();
    item->row = CreateRowImage();
    ClearThumbnail(item->thumbnail);
    item->path = path;
    const int count = static_cast<int>(m_items.size());
    // An index out of range appends: with 3 rows, -1 and 5 both give row 3.
    const int row = index < 0 || index > count ? count : index;
    m_items.insert(m_items.begin() + row, std::move(owned));
    // Starts without a picture (-1); UpdatePathThumbnail adds one when it first draws the row.
    m_list->InsertItem(row, -1, item);
    if (!noSelect && SelectPath(row))
        UpdateButtons();
    return item;
}

void CPathDlg::RebuildRows(CImageDoc* doc)
{
    m_doc = doc;
    EmptyList();
    if (!m_doc || !m_list)
        return;
    ComputePreviewExtents(kThumbnailInner);
    // Saved because the loop below makes each path active in turn, and restored after it.
    const int active = m_doc->GetActivePathIndex();
    const std::vector<PathRecord*>& paths = m_doc->GetPathList();
    for (int i = 0; i < static_cast<int>(paths.size()); ++i) {
        AddPathListItem(paths[static_cast<size_t>(i)], -1, TRUE);
        // The thumbnail is drawn into the active path's row.
        m_doc->SetActivePathIndex(i);
        DrawActiveThumbnail();
    }
    m_doc->SetActivePathIndex(active);
    // SelectPath refuses -1, so a document without an active path ends with no row selected.
    if (!SelectPath(active))
        m_list->SetCurSel(-1);
}

BOOL CPathDlg::SelectPath(int row)
{
    // The row must exist both here and in the document, as the two lists can differ while one of
    // them is being changed. On FALSE nothing has been touched.
    if (!m_doc || row < 0 || row >= static_cast<int>(m_items.size()) ||
        row >= static_cast<int>(m_doc->GetPathList().size()))
        return FALSE;
    const PathRecord* path = m_doc->GetPathList()[static_cast<size_t>(row)];
    m_lock->setChecked(path->locked != 0);
    m_list->SetCurSel(row);
    m_doc->SetActivePathIndex(row);
    // With another tool current, the path is not handed over.
    if (GetViewToolId() == VIEW_TOOL_PATH)
        ShowPathInTool(row);
    return TRUE;
}

BOOL CPathDlg::ShowPathInTool(int index)
{
    if (!m_doc || index < 0 || index >= static_cast<int>(m_doc->GetPathList().size()))
        return FALSE;
    if (CImageObjectView* view = DocumentView())
        path_tool_show_path(view->GetToolView(), m_doc->GetPathList()[static_cast<size_t>(index)]);
    // TRUE means the index was valid, even when there was no view to show the path in.
    return TRUE;
}

// --- Row pictures ----------------------------------------------------------------------------

void CPathDlg::UpdatePathThumbnail(const BezierCurve* curve, BOOL force)
{
    // While g_warpTextActive is set, only a forced call redraws the picture.
    if ((g_warpTextActive && !force) || !m_doc)
        return;
    const int index = m_doc->GetActivePathIndex();
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    PathListItem& item = *m_items[static_cast<size_t>(index)];
    // Cleared before the curve is checked, so a path without points or a null curve shows the
    // empty frame.
    ClearThumbnail(item.thumbnail);
    if (item.path && item.path->points && curve) {
        // Confined to this block, so painting has ended before the thumbnail is copied into the
        // row.
        QPainter painter(&item.thumbnail);
        painter.setPen(QPen(Qt::black, 0));
        // The canvas lies against the right and bottom edges of the inner area.
        const int dx = kThumbnailInner - m_previewWidth;
        const int dy = kThumbnailInner - m_previewHeight;
        // With an inner area of 30 and a preview 30 wide and 20 high, dx is 0 and dy is 10, so
        // image point (0, 0) lands at (0, 10). The polygon gathers one connected piece of the
        // curve at a time.
        QPolygon line;
        const auto flush = [&] {
            // A piece that shrinks to a single pixel is drawn as a dot, since a polyline needs two
            // points.
            if (line.size() >= 2)
                painter.drawPolyline(line);
            else if (line.size() == 1)
                painter.drawPoint(line.front());
        };
        bezier_curve_trace(
            curve, BEZIER_SPACE_IMAGE,
            [&](const BezierTracePoint* points, int count) {
                for (int i = 0; i < count; ++i) {
                    const QPoint mapped(static_cast<int>(points[i].x * m_ratio) + dx,
                                        static_cast<int>(points[i].y * m_ratio) + dy);
                    // Scaling down puts many neighbouring points on one pixel: at a ratio of 0.03,
                    // x = 110 and x = 120 both give 3. Repeats are dropped.
                    if (line.isEmpty() || line.back() != mapped)
                        line.append(mapped);
                }
            },
            [&] {
                // Draws and empties the line at the end of a piece, so that separate pieces are
                // not joined.
                flush();
                line.clear();
            });
        // Draws points left over if the trace ended without closing its last piece; after a clear
        // it draws nothing.
        flush();
    }
    CopyBitmapInto(item.row, item.thumbnail, 0, 0, kPaletteCellSize, kPaletteCellSize);
    // A row that already has a picture keeps its slot in m_images; a new one gets a slot, and the
    // list is told its number.
    if (item.imageIndex >= 0) {
        ReplaceRowImage(m_images, item.imageIndex, item.row);
    } else {
        item.imageIndex = AddRowImage(m_images, item.row);
        m_list->SetItemImage(index, item.imageIndex);
    }
    m_list->InvalidateItem(index);
}

void CPathDlg::DrawPathRowText(PathListItem* item, COLORREF textColor)
{
    if (!item || !item->path)
        return;
    // A path without a name gets an empty label.
    DrawRowLabel(item->row, kNameX, item->path->locked != 0,
                 item->path->name.value_or(std::string()), textColor);
    ReplaceRow(*item);
}

void CPathDlg::RenderRow(void* rowData, COLORREF textColor)
{
    DrawPathRowText(static_cast<PathListItem*>(rowData), textColor);
}

// --- Palette link ----------------------------------------------------------------------------

bool CPathDlg::ShowsDocument(const CImageDoc* doc) const
{
    return doc && doc == m_doc && m_list;
}

void CPathDlg::InsertRow(int index)
{
    // Uses m_doc unchecked, so ShowsDocument must have returned true for the document first.
    const std::vector<PathRecord*>& paths = m_doc->GetPathList();
    if (index >= 0 && index < static_cast<int>(paths.size()))
        AddPathListItem(paths[static_cast<size_t>(index)], index, TRUE);
}

void CPathDlg::DrawActiveThumbnail()
{
    if (!m_doc)
        return;
    // The curve is temporary: built from the active path, read for the drawing and freed here.
    BezierCurve* curve = bezier_curve_from_path(m_doc->GetActivePath(), false);
    UpdatePathThumbnail(curve, FALSE);
    bezier_curve_free(curve);
}

void CPathDlg::SelectRow(int index)
{
    // The buttons are updated even when the index is refused, as the selection may have changed
    // before the call.
    SelectPath(index);
    UpdateButtons();
}

int CPathDlg::SelectedRow() const
{
    return m_list ? m_list->GetCurSel() : -1;
}

void CPathDlg::InvalidateRow(int index)
{
    // A negative index, as when no path is active, is ignored.
    if (m_list && index >= 0)
        m_list->InvalidateItem(index);
}

// --- Commands --------------------------------------------------------------------------------

void CPathDlg::NewPath()
{
    if (!m_doc)
        return;
    CGetNameDlg dlg(this);
    dlg.m_strCaption = "New Path Name";
    if (dlg.DoModal() != IDOK)
        return;
    // The new path takes the selected row's index, or 0 when none is selected (-1 becomes 0).
    const int index = std::max(m_list->GetCurSel(), 0);
    PathRecord* path = path_new(m_doc, 1, nullptr, 0, 0, 0, dlg.m_strName);
    // Listing it selects it, which hands its (empty) curve to the path tool when current.
    InsertPathAt(m_doc, path, index);
}

void CPathDlg::DuplicateSelectedPath()
{
    if (!m_doc || !HasSelectedRecord())
        return;
    const PathRecord* path = m_doc->GetActivePath();
    if (!path)
        return;
    // The copy is inserted at the original's own index.
    InsertPathAt(m_doc, path_copy(m_doc, path), m_doc->GetActivePathIndex());
}

void CPathDlg::DeleteSelectedPath()
{
    if (!m_doc || !HasSelectedRecord())
        return;
    const int row = m_list->GetCurSel();
    std::vector<PathRecord*>& paths = m_doc->GetPathList();
    if (row < static_cast<int>(paths.size())) {
        // Frees the record before its pointer leaves the document's list; after the erase it could
        // no longer be reached from there.
        path_free(paths[static_cast<size_t>(row)]);
        paths.erase(paths.begin() + row);
    }
    // The list row goes first because its row data points to the item that the next line destroys.
    m_list->DeleteItem(row);
    m_items.erase(m_items.begin() + row);
    // The following path has moved up to this index, so keeping it would silently make that path
    // active.
    m_doc->SetActivePathIndex(-1);
    m_list->SetCurSel(-1);
    // Takes the deleted path's curve away from the path tool.
    if (CImageObjectView* view = DocumentView())
        bezier_select_edit_curve(view->GetToolView(), nullptr);
    UpdateButtons();
}
