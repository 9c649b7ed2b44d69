#pragma once
// The least of a painting brush that the paint core reads: its mask, its spacing and the two
// axes that measure stroke length in brush diameters, and which brush painting uses now.

#include "pixel/temp_buffer.h"
#include "pixel/vectors.h"

class CGBrush {
public:
    // Takes over `mask` (an 8-bit mask buffer); the axes are half the mask's width along x
    // and half its height along y. `spacing` is a percentage of the brush size.
    CGBrush(TempBuffer* mask, int spacing);
    ~CGBrush();
    CGBrush(const CGBrush&) = delete;
    CGBrush& operator=(const CGBrush&) = delete;

    int GetSpacing() const { return m_nSpacing; }
    void SetSpacing(int spacing) { m_nSpacing = spacing; }
    TempBuffer* GetMask() const { return m_pMask; }
    const Vector2& GetXAxis() const { return m_xAxis; }
    const Vector2& GetYAxis() const { return m_yAxis; }

private:
    TempBuffer* m_pMask; // owned
    int m_nSpacing;
    Vector2 m_xAxis;
    Vector2 m_yAxis;
};

// The brush that painting uses, or null. The brush picker sets it; it stays the picker's.
CGBrush* GetCurrentBrush();
void SetCurrentBrush(CGBrush* brush);

// A new mask buffer of width x height (both at least 1) whose every value is the area average
// of the source values it covers, weighted in 8.8 fixed point. Null when memory is short.
TempBuffer* brush_mask_scale(const TempBuffer* mask, int width, int height);
