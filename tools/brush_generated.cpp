/*
 * Builds the soft elliptical mask of a brush from four numbers and keeps it in an owned CGBrush.
 * The setters limit their value and call Generate only when it changed. Generate drops the old
 * mask, sizes a new one to the turned ellipse, has profile_table work out the falloff once along a
 * radius, then looks up each pixel by its distance from the centre. While the freeze count is
 * above zero, Generate returns at once.
 */
#include "tools/brush_generated.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kOversampling = 5;
constexpr float kMaxRadius = 32767.0f;
constexpr float kMaxAspectRatio = 1000.0f;
// Masks past this many pixels are not made (a radius of 32767 would ask for 4 GB).
constexpr std::int64_t kMaxMaskPixels = std::int64_t{1} << 26;

// The profile's shaping curve: 1 - 2f² up to the middle, then mirrored down to 0.
double shape(double f)
{
    if (f < -0.5)
        return 2 * (-1 - f) * (-1 - f);
    if (f < 0.5)
        return 1 - 2 * f * f;
    return 2 * (1 - f) * (1 - f);
}

double profile_sample(double d, double radius, double exponent)
{
    return d > radius ? 0.0 : shape(std::pow(d / radius, exponent));
}

// The radial profile sampled five times a pixel, each entry the sum of a sliding window of
// five samples times 51.
std::vector<BYTE> profile_table(double radius, double hardness)
{
    // Hardness bends the falloff through this exponent: 0 gives 1 and 0.5 gives 2. A large
    // exponent keeps the power near 0, so coverage stays full almost to the rim. Near hardness 1 a
    // fixed value avoids dividing by zero.
    const double exponent = 1 - hardness < 0.000001 ? 1000000.0 : 1 / (1 - hardness);
    const double reach = std::ceil(radius + 1);
    const std::size_t length =
        static_cast<std::size_t>(std::ceil(std::sqrt(2 * reach * reach) + 1)) * kOversampling;
    std::vector<BYTE> table(length, 0);

    double window[kOversampling];
    double sum = 0, d = 0;
    for (int x = 0; x < kOversampling; ++x) {
        d = std::fabs((x + 0.5) / kOversampling - 0.5);
        window[x] = profile_sample(d, radius, exponent);
        sum += window[x];
    }
    // d stands at 0.4 here and runs ahead of the entry's own distance, x / 5. The loop goes on
    // past the radius until the window has drained; later entries stay 0.
    for (std::size_t x = 0; (d < radius || sum > 0.00001) && x < length; ++x, d += 0.2) {
        double& slot = window[x % kOversampling];
        sum -= slot;
        slot = profile_sample(d, radius, exponent);
        sum += slot;
        table[x] = static_cast<BYTE>(std::floor(sum * 51 + 0.5));
    }
    return table;
}

} // namespace

CGBrushGenerated::CGBrushGenerated() = default;

float CGBrushGenerated::SetRadius(float radius)
{
    radius = std::clamp(radius, 0.0f, kMaxRadius);
    if (radius != m_radius) {
        m_radius = radius;
        Generate();
    }
    return m_radius;
}

float CGBrushGenerated::SetHardness(float hardness)
{
    hardness = std::clamp(hardness, 0.0f, 1.0f);
    if (hardness != m_hardness) {
        m_hardness = hardness;
        Generate();
    }
    return m_hardness;
}

float CGBrushGenerated::SetAngle(float angle)
{
    if (angle < 0)
        angle = -std::fmod(angle, 180.0f);
    else if (angle > 180)
        angle = std::fmod(angle, 180.0f);
    if (angle != m_angle) {
        m_angle = angle;
        Generate();
    }
    return m_angle;
}

float CGBrushGenerated::SetAspectRatio(float aspectRatio)
{
    aspectRatio = std::clamp(aspectRatio, 1.0f, kMaxAspectRatio);
    if (aspectRatio != m_aspectRatio) {
        m_aspectRatio = aspectRatio;
        Generate();
    }
    return m_aspectRatio;
}

void CGBrushGenerated::Thaw()
{
    // A Thaw without a matching Freeze does nothing, so the count cannot go negative.
    if (m_freezeCount > 0 && --m_freezeCount == 0)
        Generate();
}

void CGBrushGenerated::Generate()
{
    if (m_freezeCount > 0)
        return;
    m_brush.SetMask(nullptr);

    const double radius = m_radius, aspect = m_aspectRatio;
    const double turn = m_angle * 6.283185307179586 / 360;
    const double s = std::sin(turn), c = std::cos(turn);
    const double r = std::ceil(radius);
    // The half extents come from the corners of the turned box around the ellipse, and r caps
    // them. Radius 10 with aspect ratio 5 at angle 0 gives 10 and 2, so a mask of 21 x 5.
    const double tx =
        std::max(std::fabs(c * r - s * r / aspect), std::fabs(c * r + s * r / aspect));
    const double ty =
        std::max(std::fabs(s * r + c * r / aspect), std::fabs(s * r - c * r / aspect));
    const double halfWidth = radius > tx ? std::ceil(tx) : r;
    const double halfHeight = radius > ty ? std::ceil(ty) : r;

    m_brush.SetAxes({c * radius, -s * radius}, {s * radius / aspect, c * radius / aspect});

    // Parameters stored unchecked (brush_generated_new) may not describe a mask at all.
    if (!(halfWidth >= 0 && halfHeight >= 0) ||
        (2 * halfWidth + 1) * (2 * halfHeight + 1) > static_cast<double>(kMaxMaskPixels))
        return;
    // The pixel limit above also makes these casts fit an int. For a round brush, radius 4095
    // (8191 squared) still passes and 4096 leaves no mask.
    const int w = static_cast<int>(halfWidth), h = static_cast<int>(halfHeight);
    TempBuffer* mask = mask_buffer_new(2 * w + 1, 2 * h + 1);
    if (!mask)
        return;
    mask->x = w;
    mask->y = h;

    const std::vector<BYTE> table = profile_table(radius, m_hardness);
    const int stride = mask->width;
    BYTE* centre = mask->data + static_cast<std::ptrdiff_t>(h) * stride + w;
    // Only the lower half is computed; the upper half is its half-turn image.
    for (int y = 0; y <= h; ++y) {
        for (int x = -w; x <= w; ++x) {
            // Turns the pixel back into the ellipse's own frame and stretches the short axis by
            // the aspect ratio. The ellipse becomes a circle there, so one radial table serves any
            // angle and shape.
            const double u = c * x - s * y;
            const double v = (c * y + s * x) * aspect;
            const double d = std::sqrt(u * u + v * v);
            BYTE value = 0;
            if (d < radius + 1) {
                const std::size_t index =
                    static_cast<std::size_t>(std::floor(d * kOversampling + 0.5));
                value = index < table.size() ? table[index] : 0;
            }
            centre[static_cast<std::ptrdiff_t>(y) * stride + x] = value;
            // Negating x and y leaves d unchanged, so the opposite pixel takes the same value. Row
            // 0 is written twice with equal values.
            centre[-static_cast<std::ptrdiff_t>(y) * stride - x] = value;
        }
    }
    m_brush.SetMask(mask);
}

CGBrushGenerated* brush_generated_new(float radius, float hardness, float angle, float aspectRatio)
{
    auto* brush = new CGBrushGenerated;
    brush->m_brush.SetName("Untitled");
    brush->m_brush.SetSpacing(20);
    brush->m_radius = radius;
    brush->m_hardness = hardness;
    brush->m_angle = angle;
    brush->m_aspectRatio = aspectRatio;
    brush->Generate();
    return brush;
}
