/*
 * Steps a number that lives as text in a separate edit. The buddy's text is read anew for each
 * step, and limits and formatting are left to NumSpinModel. The arrow buttons and, when switched
 * on, the buddy's Up and Down keys all end in OnDeltaPos. m_position is a separate integer: SetPos
 * and SetRangeAndDelta derive it from the value, an arrow moves it by its delta.
 */
#include "controls/NumSpinCtrl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

CNumSpinCtrl::CNumSpinCtrl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* arrow : {m_up, m_down}) {
        arrow->setAutoRepeat(true);
        // Clicking an arrow leaves the keyboard focus in the edit.
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        layout->addWidget(arrow);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { OnDeltaPos(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { OnDeltaPos(-1); });
    SetRangeAndDelta(0.0, 100.0, 1.0);
}

void CNumSpinCtrl::SetBuddy(QLineEdit* buddy)
{
    if (m_buddy)
        m_buddy->removeEventFilter(this);
    m_buddy = buddy;
    if (m_buddy)
        m_buddy->installEventFilter(this);
}

bool CNumSpinCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (m_arrowKeys && watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            OnDeltaPos(key == Qt::Key_Up ? 1 : -1);
            // Swallowed, so the edit does not handle the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CNumSpinCtrl::SetRangeAndDelta(double minimum, double maximum, double step)
{
    // The buddy's text stays as it is, even outside the new range; only the integer position is
    // worked out again.
    if (m_model.SetRangeAndDelta(minimum, maximum, step))
        SetIntegerPos(GetPos());
}

void CNumSpinCtrl::GetRangeAndDelta(double& minimum, double& maximum, double& step) const
{
    m_model.GetRangeAndDelta(minimum, maximum, step);
}

void CNumSpinCtrl::SetPos(double value)
{
    if (m_buddy)
        m_buddy->setText(QString::fromStdString(m_model.FormatValue(value)));
    SetIntegerPos(value);
}

double CNumSpinCtrl::GetPos() const
{
    return m_buddy ? NumSpinModel::ReadValue(m_buddy->text().toStdString()) : 0.0;
}

void CNumSpinCtrl::SetIntegerPos(double value)
{
    const int position = m_model.IntegerPosition(value);
    // A negative result leaves the position where it was.
    if (position >= 0)
        m_position = position;
}

void CNumSpinCtrl::OnDeltaPos(int delta)
{
    const double value = m_model.Step(GetPos(), delta, m_wrap);
    if (m_buddy)
        m_buddy->setText(QString::fromStdString(m_model.FormatValue(value)));
    // Sent with the new text already in the buddy but m_position not yet moved.
    emit deltaPos(m_position, delta);
    // The integer position moves by the arrow on its own, as a plain spin button's does.
    int position = m_position + delta;
    const int range = m_model.IntegerRange();
    // With a range of 100, an up arrow at 100 gives 101, which becomes 0 with wrapping and 100
    // without.
    if (position > range)
        position = m_wrap ? 0 : range;
    else if (position < 0)
        position = m_wrap ? range : 0;
    m_position = position;
}

CNumSpinCtrl* NewWholeNumberSpin(QLineEdit* buddy, int min, int max, QWidget* parent)
{
    auto* spin = new CNumSpinCtrl(parent);
    spin->SetDecimalPlaces(0);
    spin->SetRangeAndDelta(min, max, 1);
    // Attached last, so the range is set while GetPos() still gives 0.0, and the edit's text is
    // neither read nor changed.
    spin->SetBuddy(buddy);
    return spin;
}
