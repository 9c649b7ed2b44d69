#pragma once
// The web-safe and named colour pages on screen: the grid of cells with tool tips, the
// "Color:" and "RGB:" read-only edits and, on the named page, the "&Use name" check.

#include <memory>

#include <QWidget>

#include "dialogs/ColorGridPages.h"

class QCheckBox;
class QLineEdit;

class ColorGridPageView : public QWidget {
public:
    static ColorGridPageView* WebSafe(COLORREF* colour, std::string* name, QWidget* parent);
    static ColorGridPageView* Named(COLORREF* colour, std::string* name, QWidget* parent);

    ColorGridPage& Page() { return *m_page; }
    QLineEdit* ColorEdit() const { return m_colorEdit; }
    QLineEdit* RgbEdit() const { return m_rgbEdit; }
    QCheckBox* UseNameCheck() const { return m_useName; }
    void OnSetActive();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ColorGridPageView(std::unique_ptr<ColorGridPage> page, CNamedColorPage* named,
                      const QString& title, QWidget* parent);
    void ShowTexts();

    std::unique_ptr<ColorGridPage> m_page;
    CNamedColorPage* m_named; // the same page when it is the named one
    QLineEdit* m_colorEdit = nullptr;
    QLineEdit* m_rgbEdit = nullptr;
    QCheckBox* m_useName = nullptr;
};
