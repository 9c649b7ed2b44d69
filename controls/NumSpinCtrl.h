#pragma once
// A spin button for real numbers. The value is the text of its buddy edit; the arrows step
// it by a real step within a real range, and the button's own integer position follows
// the value proportionally over 0..integer range.

#include <QWidget>

#include "controls/NumSpinModel.h"

class QLineEdit;
class QToolButton;

class CNumSpinCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CNumSpinCtrl(QWidget* parent = nullptr);

    // The edit that holds the value; null for none.
    void SetBuddy(QLineEdit* buddy);
    QLineEdit* GetBuddy() const { return m_buddy; }
    // With wrapping an arrow past one limit gives the other limit.
    void SetWrap(bool wrap) { m_wrap = wrap; }
    // With arrow keys on, Up and Down in the buddy act as the arrows.
    void SetArrowKeys(bool on) { m_arrowKeys = on; }

    void SetRangeAndDelta(double minimum, double maximum, double step);
    void GetRangeAndDelta(double& minimum, double& maximum, double& step) const;
    void SetDecimalPlaces(int places) { m_model.SetDecimalPlaces(places); }
    int GetDecimalPlaces() const { return m_model.GetDecimalPlaces(); }
    void SetTrimTrailingZeros(bool trim) { m_model.SetTrimTrailingZeros(trim); }

    // Shows `value` in the buddy and moves the integer position to it.
    void SetPos(double value);
    // The buddy's text as a number; 0.0 without a buddy or for a text that is none.
    double GetPos() const;

    // The integer position and its range 0..IntegerRange().
    int IntegerPos() const { return m_position; }
    int IntegerRange() const { return m_model.IntegerRange(); }

    // An arrow: steps the value by delta steps and moves the integer position by delta.
    void OnDeltaPos(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // After an arrow, with the integer position before the move and the arrow's delta.
    void deltaPos(int position, int delta);

private:
    void SetIntegerPos(double value);

    NumSpinModel m_model;
    QLineEdit* m_buddy = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    bool m_wrap = false;
    bool m_arrowKeys = false;
    int m_position = 0;
};

// Arrows for a whole number in `buddy`, stepping by 1 within min..max; a typed number is
// taken as it is.
CNumSpinCtrl* NewWholeNumberSpin(QLineEdit* buddy, int min, int max, QWidget* parent);
