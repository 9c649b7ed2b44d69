/*
 * A line edit for a number with a button drawn inside it that opens a popup slider. Every text
 * change goes through OnTextUpdated into the model, which holds the value and its range. The popup
 * has a model of its own, created from the value and range at opening; each step goes back through
 * OnPopupChanging, and closing goes through OnPopupClosed. Both pass the value on to listeners as
 * a sliderMessage. The popup deletes itself when closed.
 */
#include "controls/SliderButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include "controls/dialog_items.h"
#include "platform/warning_beep.h"
#include "platform/window_messages.h"

wcSliderButton::wcSliderButton(QWidget* parent, bool buttonOnLeft)
    : QLineEdit(parent), m_buttonOnLeft(buttonOnLeft)
{
    // Fires for typing and for setText alike, so a text written by SetPos also passes through
    // OnTextUpdated.
    connect(this, &QLineEdit::textChanged, this, &wcSliderButton::OnTextUpdated);
}

void wcSliderButton::SetRange(int minimum, int maximum)
{
    m_model.SetRange(minimum, maximum);
}

void wcSliderButton::SetPos(int value)
{
    // The text is rewritten only when the model's SetPos returns true.
    if (m_model.SetPos(value))
        setText(QString::number(value));
}

int wcSliderButton::ValidateText() const
{
    return m_model.ValidateText(text().toStdString());
}

QRect wcSliderButton::DropButtonRect() const
{
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const QRect client = rect().adjusted(frame, frame, -frame, -frame);
    const int width = SliderButtonModel::DropButtonWidth(client.height());
    if (m_buttonOnLeft)
        return QRect(client.left(), client.top(), width, client.height());
    // QRect::right() is the last pixel inside, hence the + 1: a client area from 2 to 97 and a
    // width of 16 put the button at 82 to 97.
    return QRect(client.right() + 1 - width, client.top(), width, client.height());
}

void wcSliderButton::LayOutDropButton()
{
    const int width = DropButtonRect().width();
    // The margin keeps the text from running under the button. The button's width follows from the
    // height, so this is repeated on each resize.
    setTextMargins(m_buttonOnLeft ? width : 0, 0, m_buttonOnLeft ? 0 : width, 0);
}

void wcSliderButton::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    LayOutDropButton();
}

void wcSliderButton::DrawDropButton(DropState state)
{
    // A disabled control overrides whatever state was asked for.
    m_dropState = isEnabled() ? state : DROP_INACTIVE;
    update(DropButtonRect());
}

void wcSliderButton::paintEvent(QPaintEvent* event)
{
    // The edit paints first, as the button lies on top of it.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = DropButtonRect();
    button.state = QStyle::State_Raised;
    if (m_dropState == DROP_PUSHED)
        button.state = QStyle::State_Sunken;
    if (m_dropState != DROP_INACTIVE && isEnabled())
        button.state |= QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, this);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &button, &painter, this);
}

void wcSliderButton::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // Without this the button would keep DROP_INACTIVE after the control is enabled again.
    if (event->type() == QEvent::EnabledChange)
        DrawDropButton(isEnabled() ? DROP_NORMAL : DROP_INACTIVE);
}

void wcSliderButton::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Selected so that the next digit typed replaces the old number.
    selectAll();
}

void wcSliderButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Period && (event->modifiers() & Qt::ControlModifier))
        DropDown(QCursor::pos().x());
    const QString typed = event->text();
    // A space is swallowed before the edit sees it.
    if (typed == " ")
        return;
    // Backspace counts as a character, since deleting a digit can also make the text invalid.
    // Control combinations do not.
    const bool isCharacter = !typed.isEmpty() && !(event->modifiers() & Qt::ControlModifier) &&
                             (typed.at(0).isPrint() || typed.at(0) == u'\b');
    if (!isCharacter) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // A character: a text that is out of range or no number gives way to the kept value,
    // and keys typed ahead of it are dropped.
    const int kept = m_model.Value();
    QLineEdit::keyPressEvent(event);
    const int check = ValidateText();
    if (check == SLIDER_TEXT_OUT_OF_RANGE || check == SLIDER_TEXT_NOT_A_NUMBER) {
        SetPos(kept);
        selectAll();
        QCoreApplication::removePostedEvents(this, QEvent::KeyPress);
    }
}

void wcSliderButton::OnTextUpdated(const QString& text)
{
    // The beep tells the user that the model did not accept the text.
    if (!m_model.TakeText(text.toStdString()))
        WarningBeep();
}

void wcSliderButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !DropButtonRect().contains(event->pos())) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    // Remembered so that moves and the release are treated as belonging to the button until the
    // press ends.
    m_pressed = true;
    setFocus(Qt::MouseFocusReason);
    DrawDropButton(DROP_PUSHED);
    DropDown(event->globalPosition().toPoint().x());
}

void wcSliderButton::mouseMoveEvent(QMouseEvent* event)
{
    QLineEdit::mouseMoveEvent(event);
    if (!m_pressed)
        return;
    // As with an ordinary button, it rises while the pointer is dragged off it and sinks when the
    // pointer returns.
    const DropState wanted = DropButtonRect().contains(event->pos()) ? DROP_PUSHED : DROP_NORMAL;
    if (m_dropState != wanted)
        DrawDropButton(wanted);
}

void wcSliderButton::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_dropState != DROP_NORMAL)
        DrawDropButton(DROP_NORMAL);
}

void wcSliderButton::DropDown(int screenX)
{
    const int value = m_model.DropDownValue(text().toStdString());
    // If the text does not read as the value the slider will start from, the field is brought into
    // line first.
    if (value != SliderButtonModel::IntegerReading(text().toStdString()))
        SetPos(value);
    const QRect button = DropButtonRect();
    const int top = mapToGlobal(QPoint(button.left(), button.bottom() + 1)).y();
    // Needed here as well as in mousePressEvent, because Ctrl+Period opens the slider without a
    // press.
    DrawDropButton(DROP_PUSHED);
    // Not kept in a member: the popup shows itself in its constructor and is deleted on closing.
    // This call returns while it is still open.
    new wcSliderPopup(screenX, top, value, m_model.Minimum(), m_model.Maximum(), this);
}

void wcSliderButton::OnPopupChanging(int value)
{
    // Sent before the field takes the value, so a directly connected slot should use the argument
    // and not read the field.
    emit sliderMessage(WM_SLIDERBUTTON_CHANGING, value, GetDlgCtrlID(this));
    SetPos(value);
}

void wcSliderButton::OnPopupClosed(int value)
{
    // The release that closed the slider went to it, so the press ends here.
    m_pressed = false;
    DrawDropButton(DROP_NORMAL);
    emit sliderMessage(WM_SLIDERBUTTON_CLOSED, value, GetDlgCtrlID(this));
}

wcSliderPopup::wcSliderPopup(int screenX, int top, int value, int minimum, int maximum,
                             wcSliderButton* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), m_model(value, minimum, maximum),
      m_owner(owner)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Promises Qt that paintEvent covers the whole widget, which its fillRect does; without that
    // fill, old pixels would remain.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(SliderPopupModel::kWidth, SliderPopupModel::kHeight);
    move(m_model.LeftEdge(screenX), top);
    show();
    // Arrow keys must reach the slider and not the edit behind it.
    setFocus(Qt::PopupFocusReason);
}

void wcSliderPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const QPen black(QColor(0, 0, 0), 1);
    const QPen grey(QColor(0x66, 0x66, 0x66), 1);
    const int left = SliderPopupModel::kTrackLeft;
    const int right = left + SliderPopupModel::kTrackLength;
    painter.setPen(black);
    // drawLine includes its end point, so right - 1 makes the track exactly kTrackLength pixels
    // long.
    painter.drawLine(left, 7, right - 1, 7);
    painter.setPen(grey);
    painter.drawLine(left, 6, right - 1, 6);

    // An upward triangle with its tip at x = thumb + 12, over a grey shadow.
    const int x0 = m_model.Thumb() + 7;
    // The outline moved one pixel right and down, with its left side left out. It uses the grey
    // pen still set from the track and comes first, so the black outline covers it.
    const QPoint shadow[] = {{x0 + 1, 15}, {x0 + 11, 15}, {x0 + 6, 9}};
    painter.drawPolyline(shadow, 3);
    const QPoint outline[] = {{x0, 14}, {x0 + 10, 14}, {x0 + 5, 8}, {x0, 14}};
    painter.setPen(black);
    painter.drawPolyline(outline, 4);
    // Drawn last so that the raised frame stays on top.
    qDrawWinPanel(&painter, rect(), palette(), false);
}

void wcSliderPopup::Changed()
{
    update();
    if (m_owner)
        m_owner->OnPopupChanging(m_model.Value());
}

void wcSliderPopup::mouseMoveEvent(QMouseEvent* event)
{
    // Hovering does not move the thumb. The press that opened the slider still counts as held, so
    // one gesture can open it, drag and release.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    m_model.DragTo(event->position().toPoint().x());
    Changed();
}

void wcSliderPopup::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        close();
}

void wcSliderPopup::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        m_model.StepUp();
        Changed();
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        m_model.StepDown();
        Changed();
        break;
    // Escape does not restore the earlier value: each step has already been reported, and closing
    // reports the current one.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool wcSliderPopup::event(QEvent* event)
{
    // Closing only schedules the deletion, so the object is still alive for the base class call
    // below.
    if (event->type() == QEvent::ApplicationDeactivate)
        close();
    return QWidget::event(event);
}

void wcSliderPopup::closeEvent(QCloseEvent* event)
{
    // Every way of closing (release, keys, a click elsewhere) reports once.
    if (!m_closed && m_owner) {
        // Set before the owner is told, so that a slot which closes the popup again does not cause
        // a second report.
        m_closed = true;
        m_owner->OnPopupClosed(m_model.Value());
    }
    QWidget::closeEvent(event);
}
