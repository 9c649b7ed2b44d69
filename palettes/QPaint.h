#pragma once
// The "Quick Paint Panel": the editor of the shared foreground and background colours
// (QuickPaintModel) with its swatches, custom cells, colour selector, bars and spins.

#include <map>

#include "palettes/PaletteBar.h"
#include "palettes/QuickPaintModel.h"

class CPercentageCtrl;
class GTColorSelectorWnd;
class PaintSwatch;
class QLabel;
class QSpinBox;

class QPaint : public CPaletteBar {
public:
    explicit QPaint(QWidget* parent = nullptr);

    // The palette's one entry for a new colour (see QuickPaintModel::SetColor).
    void SetColor(COLORREF colour, BOOL updateSelector, BOOL foreground, BOOL fromOutside);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    QuickPaintModel& Model() { return m_model; }
    GTColorSelectorWnd* Selector() const { return m_selector; }
    CPercentageCtrl* Bar(UINT id) const;
    PaintSwatch* Swatch(UINT id) const;
    QSpinBox* Spin(int component) const { return m_spins[component]; }
    QLabel* Readout(int component) const { return m_readouts[component]; }

protected:
    BOOL CreateControls() override;
    BOOL OnInitDialogBar() override;

private:
    void RunCommand(UINT id);
    void OnBarChanged(HWND bar);
    void ShowValues();

    QuickPaintModel m_model;
    GTColorSelectorWnd* m_selector = nullptr;
    std::map<UINT, CPercentageCtrl*> m_bars;
    std::map<UINT, PaintSwatch*> m_swatches;
    QSpinBox* m_spins[3] = {};
    QLabel* m_readouts[3] = {};
    bool m_showing = false;
};

// The palette; null before its pane cell made it and after it went.
extern QPaint* g_pQuickPaintPalette;
