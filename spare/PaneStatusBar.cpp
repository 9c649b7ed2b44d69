/*
 * Keeps the panes in a vector and works out their places from it at each use. SetIndicators comes
 * first, since it alone creates panes; the setters then change single ones and ask for a repaint.
 * paintEvent takes each rectangle from GetItemRect, draws the border and then either the text or,
 * through DrawItem, whatever a subclass paints. As no position is stored, a resize only has to
 * move the grip.
 */
#include "spare/PaneStatusBar.h"

#include <QPainter>
#include <QSizeGrip>
#include <qdrawutil.h>

#include "platform/string_table.h"

namespace {
constexpr int kBarHeight = 22;
constexpr int kPaneGap = kStatusEdge;  // between neighbouring panes
constexpr int kPaneTop = 2;
} // namespace

PaneStatusBar::PaneStatusBar(QWidget* parent, DWORD style) : QWidget(parent), m_style(style)
{
    setFixedHeight(kBarHeight);
    if (HasSizeGrip()) {
        m_grip = new QSizeGrip(this);
        m_grip->resize(kSmallIcon, kSmallIcon);
    }
}

PaneStatusBar::~PaneStatusBar() = default;

BOOL PaneStatusBar::SetIndicators(const std::vector<UINT>& ids)
{
    // Styles, widths and texts set on the earlier panes are lost here.
    m_panes.clear();
    for (UINT id : ids) {
        Pane pane;
        pane.id = id;
        pane.text = LoadResString(id);
        pane.width = fontMetrics().horizontalAdvance(QString::fromStdString(pane.text));
        m_panes.push_back(pane);
    }
    update();
    return TRUE;
}

// With duplicate ids the first pane from the left is found.
int PaneStatusBar::CommandToIndex(UINT id) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[i].id == id)
            return i;
    return -1;
}

void PaneStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    id = m_panes[index].id;
    style = m_panes[index].style;
    width = m_panes[index].width;
}

// The index must be that of an existing pane, so a -1 from CommandToIndex has to be caught before
// the call.
void PaneStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    m_panes[index].id = id;
    m_panes[index].style = style;
    m_panes[index].width = width;
    update();
}

// The pane keeps its width, however long the text. Passing FALSE for updateNow lets several texts
// change before one repaint.
BOOL PaneStatusBar::SetPaneText(int index, const std::string& text, BOOL updateNow)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    m_panes[index].text = text;
    if (updateNow)
        update();
    return TRUE;
}

QRect PaneStatusBar::GetItemRect(int index) const
{
    // Panes from the left, each its text width plus a border on each side; the stretching
    // pane takes what the others and the grip leave.
    const int right = width() - (HasSizeGrip() ? kSmallIcon + kStatusEdge : 0);
    int fixed = 0;
    int stretching = -1;
    for (int i = 0; i < GetCount(); ++i) {
        // For a bar 300 wide with a grip, right is 282. Text widths of 50 and 60 need 54 + 66 =
        // 120, so 162 are left over. If pane 0 stretches, it becomes 216 wide and pane 1 runs from
        // 218 to 282.
        fixed += m_panes[i].width + 2 * kStatusEdge + (i ? kPaneGap : 0);
        // Only the first stretching pane gets the room; later ones keep their own width.
        if ((m_panes[i].style & SBPS_STRETCH) && stretching < 0)
            stretching = i;
    }
    // In a bar that is too narrow nothing shrinks, and the last panes run past the right end.
    const int extra = std::max(0, right - fixed);
    int x = 0;
    for (int i = 0; i < GetCount(); ++i) {
        int w = m_panes[i].width + 2 * kStatusEdge + (i == stretching ? extra : 0);
        if (i == index)
            return QRect(x, kPaneTop, w, height() - kPaneTop);
        x += w + kPaneGap;
    }
    // An index without a pane gives an empty rectangle.
    return {};
}

void PaneStatusBar::DrawItem(QPainter&, int, const QRect&) {}

void PaneStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    for (int i = 0; i < GetCount(); ++i) {
        const QRect r = GetItemRect(i);
        const UINT style = m_panes[i].style;
        if (!(style & SBPS_NOBORDERS))
            qDrawShadePanel(&painter, r, palette(), !(style & SBPS_POPOUT), 1);
        // Tested before the disabled style, so a disabled owner-drawn pane still reaches DrawItem.
        if (style & SBPS_OWNERDRAW) {
            DrawItem(painter, i, r);
            continue;
        }
        if (style & SBPS_DISABLED)
            continue;  // a disabled pane shows no text
        painter.setPen(palette().color(QPalette::WindowText));
        // The inset takes back the two edges GetItemRect added, leaving the text its measured
        // width.
        painter.drawText(r.adjusted(kStatusEdge, 0, -kStatusEdge, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromStdString(m_panes[i].text));
    }
}

void PaneStatusBar::resizeEvent(QResizeEvent*)
{
    // The grip is in no layout, so it has to be moved by hand; it is null without the grip style.
    if (m_grip)
        m_grip->move(width() - kSmallIcon, height() - kSmallIcon);
}
