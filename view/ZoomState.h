#pragma once
// Zoom state of the image view: whole-number magnifications, reductions by a divisor, and
// free factors from fitting and the wheel. Magnify mode keeps factor = magnification,
// reduction mode factor = 1 / divisor; a free factor only sets the mode or the divisor, so
// the next step starts from the mode the view is in.

#include "platform/win_types.h"

inline constexpr float kMaxMagnification = 16.0f;
inline constexpr float kMinZoomFactor = 1.0f / 16.0f;

struct ZoomState {
    bool magnifyMode = true;
    float magnification = 1.0f;
    float divisor = 1.0f;
    float factor = 0.0f; // 0 until the first layout
    bool largeSize = false;

    void ZoomInStep();
    void ZoomOutStep();
    void MagnificationDownStep();
    void DivisorDownStep();
    void SetMagnification(UINT id); // commands 42805-42819
    void SetDivisor(UINT id);       // commands 42886-42900
    void ActualPixel();
    // A free factor; 0 changes nothing.
    void SetFactor(float zoom);

    // Whether the view's factor is that of the preset.
    bool IsMagnificationChecked(UINT id) const;
    bool IsDivisorChecked(UINT id) const;
    bool IsActualPixelChecked() const;
};

// The factor that fits a canvas into a client area; above 1 only whole numbers. 0 when the
// client area is empty.
float FitZoomFactor(int clientWidth, int clientHeight, int canvasWidth, int canvasHeight);

// Each notch changes the factor by a fifth of itself; several notches in one message could
// reach zero or below, so the result stays within the range of the zoom commands.
float WheelZoomFactor(float factor, int wheelDelta);
