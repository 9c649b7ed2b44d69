/*
 * Converts between a spin button's real value, its text and its integer position. SetRangeAndDelta
 * replaces the default 0 to 100 by 1; IntegerPosition then scales by the integer range derived
 * there, and Step moves by the stored step. FormatValue picks a printf format from the number of
 * decimals and the size of the value, and Trim cuts the zeros.
 */
#include "controls/NumSpinModel.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string Printf(const char* format, double value)
{
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Drops trailing zeros, then trailing decimal points.
void TrimZeros(std::string& text, char point)
{
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    while (!text.empty() && text.back() == point)
        text.pop_back();
}

} // namespace

NumSpinModel::NumSpinModel() : m_decimalPoint(std::localeconv()->decimal_point[0]) {}

bool NumSpinModel::SetRangeAndDelta(double minimum, double maximum, double step)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_step = step;
    if (step == 0.0)
        return false;
    // The absolute value admits a negative step or swapped limits: 0 to 1 by -0.25 gives 4. A
    // range of 0 to 100 by 0.001 would need 100000 steps and is capped.
    const double steps = std::fabs((maximum - minimum) / step);
    // Written so that a range of no number caps too, never converts.
    m_integerRange = steps <= kMaxIntegerRange ? static_cast<int>(steps) : kMaxIntegerRange;
    return true;
}

void NumSpinModel::GetRangeAndDelta(double& minimum, double& maximum, double& step) const
{
    minimum = m_minimum;
    maximum = m_maximum;
    step = m_step;
}

std::string NumSpinModel::FormatValue(double value) const
{
    if (m_decimalPlaces < 0)
        return Printf("%g", value);
    // "%g" itself decides whether the value is large or tiny enough for an exponent: 1234567 with
    // 2 decimals becomes 1.23e+06.
    const bool exponent = Printf("%g", value).find('e') != std::string::npos;
    const std::string format = "%." + std::to_string(m_decimalPlaces) + (exponent ? "e" : "f");
    std::string text = Printf(format.c_str(), value);
    return m_trimTrailingZeros ? Trim(text) : text;
}

std::string NumSpinModel::Trim(std::string text) const
{
    // Without a decimal point the zeros belong to the number: 100 would shrink to 1.
    if (text.find(m_decimalPoint) == std::string::npos)
        return text;
    const std::size_t e = text.find('e');
    if (e == std::string::npos) {
        TrimZeros(text, m_decimalPoint);
        return text;
    }
    // The exponent is set aside so that its own zeros survive: 1.50e+10 becomes 1.5e+10.
    std::string mantissa = text.substr(0, e);
    TrimZeros(mantissa, m_decimalPoint);
    return mantissa + text.substr(e);
}

int NumSpinModel::IntegerPosition(double value) const
{
    if (m_minimum == m_maximum)
        return -1;
    if (!(value >= m_minimum)) // a buddy text of "nan" counts as below
        return 0;
    if (value > m_maximum)
        return m_integerRange;
    // Adding 0.5 before the cut rounds to the nearest position: 0.6 in 0 to 1 with 4 steps gives
    // 2.9, so 2.
    return static_cast<int>(m_integerRange * (value - m_minimum) / (m_maximum - m_minimum) + 0.5);
}

double NumSpinModel::Step(double current, int delta, bool wrap) const
{
    double value = current + delta * m_step;
    if (delta < 0) {
        const double t = std::max(m_minimum, value);
        // Repeated inexact steps can miss a limit by a rounding error, so an overshoot within a
        // billionth of the value, or 1e-9 near 0, is returned as it is and does not wrap.
        const double tolerance = std::max(std::fabs(t * 1e-9), 1e-9);
        if (m_minimum - value > tolerance)
            value = wrap ? m_maximum : m_minimum;
    } else {
        const double t = std::max(m_maximum, value);
        const double tolerance = std::max(std::fabs(t * 1e-9), 1e-9);
        if (value - m_maximum > tolerance)
            value = wrap ? m_minimum : m_maximum;
    }
    return value;
}

double NumSpinModel::ReadValue(const std::string& text)
{
    return std::atof(text.c_str());
}
