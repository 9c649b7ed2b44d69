#pragma once
// What the two Gaussian blur implementations share: buffers allocated before any pixel is
// written, a vertical then a horizontal pass over the rectangle, alpha premultiplied around
// each line, and percent progress by work done.

#include <algorithm>
#include <functional>
#include <memory>
#include <new>

#include "platform/win_types.h"

class CDibImage;
class CProgressCtrl;

// How one implementation blurs a line. Kernels for both passes are made in Prepare, so that
// nothing is allocated once the image is being written.
class BlurLineFilter {
public:
    virtual ~BlurLineFilter() = default;
    // Buffers for lines of up to `longest` pixels of `bytes` bytes and the kernels of the
    // working lengths of the passes that run (0 for one that does not). False when memory is
    // short.
    virtual bool Prepare(int bytes, int longest, double verticalLength,
                         double horizontalLength) = 0;
    virtual void SelectPass(bool vertical) = 0;
    virtual void Filter(const BYTE* src, BYTE* dst, int n) = 0;
    // A filter that can also step along many lines at once, laid across as LanePasses holds
    // them, says so here and gets its lines that way; `longest` in Prepare then counts steps.
    virtual bool TakesLanes() const { return false; }
    virtual void FilterLanes(const BYTE* src, BYTE* dst, int steps, int lanes) {}
};

// Scratch that the blur writes before it reads; null when memory is short.
template <class T> bool blur_allocate(std::unique_ptr<T[]>& buffer, std::size_t count)
{
    buffer.reset(new (std::nothrow) T[std::max<std::size_t>(count, 1)]);
    return buffer != nullptr;
}

// Percent progress of the passes: work done over work total.
class BlurProgress {
public:
    BlurProgress(CProgressCtrl* control, double total);
    // A pass whose lines each cost `work` has finished `lines` lines.
    std::function<void(int)> Pass(double work);

private:
    CProgressCtrl* m_control;
    double m_total;
    double m_done = 0;
};

// Whether the filter, set for a pass, gives 255 all along a line of `steps` 255s; `in` and
// `out` hold `steps` bytes each.
bool blur_filter_keeps_opaque(BlurLineFilter& filter, int steps, BYTE* in, BYTE* out);

// Lines are blurred on every core, each thread with a filter of its own from `makeFilter`.
BOOL blur_rect_separably(CDibImage* image, CProgressCtrl* progress, double horizontalRadius,
                         double verticalRadius, const RECT& rect,
                         const std::function<std::unique_ptr<BlurLineFilter>()>& makeFilter);
