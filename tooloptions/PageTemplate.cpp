#include "tooloptions/PageTemplate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

#include "controls/ColorSwatchButton.h"
#include "controls/FontComboBoxes.h"
#include "controls/NumSpinCtrl.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "controls/mnemonic_labels.h"

namespace {

QWidget* CreateControl(QWidget* page, const TemplateControl& control)
{
    const QString text = QString::fromUtf8(control.text ? control.text : "");
    switch (control.kind) {
    case ControlKind::Static:
        return new QLabel(text, page);
    case ControlKind::CheckBox:
        return new QCheckBox(text, page);
    case ControlKind::RadioButton:
        return new QRadioButton(text, page);
    case ControlKind::Edit:
        return new wcSliderButton(page);
    case ControlKind::PushButton:
        return new QPushButton(text, page);
    case ControlKind::IconButton: {
        auto* button = new QPushButton(page);
        button->setIconSize(QSize(16, 16));
        return button;
    }
    case ControlKind::ToolButton: {
        auto* button = new QToolButton(page);
        button->setIconSize(QSize(12, 12));
        button->setCheckable(true);
        return button;
    }
    case ControlKind::ComboBox:
        return new QComboBox(page);
    case ControlKind::TextEdit:
        return new QLineEdit(page);
    case ControlKind::SpinButton: {
        auto* spin = new CNumSpinCtrl(page);
        spin->SetDecimalPlaces(0);
        spin->SetArrowKeys(true);
        return spin;
    }
    case ControlKind::FontList:
        return new CFontComboBox(page);
    case ControlKind::SizeList:
        return new CSizeComboBox(page);
    case ControlKind::ColorButton:
        return new ColorSwatchButton(page);
    case ControlKind::GroupBox:
        return new QGroupBox(text, page);
    }
    return nullptr;
}

// A spin button takes the room at its buddy's right edge, inside the buddy's place.
void AttachSpinToBuddy(CNumSpinCtrl* spin, QWidget* previous)
{
    auto* buddy = qobject_cast<QLineEdit*>(previous);
    if (!buddy)
        return;
    spin->SetBuddy(buddy);
    const QRect place = buddy->geometry();
    const int width = std::min(spin->width(), place.width() / 2);
    buddy->setGeometry(place.adjusted(0, 0, -width, 0));
    spin->setGeometry(place.right() - width + 1, place.top(), width, place.height());
}

// A drop-down list's height in a template is that of its open list; closed, the box takes
// its own height, as far as a control below it leaves room.
void CloseDropDownLists(QWidget* page)
{
    const QList<QWidget*> controls = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* list : controls) {
        if (!qobject_cast<QComboBox*>(list))
            continue;
        const QRect place = list->geometry();
        int height = std::min(place.height(), list->sizeHint().height());
        for (const QWidget* other : controls) {
            const QRect below = other->geometry();
            if (other != list && below.top() > place.top() && below.left() <= place.right() &&
                place.left() <= below.right())
                height = std::min(height, below.top() - place.top());
        }
        list->resize(place.width(), height);
    }
}

// The width the control's text needs; 0 for a control without text. A push button needs
// its text and a small margin (its size hint is the style's least button width).
int WidthOfText(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        const QString text = QString(button->text()).remove('&');
        return text.isEmpty() ? 0 : button->fontMetrics().horizontalAdvance(text) + 8;
    }
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text().isEmpty() ? 0 : label->sizeHint().width();
    if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control))
        return static_cast<const QAbstractButton*>(control)->text().isEmpty()
                   ? 0
                   : control->sizeHint().width();
    return 0;
}

// The templates' widths suit their texts in the dialog font they were drawn for; a wider font
// here would cut a text off. A control too narrow for its text widens to it, and every
// control right of it moves right by as much (on both rows of a two-row page alike, so that
// the rows stay in step and nothing overlaps); the page grows to match.
void WidenControlsToTheirTexts(QWidget* page)
{
    QList<QWidget*> controls = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::ranges::stable_sort(controls, {}, [](const QWidget* c) { return c->x(); });
    bool widened = false;
    for (QWidget* control : controls) {
        const int wider = WidthOfText(control) - control->width();
        if (wider <= 0)
            continue;
        const QRect place = control->geometry();
        for (QWidget* other : controls) {
            if (other != control && other->x() > place.center().x())
                other->move(other->x() + wider, other->y());
        }
        control->resize(place.width() + wider, place.height());
        widened = true;
    }
    if (!widened)
        return;
    int right = page->width();
    for (const QWidget* control : controls)
        right = std::max(right, control->geometry().right() + 1);
    page->setFixedWidth(right);
}

}  // namespace

void BuildPageTemplate(QWidget* page, const PageTemplate& pageTemplate)
{
    page->setFixedSize(DialogUnitsToPixels(0, 0, pageTemplate.width, pageTemplate.height).size());
    QButtonGroup* radioGroup = nullptr;
    QWidget* previous = nullptr;
    for (const TemplateControl& control : pageTemplate.controls) {
        QWidget* widget = CreateControl(page, control);
        SetDlgCtrlID(widget, control.id);
        widget->setGeometry(DialogUnitsToPixels(control.x, control.y, control.width, control.height));
        if (control.kind == ControlKind::SpinButton)
            AttachSpinToBuddy(static_cast<CNumSpinCtrl*>(widget), previous);
        previous = widget;
        if (control.kind != ControlKind::RadioButton) {
            radioGroup = nullptr;
            continue;
        }
        if (!radioGroup)
            radioGroup = new QButtonGroup(page);
        radioGroup->addButton(static_cast<QRadioButton*>(widget));
    }
    CloseDropDownLists(page);
    BindMnemonicLabels(page);
    WidenControlsToTheirTexts(page);
}
