#pragma once
// The logic of the "Brush & Mask" palette (CBrushMaskDlg): the shared opacity and paint mode,
// the program's one generated brush (its hardness, angle and the shape the user drags in the
// preview box, loaded from and saved to "*.br" files), the pressure switches and the brush
// mask. Each edit is stored in "qpaint" or "brushmask" at once and published in the globals
// the painting tools read when a stroke starts. Plain code; the palette's window shows it.

#include <string>

#include "platform/win_types.h"
#include "platform/window_messages.h"

class CGBrushGenerated;

enum class PressureSwitch { Size, Opacity, Pressure };

class BrushMaskModel {
public:
    // Reads the settings into the members and the mask globals, and makes the generated
    // brush when the program has none yet.
    BrushMaskModel();

    int Opacity() const { return m_opacity; }
    int PaintMode() const { return m_paintMode; }
    int Hardness() const { return m_hardness; }
    int Angle() const { return m_angle; }
    int Tolerance() const { return m_tolerance; }
    float Radius() const { return m_radius; }
    float AspectRatio() const { return m_aspectRatio; }
    BOOL Pressure(PressureSwitch which) const;
    // "Opacity: %u" and "Tolerance: %u".
    std::string OpacityText() const;
    std::string ToleranceText() const;

    // The opacity from its spin or bar (at most 100), the tolerance likewise (at most 255).
    void SetOpacity(int opacity);
    void SetTolerance(int tolerance);
    void SetPaintMode(int mode);
    void SetMaskType(int type);
    // The mask colour becomes the foreground colour.
    void TakeMaskColor();
    void SetMaskAntialias(BOOL on);
    void SetPressure(PressureSwitch which, BOOL on);
    // The bars of the generated brush: each makes it the brush painting uses.
    void SetAngle(UINT angle);
    void SetHardness(UINT hardness);

    // The shape drag in the preview box of `box` size, points relative to the box.
    // A press inside starts it (TRUE).
    BOOL PressPreview(POINT p, SIZE box);
    // A move while dragging: TRUE when the brush took a new shape.
    BOOL MovePreview(POINT p, SIZE box, bool shift);
    // The release: the shape of the last point is kept and the generated brush becomes the
    // one painting uses. TRUE when a drag ended.
    BOOL ReleasePreview(POINT p, SIZE box);
    bool IsDragging() const { return m_dragging; }

    // "S&elect...": the brush chooser with cells of `cell` size; the chosen file becomes
    // the generated brush only once it has loaded.
    void OnSelectBrush(HWND parent, SIZE cell);
    // "&Save" and "Save &As...": a failed write is reported and changes no setting.
    void OnSaveBrush();
    void OnSaveBrushAs(HWND parent);
    BOOL CanSave() const;
    BOOL CanSaveAs() const;

private:
    // The shape of a point: TRUE when the point counts (see MovePreview) and the brush was
    // reshaped.
    BOOL Reshape(POINT p, SIZE box, bool shiftRule, bool shift);
    void MakeGeneratedBrushCurrent();

    int m_opacity = 100;
    int m_paintMode = 0;
    int m_angle = 0;
    int m_hardness = 50;
    int m_tolerance = 0;
    BOOL m_pressureSize = FALSE;
    BOOL m_pressureOpacity = FALSE;
    BOOL m_pressure = FALSE;
    bool m_dragging = false;
    float m_radius = 5.0f;
    float m_aspectRatio = 1.0f;
    POINT m_pressPoint = {};
};
