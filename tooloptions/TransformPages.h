#pragma once
// The pages of the six transform tools. They transform nothing themselves: they show what
// the running tool reports, pass typed values and option changes to the tool the transform
// core linked them to, and carry Apply and Close. Every handler that stores or sends
// anything acts only while a transform tool is bound (transform_tool_bound).

#include "tools/transform_page.h"
#include "tooloptions/ScaleSizes.h"
#include "tooloptions/ToolOptionPage.h"

class CNumSpinCtrl;
class QKeyEvent;

inline constexpr int IDC_TRANSFORM_APPLY = 1;
inline constexpr int IDC_TRANSFORM_CLOSE = 2;
inline constexpr int IDC_TRANSFORM_PREVIEW = 1366;
inline constexpr int IDC_TRANSFORM_FIT_CANVAS = 1568;

class TransformToolPage : public ToolOptionPage, public TransformPage {
public:
    // --- TransformPage ----------------------------------------------------------------------
    void LinkTool(ToolRecord* tool, ToolView* view) override;
    void ResetFields() override;
    void SetApplyDisabled(BOOL disabled) override;

    ToolRecord* LinkedTool() const { return m_tool; }
    ToolView* LinkedView() const { return m_view; }
    BOOL Preview() const { return m_preview; }
    BOOL FitCanvas() const { return m_fitCanvas; }

    // Apply: the pending transform with undo, then the tool halted.
    void Apply();
    // Close and Escape: the pending transform dropped.
    void OnCancel() override;

protected:
    // How a page's Preview starts: from its "preview" setting, cleared at every start, or
    // cleared and disabled for the modes without an image preview.
    enum class PreviewBox { Stored, StartsCleared, Disabled };
    TransformToolPage(UINT pageId, const char* section, PageTemplate pageTemplate,
                      PreviewBox preview);

    const char* Section() const { return m_section; }
    // The active rule: a transform tool is bound and linked to this page.
    bool Active() const;
    const PageTemplate& Template() const override { return m_template; }
    void LoadSettings() override;
    void DoDataExchange(PageDataExchange& exchange) override;
    void OnControlsAttached() override;
    LRESULT OnToolPageReset(WPARAM fromResetAll) override;
    // Enter presses nothing: the pages have no default button.
    void keyPressEvent(QKeyEvent* event) override;

    // The page's own values back to their defaults on a reset.
    virtual void ResetValues() {}
    // What Apply stores before committing.
    virtual void StoreOnApply();
    void ExchangeCheckBoxes(PageDataExchange& exchange);

private:
    void OnPreviewClicked();
    void OnFitCanvasClicked();

    const char* m_section;
    PageTemplate m_template;
    PreviewBox m_previewBox;
    ToolRecord* m_tool = nullptr;
    ToolView* m_view = nullptr;
    int m_preview = 0;
    int m_fitCanvas = 1;
};

class CSkewDlg : public TransformToolPage {
public:
    CSkewDlg();
};

class CPerspectiveCorrection : public TransformToolPage {
public:
    CPerspectiveCorrection();
};

// The rotate and straighten pages: the centre and the angle as whole numbers.
class RotateAnglePage : public TransformToolPage {
public:
    // The centre truncated toward zero (the pixel it lies in), the angle to the nearest
    // degree; the centre spin buttons' ranges become 0 .. width and 0 .. height.
    void ShowAngle(double cx, double cy, double angle, int width, int height) override;

    int CenterX() const { return m_cx; }
    int CenterY() const { return m_cy; }
    int Angle() const { return m_angle; }
    int RangeX() const;
    int RangeY() const;

protected:
    RotateAnglePage(UINT pageId, const char* section, PreviewBox preview);

    void DoDataExchange(PageDataExchange& exchange) override;
    void OnControlsAttached() override;
    void ResetValues() override;
    void StoreOnApply() override {}
    // The rotate page sends only what the user types into the focused field.
    virtual bool SendsOnlyFromFocus() const = 0;

private:
    void OnFieldChanged(int controlId);
    CNumSpinCtrl* Spin(int controlId) const;
    int SpinMaximum(int controlId) const;

    int m_cx = 0, m_cy = 0, m_angle = 0;
};

class CRotateDlg : public RotateAnglePage {
public:
    CRotateDlg();

protected:
    bool SendsOnlyFromFocus() const override { return true; }
};

class CStraightenDlg : public RotateAnglePage {
public:
    CStraightenDlg();
    // The centre it shows also goes back to the tool as whole pixels.
    void ShowAngle(double cx, double cy, double angle, int width, int height) override;

protected:
    bool SendsOnlyFromFocus() const override { return false; }
};

inline constexpr int IDC_SCALE_NEW_WIDTH = 1386;
inline constexpr int IDC_SCALE_NEW_HEIGHT = 1307;
inline constexpr int IDC_SCALE_START_WIDTH = 1381;
inline constexpr int IDC_SCALE_START_HEIGHT = 1382;
inline constexpr int IDC_SCALE_WIDTH_UNIT = 33031;
inline constexpr int IDC_SCALE_HEIGHT_UNIT = 33030;
inline constexpr int IDC_SCALE_KEEP_RATIO = 9024;

// The scale and content-aware scale pages: the start size and the new size in pixels,
// percent, inches or centimetres per axis; a size reaches the tool when its field is left.
class ScaleSizePage : public TransformToolPage {
public:
    void SetStartSize(double width, double height) override;
    void ShowTransformBox(double sx1, double sy1, double sx2, double sy2, double nx1, double ny1,
                          double nx2, double ny2, CImageDoc* doc) override;

    // Each showing loads the tool icon afresh.
    void OnPageShown() override;
    // A size field lost the focus: its number (0 for none) in its unit becomes the new size.
    void LeaveSizeField(int controlId);
    const ScaleSizes& Sizes() const { return m_sizes; }
    int Unit(int axis) const { return m_units[axis]; }

protected:
    ScaleSizePage(UINT pageId, const char* section, PreviewBox preview, bool keepsRatio);

    void LoadSettings() override;
    void OnControlsAttached() override;
    void ResetValues() override;
    void StoreOnApply() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Scale page only: the other axis follows the typed one's percentage.
    virtual bool KeepsRatio() const { return false; }

    // The size fields, start labels and unit lists from the held values.
    void ShowSizes();

private:
    void OnUnitChanged(int axis);

    ScaleSizes m_sizes;
    int m_units[2] = {0, 0};
};

class CScaleDlg : public ScaleSizePage {
public:
    CScaleDlg();

    bool KeepRatio() const { return m_keepRatio; }
    // The keep-ratio button: toggles it and shows the joined or broken chain.
    void ToggleKeepRatio();

protected:
    void LoadSettings() override;
    void OnControlsAttached() override;
    void ResetValues() override;
    void StoreOnApply() override;
    bool KeepsRatio() const override { return m_keepRatio; }

private:
    void ShowKeepRatioIcon();

    int m_keepRatio = 1;
};

class CContentScaleDlg : public ScaleSizePage {
public:
    CContentScaleDlg();
};
