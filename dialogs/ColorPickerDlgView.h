#pragma once
// The "Custom Color" page on screen: draws CColorPickerDlg's wheel, bar, cube, markers and
// swatches, and passes the mouse and the six number edits to it. Both pictures are drawn
// by the program at the sizes and with the axis end points the page expects.

#include <array>

#include <QImage>
#include <QWidget>

#include "dialogs/ColorPickerDlg.h"

class QPainter;
class QSpinBox;

class ColorPickerDlgView : public QWidget {
public:
    ColorPickerDlgView(COLORREF* colour, std::string* name, QWidget* parent = nullptr);

    CColorPickerDlg& Page() { return m_page; }
    QSpinBox* Edit(CColorPickerDlg::Edit edit) const { return m_edits[edit]; }
    const QImage& WheelImage() const { return m_wheel; }
    const QImage& CubeImage() const { return m_cube; }
    // Takes the working colour (another page may have chosen it) and shows it.
    void OnSetActive();

    // The pictures, with the background where the page shows through.
    static QImage MakeWheelImage(QColor background);
    static QImage MakeCubeImage(QColor background);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ShowValues();
    void LoadImages();
    void DrawGroupFrame(QPainter& painter, const RECT& box, const QString& title);

    CColorPickerDlg m_page;
    std::array<QSpinBox*, CColorPickerDlg::EditCount> m_edits{};
    QImage m_wheel;
    QImage m_cube;
};
