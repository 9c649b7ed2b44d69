#include "dialogs/eyedropper_icons.h"

#include <QPainter>
#include <QPixmap>

QIcon EyedropperIcon(int mode)
{
    static const QColor tips[] = {Qt::black, QColor(128, 128, 128), Qt::white};
    QPixmap picture(13, 13);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The barrel from the upper right down to the tip at the lower left.
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(QPointF(11, 2), QPointF(4, 9));
    painter.setBrush(tips[mode < 0 || mode > 2 ? 0 : mode]);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawEllipse(QPointF(3.5, 9.5), 2.5, 2.5);
    painter.drawRect(QRectF(9, 1, 3, 3));
    return QIcon(picture);
}
