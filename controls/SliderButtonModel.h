#pragma once
// The arithmetic of the slider button (wcSliderButton) and its drop-down slider
// (wcSliderPopup), apart from the widgets.

#include <string>

// How the text of a slider button reads.
enum SliderTextCheck : int {
    SLIDER_TEXT_OK = 0,
    SLIDER_TEXT_OUT_OF_RANGE = 1,
    SLIDER_TEXT_NOT_A_NUMBER = 2,
    SLIDER_TEXT_LONE_SIGN = 3,
};

// The number in the edit and its range.
class SliderButtonModel {
public:
    int Value() const { return m_value; }
    int Minimum() const { return m_minimum; }
    int Maximum() const { return m_maximum; }

    // Stores the range as given; nothing is checked.
    void SetRange(int minimum, int maximum);
    // Takes `value` when it lies in the range; false, and nothing changes, otherwise.
    bool SetPos(int value);

    // A lone "+" or "-"; else not a number unless the text is one integer with nothing but
    // blanks around it; else out of range; else OK.
    SliderTextCheck ValidateText(const std::string& text) const;
    // The edit changed to `text`: its integer reading becomes the value when it lies in the
    // range. False when it does not (the caller beeps).
    bool TakeText(const std::string& text);
    // The value of `text` clamped to the range, as the drop-down starts from it.
    int DropDownValue(const std::string& text) const;
    // Clamps `value` to the range (towards the minimum first for an inverted range).
    int Clamp(int value) const;

    // The leading integer of `text` after any blanks, 0 when there is none; out-of-int
    // numbers saturate.
    static int IntegerReading(const std::string& text);
    // Width of the drop button strip taken off the client area of this height.
    static int DropButtonWidth(int clientHeight) { return clientHeight * 8 / 10; }

private:
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 100;
};

// The drop-down slider: a 100-pixel track from x = 12, one pixel per percent of the range.
class SliderPopupModel {
public:
    static constexpr int kWidth = 124;
    static constexpr int kHeight = 20;
    static constexpr int kTrackLeft = 12;
    static constexpr int kTrackLength = 100;

    // Starts at `value` clamped to the range.
    SliderPopupModel(int value, int minimum, int maximum);

    int Value() const { return m_value; }
    int Thumb() const { return m_thumb; }

    // Left edge of a popup opened with the pointer at `screenX`: the thumb's tip lies one
    // pixel left of the pointer.
    int LeftEdge(int screenX) const { return screenX - (m_thumb + 13); }
    // Takes a value within the range and moves the thumb to it; false for one outside.
    bool SetValue(int value);
    // The mouse dragged to client x: thumb x - 12 within 0..100, value from the thumb.
    void DragTo(int clientX);
    // Arrow keys: one step up or down, stopping at the limits.
    void StepUp();
    void StepDown();

    // The thumb of `value` in percent of the range; 0 for an empty range.
    static int ThumbOf(int value, int minimum, int maximum);

private:
    int m_value;
    int m_thumb = 0;
    int m_minimum;
    int m_maximum;
    int m_step = 1;
};
