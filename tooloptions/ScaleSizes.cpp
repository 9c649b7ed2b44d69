/*
 * Keeps a start size and a new size for each axis in pixels, inches and centimetres, with the new
 * size also as a percentage of the start. ShowBox sets both sizes and has to come first, because
 * typed values are measured against the start. After SetTyped on one axis, FollowAspect can carry
 * its percentage over to the other.
 */
#include "tooloptions/ScaleSizes.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kCmPerInch = 2.54;

// A start size of 0 divides as 1.
double Divisor(double start)
{
    return start == 0 ? 1 : start;
}

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

ScaleSizes::ScaleSizes(int pixelsPerInch) : m_ppi(pixelsPerInch ? pixelsPerInch : 1) {}

// Sizes already worked out are not converted again. A resolution of 0 becomes 1 because m_ppi is a
// divisor.
void ScaleSizes::SetPixelsPerInch(int pixelsPerInch)
{
    m_ppi = pixelsPerInch ? pixelsPerInch : 1;
}

// At 100 pixels per inch, 300 pixels give 3 inches and 7.62 cm. The percentage is left to the
// caller.
void ScaleSizes::FromPixels(int axis)
{
    m_new[axis][SCALE_UNIT_INCHES] = m_new[axis][SCALE_UNIT_PIXELS] / m_ppi;
    m_new[axis][SCALE_UNIT_CM] = m_new[axis][SCALE_UNIT_PIXELS] * kCmPerInch / m_ppi;
}

void ScaleSizes::FromInches(int axis)
{
    m_new[axis][SCALE_UNIT_PIXELS] = m_new[axis][SCALE_UNIT_INCHES] * m_ppi;
    m_new[axis][SCALE_UNIT_CM] = m_new[axis][SCALE_UNIT_INCHES] * kCmPerInch;
}

void ScaleSizes::FromCentimetres(int axis)
{
    m_new[axis][SCALE_UNIT_PIXELS] = m_new[axis][SCALE_UNIT_CM] * m_ppi / kCmPerInch;
    m_new[axis][SCALE_UNIT_INCHES] = m_new[axis][SCALE_UNIT_CM] / kCmPerInch;
}

void ScaleSizes::ShowBox(double sx1, double sy1, double sx2, double sy2, double nx1, double ny1,
                         double nx2, double ny2)
{
    // Sizes are signed differences, so a box whose second corner lies left of its first gets a
    // negative width: 100 to 40 gives -60.
    const double start[2] = {sx2 - sx1, sy2 - sy1};
    const double now[2] = {nx2 - nx1, ny2 - ny1};
    for (int axis = 0; axis < 2; ++axis) {
        m_start[axis][SCALE_UNIT_PIXELS] = start[axis];
        m_new[axis][SCALE_UNIT_PIXELS] = now[axis];
        FromPixels(axis);
        m_start[axis][SCALE_UNIT_INCHES] = start[axis] / m_ppi;
        m_start[axis][SCALE_UNIT_CM] = start[axis] * kCmPerInch / m_ppi;
        m_new[axis][SCALE_UNIT_PERCENT] = now[axis] * 100 / Divisor(start[axis]);
    }
}

void ScaleSizes::SetTyped(int axis, int unit, double value)
{
    double* now = m_new[axis];
    const double* start = m_start[axis];
    switch (unit) {
    case SCALE_UNIT_PERCENT:
        now[SCALE_UNIT_PERCENT] = value;
        // Percentages scale the start size, not the current one, so typing 50 twice on a 200 pixel
        // start gives 100 pixels both times.
        now[SCALE_UNIT_PIXELS] = start[SCALE_UNIT_PIXELS] * value / 100;
        now[SCALE_UNIT_INCHES] = value * start[SCALE_UNIT_INCHES] / 100;
        now[SCALE_UNIT_CM] = value * start[SCALE_UNIT_CM] / 100;
        return;
    case SCALE_UNIT_INCHES:
        now[SCALE_UNIT_INCHES] = value;
        FromInches(axis);
        break;
    case SCALE_UNIT_CM:
        now[SCALE_UNIT_CM] = value;
        FromCentimetres(axis);
        break;
    default:
        now[SCALE_UNIT_PIXELS] = value;
        FromPixels(axis);
        break;
    }
    // The percentage compares like with like: 2 inches typed over a 4 inch start is 50. Any unit
    // not handled above counts as pixels.
    const int used = unit == SCALE_UNIT_INCHES || unit == SCALE_UNIT_CM ? unit : SCALE_UNIT_PIXELS;
    now[SCALE_UNIT_PERCENT] = value * 100 / Divisor(start[used]);
}

// `axis` is the one that follows; the percentage comes from the other axis, which must be up to
// date.
void ScaleSizes::FollowAspect(int axis, int unit)
{
    const double percent = m_new[1 - axis][SCALE_UNIT_PERCENT];
    if (unit == SCALE_UNIT_PIXELS) {
        m_new[axis][SCALE_UNIT_PERCENT] = percent;
        // Pixels become whole: a start of 75 at 50 percent is 37.5 and turns into 38. The
        // percentage stays 50 rather than being worked out again from 38.
        m_new[axis][SCALE_UNIT_PIXELS] =
            std::trunc(m_start[axis][SCALE_UNIT_PIXELS] * percent / 100 + 0.5);
        FromPixels(axis);
    } else if (unit == SCALE_UNIT_PERCENT) {
        SetTyped(axis, SCALE_UNIT_PERCENT, percent);
    } else {
        const double value = percent * m_start[axis][unit] / 100;
        SetTyped(axis, unit, value);
        // SetTyped has just derived a percentage from the size, which is 0 for a start of 0, so
        // the followed one is put back.
        m_new[axis][SCALE_UNIT_PERCENT] = percent;
    }
}

void ScaleSizes::ResetPercent()
{
    m_new[0][SCALE_UNIT_PERCENT] = m_new[1][SCALE_UNIT_PERCENT] = 100;
}

// Inches, centimetres and percentages keep their earlier values.
void ScaleSizes::SetNewPixels(double width, double height)
{
    m_new[0][SCALE_UNIT_PIXELS] = width;
    m_new[1][SCALE_UNIT_PIXELS] = height;
}

std::string ScaleSizes::FieldText(int axis, int unit) const
{
    // The cast drops the fraction, so 37.9 shows as 37; other units show three decimals, such as
    // 7.620.
    if (unit == SCALE_UNIT_PIXELS)
        return std::to_string(static_cast<int>(m_new[axis][SCALE_UNIT_PIXELS]));
    return Format("%.3f", m_new[axis][unit]);
}

std::string ScaleSizes::StartLabel(int axis) const
{
    return std::to_string(static_cast<int>(m_start[axis][SCALE_UNIT_PIXELS]));
}
