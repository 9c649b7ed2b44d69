#pragma once
// The "Select Color" sheet that every colour button opens: the custom colour page, the
// web-safe colours and the named colours, all editing one working colour.

#include <QDialog>

#include "platform/win_types.h"

class QTabWidget;
class ColorPickerDlgView;
class ColorGridPageView;

// Runs the sheet modally on `color`: 1 after OK with `color` set to the chosen colour, 0
// otherwise with `color` untouched. `parent` null stands for the active window.
int SelectColorDialog(COLORREF* color, QWidget* parent = nullptr);

class SelectColorSheet : public QDialog {
public:
    SelectColorSheet(COLORREF* workingColor, std::string* name, QWidget* parent);

    QTabWidget* Tabs() const { return m_tabs; }
    ColorPickerDlgView* CustomPage() const { return m_custom; }
    ColorGridPageView* WebSafePage() const { return m_webSafe; }
    ColorGridPageView* NamedPage() const { return m_named; }

private:
    QTabWidget* m_tabs = nullptr;
    ColorPickerDlgView* m_custom = nullptr;
    ColorGridPageView* m_webSafe = nullptr;
    ColorGridPageView* m_named = nullptr;
};
