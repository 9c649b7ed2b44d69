#pragma once
// The arithmetic of the real-valued spin button (CNumSpinCtrl): the integer range that
// stands for the real one, the text a value is shown as, and a step by the arrows.

#include <string>

class NumSpinModel {
public:
    static constexpr int kMaxIntegerRange = 32767;

    NumSpinModel();

    // Stores the three numbers; unless the step is 0 the integer range becomes the number
    // of steps, truncated and capped at 32767. True when the integer range was set.
    bool SetRangeAndDelta(double minimum, double maximum, double step);
    void GetRangeAndDelta(double& minimum, double& maximum, double& step) const;
    int IntegerRange() const { return m_integerRange; }

    // -1 shows values with "%g"; otherwise with that many decimals, trailing zeros trimmed.
    void SetDecimalPlaces(int places) { m_decimalPlaces = places; }
    int GetDecimalPlaces() const { return m_decimalPlaces; }
    // On (the default), trailing zeros and a bare decimal point are dropped from the text.
    void SetTrimTrailingZeros(bool trim) { m_trimTrailingZeros = trim; }

    // The text that shows `value`.
    std::string FormatValue(double value) const;
    // The integer position of `value`: 0 below the range, the integer range above it,
    // proportional (rounded) between. -1 when the range is empty (nothing to set).
    int IntegerPosition(double value) const;
    // The value after `delta` arrow steps from `current`: beyond a limit by more than a
    // tiny tolerance it becomes that limit, or the other one when the spin wraps.
    double Step(double current, int delta, bool wrap) const;
    // A buddy's text as a number; 0.0 when it is none.
    static double ReadValue(const std::string& text);

private:
    std::string Trim(std::string text) const;

    double m_minimum = 0.0;
    double m_maximum = 100.0;
    double m_step = 1.0;
    int m_integerRange = 100;
    int m_decimalPlaces = -1;
    bool m_trimTrailingZeros = true;
    char m_decimalPoint;
};
