#pragma once
// The navigator's map of the view: the zoom steps of its bar and arrows, the thumbnail's
// scale and size in the frame, the rectangle that shows the visible part of the image, the
// dragging of that rectangle and the five zoom presets. No window: CNavigatorDlg shows it.

#include <array>
#include <optional>
#include <string>

#include "platform/win_types.h"

inline constexpr int kNavigatorMaxStep = 30;
inline constexpr int kNavigatorPresets = 5;

// Step 0..15 gives (step + 1) / 16, step 16..30 gives step - 14.
float NavigatorZoomOfStep(int step);
// A zoom of 1 or more gives trunc(zoom + 14.5), a smaller one trunc(16 zoom - 0.5), never
// below 0 nor above the last step.
int NavigatorStepOfZoom(float zoom);
// "%0.2f" of the zoom: the text beside the bar.
std::string NavigatorZoomText(float zoom);

class CNavigatorMap {
public:
    // Reads the presets from "Default"/"navigator 1" to "navigator 5".
    CNavigatorMap();

    // The frame's client area the thumbnail is fitted into.
    void SetFrameClient(int width, int height);
    SIZE FrameClient() const { return SIZE{m_clientWidth, m_clientHeight}; }

    // Fits a canvas into the frame: the thumbnail pixels per image pixel, corrected so that
    // the short side is a whole number of pixels, and the thumbnail size. A ratio of 0 (empty
    // frame or canvas) means no thumbnail.
    void ComputeRatio(int canvasWidth, int canvasHeight);
    double Ratio() const { return m_ratio; }
    int ThumbnailWidth() const { return m_thumbWidth; }
    int ThumbnailHeight() const { return m_thumbHeight; }
    // The size to ask the document for: each side raised to 2 when below 3.
    SIZE ThumbnailRequestSize() const;
    // Whether the canvas size differs from the one the rectangle was last placed for (never
    // before the first placement).
    bool CanvasChanged(int canvasWidth, int canvasHeight) const;

    // Places the rectangle for the view scrolled to `scroll` (device pixels) that shows
    // `visible` of its zoomed canvas; at least 2 x 2, at most the thumbnail.
    void PlaceRectangle(POINT scroll, SIZE visible, float zoom, int canvasWidth, int canvasHeight);
    const RECT& Rectangle() const { return m_rect; } // left, top, width in right, height in bottom
    int RectX() const { return m_rect.left; }
    int RectY() const { return m_rect.top; }
    int RectWidth() const { return m_rect.right; }
    int RectHeight() const { return m_rect.bottom; }

    // A press at `point` (frame client coordinates) strictly inside the rectangle starts a
    // drag; false elsewhere, or while there is no thumbnail.
    bool BeginDrag(POINT point);
    bool IsDragging() const { return m_dragging; }
    // Moves the rectangle with the pointer, kept on the thumbnail; the view's new scroll
    // position when it moved, else nothing.
    std::optional<POINT> DragTo(POINT point, float zoom);
    void EndDrag() { m_dragging = false; }
    // The view's scroll position for the rectangle at (x, y): a rectangle that reaches an
    // edge of the thumbnail scrolls the view to its end there.
    POINT ScrollPositionFor(int x, int y, float zoom) const;

    // Preset `number` (1 to 5); 0 when not set.
    float Preset(int number) const { return m_presets[static_cast<size_t>(number - 1)]; }
    // Keeps `zoom` as preset `number` and writes it ("%-#6.2f"); the text written, which the
    // button then shows, or "" for a zoom of 0, which stores nothing.
    std::string StorePreset(int number, float zoom);
    // The text of a preset's button: its number when not set, else the zoom ("%-#2.2f").
    std::string PresetButtonText(int number) const;

private:
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    double m_ratio = 1.0;
    int m_thumbWidth = 0;
    int m_thumbHeight = 0;
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
    RECT m_rect{};
    POINT m_dragOffset{};
    bool m_dragging = false;
    std::array<float, kNavigatorPresets> m_presets{};
};
