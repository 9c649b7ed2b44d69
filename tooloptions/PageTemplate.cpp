#include "tooloptions/PageTemplate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/SliderButton.h"
#include "controls/dialog_items.h"

namespace {

constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

int ToPixelsX(int units)
{
    return (units * kBaseUnitX + 2) / 4;
}

int ToPixelsY(int units)
{
    return (units * kBaseUnitY + 4) / 8;
}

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
    case ControlKind::ComboBox:
        return new QComboBox(page);
    case ControlKind::TextEdit:
        return new QLineEdit(page);
    }
    return nullptr;
}

}  // namespace

QRect DialogUnitsToPixels(int x, int y, int width, int height)
{
    return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height));
}

void BuildPageTemplate(QWidget* page, const PageTemplate& pageTemplate)
{
    page->setFixedSize(DialogUnitsToPixels(0, 0, pageTemplate.width, pageTemplate.height).size());
    QButtonGroup* radioGroup = nullptr;
    for (const TemplateControl& control : pageTemplate.controls) {
        QWidget* widget = CreateControl(page, control);
        SetDlgCtrlID(widget, control.id);
        widget->setGeometry(DialogUnitsToPixels(control.x, control.y, control.width, control.height));
        if (control.kind != ControlKind::RadioButton) {
            radioGroup = nullptr;
            continue;
        }
        if (!radioGroup)
            radioGroup = new QButtonGroup(page);
        radioGroup->addButton(static_cast<QRadioButton*>(widget));
    }
}
