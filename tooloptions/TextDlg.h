#pragma once
// The text tool's page: font, style, size (in points), antialiasing, alignment, angle (with
// the switch for vertical text) and colour of new text layers. Every change is stored ("LogFont" and
// section "type") and then renders the active text layer again from the stored settings.

#include <string>

#include "controls/FontComboBoxes.h"
#include "tooloptions/ToolOptionPage.h"

class ColorSwatchButton;
class QMouseEvent;

inline constexpr int IDC_TEXT_VERTICAL = 1745;
inline constexpr int IDC_TEXT_WARP = 1746;
inline constexpr int IDC_TEXT_REMOVE_PATH = 1747;
inline constexpr int IDC_TEXT_FONT = 1412;
inline constexpr int IDC_TEXT_STYLE = 1415;
inline constexpr int IDC_TEXT_SIZE = 1414;
inline constexpr int IDC_TEXT_SIZE_UP = 1401;
inline constexpr int IDC_TEXT_SIZE_DOWN = 1402;
inline constexpr int IDC_TEXT_ANTIALIAS = 1417;
inline constexpr int IDC_TEXT_ALIGN_LEFT = 1369;
inline constexpr int IDC_TEXT_ALIGN_CENTER = 1424;
inline constexpr int IDC_TEXT_ALIGN_RIGHT = 1400;
inline constexpr int IDC_TEXT_ANGLE = 118;
inline constexpr int IDC_TEXT_PICK_COLOR = 1748;
inline constexpr int IDC_TEXT_COLOR = 1403;

// The style list's index of a font: 0 normal, 1 bold, 2 italic, 3 bold italic; 4 and 5 (thin,
// thin italic) have no entry.
int StyleIndexOf(const LOGFONT& font);
// The weight and italic flag of a style index.
void ApplyStyleIndex(int index, LOGFONT& font);

class TextDlg : public ToolOptionPage {
public:
    // Runs the colour chooser on `color`: 1 after OK with `color` set, else 0.
    using ColorChooser = int (*)(COLORREF* color, QWidget* parent);

    TextDlg();
    ~TextDlg() override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Takes a text layer's settings into the page and the store; the layer stays as it is.
    // The font comes sized for the screen, as the tool's is.
    void LoadTextLayer(const LOGFONT& font, int antialias, int align, COLORREF color);
    // Renders the active text layer of the active image again from the stored settings.
    void ApplyToTextLayer();

    // Where the font list takes its fonts from (the screen's unless a test says otherwise).
    static FontSource& Fonts();
    // The colour chooser of the colour button; the program installs its "Select Color" sheet.
    static ColorChooser& TextColorChooser();

    const LOGFONT& Font() const { return m_font; }
    int Alignment() const { return m_align; }
    double Angle() const { return m_angle; }
    BOOL IsVertical() const { return m_bVertical; }
    COLORREF TextColor() const { return m_color; }

    void OnFontChange();
    void OnStyleChange();
    void OnSizeDropDown();
    void OnSizeChange();
    void OnSizeStep(bool larger);
    void OnAntialias();
    void OnAlignment(int align);
    void OnAngleChange();
    void OnToggleVertical();
    void OnRemovePath();
    // Starts bending the active text layer along a path drawn with the path tool.
    void OnWarpText();
    // The text colour, stored; the active text layer takes it.
    void SetTextColor(COLORREF color);
    // The colour button: the chooser on the text colour.
    void OnTextColor();
    // Arms the eyedropper: the next left press takes the screen's colour under the pointer.
    void OnPickScreenColor();
    bool IsEyedropperArmed() const { return m_eyedropper == kEyedropperArmed; }

protected:
    const PageTemplate& Template() const override { return m_template; }
    void LoadSettings() override;
    void OnControlsAttached() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    static constexpr int kEyedropperArmed = 5;

    void WriteFont() const;
    // The stored face when the font list has it, else the face its text is drawn in, so
    // that the page shows what the user gets; the stored font keeps its own face.
    void ShowFontFace();
    void ShowVerticalIcon();
    void SetIcons();
    void SetToolTips();
    void ShowControls();
    void UpdateAlignmentButtons();
    // The size box's twips, or its last size for a text that is no usable size.
    int UsableTwipSize() const;
    ColorSwatchButton* ColorButton() const;
    CFontComboBox* FontList() const;
    CSizeComboBox* SizeList() const;

    PageTemplate m_template;
    LOGFONT m_font{};
    BOOL m_bAntialias = TRUE;
    BOOL m_bVertical = FALSE;
    COLORREF m_color = 0;
    int m_align = 0;
    double m_angle = 0;
    int m_eyedropper = 0;
};

// The page once its window exists; null before.
extern TextDlg* g_pTextDlg;
