/*
 * Turns the text of the number box into a value kept within a range, and converts between that
 * value and a thumb position on the drop-down's track. Text is parsed as a long and cut to int,
 * and then either rejected or clamped against the range. The popup has its own copy of value and
 * range: arrow keys change the value and derive the thumb from it, while dragging sets the thumb
 * and derives the value.
 */
#include "controls/SliderButtonModel.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace {

bool IsBlank(char c)
{
    // The cast matters because isspace is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The number at the start of text (after blanks); `end` gets where it stopped, or text
// itself when there is no number.
long ParseLeadingLong(const std::string& text, const char** end)
{
    char* stop = nullptr;
    const long value = std::strtol(text.c_str(), &stop, 10);
    *end = stop;
    return value;
}

} // namespace

void SliderButtonModel::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

bool SliderButtonModel::SetPos(int value)
{
    if (value < m_minimum || value > m_maximum)
        return false;
    m_value = value;
    return true;
}

SliderTextCheck SliderButtonModel::ValidateText(const std::string& text) const
{
    if (text == "+" || text == "-")
        return SLIDER_TEXT_LONE_SIGN;
    const char* end = nullptr;
    const long value = ParseLeadingLong(text, &end);
    if (end == text.c_str())
        return SLIDER_TEXT_NOT_A_NUMBER;
    // Trailing blanks are accepted, other characters are not: "12 " passes and "12a" is not a
    // number.
    for (; *end; ++end)
        if (!IsBlank(*end))
            return SLIDER_TEXT_NOT_A_NUMBER;
    if (value > m_maximum || value < m_minimum)
        return SLIDER_TEXT_OUT_OF_RANGE;
    return SLIDER_TEXT_OK;
}

bool SliderButtonModel::TakeText(const std::string& text)
{
    // Text without a number reads as 0, so clearing the box sets the value to 0 if the range
    // includes it.
    return SetPos(IntegerReading(text.substr(0, 511)));
}

int SliderButtonModel::DropDownValue(const std::string& text) const
{
    return Clamp(IntegerReading(text));
}

int SliderButtonModel::Clamp(int value) const
{
    if (value < m_minimum)
        return m_minimum;
    if (value > m_maximum)
        return m_maximum;
    return value;
}

int SliderButtonModel::IntegerReading(const std::string& text)
{
    const char* end = nullptr;
    const long value = ParseLeadingLong(text, &end);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

SliderPopupModel::SliderPopupModel(int value, int minimum, int maximum)
    : m_value(value), m_minimum(minimum), m_maximum(maximum)
{
    if (m_value < m_minimum)
        m_value = m_minimum;
    if (m_value > m_maximum)
        m_value = m_maximum;
    m_thumb = ThumbOf(m_value, m_minimum, m_maximum);
}

bool SliderPopupModel::SetValue(int value)
{
    if (value < m_minimum || value > m_maximum)
        return false;
    m_value = value;
    m_thumb = ThumbOf(value, m_minimum, m_maximum);
    return true;
}

void SliderPopupModel::DragTo(int clientX)
{
    int thumb = clientX - kTrackLeft;
    if (thumb < 0)
        thumb = 0;
    if (thumb > kTrackLength)
        thumb = kTrackLength;
    // The thumb stays where the mouse put it, even between two values. With a range of 0..10, x =
    // 69 gives thumb 57 and value 5, while ThumbOf(5) would be 50.
    m_thumb = thumb;
    const double span = std::abs(static_cast<double>(m_maximum) - m_minimum);
    m_value = static_cast<int>(m_minimum + thumb * span / kTrackLength);
}

void SliderPopupModel::StepUp()
{
    // A step that would pass the maximum lands on it instead.
    if (m_value < m_maximum)
        m_value = m_maximum - m_value < m_step ? m_maximum : m_value + m_step;
    m_thumb = ThumbOf(m_value, m_minimum, m_maximum);
}

void SliderPopupModel::StepDown()
{
    if (m_value > m_minimum)
        m_value = m_value - m_minimum < m_step ? m_minimum : m_value - m_step;
    m_thumb = ThumbOf(m_value, m_minimum, m_maximum);
}

int SliderPopupModel::ThumbOf(int value, int minimum, int maximum)
{
    // The 64-bit type keeps the subtraction and the multiplication by 100 from overflowing int.
    // Value 50 in 0..200 gives 50 * 100 / 200 = 25.
    const long long span = std::llabs(static_cast<long long>(maximum) - minimum);
    if (span == 0)
        return 0;
    return static_cast<int>((static_cast<long long>(value) - minimum) * kTrackLength / span);
}
