/*
 * Installs an event filter that drops key presses carrying a printable character other than 0-9.
 */
#include "controls/DigitsOnlyEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Swallows key presses that would type anything but digits; editing keys pass.
class DigitsOnlyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Keys without text and control characters such as Backspace are not printable and pass.
        for (const QChar c : text)
            if (c.isPrint() && !(c >= u'0' && c <= u'9'))
                return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void AcceptDigitsOnly(QLineEdit* edit)
{
    // The edit is the filter's parent and so deletes it.
    edit->installEventFilter(new DigitsOnlyFilter(edit));
}
