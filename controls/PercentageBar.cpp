/*
 * Turns a list of values into shares of a bar and lets a split between two neighbours be dragged.
 * Adding, replacing or removing a segment recomputes the fractions from the values. A drag runs
 * from Press, which saves the two neighbours, through Drag, which works out both from that saved
 * state, to Release. Hit tests use SplitPosition, while painting takes its edges from PaintSpans.
 */
#include "controls/PercentageBar.h"

#include <cstdio>
#include <new>

PercentageData PercentageBar::MakeSegment(UINT value, const std::string& label, COLORREF colour)
{
    // Weighted brightness, with green counting most: pure red gives 76.5 and gets a white label,
    // pure green gives 153 and gets a black one.
    const double luminance =
        0.3 * GetRValue(colour) + 0.6 * GetGValue(colour) + 0.11 * GetBValue(colour);
    return {colour, luminance < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0), value, 0.0, label};
}

void PercentageBar::RecomputeFractions()
{
    // Summed as a double, so large values cannot wrap around as a UINT total could.
    double sum = 0;
    for (const PercentageData& s : m_segments)
        sum += s.value;
    // All values 0 have no shares: every segment gets none rather than a division by zero.
    for (PercentageData& s : m_segments)
        s.fraction = sum > 0 ? s.value / sum : 0.0;
}

int PercentageBar::AddSegment(UINT value, const std::string& label, COLORREF colour)
{
    return InsertSegment(value, label, GetSegmentCount(), colour) ? GetSegmentCount() - 1 : -1;
}

BOOL PercentageBar::InsertSegment(UINT value, const std::string& label, int index, COLORREF colour)
{
    if (index < 0 || index > GetSegmentCount())
        return FALSE;
    try {
        m_segments.insert(m_segments.begin() + index, MakeSegment(value, label, colour));
    } catch (const std::bad_alloc&) {
        return FALSE; // the bar keeps its segments
    }
    RecomputeFractions();
    return TRUE;
}

BOOL PercentageBar::SetSegment(UINT value, const std::string& label, int index, COLORREF colour)
{
    if (index < 0 || index >= GetSegmentCount())
        return FALSE;
    try {
        // The new segment is complete before it is moved in, so running out of memory leaves the
        // old one in place.
        m_segments[index] = MakeSegment(value, label, colour);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    RecomputeFractions();
    return TRUE;
}

BOOL PercentageBar::RemoveSegment(int index)
{
    if (index < 0 || index >= GetSegmentCount())
        return FALSE;
    m_segments.erase(m_segments.begin() + index);
    RecomputeFractions();
    return TRUE;
}

UINT PercentageBar::GetSegmentValue(int index) const
{
    return index >= 0 && index < GetSegmentCount() ? m_segments[index].value : 0;
}

double PercentageBar::GetSegmentFraction(int index) const
{
    return index >= 0 && index < GetSegmentCount() ? m_segments[index].fraction : -1.0;
}

std::string PercentageBar::LabelText(int index) const
{
    // The index is not checked here; the caller must pass one below the segment count.
    const PercentageData& s = m_segments[index];
    if (s.label.empty())
        return {};
    char text[128];
    // The label itself is the format: "%.1f" with value 25 and scale 0.5 gives 12.5. Text beyond
    // 127 characters is cut.
    std::snprintf(text, sizeof text, s.label.c_str(), s.value * m_valueScale);
    return text;
}

int PercentageBar::SplitPosition(int j, int length) const
{
    int edge = 0;
    // The fraction of a pixel is dropped at each segment: three equal ones on 100 pixels end at
    // 33, 66 and 99.
    for (int k = 0; k <= j && k < GetSegmentCount(); ++k)
        edge = static_cast<int>(edge + length * m_segments[k].fraction);
    return edge;
}

int PercentageBar::SplitAt(int p, int length) const
{
    // The last segment's end is the end of the bar, not a split, so the loop stops one short.
    for (int j = 0; j + 1 < GetSegmentCount(); ++j) {
        const int e = SplitPosition(j, length);
        if (p >= e - 3 && p <= e + 3)
            return j;
    }
    return -1;
}

BOOL PercentageBar::Press(int p, int length)
{
    if ((m_style & PERCENTAGE_READ_ONLY) || m_dragging)
        return FALSE;
    for (int j = 0; j + 1 < GetSegmentCount(); ++j) {
        const int e = SplitPosition(j, length);
        if (p < e - 3 || p > e + 3)
            continue;
        // The loop may go on after this, and a later split in reach then overwrites the choice and
        // the saved pair. With values 50, 0, 50 on 100 pixels both splits lie at 50: a press at 52
        // ends with split 1, one at 50 stays with split 0.
        m_dragging = TRUE;
        m_dragSplit = j;
        for (int k = 0; k < 2; ++k) {
            m_savedValue[k] = m_segments[j + k].value;
            m_savedFraction[k] = m_segments[j + k].fraction;
        }
        // Of splits collapsed into one place by empty segments, the pointer's side wins.
        if (m_segments[j + 1].value != 0 || p <= e)
            break;
    }
    return m_dragging;
}

int PercentageBar::Drag(int p, int length)
{
    if (!m_dragging || (m_style & PERCENTAGE_READ_ONLY) || length <= 0)
        return -1;
    const int i = m_dragSplit;
    if (i == 0 && p < 0)
        p = 0;
    if (i == GetSegmentCount() - 2 && p > length)
        p = length;
    double before = 0;
    for (int k = 0; k < i; ++k)
        before += m_segments[k].fraction;
    // The move is measured from the pair as saved at the press, so truncation does not build up
    // over many moves. With values 50 and 50 on 200 pixels, p = 150 gives d = 0.75 - 0 - 0.5 =
    // 0.25.
    const double d = static_cast<double>(p) / length - before - m_savedFraction[0];
    PercentageData& left = m_segments[i];
    PercentageData& right = m_segments[i + 1];
    // Past the far end of a neighbour, one segment takes the whole of both, so the drag does not
    // reach into a third.
    if (d > m_savedFraction[1]) {
        left.fraction = m_savedFraction[0] + m_savedFraction[1];
        left.value = m_savedValue[0] + m_savedValue[1];
        right.fraction = 0;
        right.value = 0;
    } else if (d < -m_savedFraction[0]) {
        left.fraction = 0;
        left.value = 0;
        right.fraction = m_savedFraction[0] + m_savedFraction[1];
        right.value = m_savedValue[0] + m_savedValue[1];
    } else {
        left.fraction = m_savedFraction[0] + d;
        if (m_savedFraction[0] != 0) {
            // Signed arithmetic, because d is negative when the split moves back. In the example
            // above, 50 + 50 * 0.25 / 0.5 gives 75.
            left.value = static_cast<UINT>(static_cast<long long>(m_savedValue[0]) +
                                           static_cast<long long>(m_savedValue[0] * d /
                                                                  m_savedFraction[0]));
        } else {
            // An empty left segment has no ratio of value to fraction to scale by, so the total of
            // all values serves. Dragging leaves that total unchanged.
            double sum = 0;
            for (const PercentageData& s : m_segments)
                sum += s.value;
            left.value = static_cast<UINT>(d * sum);
        }
        right.fraction = m_savedFraction[1] - d;
        // Taken as the remainder, so the truncation of the left value cannot change the pair's
        // sum. The fractions follow the pointer exactly and may differ slightly from value / sum
        // until the next recomputation.
        right.value = m_savedValue[0] + m_savedValue[1] - left.value;
    }
    return i;
}

int PercentageBar::Release()
{
    if (!m_dragging || (m_style & PERCENTAGE_READ_ONLY))
        return -1;
    m_dragging = FALSE;
    return m_dragSplit;
}

std::vector<std::pair<int, int>> PercentageBar::PaintSpans(int length) const
{
    std::vector<std::pair<int, int>> spans;
    int start = 0;
    double running = 0;
    for (int k = 0; k < GetSegmentCount(); ++k) {
        // The last segment runs to the end whatever the fractions add up to, so it fills the bar
        // when every value is 0.
        int end = length;
        if (k + 1 < GetSegmentCount()) {
            running += m_segments[k].fraction;
            // Rounding the running total keeps errors from adding up: three equal segments on 100
            // pixels span 0 to 33, 33 to 67 and 67 to 100.
            const double exact = length * running;
            end = static_cast<int>(exact);
            if (exact - end > 0.5)
                ++end;
        }
        spans.emplace_back(start, end);
        start = end;
    }
    return spans;
}
