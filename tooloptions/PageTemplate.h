#pragma once
// A tool option page's template: its controls with their places in dialog units, built
// into Qt widgets with a fixed dialog font so that every page lays out the same on every
// machine (a dialog unit is a quarter of 6 pixels across and an eighth of 13 pixels down).
// A text wider in this font than its place widens its control, moving the controls right of
// it along.

#include <vector>

#include <QRect>

#include "controls/dialog_units.h"

class QWidget;

enum class ControlKind {
    Static,
    CheckBox,
    RadioButton,  // consecutive radio buttons form one group
    Edit,         // a slider button: a number field with a drop-down slider
    PushButton,
    IconButton,   // a push button that shows only an icon
    ToolButton,   // a small checkable button that shows only an icon and its pushed state
    ComboBox,
    TextEdit,     // a plain text field
    SpinButton,   // whole-number arrows for the text field before it, at that field's right edge
    FontList,     // a CFontComboBox
    SizeList,     // a CSizeComboBox
    ColorButton,  // a button painted in its colour
    GroupBox,     // a frame around the controls that follow it in its place
};

struct TemplateControl {
    int id;  // -1 for labels nobody names
    ControlKind kind;
    const char* text;
    int x;
    int y;
    int width;
    int height;
};

struct PageTemplate {
    int width;
    int height;
    std::vector<TemplateControl> controls;  // in tab order
};

// Sizes `page` and creates the template's controls as its children, each with its control id.
void BuildPageTemplate(QWidget* page, const PageTemplate& pageTemplate);
