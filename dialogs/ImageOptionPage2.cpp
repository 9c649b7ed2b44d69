/*
 * Carries the grid, ruler and guide values in three steps: the constructor copies them from the
 * settings, DoDataExchange swaps them with the controls, and OnOK copies them out and refreshes
 * the active view. The grid colour takes no part in the exchange.
 */
#include "dialogs/ImageOptionPage2.h"

#include <cstdio>
#include <cstdlib>

#include "base/settings/app_settings.h"
#include "res/preference_pages.h"
#include "view/ImageObjectView.h"

CImageOptionPage2::CImageOptionPage2(std::function<CImageObjectView*()> activeView)
    : m_activeView(std::move(activeView))
{
    const AppSettings& a = g_appSettings;
    m_bShowGrid = a.showGrid;
    // A stored style of 2 or more shows as 1.
    m_nGridStyle = a.gridStyle > 1 ? 1 : a.gridStyle;
    m_fGridSize = a.gridSpacing;
    m_nGridUnit = a.gridUnit;
    m_crGridColor = a.gridColor;
    m_nRulerUnit = a.rulerUnit;
    m_bShowRulers = a.showRulers;
    m_bShowGuides = a.showGuides;
    m_bSnap = a.snap;
}

void CImageOptionPage2::DoDataExchange(CDataExchange& dx)
{
    dx.Check(IDC_SHOW_GRID, m_bShowGrid);
    dx.ListIndex(IDC_GRID_STYLE, m_nGridStyle);
    dx.ListIndex(IDC_GRID_UNIT, m_nGridUnit);
    dx.ListIndex(IDC_RULER_UNIT, m_nRulerUnit);
    dx.Check(IDC_SHOW_RULERS, m_bShowRulers);
    dx.Check(IDC_SHOW_GUIDES, m_bShowGuides);
    dx.Check(IDC_SNAP_TO_GUIDES, m_bSnap);
    // The size is the spin's value: its edit's text read as a number, 0 for none.
    if (dx.SavingToMembers()) {
        m_fGridSize = std::atof(dx.Controls().GetItemText(IDC_GRID_SIZE).c_str());
    } else {
        char text[32];
        // Two decimals are shown, so a spacing of 0.333 appears as 0.33 and is read back as 0.33.
        std::snprintf(text, sizeof text, "%.2f", m_fGridSize);
        dx.Controls().SetItemText(IDC_GRID_SIZE, text);
    }
}

void CImageOptionPage2::OnOK()
{
    AppSettings& a = g_appSettings;
    a.showGrid = m_bShowGrid;
    if (m_bShowGrid) {
        a.gridSpacing = m_fGridSize;
        a.gridStyle = m_nGridStyle;
        a.gridColor = m_crGridColor;
        a.gridUnit = m_nGridUnit;
    }
    a.showGuides = m_bShowGuides;
    a.snap = m_bSnap;
    a.showRulers = m_bShowRulers;
    a.rulerUnit = m_nRulerUnit;
    // Calling an empty std::function throws, so the finder is tested first. The refresh comes last
    // so that the view finds the new settings in place.
    if (CImageObjectView* view = m_activeView ? m_activeView() : nullptr)
        view->RefreshLayout();
}
