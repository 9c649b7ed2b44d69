#pragma once
// The page of the six shape tools (line, rectangle, rounded rectangle, ellipse, curve, arrow).
// It shows one shape at a time, the one the view chose; each shape keeps its own values in
// "draw<shape>", which the page hands to the view's shape code through the program-wide draw
// values. The arrow-head values exist once ("arrow"); the arrow reads them when it draws.

#include "tooloptions/PageSettings.h"
#include "tooloptions/ToolOptionPage.h"

inline constexpr int IDC_DRAW_SOFT = 5214;
inline constexpr int IDC_DRAW_FILL = 1552;
inline constexpr int IDC_DRAW_EQUAL = 1668;
inline constexpr int IDC_DRAW_NEW_LAYER = 1744;
inline constexpr int IDC_DRAW_RATIO_LABEL = 1686;
inline constexpr int IDC_DRAW_RATIO = 1577;
inline constexpr int IDC_DRAW_RATIO_SPIN = 1265;
inline constexpr int IDC_ARROW_LENGTH_LABEL = 1739;
inline constexpr int IDC_ARROW_ANGLE_LABEL = 1740;
inline constexpr int IDC_ARROW_NOTCH_LABEL = 1742;
inline constexpr int IDC_ARROW_LENGTH_PERCENT = 1741;
inline constexpr int IDC_ARROW_NOTCH_PERCENT = 1743;
inline constexpr int IDC_ARROW_LENGTH = 1427;
inline constexpr int IDC_ARROW_ANGLE = 1428;
inline constexpr int IDC_ARROW_NOTCH = 1429;
inline constexpr int IDC_ARROW_FULL_HEAD = 1553;
inline constexpr int IDC_ARROW_DOUBLE_HEADS = 1554;

inline constexpr int kDrawShapeCount = 6;
inline constexpr int kArrowShape = 5;

class CDrawDlg : public ToolOptionPage {
public:
    // Shape 0's values and the arrow's, handed to the shapes at once.
    CDrawDlg();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Makes `shape` current: the controls it uses are enabled, the arrow group shown for the
    // arrow alone, and its section's values loaded.
    void SetShape(int shape);
    // The icon of the view's current shape tool on the icon button.
    void UpdateToolIcon();

    int Shape() const { return m_shape; }
    double RoundRatio() const { return m_roundRatio; }

protected:
    const PageTemplate& Template() const override { return m_template; }
    bool LoadsToolIconAtInit() const override { return false; }
    int FirstControlAfterPaintOptions() const override { return IDC_DRAW_SOFT; }
    void DoDataExchange(PageDataExchange& exchange) override;
    void OnControlsAttached() override;
    LRESULT OnToolPageReset(WPARAM fromResetAll) override;
    LRESULT OnSliderDone(int value, int controlId) override;

private:
    void LoadShape();
    void Publish() const;
    void ShowValues();
    void ResetShape();
    void OnShapeCheck(const char* key);
    void OnArrowCheck(const char* key);
    void OnArrowField(const char* key);
    void OnRoundRatioChanged();

    PageTemplate m_template;
    PageSettings m_shapeValues;
    PageSettings m_arrowValues;
    double m_roundRatio = 1.0;
    int m_shape = 0;
};
