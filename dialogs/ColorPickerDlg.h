#pragma once
// The "Custom Color" page of the colour chooser: a hue-saturation wheel with a brightness
// bar and an RGB cube whose three axis markers can be dragged, six number edits (R, G, B
// and H, S, B) and the old and new swatches. This class holds the page's state, geometry
// and reactions; ColorPickerDlgView draws it and passes the mouse and the edits on.

#include <array>
#include <string>
#include <vector>

#include "image/picker_geometry.h"
#include "platform/window_messages.h"

class CColorPickerDlg {
public:
    enum Edit { EditRed, EditGreen, EditBlue, EditHue, EditSaturation, EditValue, EditCount };
    enum PressMode { PressNone = 0, PressWheel = 1, PressBar = 2 };
    enum Corner { Origin, CornerR, CornerRG, CornerG, CornerGB, CornerRGB, CornerRB, CornerB };

    // Sizes of the two pictures and where the cube's axes run inside its picture.
    static constexpr SIZE kWheelSize{202, 201};
    static constexpr SIZE kCubeSize{190, 190};
    static constexpr POINT kCubeOrigin{102, 108};
    static constexpr POINT kCubeRedEnd{102, 9};
    static constexpr POINT kCubeGreenEnd{23, 147};
    static constexpr POINT kCubeBlueEnd{181, 147};
    static constexpr int kWheelRadius = 100;

    // `colour` and `name` are the sheet's working colour and colour name; the page writes
    // both. The parent is not used.
    CColorPickerDlg(COLORREF* colour, std::string* name, HWND parent = nullptr);

    // Lays the page out from its template's rectangles in client pixels: the cube's and
    // the wheel's group boxes and the "Old" and "New" placeholders.
    void OnInitDialog(const RECT& cubeGroup, const RECT& wheelGroup, const RECT& oldSwatch,
                      const RECT& newSwatch);
    // Shows the working colour, which another page may have changed.
    void OnSetActive();

    void OnLButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnLButtonUp(POINT point);
    // The edit `edit` now reads `value` (a signed integer).
    void OnEditChange(Edit edit, int value);

    // The six numbers the edits show, in Edit order.
    std::array<int, EditCount> EditValues() const;
    int GetRed() const { return m_red; }
    int GetGreen() const { return m_green; }
    int GetBlue() const { return m_blue; }
    int GetHue() const { return m_hue; }
    int GetSaturation() const { return m_saturation; }
    int GetValue() const { return m_value; }
    COLORREF GetStartColor() const;
    COLORREF GetCurrentColor() const;
    bool IsInitialised() const { return m_initialised; }
    bool HasCapture() const { return m_capture; }

    // Geometry in client pixels, valid after OnInitDialog.
    const RECT& WheelArea() const { return m_wheelArea; }
    const RECT& CubeArea() const { return m_cubeArea; }
    const RECT& Bar() const { return m_bar; }
    const RECT& OldSwatch() const { return m_oldSwatch; }
    const RECT& NewSwatch() const { return m_newSwatch; }
    POINT WheelCentre() const { return m_wheelCentre; }
    const RECT& WheelMarker() const { return m_wheelMarker; }
    const RECT& BarMarker() const { return m_barMarker; }
    const RECT& AxisMarker(int axis) const { return m_axisMarkers[axis]; }
    POINT CornerPoint(Corner corner) const { return m_corners[corner]; }
    // The cube outline as three polylines of corners.
    static const std::vector<std::vector<Corner>>& OutlinePaths();
    // The brightness bar's colour per row from the top.
    const std::vector<COLORREF>& BarColors() const { return m_barColors; }

private:
    void ComputeAxisMarkers();
    void ComputeCorners();
    void ComputeWheelMarkers();
    void ComputeBarColors();
    void RedrawAll();
    void ApplyPoint(POINT point);
    void ApplyAxis(POINT point);
    void RgbToHsv();
    void HsvToRgb();
    void StoreColor();

    COLORREF* m_pColor;
    std::string* m_pName;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    int m_startRed = 0;
    int m_startGreen = 0;
    int m_startBlue = 0;
    int m_hue = 0;
    int m_saturation = 0;
    int m_value = 0;

    RECT m_wheelArea{};
    RECT m_cubeArea{};
    RECT m_oldSwatch{};
    RECT m_newSwatch{};
    POINT m_wheelCentre{};
    RECT m_bar{};
    RECT m_wheelMarker{};
    RECT m_barMarker{};
    POINT m_origin{};
    std::array<POINT, 3> m_axisEnds{};
    std::array<int, 3> m_axisLengths{};
    std::array<PointSlopeLine, 3> m_axisLines{};
    std::array<RECT, 3> m_axisMarkers{};
    std::array<POINT, 8> m_corners{};
    std::vector<COLORREF> m_barColors;

    int m_pressMode = PressNone;
    bool m_capture = false;
    bool m_dragging = false;
    int m_dragAxis = 0;
    bool m_initialised = false;
    bool m_redrawing = false;
};
