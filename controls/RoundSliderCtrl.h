#pragma once
// The round slider: a dial whose knob runs on a circle to pick an angle, clipped to a round
// window. It keeps a trackbar's range and position, draws itself, takes the position from the
// mouse's angle, wraps round at the ends, and reports each change to its owner with a
// trackbar code (res/trackbar_codes.h) after the event that caused it has been handled.

#include <QWidget>

#include "controls/RoundSliderModel.h"

class CRoundSliderCtrl : public QWidget {
    Q_OBJECT
public:
    // Range 0..359, line size 1, page size 10, as a trackbar the dial takes over.
    explicit CRoundSliderCtrl(QWidget* parent = nullptr);

    RoundSliderModel& Model() { return m_model; }
    const RoundSliderModel& Model() const { return m_model; }
    void SetRange(int minimum, int maximum);
    // Moves the knob without telling the owner.
    void SetPos(int pos);
    int GetPos() const { return m_model.GetPos(); }
    void SetZeroAngle(int degrees);
    void SetInverted(bool inverted);
    // Recomputes the dial from the window's size and clips the window to its circle.
    void RecalcLayout();

    QSize sizeHint() const override;

signals:
    // Queued: it arrives once the event that moved the knob is over.
    void scrolled(int code, int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Post(const std::vector<int>& codes);
    void RedrawNow();

    RoundSliderModel m_model;
};
