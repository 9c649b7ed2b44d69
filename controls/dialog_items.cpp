/*
 * Keeps a control's number as a dynamic Qt property on the widget itself, so looking one up reads
 * that property from one descendant after another until a match.
 */
#include "controls/dialog_items.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char kControlIdProperty[] = "velmoraControlId";
}

void SetDlgCtrlID(QWidget* widget, int id)
{
    widget->setProperty(kControlIdProperty, id);
}

int GetDlgCtrlID(const QWidget* widget)
{
    const QVariant id = widget->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : -1;
}

QWidget* GetDlgItem(const QWidget* dialog, int id)
{
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (GetDlgCtrlID(child) == id)
            return child;
    return nullptr;
}
