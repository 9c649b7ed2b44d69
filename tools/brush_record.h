#pragma once
// A painting brush: an 8-bit mask (255 fully covered), the spacing between dabs and the two
// axes that measure stroke length in brush diameters; read from a brush resource, or filled
// by the generated brush.

#include <cstddef>
#include <string>

#include "pixel/temp_buffer.h"
#include "pixel/vectors.h"
#include "platform/win_types.h"

class CGBrush {
public:
    // No mask, no name, spacing 20 and axes of 15 pixels.
    CGBrush();
    // Takes over `mask` (an 8-bit mask buffer); the axes are half the mask's width along x
    // and half its height along y. `spacing` is a percentage of the brush size.
    CGBrush(TempBuffer* mask, int spacing);
    ~CGBrush();
    CGBrush(const CGBrush&) = delete;
    CGBrush& operator=(const CGBrush&) = delete;

    // Reads the built-in brush resource of that name (res/brush_resources.h). FALSE when
    // there is none or it is damaged.
    BOOL LoadFromResource(const char* name);
    // Reads a brush resource from `size` bytes: version 1, or 2 with its magic word. FALSE,
    // the mask left as it was, for another version or a header or mask that does not fit.
    BOOL LoadFromMemory(const BYTE* data, std::size_t size);

    TempBuffer* GetMask() const { return m_pMask; }
    // Takes over `mask` (null for none), freeing the old one; the axes stay.
    void SetMask(TempBuffer* mask);
    const std::string& GetName() const { return m_name; }
    void SetName(const char* name);
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const char* path) { m_fileName = path ? path : ""; }
    int GetSpacing() const { return m_nSpacing; }
    void SetSpacing(int spacing) { m_nSpacing = spacing; }
    const Vector2& GetXAxis() const { return m_xAxis; }
    const Vector2& GetYAxis() const { return m_yAxis; }
    void SetAxes(const Vector2& xAxis, const Vector2& yAxis);

private:
    std::string m_fileName; // empty for brushes from resources
    std::string m_name;
    int m_nSpacing = 20;
    Vector2 m_xAxis{15.0, 0.0};
    Vector2 m_yAxis{0.0, 15.0};
    TempBuffer* m_pMask = nullptr; // owned
};
