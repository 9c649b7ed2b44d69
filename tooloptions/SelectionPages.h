#pragma once
// The pages of the selection tools: rectangle, ellipse and rounded-rectangle marquees, the
// lassos and the magic wand. Each keeps its part of g_selectionOptions from its own settings
// section and writes every change at once; all share the four buttons of the selection mode,
// which the view's modifier keys also switch while they are held.

#include "document/selection/selection_tool_options.h"
#include "tooloptions/PageSettings.h"
#include "tooloptions/ToolOptionPage.h"

inline constexpr int IDC_SELECT_REPLACE = 8751;
inline constexpr int IDC_SELECT_ADD = 1314;
inline constexpr int IDC_SELECT_SUBTRACT = 8753;
inline constexpr int IDC_SELECT_INTERSECT = 8752;
inline constexpr int IDC_SELECT_FEATHER = 1587;
inline constexpr int IDC_SELECT_TOLERANCE = 1595;
inline constexpr int IDC_SELECT_ANTIALIAS = 1417;
inline constexpr int IDC_SELECT_CONTIGUOUS = 1585;
inline constexpr int IDC_SELECT_EQUAL = 1668;
inline constexpr int IDC_SELECT_RATIO = 1577;
inline constexpr int IDC_SELECT_RATIO_SPIN = 1265;

// Where a page's values go in g_selectionOptions; null members for values it does not have.
struct SelectionPageFields {
    int SelectionToolOptions::*feather;
    int SelectionToolOptions::*antialias;
    int SelectionToolOptions::*equal;
    int SelectionToolOptions::*tolerance;
    int SelectionToolOptions::*contiguous;
    double SelectionToolOptions::*roundRatio;
};

class SelectionPage : public ToolOptionPage {
public:
    BOOL OnInitDialog() override;

    // A mode button: sets the mode, then shows it.
    void OnModeButton(int mode);
    // The button of the current mode pushed, the other three released.
    void ShowMode();

    const PageSettings& Values() const { return m_values; }

protected:
    // Reads the page's values into it and into the record.
    SelectionPage(UINT pageId, PageTemplate pageTemplate, PageSettings values,
                  SelectionPageFields fields);

    const PageTemplate& Template() const override { return m_template; }
    void DoDataExchange(PageDataExchange& exchange) override;
    void OnControlsAttached() override;
    LRESULT OnToolPageReset(WPARAM fromResetAll) override;
    LRESULT OnToolPageActivated() override;
    LRESULT OnSliderDone(int value, int controlId) override;

private:
    void Publish() const;
    void ShowValues();
    void OnSliderChanged(int controlId);
    void OnCheckChanged(int controlId);
    void OnRoundRatioChanged();

    PageTemplate m_template;
    PageSettings m_values;
    SelectionPageFields m_fields;
    float m_roundRatio = 1.0f;
};

class RectDlg : public SelectionPage {
public:
    RectDlg();
};

class EllipticDlg : public SelectionPage {
public:
    EllipticDlg();
};

class RRectDlg : public SelectionPage {
public:
    RRectDlg();
};

class FuzzDlg : public SelectionPage {
public:
    FuzzDlg();
};

// The page of the three lassos: it shows the icon and text of the lasso the view chose, and
// none before the first choice.
class PolyDlg : public SelectionPage {
public:
    PolyDlg();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The icon of the view's lasso on the icon button.
    void UpdateToolIcon();
    // The string id of the icon button's text.
    void SetLassoKind(UINT tipTextId) { m_tipTextId = tipTextId; }
    UINT OnToolTipText(int controlId) const override;

protected:
    bool LoadsToolIconAtInit() const override { return false; }

private:
    UINT m_tipTextId;
};
