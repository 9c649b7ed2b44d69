/*
 * Draws a picker button from a strip of equal cells, opens the grid on a press and takes the pick
 * back. Create decodes the global-memory strip into an image for face and grid; the block stays
 * owned here, because pattern cells are redrawn inside it. The state of presses and picks is kept
 * in m_choice, and the mouse handlers act on what it returns. Picks from the grid arrive through
 * WindowProc and end in OnCellPicked. After a change in the block StripChanged must run, as the
 * decoded image does not follow it.
 */
#include "controls/ButtonCombo.h"

#include <cstring>

#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "base/settings/profile.h"
#include "controls/dialog_items.h"
#include "controls/open_dialog.h"
#include "image/dib.h"
#include "res/command_ids.h"
#include "res/menus.h"
#include "res/picker_controls.h"
#include "tools/patterns.h"
#include "tools/picker_strips.h"

namespace {

constexpr int kDefaultOpenFilter = 9;
const QColor kGrey(0x80, 0x80, 0x80);

} // namespace

// Copies the pixels into an image of its own, so the block may be changed or freed afterwards. A
// block that cannot be locked counts as size 0 and gives a null image at the first size check.
QImage PickerStripImage(HGLOBAL strip)
{
    // Strips are plain 8-bit (rows from the top) or 24-bit (rows from the bottom) DIBs.
    GlobalLockGuard lock(strip);
    const std::size_t size = lock ? GlobalSize(strip) : 0;
    if (size < sizeof(BITMAPINFOHEADER))
        return {};
    BITMAPINFOHEADER header;
    std::memcpy(&header, lock.get(), sizeof header);
    const int bits = header.biBitCount;
    const LONG width = header.biWidth;
    const LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const LONG stride = dib_stride(width, bits);
    // An 8-bit strip must carry the full table of 256 colours, so its pixels start at byte 40 +
    // 1024 = 1064; those of a 24-bit strip start at byte 40.
    const std::size_t colours = bits == 8 ? 256 : 0;
    const std::size_t offset = header.biSize + colours * sizeof(RGBQUAD);
    if (header.biSize != sizeof(BITMAPINFOHEADER) || (bits != 8 && bits != 24) || height == 0 ||
        stride == 0 || size < offset + std::size_t(stride) * height)
        return {};
    const auto* table = reinterpret_cast<const RGBQUAD*>(lock.get() + header.biSize);
    const BYTE* rows = lock.get() + offset;
    QImage image(width, height, QImage::Format_RGB32);
    for (LONG y = 0; y < height; ++y) {
        // A negative height marks rows stored from the top. With a positive height of 32, image
        // row 0 comes from stored row 31.
        const BYTE* in = rows + std::size_t(header.biHeight < 0 ? y : height - 1 - y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (LONG x = 0; x < width; ++x) {
            if (bits == 24) {
                out[x] = qRgb(in[x * 3 + 2], in[x * 3 + 1], in[x * 3]);
            } else {
                const RGBQUAD& c = table[in[x]];
                out[x] = qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
            }
        }
    }
    return image;
}

CButtonCombo::CButtonCombo(PickerKind kind, QPoint faceCentre)
    : m_choice(kind, 0), m_grid(this), m_faceCentre(faceCentre)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CButtonCombo::~CButtonCombo()
{
    m_grid.hide();
    if (m_strip)
        GlobalFree(m_strip);
}

BOOL CButtonCombo::Create(const QRect& rect, int columns, int rows, HGLOBAL strip, int count,
                          QWidget* parent, UINT id, const std::string& labels)
{
    // The constructor had no control id yet, so the choice is rebuilt with the real one before
    // Load.
    m_choice = PickerChoice(m_choice.Kind(), id);
    m_choice.Load();
    setParent(parent);
    setGeometry(rect);
    SetDlgCtrlID(this, static_cast<int>(id));
    // The block is taken over before the grid is created, so the destructor frees it even when
    // this call returns FALSE.
    m_strip = strip;
    m_stripImage = PickerStripImage(strip);
    if (!m_grid.Create(rect.left(), rect.bottom() + 1, columns, rows, m_stripImage, count, labels))
        return FALSE;
    // `count` must not be 0. A strip 256 pixels wide with 8 cells gives cells 32 wide.
    m_cellSize = QSize(m_stripImage.width() / count, m_stripImage.height());
    show();
    return TRUE;
}

void CButtonCombo::ResetSelection()
{
    m_choice.ResetSelection();
    update();
}

void CButtonCombo::OnDropDownClosed()
{
    m_choice.CloseDropDown();
    repaint();
}

// Reached from the grid, from a click on the brush face and from a changed pattern. The parent is
// told last, after the choice is updated and the grid hidden, so its handler can already read the
// new choice.
LRESULT CButtonCombo::OnCellPicked(int value, int cell)
{
    const bool tellParent = m_choice.Pick(value, cell);
    m_grid.SetHighlight(cell);
    m_grid.hide();
    repaint();
    if (tellParent && qobject_cast<QDialog*>(parentWidget()))
        if (auto* dialog = dynamic_cast<MessageTarget*>(parentWidget()))
            SendMessage(dialog, WM_PICKER_CHANGED, 0, 0);
    return m_choice.Kind() == PickerKind::Brush ? 0 : 1;
}

LRESULT CButtonCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PICKER_PICK:
        return OnCellPicked(static_cast<int>(wParam), static_cast<int>(lParam));
    case WM_LIST_RBUTTONDOWN:
        // The screen position comes as two signed 16-bit halves, so points left of or above the
        // primary screen survive: 0x0014FFF6 is x = -10, y = 20.
        return OnGridRightButton(static_cast<int>(wParam),
                                 QPoint(static_cast<short>(lParam & 0xFFFF),
                                        static_cast<short>((lParam >> 16) & 0xFFFF)));
    default:
        return 0;
    }
}

LRESULT CButtonCombo::OnGridRightButton(int, QPoint)
{
    return 0;
}

// m_cellSize is not computed again, so a changed or replaced strip must keep the cell size it had
// at Create.
void CButtonCombo::StripChanged()
{
    m_stripImage = PickerStripImage(m_strip);
    m_grid.SetStripBitmap(m_stripImage);
    repaint();
    if (m_grid.isVisible())
        m_grid.repaint();
}

void CButtonCombo::ReplaceStrip(HGLOBAL strip)
{
    // The old block is freed first, so `strip` must not be the block already held.
    if (m_strip)
        GlobalFree(m_strip);
    m_strip = strip;
    StripChanged();
}

void CButtonCombo::OpenGrid()
{
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    // Both rectangles have exclusive right and bottom edges, whereas QRect::right() is the last
    // pixel inside: a screen 1920 wide at 0 has right() 1919, hence the + 1 below.
    const RECT button{topLeft.x(), topLeft.y(), topLeft.x() + width(), topLeft.y() + height()};
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const SIZE grid = m_grid.Layout().WindowSize();
    const POINT at = PickerGridPosition(
        button, grid, RECT{screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1},
        m_choice.Kind() == PickerKind::Brush);
    m_grid.OpenOnPress(QPoint(at.x, at.y), m_choice.Cell());
    ClearHover();
    repaint();
}

void CButtonCombo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    if (m_choice.Press(PickerPartAt(p.x(), p.y(), width(), height())))
        OpenGrid();
    else
        repaint();
}

void CButtonCombo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A click on the brush picker's face chooses the shown brush again.
    if (m_choice.Release())
        OnCellPicked(m_choice.Value(), m_choice.Cell());
    repaint();
}

void CButtonCombo::paintEvent(QPaintEvent*)
{
    const int w = width(), h = height();
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const bool hot = IsHot();
    if (hot) {
        painter.setPen(Qt::white);
        painter.drawLine(0, h - 1, 0, 0);
        painter.drawLine(0, 0, w - 1, 0);
        painter.setPen(kGrey);
        painter.drawLine(w - 1, 0, w - 1, h - 1);
        painter.drawLine(w - 1, h - 1, 1, h - 1);
        painter.setPen(Qt::white);
        painter.drawLine(w - 9, 0, w - 9, h - 1);
        painter.setPen(kGrey);
        painter.drawLine(w - 10, 0, w - 10, h - 1);
    }
    // The hot face shifts the arrow one pixel right, and one down only when the height is odd: a
    // height of 31 moves m from 15 to 16, while 32 keeps it at 16.
    const int r = hot ? w + 1 : w, b = hot ? h + 1 : h, m = b / 2;
    const bool enabled = isEnabled();
    painter.setPen(enabled ? Qt::black : kGrey);
    painter.drawLine(r - 8, m - 1, r - 4, m - 1);
    painter.drawLine(r - 7, m, r - 5, m);
    if (enabled) {
        painter.drawPoint(r - 6, m + 1);
    } else {
        // A disabled arrow gets a white lower-right edge over the grey, and the return leaves out
        // the preview.
        painter.setPen(Qt::white);
        painter.drawPoint(r - 4, m - 1);
        painter.drawPoint(r - 5, m);
        painter.drawPoint(r - 6, m + 1);
        return;
    }
    if (m_stripImage.isNull() || m_choice.Value() < 0)
        return;
    // Copies one cell, centred on m_faceCentre: value 3 with cells 32 wide starts at x = 96 of the
    // strip.
    painter.drawImage(m_faceCentre.x() - m_cellSize.width() / 2,
                      m_faceCentre.y() - m_cellSize.height() / 2, m_stripImage,
                      m_choice.Value() * m_cellSize.width(), 0, m_cellSize.width(),
                      m_cellSize.height());
}

CButtonCombo1::CButtonCombo1() : CButtonCombo(PickerKind::Brush, QPoint(16, 16)) {}

CButtonCombo2::CButtonCombo2() : CButtonCombo(PickerKind::Pattern, QPoint(16, 16)) {}

LRESULT CButtonCombo2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PALETTE_REBUILD) {
        Rebuild();
        return 1;
    }
    return CButtonCombo::WindowProc(message, wParam, lParam);
}

LRESULT CButtonCombo2::OnGridRightButton(int cell, QPoint screen)
{
    // Stored before the menu opens because the commands work on this cell. exec blocks until the
    // menu closes and gives null when it is dismissed.
    m_menuCell = cell;
    const std::vector<MenuItem>& popups = LoadMenuResource(IDR_PATTERN_MENU);
    if (popups.empty())
        return 1;
    QMenu menu(this);
    for (const MenuItem& item : popups.front().items)
        menu.addAction(QString::fromStdString(item.text))->setData(item.id);
    if (QAction* chosen = menu.exec(screen)) {
        if (chosen->data().toUInt() == ID_PATTERN_CHANGE)
            OnChangePattern();
        else if (chosen->data().toUInt() == ID_PATTERN_RESET_ALL)
            OnResetAllPatterns();
    }
    return 1;
}

void CButtonCombo2::OnChangePattern()
{
    OpenDialogRequest request = ImageOpenRequest(kDefaultOpenFilter);
    request.multipleFiles = false;
    const OpenDialogAnswer answer = RunOpenDialog(this, request);
    if (!answer.ok)
        return;
    WriteProfileInt("open", "index", answer.filterIndex);
    if (answer.files.empty())
        return;
    CDibImage* image = pattern_load_file(answer.files.front().c_str(), m_menuCell);
    if (!image)
        return;
    // The cell is redrawn inside the block, so the handle stays the same and StripChanged must
    // follow to decode it again. The pick comes last, when the new picture is ready.
    DrawPatternStripCell(GetStripBitmap(), image, m_menuCell);
    Grid()->SetCellLabel(pattern_get_name(patterns_list, m_menuCell), m_menuCell);
    StripChanged();
    OnCellPicked(m_menuCell, m_menuCell);
}

void CButtonCombo2::OnResetAllPatterns()
{
    patterns_reset_all();
    patterns_load_all();
    Rebuild();
}

void CButtonCombo2::Rebuild()
{
    // The strip is made first: on failure the old strip and the old labels both stay and still
    // match. Labels are set before ReplaceStrip, which repaints an open grid.
    HGLOBAL strip = CreatePatternStripBitmap();
    if (!strip)
        return;
    Grid()->SetLabels(patterns_get_name_list(patterns_list));
    ReplaceStrip(strip);
}

CButtonCombo3::CButtonCombo3() : CButtonCombo(PickerKind::Gradient, QPoint(26, 14)) {}
