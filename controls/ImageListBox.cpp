/*
 * A list view that draws palette rows from an image list and reports mouse gestures as list
 * messages. Model holds the rows, Delegate paints them, and the box tells the view of each change
 * through Model. Mouse events are reduced to a row and a position, which the press, release and
 * double click handlers turn into messages according to the kind of list. These handlers share the
 * press state: m_nPressedItem remembers the pressed row, so that a later event can be matched to
 * it. The mouse handlers do not touch the selection, which is set through SetCurSel and SetSel.
 */
#include "controls/ImageListBox.h"

#include <vector>

#include <QAbstractListModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/list_box_messages.h"

namespace {
// The x a right press reports: past every clickable column, so it acts on the row's body.
constexpr int kRightPressX = 132;

COLORREF ToColorRef(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

// Packs y into the high word and x into the low one: (300, 200) gives 0x00C8012C. Negative
// coordinates, as on a screen left of the main one, keep their low 16 bits, so a reader must take
// each word as signed.
LPARAM PackPoint(int x, int y)
{
    return static_cast<LPARAM>((static_cast<DWORD>(y & 0xFFFF) << 16) | (x & 0xFFFF));
}
} // namespace

// The rows behind the view. data returns nothing because Delegate reads the items directly.
// Insertions and removals sit between Qt's begin and end calls, which lets the view keep its
// selection on the right rows.
class CImageListBox::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override
    {
        // A valid parent is a row, and rows have no children in a flat list.
        return parent.isValid() ? 0 : static_cast<int>(items.size());
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }

    // The row must lie in 0..size; CheckedInsert sees to that.
    void Insert(int row, ImageListItem item)
    {
        beginInsertRows({}, row, row);
        items.insert(items.begin() + row, item);
        endInsertRows();
    }
    void Remove(int row)
    {
        beginRemoveRows({}, row, row);
        items.erase(items.begin() + row);
        endRemoveRows();
    }
    void Reset()
    {
        beginResetModel();
        items.clear();
        endResetModel();
    }
    // Needed after a write straight into items, which the view cannot notice by itself.
    void Changed(int row) { emit dataChanged(index(row), index(row)); }

    std::vector<ImageListItem> items;
};

class CImageListBox::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(CImageListBox* box) : QStyledItemDelegate(box), m_box(box) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Uniform item sizes let the view reuse one answer for all rows, so a new m_itemHeight
        // takes effect through doItemsLayout.
        return QSize(kPaletteRowWidth, m_box->m_itemHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const ImageListItem* item = m_box->Item(index.row());
        if (!item)
            return;
        const QPalette& colors = m_box->palette();
        // The Active group is named outright so that the row keeps its colours when the window is
        // inactive.
        QColor background = colors.color(QPalette::Active, QPalette::Base);
        QColor text = colors.color(QPalette::Active, QPalette::ButtonText);
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        // A disabled box shows its selected rows like the others.
        if (selected && m_box->isEnabled()) {
            background = colors.color(QPalette::Active, QPalette::Highlight);
            text = colors.color(QPalette::Active, QPalette::HighlightedText);
        }
        // The renderer is asked only for rows that have data, and not in a Paths list; other rows
        // count as usable.
        const bool usable = !item->pData || !m_box->m_renderer ||
                            m_box->m_kind == Kind::Paths ||
                            m_box->m_renderer->IsRowUsable(item->pData);
        // Comes after the selection test, so an unusable row looks unusable even when selected.
        if (!usable) {
            background = colors.color(QPalette::Active, QPalette::Midlight);
            text = colors.color(QPalette::Disabled, QPalette::Text);
        }
        // Runs before the picture is fetched below, so a picture that the renderer replaces in the
        // image list already shows in this paint.
        if (item->pData && m_box->m_renderer)
            m_box->m_renderer->RenderRow(item->pData, ToColorRef(text));
        // The drawing rectangle is the row shrunk by one pixel; the row picture keeps its
        // full size and the view clips what lies beyond.
        const QRect area = option.rect.adjusted(1, 1, -1, -1);
        painter->fillRect(m_box->m_kind == Kind::Channels
                              ? area
                              : QRect(area.topLeft(), QSize(kPaletteRowWidth, kPaletteRowHeight)),
                          background);
        if (m_box->m_pImageList) {
            // An image index outside the list gives a null picture, and the row shows just its
            // background.
            const QImage picture = m_box->m_pImageList->Image(item->nImage);
            if (!picture.isNull())
                painter->drawImage(area.topLeft(), picture);
        }
    }

private:
    CImageListBox* m_box;
};

CImageListBox::CImageListBox(Kind kind, QWidget* parent)
    : QListView(parent), m_kind(kind), m_model(new Model(this))
{
    // Model and delegate are children of the box and are deleted with it.
    setModel(m_model);
    setItemDelegate(new Delegate(this));
    setUniformItemSizes(true);
    setSelectionMode(kind == Kind::Channels ? QAbstractItemView::MultiSelection
                                            : QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

CImageListBox::~CImageListBox() = default;

// Hands back the previous list and deletes neither, so ownership stays with the caller.
CImageList* CImageListBox::SetImageList(CImageList* list)
{
    CImageList* previous = m_pImageList;
    m_pImageList = list;
    const QImage first = list ? list->Image(0) : QImage();
    if (!first.isNull())
        m_sizeImage = first.size();
    else
        m_sizeImage.setHeight(kPaletteRowHeight);
    // A requested height of 0 lets the picture decide: one 20 pixels high gives rows of 22.
    WindowProc(LB_SETITEMHEIGHT, 0, 0);
    return previous;
}

int CImageListBox::CheckedInsert(int index, int image, void* data)
{
    if (m_pImageList && image > m_pImageList->GetImageCount())
        return -1;
    const int count = GetCount();
    // A negative index or one past the end appends: with 3 rows, -1 and 7 both become row 3, while
    // 1 stays 1.
    const int row = index < 0 || index > count ? count : index;
    m_model->Insert(row, ImageListItem{image, data});
    return row;
}

int CImageListBox::AddItem(int image, void* data)
{
    return CheckedInsert(-1, image, data);
}

int CImageListBox::InsertItem(int index, int image, void* data)
{
    return CheckedInsert(index, image, data);
}

// Overwrites a row in place and returns 0 on success, unlike the inserting methods, which return
// the row.
int CImageListBox::SetItem(int index, int image, void* data)
{
    if (m_pImageList && image > m_pImageList->GetImageCount())
        return -1;
    if (index < 0 || index >= GetCount())
        return -1;
    m_model->items[static_cast<size_t>(index)] = ImageListItem{image, data};
    m_model->Changed(index);
    return 0;
}

int CImageListBox::SetItemImage(int index, int image)
{
    if (m_pImageList && image > m_pImageList->GetImageCount())
        return -1;
    if (index < 0 || index >= GetCount())
        return -1;
    m_model->items[static_cast<size_t>(index)].nImage = image;
    m_model->Changed(index);
    return 0;
}

int CImageListBox::HitTestItem(int x, int y) const
{
    const QRect client = viewport()->rect();
    const QPoint point(x, y);
    // The search starts at the row under the viewport's top edge, or at row 0 if there is none
    // there.
    const QModelIndex top = indexAt(QPoint(0, 0));
    for (int row = top.isValid() ? top.row() : 0; row < GetCount(); ++row) {
        const QRect rect = visualRect(m_model->index(row));
        // A row counts only while its top left corner is visible: one partly scrolled off the top
        // cannot be hit, one cut off at the bottom can.
        if (client.contains(rect.topLeft()) && rect.contains(point))
            return row;
    }
    return -1;
}

int CImageListBox::GetCount() const
{
    return static_cast<int>(m_model->items.size());
}

const ImageListItem* CImageListBox::Item(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // Points into the vector, so it must not be kept across an insertion or removal.
    return &m_model->items[static_cast<size_t>(index)];
}

void CImageListBox::DeleteItem(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    // Otherwise the row that moves up into this index would pass for the pressed one at the next
    // release.
    if (index == m_nPressedItem)
        ClearPressState();
    m_model->Remove(index);
}

void CImageListBox::ResetContent()
{
    ClearPressState();
    m_model->Reset();
}

int CImageListBox::GetCurSel() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // With several rows selected this is the first one the selection model lists, not necessarily
    // the topmost.
    return rows.isEmpty() ? -1 : rows.front().row();
}

void CImageListBox::SetCurSel(int index)
{
    if (index < 0 || index >= GetCount()) {
        selectionModel()->clearSelection();
        return;
    }
    // Replaces the whole selection, even in a Channels list, where SetSel can add rows one at a
    // time.
    selectionModel()->select(m_model->index(index), QItemSelectionModel::ClearAndSelect);
}

bool CImageListBox::GetSel(int index) const
{
    return index >= 0 && index < GetCount() &&
           selectionModel()->isSelected(m_model->index(index));
}

void CImageListBox::SetSel(int index, bool selected)
{
    if (index < 0 || index >= GetCount())
        return;
    selectionModel()->select(m_model->index(index), selected ? QItemSelectionModel::Select
                                                              : QItemSelectionModel::Deselect);
}

void CImageListBox::InvalidateItem(int index)
{
    if (index >= 0 && index < GetCount())
        viewport()->update(visualRect(m_model->index(index)));
}

LRESULT CImageListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The rows hold a picture index and a pointer but no text, so the string messages fail.
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING:
    case LB_GETTEXT:
        return LB_ERR;
    case LB_GETCOUNT:
        return GetCount();
    case LB_GETITEMDATA: {
        const ImageListItem* item = Item(static_cast<int>(wParam));
        // A row with null data answers 0, which differs from LB_ERR for a row that does not exist.
        return item ? reinterpret_cast<LRESULT>(item->pData) : LB_ERR;
    }
    case LB_SETITEMDATA: {
        const int index = static_cast<int>(wParam);
        if (!Item(index))
            return LB_ERR;
        m_model->items[static_cast<size_t>(index)].pData = reinterpret_cast<void*>(lParam);
        m_model->Changed(index);
        return 0;
    }
    case LB_SETITEMHEIGHT: {
        const int height = static_cast<int>(lParam & 0xFFFF);
        // The requested height, from the low word, cannot go below the picture's height plus 2:
        // for a 20 pixel picture, 10 becomes 22 and 30 stays 30. wParam is ignored because all
        // rows share one height.
        m_itemHeight = std::max(height, m_sizeImage.height() + 2);
        doItemsLayout();
        return 0;
    }
    case LB_GETITEMHEIGHT:
        return m_itemHeight;
    default:
        return 0;
    }
}

void CImageListBox::ClearPressState()
{
    m_nPressedItem = -1;
    m_nPressedX = -1;
    m_wShiftState = m_wCtrlState = m_wAltState = 0;
    m_bPressMissed = false;
    m_bRightPressed = false;
}

void CImageListBox::Send(UINT message, int item, LPARAM lParam)
{
    emit listMessage(message, static_cast<WPARAM>(item), lParam);
}

LPARAM CImageListBox::ScreenPoint(const QMouseEvent* event) const
{
    const QPoint screen = viewport()->mapToGlobal(event->position().toPoint());
    return PackPoint(screen.x(), screen.y());
}

// Records where the press fell and which modifier keys were down at that moment. A Channels list
// also announces a possible drag at once; the other kinds send nothing until the release.
void CImageListBox::OnLeftPress(int item, int x, Qt::KeyboardModifiers modifiers)
{
    if (m_kind == Kind::Channels && item < 0) {
        ClearPressState();
        return;
    }
    m_nPressedItem = item;
    // Remembered for a Paths list, where a click beside the rows has its own message on release.
    m_bPressMissed = item < 0;
    m_bRightPressed = false;
    m_wShiftState = (modifiers & Qt::ShiftModifier) ? 0x80 : 0;
    m_wCtrlState = (modifiers & Qt::ControlModifier) ? 0x80 : 0;
    m_wAltState = (modifiers & Qt::AltModifier) ? 0x80 : 0;
    if (m_kind == Kind::Channels) {
        m_nPressedX = x;
        Send(WM_LIST_DRAG_BEGIN, item, x);
    }
}

void CImageListBox::OnLeftRelease(int item, int x)
{
    // The test for a pressed row is needed because a press and a release that both miss would
    // otherwise match as -1.
    const bool onPressed = m_nPressedItem >= 0 && item == m_nPressedItem;
    if (m_kind == Kind::Channels) {
        if (!onPressed) {
            ClearPressState();
            return;
        }
        // The press state is kept after the drop, so that a following double click still finds its
        // row.
        m_nPressedX = x;
        Send(WM_LIST_DROP, item, x);
        return;
    }
    if (onPressed && !m_bRightPressed) {
        m_nPressedX = x;
        Send(WM_LIST_ZONE_CLICK, item, x);
        // The item stays only to match a double click.
        m_wShiftState = m_wCtrlState = m_wAltState = 0;
        return;
    }
    // Read before ClearPressState resets it.
    const bool missed = m_bPressMissed;
    ClearPressState();
    if (m_kind == Kind::Paths && missed)
        Send(WM_PATHLIST_CLICK, 0, 0);
}

// Qt sends press, release, double click, release. The first release leaves the row in
// m_nPressedItem, and the double click must fall on that same row to be reported.
void CImageListBox::OnLeftDoubleClick(int item, int x)
{
    const bool onPressed = m_nPressedItem >= 0 && item == m_nPressedItem;
    if (m_kind == Kind::Channels) {
        if (!onPressed) {
            ClearPressState();
            return;
        }
        Send(WM_LIST_DBLCLK, item, x);
        return;
    }
    // Cleared before sending, so the release that ends the double click matches no row and sends
    // no second zone click.
    ClearPressState();
    if (onPressed)
        Send(WM_LIST_DBLCLK, item, x);
}

// A Channels list reports the press with its screen position. The other kinds treat it as a click
// at kRightPressX and mark it, so that the release can ask for the context menu.
void CImageListBox::OnRightPress(int item, int x, LPARAM screen)
{
    if (item < 0) {
        ClearPressState();
        return;
    }
    m_nPressedItem = item;
    if (m_kind == Kind::Channels) {
        m_nPressedX = x;
        Send(WM_LIST_RBUTTONDOWN, item, screen);
        return;
    }
    m_nPressedX = kRightPressX;
    m_bRightPressed = true;
    Send(WM_LIST_ZONE_CLICK, item, kRightPressX);
}

void CImageListBox::OnRightRelease(int item, int x, LPARAM screen)
{
    if (m_kind == Kind::Channels) {
        // A Channels list wants the release on the pressed row and passes the x within the view,
        // not a screen point.
        if (m_nPressedItem >= 0 && item == m_nPressedItem)
            Send(WM_LIST_CONTEXTMENU, item, x);
        else
            ClearPressState();
        return;
    }
    // In the other kinds the menu belongs to the row that was pressed, wherever the button is let
    // go. The row is taken before the state is cleared.
    const int pressed = m_bRightPressed ? m_nPressedItem : -1;
    ClearPressState();
    if (pressed >= 0)
        Send(WM_LIST_CONTEXTMENU, pressed, screen);
}

// QListView's own handler is not called, as it would change the selection.
void CImageListBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int item = HitTestItem(point.x(), point.y());
    if (event->button() == Qt::LeftButton)
        OnLeftPress(item, point.x(), event->modifiers());
    else if (event->button() == Qt::RightButton)
        OnRightPress(item, point.x(), ScreenPoint(event));
    event->accept();
}

void CImageListBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int item = HitTestItem(point.x(), point.y());
    if (event->button() == Qt::LeftButton)
        OnLeftRelease(item, point.x());
    else if (event->button() == Qt::RightButton)
        OnRightRelease(item, point.x(), ScreenPoint(event));
    event->accept();
}

// Qt delivers the second press of a quick pair as a double click, so for the right button it is
// handled as an ordinary press; otherwise that press would be lost.
void CImageListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLeftDoubleClick(HitTestItem(point.x(), point.y()), point.x());
    else if (event->button() == Qt::RightButton)
        mousePressEvent(event);
    event->accept();
}

void CImageListBox::mouseMoveEvent(QMouseEvent* event)
{
    // No drag selection: the palettes decide what a press means.
    event->accept();
}
