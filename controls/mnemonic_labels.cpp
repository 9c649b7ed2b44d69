/*
 * Pairs labels that carry an access-key mark with the control the key should reach. An event
 * filter on the application sees a window's Show event and goes through the labels below it. For a
 * marked label the control is sought in the layout that holds the label, and in the focus chain
 * only when no layout does. A label left without a control has its text rewritten.
 */
#include "controls/mnemonic_labels.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>

namespace {

// A single "&" before a character; "&&" is a literal ampersand.
bool HasMnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return true;
        // Skips the second half of a literal pair, so "&&Width" has no mark while "&&&Width" has
        // one.
        ++i;
    }
    return false;
}

QString WithoutMnemonic(QString text)
{
    // Pairs are parked as \x01 while the single marks go: "&Cut && Paste" becomes "Cut & Paste".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove('&');
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

bool TakesKeys(const QWidget* widget)
{
    // StrongFocus and WheelFocus contain the TabFocus bits and so pass too; ClickFocus alone does
    // not.
    return widget && !qobject_cast<const QLabel*>(widget) && (widget->focusPolicy() & Qt::TabFocus);
}

// The first control a layout item holds (the item may be a nested layout).
QWidget* ControlIn(QLayoutItem* item)
{
    if (!item)
        return nullptr;
    if (TakesKeys(item->widget()))
        return item->widget();
    if (QLayout* inner = item->layout())
        for (int i = 0; i < inner->count(); ++i)
            if (QWidget* control = ControlIn(inner->itemAt(i)))
                return control;
    return nullptr;
}

QWidget* BuddyInLayout(QLayout* layout, QLabel* label)
{
    const int index = layout->indexOf(label);
    if (index < 0)
        return nullptr;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        // Starts past the label's own span: a label in column 0 spanning two columns begins at
        // column 2. An empty cell yields a null item, which ControlIn accepts.
        for (int c = column + columnSpan; c < grid->columnCount(); ++c)
            if (QWidget* control = ControlIn(grid->itemAtPosition(row, c)))
                return control;
        return ControlIn(grid->itemAtPosition(row + rowSpan, column));
    }
    for (int i = index + 1; i < layout->count(); ++i)
        if (QWidget* control = ControlIn(layout->itemAt(i)))
            return control;
    return nullptr;
}

class BindOnShow : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            if (auto* widget = static_cast<QWidget*>(watched); widget->isWindow())
                BindMnemonicLabels(widget);
        return false;
    }
};

} // namespace

QWidget* MnemonicBuddyOf(QLabel* label)
{
    QWidget* parent = label->parentWidget();
    if (!parent)
        return nullptr;
    QList<QLayout*> layouts = parent->findChildren<QLayout*>();
    if (parent->layout())
        layouts.prepend(parent->layout());
    // indexOf finds only a layout's direct items, so nested layouts have to be asked one by one.
    for (QLayout* layout : layouts)
        if (layout->indexOf(label) >= 0)
            return BuddyInLayout(layout, label);
    // Placed without a layout: the controls follow their labels in the keyboard order.
    for (QWidget* next = label->nextInFocusChain(); next && next != label; next = next->nextInFocusChain())
        if (next->parentWidget() == parent && TakesKeys(next))
            return next;
    return nullptr;
}

void BindMnemonicLabels(QWidget* root)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        // Skipping labels that already have a buddy keeps earlier pairings when the window is
        // shown again.
        if (label->buddy() || label->textFormat() == Qt::RichText || !HasMnemonic(label->text()))
            continue;
        if (QWidget* buddy = MnemonicBuddyOf(label))
            label->setBuddy(buddy);
        else
            label->setText(WithoutMnemonic(label->text()));
    }
}

void BindMnemonicLabelsOnShow(QObject* application)
{
    static const QString kName = QStringLiteral("velmora-mnemonic-labels");
    // The object name marks the filter as installed, so a second call adds no other; the
    // application owns the filter as its parent.
    if (application->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new BindOnShow(application);
    filter->setObjectName(kName);
    application->installEventFilter(filter);
}
