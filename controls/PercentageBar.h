#pragma once
// The model of the percentage bar (CPercentageCtrl): coloured segments whose lengths follow
// their values, and the drag of a split between two neighbours, which moves value from one
// to the other and keeps their sum. Plain code; the control paints it and feeds it the mouse.

#include <string>
#include <vector>

#include "platform/win_types.h"

// One segment.
struct PercentageData {
    COLORREF colour;
    COLORREF label_colour; // white on dark segments, black on light ones
    UINT value;
    double fraction; // value / sum of all values; 0 while every value is 0
    std::string label; // printf format of one double (value x value scale); empty for none
};

// Style flags.
inline constexpr int PERCENTAGE_VERTICAL = 1;
inline constexpr int PERCENTAGE_ROTATED_LABELS = 2;
inline constexpr int PERCENTAGE_READ_ONLY = 4;
inline constexpr int PERCENTAGE_CLIP_LABELS = 8;
inline constexpr int PERCENTAGE_SHORTEN_LABELS = 16;

class PercentageBar {
public:
    // Appends; the new index, or -1 when the segment could not be made.
    int AddSegment(UINT value, const std::string& label, COLORREF colour);
    // At index 0..count (count appends); FALSE outside, or when memory runs out.
    BOOL InsertSegment(UINT value, const std::string& label, int index, COLORREF colour);
    // Replaces segment `index`; FALSE outside 0..count - 1.
    BOOL SetSegment(UINT value, const std::string& label, int index, COLORREF colour);
    BOOL RemoveSegment(int index);
    // 0 (value) and -1.0 (fraction) for an index out of range.
    UINT GetSegmentValue(int index) const;
    double GetSegmentFraction(int index) const;
    int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }
    const PercentageData& Segment(int index) const { return m_segments[index]; }

    void SetStyle(int style) { m_style = style; }
    int Style() const { return m_style; }
    void SetValueScale(double scale) { m_valueScale = scale; }
    double GetValueScale() const { return m_valueScale; }
    // The label's text for segment `index`: its format with value x value scale.
    std::string LabelText(int index) const;

    // Along the bar of `length` pixels: the end of segment j, truncated step by step.
    int SplitPosition(int j, int length) const;
    // The split (0..count - 2) within 3 pixels of p, the first in order; -1 for none.
    int SplitAt(int p, int length) const;
    // A press at p: over a split (not read-only) the drag of that split starts. TRUE then.
    BOOL Press(int p, int length);
    // A move to p while dragging: the split's two segments change. The split's index, or -1
    // when nothing is being dragged.
    int Drag(int p, int length);
    // The release: the dragged split's index, or -1 when nothing was being dragged.
    int Release();
    BOOL IsDragging() const { return m_dragging; }
    // The start and end of every segment's rectangle along the bar when painted.
    std::vector<std::pair<int, int>> PaintSpans(int length) const;

private:
    void RecomputeFractions();
    static PercentageData MakeSegment(UINT value, const std::string& label, COLORREF colour);

    std::vector<PercentageData> m_segments;
    int m_dragSplit = 0;
    UINT m_savedValue[2] = {};
    double m_savedFraction[2] = {};
    BOOL m_dragging = FALSE;
    double m_valueScale = 1.0;
    int m_style = PERCENTAGE_CLIP_LABELS;
};
