/*
 * Creates, finds and destroys the palettes by kind and lays them out in panes. A grouped
 * CSplitePane fills a CPaneSplitter with CDFrameWnd cells, each owning one palette, while an
 * ungrouped pane owns its palette directly. Resizes run from the pane through the splitter to the
 * cell and then to the palette. One global pointer per kind is the shared state, so a kind must be
 * destroyed before it is created again.
 */
#include "palettes/PalettePanes.h"

#include <algorithm>

#include <QResizeEvent>
#include <QShowEvent>

#include "palettes/BrushMaskDlg.h"
#include "palettes/ChannelDlg.h"
#include "palettes/ImageInfo.h"
#include "palettes/LayerDlg.h"
#include "palettes/NavigatorDlg.h"
#include "palettes/PathDlg.h"
#include "palettes/QPaint.h"
#include "palettes/ScrolledBody.h"
#include "palettes/Swatch.h"
#include "palettes/TrayDlg.h"
#include "palettes/UndoHistoryDlg.h"

CLayerDlg* g_pLayerPalette = nullptr;
CChannelDlg* g_pChannelPalette = nullptr;
CUndoHistoryDlg* g_pHistoryPalette = nullptr;
CImageInfo* g_pInfoPalette = nullptr;
CPathDlg* g_pPathsPalette = nullptr;
CNavigatorDlg* g_pNavigatorPalette = nullptr;
TrayDlg* g_pTrayPalette = nullptr;

namespace {
// Each kind's dialog template and bar id (the bar id is also its show command).
struct PaletteBarIds {
    UINT templateId;
    UINT barId;
};
// Indexed by kind - 1, so the order must follow PaletteKind: the navigator, kind 4, takes entry 3
// with template 30318 and bar 8835.
constexpr PaletteBarIds kBarIds[kPaletteKinds] = {
    {405, 8783},    {30325, 8870}, {30248, 43022}, {30318, 8835},  {3100, 32942},
    {30313, 8800},  {30273, 8687}, {30351, 10910}, {30323, 8869},  {30315, 8827},
};

// Bar styles: aligned right, left border, multiple floating.
constexpr UINT kPaletteBarStyle = 0x4000 | 0x0100 | 0x0004;

template <typename Palette>
QWidget* MakePalette(Palette*& global, int kind, QWidget* parent)
{
    // The pointer is set before the window exists.
    global = new Palette;
    const PaletteBarIds& ids = kBarIds[kind - 1];
    // When creation fails the object goes and the pointer returns to null, so FindPalette never
    // reports a palette that has no window.
    if (!global->Create(parent, ids.templateId, kPaletteBarStyle, ids.barId)) {
        delete global;
        global = nullptr;
        return nullptr;
    }
    global->show();
    return global;
}

// The pointer still names the palette while its destructor runs and turns null afterwards.
// Deleting null does nothing, so a kind that was not created may be passed.
template <typename Palette>
void Destroy(Palette*& global)
{
    delete global;
    global = nullptr;
}
} // namespace

// The switch picks the typed global, from which MakePalette deduces the class to construct. A new
// kind needs a case here, in DestroyPalette and in FindPalette, and an entry in kBarIds.
QWidget* CreatePalette(int kind, QWidget* parent)
{
    switch (kind) {
    case PALETTE_QUICK_PAINT:
        return MakePalette(g_pQuickPaintPalette, kind, parent);
    case PALETTE_BRUSH_MASK:
        return MakePalette(g_pBrushMaskPalette, kind, parent);
    case PALETTE_SWATCHES:
        return MakePalette(g_pSwatchPalette, kind, parent);
    case PALETTE_INFO:
        return MakePalette(g_pInfoPalette, kind, parent);
    case PALETTE_LAYERS:
        return MakePalette(g_pLayerPalette, kind, parent);
    case PALETTE_PATHS:
        return MakePalette(g_pPathsPalette, kind, parent);
    case PALETTE_CHANNELS:
        return MakePalette(g_pChannelPalette, kind, parent);
    case PALETTE_HISTORY:
        return MakePalette(g_pHistoryPalette, kind, parent);
    case PALETTE_NAVIGATOR:
        return MakePalette(g_pNavigatorPalette, kind, parent);
    case PALETTE_TRAY:
        return MakePalette(g_pTrayPalette, kind, parent);
    default:
        return nullptr;
    }
}

void DestroyPalette(int kind)
{
    switch (kind) {
    case PALETTE_QUICK_PAINT:
        Destroy(g_pQuickPaintPalette);
        break;
    case PALETTE_BRUSH_MASK:
        Destroy(g_pBrushMaskPalette);
        break;
    case PALETTE_SWATCHES:
        Destroy(g_pSwatchPalette);
        break;
    case PALETTE_INFO:
        Destroy(g_pInfoPalette);
        break;
    case PALETTE_LAYERS:
        Destroy(g_pLayerPalette);
        break;
    case PALETTE_PATHS:
        Destroy(g_pPathsPalette);
        break;
    case PALETTE_CHANNELS:
        Destroy(g_pChannelPalette);
        break;
    case PALETTE_HISTORY:
        Destroy(g_pHistoryPalette);
        break;
    case PALETTE_NAVIGATOR:
        Destroy(g_pNavigatorPalette);
        break;
    case PALETTE_TRAY:
        Destroy(g_pTrayPalette);
        break;
    default:
        break;
    }
}

QWidget* FindPalette(int kind)
{
    switch (kind) {
    case PALETTE_QUICK_PAINT:
        return g_pQuickPaintPalette;
    case PALETTE_BRUSH_MASK:
        return g_pBrushMaskPalette;
    case PALETTE_SWATCHES:
        return g_pSwatchPalette;
    case PALETTE_INFO:
        return g_pInfoPalette;
    case PALETTE_LAYERS:
        return g_pLayerPalette;
    case PALETTE_PATHS:
        return g_pPathsPalette;
    case PALETTE_CHANNELS:
        return g_pChannelPalette;
    case PALETTE_HISTORY:
        return g_pHistoryPalette;
    case PALETTE_NAVIGATOR:
        return g_pNavigatorPalette;
    case PALETTE_TRAY:
        return g_pTrayPalette;
    default:
        return nullptr;
    }
}

// Each kind stands in exactly one group, so building all four groups creates no palette twice. The
// heights are starting values: group 1 asks for 250 + 340 + 300 = 890 pixels before the splitter
// fits them to its own height.
std::vector<PaletteCellLayout> PaletteGroupCells(int group)
{
    switch (group) {
    case 1:
        return {{PALETTE_QUICK_PAINT, 50, 250}, {PALETTE_BRUSH_MASK, 50, 340},
                {PALETTE_SWATCHES, 50, 300}};
    case 2:
        return {{PALETTE_NAVIGATOR, 50, 150}, {PALETTE_INFO, 50, 150}};
    case 3:
        return {{PALETTE_LAYERS, 70, 200}, {PALETTE_CHANNELS, 70, 200}, {PALETTE_PATHS, 70, 200}};
    case 4:
        return {{PALETTE_HISTORY, 70, 200}, {PALETTE_TRAY, 70, 200}};
    default:
        return {};
    }
}

namespace {
// Gives the palette the whole area, except while the area is empty: a collapsed or
// minimised holder leaves the palette its last size.
void FitPalette(QWidget* palette, QSize size)
{
    if (!palette || size.width() == 0 || size.height() == 0)
        return;
    palette->setGeometry(0, 0, size.width(), size.height());
    palette->update();
}
} // namespace

CDFrameWnd::CDFrameWnd(int kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    m_palette = CreatePalette(kind, this);
}

CDFrameWnd::~CDFrameWnd()
{
    // Qt would delete the palette as a child anyway, but only this call also clears the global
    // pointer, which would otherwise dangle.
    DestroyPalette(m_kind);
}

QSize CDFrameWnd::sizeHint() const
{
    return m_palette ? m_palette->sizeHint() : QSize(0, 0);
}

QSize CDFrameWnd::minimumSizeHint() const
{
    return m_palette ? m_palette->minimumSizeHint() : QSize(0, 0);
}

void CDFrameWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!(window()->windowState() & Qt::WindowMinimized))
        FitPalette(m_palette, event->size());
}

CPaneSplitter::CPaneSplitter(QWidget* parent) : QSplitter(Qt::Vertical, parent)
{
    // A divider dragged to its end stops where the cell still shows its label and rows.
    setChildrenCollapsible(false);
    // Qt emits splitterMoved for a dragged divider but not for setSizes, so the methods that call
    // setSizes record the heights themselves.
    connect(this, &QSplitter::splitterMoved, this, &CPaneSplitter::NoteRowHeights);
}

void CPaneSplitter::SetRowHeights(const QList<int>& heights)
{
    // The splitter fits the list to its present height and the cells' minimums, so sizes() may
    // afterwards differ from what was asked.
    setSizes(heights);
    // Out of sight (a pane behind a tab lies outside the frame at another size) the heights
    // given stand until it comes into sight.
    m_rowHeights = visibleRegion().isEmpty() ? heights : sizes();
}

void CPaneSplitter::NoteRowHeights()
{
    // Heights laid out while nothing is visible are ignored, which keeps the last ones the user
    // saw.
    if (!visibleRegion().isEmpty())
        m_rowHeights = sizes();
}

void CPaneSplitter::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    NoteRowHeights();
}

void CPaneSplitter::showEvent(QShowEvent* event)
{
    QSplitter::showEvent(event);
    NoteRowHeights();
}

BOOL CPaneSplitter::AddCell(int row, int col, QWidget* cell, SIZE ideal)
{
    // There is one column, so col must be 0. A row equal to count() appends; a smaller one pushes
    // the later cells down.
    if (!cell || col != 0 || row < 0 || row > count())
        return FALSE;
    cell->resize(ideal.cx, ideal.cy);
    insertWidget(row, cell);
    // Read after the insertion, when the list has an entry for the new cell; an earlier copy would
    // be one short when appending.
    QList<int> sizes = this->sizes();
    sizes[row] = ideal.cy;
    setSizes(sizes);
    return TRUE;
}

void CPaneSplitter::ShowCellWhole(int row)
{
    // A row out of range gives a null widget, which the cast passes on as null, so it ends here
    // too.
    auto* cell = dynamic_cast<CDFrameWnd*>(widget(row));
    if (!cell || !cell->Palette())
        return;
    QList<int> heights = sizes();
    QList<int> least;
    for (int i = 0; i < count(); ++i)
        least.append(std::max(widget(i)->minimumSizeHint().height(), 0));
    // A cell already taller than its whole palette asks for a negative amount and gets nothing, so
    // this never shrinks it. A cell of 120 whose palette needs 200 asks for 80.
    GrowRowFromNeighbours(heights, least, row, WholePaletteHeight(cell->Palette()) - heights[row]);
    setSizes(heights);
    NoteRowHeights();
}

// The sum of the heights stays the same. With heights {100, 200, 150}, least 80 each, row 0 and
// 150 wanted, row 1 gives 120 and row 2 the remaining 30, leaving {250, 80, 120}. At equal
// distance the row below gives before the row above.
int GrowRowFromNeighbours(QList<int>& heights, const QList<int>& least, int row, int wanted)
{
    int got = 0;
    const int rows = static_cast<int>(heights.size());
    for (int distance = 1; got < wanted && distance < rows; ++distance)
        for (int other : {row + distance, row - distance}) {
            if (other < 0 || other >= rows || got >= wanted)
                continue;
            // The check above keeps the upper bound positive, as clamp needs. A row already under
            // its least height gives 0.
            const int taken = std::clamp(heights[other] - least[other], 0, wanted - got);
            heights[other] -= taken;
            heights[row] += taken;
            got += taken;
        }
    return got;
}

CSplitePane::CSplitePane(int number, bool grouped, QWidget* parent)
    : QWidget(parent), m_number(number), m_grouped(grouped)
{
    if (!grouped) {
        m_palette = CreatePalette(number, this);
        return;
    }
    m_splitter = new CPaneSplitter(this);
    int row = 0;
    for (const PaletteCellLayout& cell : PaletteGroupCells(number)) {
        // Made without a parent; AddCell inserts it into the splitter, which then owns it.
        auto* frame = new CDFrameWnd(cell.kind);
        // A cell this program has no palette for takes no room from the others.
        m_splitter->AddCell(row++, 0, frame,
                            SIZE{cell.width, frame->Palette() ? cell.height : 0});
    }
}

QSize CSplitePane::IdealSize() const
{
    if (!m_grouped)
        return m_palette ? m_palette->minimumSizeHint() : QSize();
    // Starts with the dividers, one fewer than the cells: three cells of 100, 120 and 80 with
    // 5-pixel handles come to 310.
    QSize size(0, m_splitter->handleWidth() * (m_splitter->count() - 1));
    for (int i = 0; i < m_splitter->count(); ++i) {
        const QSize cell = m_splitter->widget(i)->minimumSizeHint();
        size = {std::max(size.width(), cell.width()), size.height() + cell.height()};
    }
    return size;
}

CSplitePane::~CSplitePane()
{
    if (m_grouped) {
        // The cells destroy their palettes.
        delete m_splitter;
        m_splitter = nullptr;
        return;
    }
    // Without a cell in between, the pane itself has to clear the palette's global pointer.
    DestroyPalette(m_number);
}

void CSplitePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The splitter passes the new size on to its cells, which fit their own palettes.
    if (m_splitter)
        m_splitter->setGeometry(rect());
    else
        FitPalette(m_palette, event->size());
}
