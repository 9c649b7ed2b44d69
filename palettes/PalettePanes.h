#pragma once
// The panes that hold the palettes: in the grouped layout a pane holds a splitter of cells,
// each cell one palette; in the separate layout each pane holds one palette. A cell or pane
// creates its palette when it is made and destroys it when it goes, clearing the palette's
// global pointer.

#include <QSplitter>
#include <QWidget>

#include "platform/win_types.h"

class CChannelDlg;
class CImageInfo;
class CLayerDlg;
class CNavigatorDlg;
class CPathDlg;
class CUndoHistoryDlg;
class TrayDlg;

// The palette kinds (the number of a palette and of the cell that creates it).
enum PaletteKind : int {
    PALETTE_QUICK_PAINT = 1,
    PALETTE_BRUSH_MASK = 2,
    PALETTE_SWATCHES = 3,
    PALETTE_NAVIGATOR = 4,
    PALETTE_INFO = 5,
    PALETTE_LAYERS = 6,
    PALETTE_CHANNELS = 7,
    PALETTE_PATHS = 8,
    PALETTE_HISTORY = 9,
    PALETTE_TRAY = 10,
};
inline constexpr int kPaletteKinds = 10;
inline constexpr int kPaletteGroups = 4;

// The single instances; null before creation and after destruction.
extern CLayerDlg* g_pLayerPalette;
extern CChannelDlg* g_pChannelPalette;
extern CUndoHistoryDlg* g_pHistoryPalette;
extern CImageInfo* g_pInfoPalette;
extern CPathDlg* g_pPathsPalette;
extern CNavigatorDlg* g_pNavigatorPalette;
extern TrayDlg* g_pTrayPalette;

// Creates the palette of `kind` in `parent`; null for a kind this program does not build yet,
// whose cell then stays empty.
QWidget* CreatePalette(int kind, QWidget* parent);
// Destroys the palette of `kind` and clears its pointer.
void DestroyPalette(int kind);
// The palette of `kind`; null when it does not exist.
QWidget* FindPalette(int kind);

// The cells of group `group` (1 to 4), top first, and their ideal sizes.
struct PaletteCellLayout {
    int kind;
    int width;
    int height;
};
std::vector<PaletteCellLayout> PaletteGroupCells(int group);

// Gives row `row` of a column up to `wanted` more pixels of height, taken from the other rows
// down to their `least` heights, nearest first; returns what it got.
int GrowRowFromNeighbours(QList<int>& heights, const QList<int>& least, int row, int wanted);

// A cell of a grouped pane: holds one palette and gives it its whole area.
class CDFrameWnd : public QWidget {
public:
    CDFrameWnd(int kind, QWidget* parent = nullptr);
    ~CDFrameWnd() override;
    int Kind() const { return m_kind; }
    QWidget* Palette() const { return m_palette; }
    // The palette's sizes, so that the splitter never squeezes its labels and lists away.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_kind;
    QWidget* m_palette = nullptr;
};

// The splitter of a grouped pane: one column of cells.
class CPaneSplitter : public QSplitter {
public:
    explicit CPaneSplitter(QWidget* parent = nullptr);
    // Puts the cell in row `row` with its ideal size; TRUE when it was placed.
    BOOL AddCell(int row, int col, QWidget* cell, SIZE ideal);
    // Gives the cell of `row` the height that shows its palette whole, taken from the other
    // cells down to their least heights, nearest first; as much as they have.
    void ShowCellWhole(int row);
    // The heights of the rows, top first, as they were last in sight, or as last given to
    // SetRowHeights out of sight; empty when it had neither.
    const QList<int>& RowHeights() const { return m_rowHeights; }
    // Shares the splitter's height as `heights` do, none below its cell's least height.
    void SetRowHeights(const QList<int>& heights);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Takes the heights in sight as the rows' heights.
    void NoteRowHeights();

    QList<int> m_rowHeights;
};

// A palette pane's contents: a splitter of the group's cells (grouped) or one palette.
class CSplitePane : public QWidget {
public:
    // `number` is a group (1 to 4) when `grouped`, else a palette kind (1 to 10).
    CSplitePane(int number, bool grouped, QWidget* parent = nullptr);
    ~CSplitePane() override;
    int Number() const { return m_number; }
    CPaneSplitter* Splitter() const { return m_splitter; }
    QWidget* Palette() const { return m_palette; }
    // The size that shows its palettes' labels, lists and buttons whole: the widest of
    // them, and their heights one above the other. Empty without a palette.
    QSize IdealSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_number;
    bool m_grouped;
    CPaneSplitter* m_splitter = nullptr;
    QWidget* m_palette = nullptr;
};
