/*
 * Steps, sets and tests the view's zoom, and computes factors for fitting and the wheel.
 * Magnification and divisor are kept apart, with magnifyMode choosing which one a step works on,
 * and factor holds the resulting scale. The two step commands hand over to each other's scale at
 * 1:1. The free functions touch no state; their result takes effect once passed to SetFactor.
 */
#include "view/ZoomState.h"

#include <algorithm>
#include <cmath>

#include "res/command_ids.h"

namespace {

// The command ids count the factor: 42805 is 2:1, 42886 is 1:2.
constexpr UINT kMagnificationIdBase = ID_VIEW_ZOOM_2_1 - 2;
constexpr UINT kDivisorIdBase = ID_VIEW_ZOOM_1_2 - 2;

float Reciprocal(float divisor)
{
    // A zero divisor yields 1:1 instead of an infinite factor.
    return divisor == 0.0f ? 1.0f : 1.0f / divisor;
}

} // namespace

void ZoomState::ZoomInStep()
{
    largeSize = false;
    if (!magnifyMode) {
        // Reductions are undone first: divisor 3 goes to 2, then 1, still in reduction mode. The
        // next step finds divisor 1, restarts magnification at 1 and shows 2:1.
        if (divisor > 1.0f) {
            DivisorDownStep();
            return;
        }
        magnification = 1.0f;
    }
    magnifyMode = true;
    magnification = std::min(magnification + 1.0f, kMaxMagnification);
    factor = magnification;
}

void ZoomState::ZoomOutStep()
{
    largeSize = false;
    if (magnifyMode) {
        if (magnification > 1.0f) {
            MagnificationDownStep();
            return;
        }
        // Leaving 1:1 discards any older divisor, so the first reduction is always 1:2. Further
        // steps stop at 1:16.
        if (magnification == 1.0f)
            divisor = 1.0f;
    }
    magnifyMode = false;
    divisor = std::min(divisor + 1.0f, kMaxMagnification);
    factor = Reciprocal(divisor);
}

void ZoomState::MagnificationDownStep()
{
    largeSize = false;
    magnifyMode = true;
    magnification = std::max(magnification - 1.0f, 1.0f);
    factor = magnification;
}

void ZoomState::DivisorDownStep()
{
    largeSize = false;
    magnifyMode = false;
    divisor -= 1.0f;
    factor = Reciprocal(divisor);
}

void ZoomState::SetMagnification(UINT id)
{
    largeSize = false;
    magnifyMode = true;
    magnification = static_cast<float>(id - kMagnificationIdBase);
    factor = magnification;
}

void ZoomState::SetDivisor(UINT id)
{
    largeSize = false;
    magnifyMode = false;
    divisor = static_cast<float>(id - kDivisorIdBase);
    factor = Reciprocal(divisor);
}

void ZoomState::ActualPixel()
{
    largeSize = false;
    magnifyMode = false;
    magnification = divisor = factor = 1.0f;
}

void ZoomState::SetFactor(float zoom)
{
    // The flag is cleared even when the factor is then rejected, as with the 0 FitZoomFactor
    // returns for empty sizes.
    largeSize = false;
    if (zoom <= 0.0f)
        return;
    if (zoom >= 1.0f)
        magnifyMode = true;
    else
        divisor = 1.0f / zoom;
    factor = zoom;
}

// The ticks follow the factor the view shows, however it got there (a preset, a step,
// fitting, the wheel): a free factor ticks no preset.
bool ZoomState::IsMagnificationChecked(UINT id) const
{
    return factor == static_cast<float>(id - kMagnificationIdBase);
}

bool ZoomState::IsDivisorChecked(UINT id) const
{
    // Exact float comparison works because SetDivisor computes its factor through the same
    // Reciprocal call.
    return factor == Reciprocal(static_cast<float>(id - kDivisorIdBase));
}

bool ZoomState::IsActualPixelChecked() const
{
    return factor == 1.0f;
}

float FitZoomFactor(int clientWidth, int clientHeight, int canvasWidth, int canvasHeight)
{
    if (clientWidth <= 0 || clientHeight <= 0 || canvasWidth <= 0 || canvasHeight <= 0)
        return 0.0f;
    float f = std::min(static_cast<float>(clientWidth) / static_cast<float>(canvasWidth),
                       static_cast<float>(clientHeight) / static_cast<float>(canvasHeight));
    // A 1000 by 700 client and a 300 by 200 canvas give min(3.33, 3.5), cut to 3; factors below 1
    // keep their fraction.
    return f > 1.0f ? std::trunc(f) : f;
}

float WheelZoomFactor(float factor, int wheelDelta)
{
    // Integer division drops partial notches, so a delta of 60 changes nothing and is not carried
    // over.
    const int notches = wheelDelta / 120;
    if (notches == 0)
        return factor;
    // A positive delta shrinks: factor 2 with delta 120 gives 1.6, with -120 gives 2.4. Five
    // positive notches would reach 0, which the clamp raises to 1/16.
    const float zoom = factor - factor * static_cast<float>(notches) * 0.2f;
    // A fitted factor may already lie outside; the wheel never jumps it into the range.
    return std::clamp(zoom, std::min(kMinZoomFactor, factor), std::max(kMaxMagnification, factor));
}
