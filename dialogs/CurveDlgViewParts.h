#pragma once
// What the windows of the Warp and Text On Curve dialogs share: the graph box and the
// preview box that show off-screen pictures, the exchange with their controls by id, the
// point-file chooser, and a close from outside taken as Cancel.

#include <functional>
#include <string>

#include <QImage>
#include <QWidget>

#include "dialogs/CurveBendPictures.h"
#include "dialogs/DataExchange.h"
#include "dialogs/ModelessDlgView.h"
#include "dialogs/WidgetExchange.h"

// A box showing a picture of its own size; the graph box reports the mouse to its dialog.
class CurvePictureBox : public QWidget {
public:
    CurvePictureBox(int id, int side, QWidget* parent);
    void SetPicture(QImage picture);
    const QImage& Picture() const { return m_picture; }

    // Press, drag (button held) and release in the box's client pixels; the release says
    // whether it happened inside the box.
    std::function<void(int x, int y)> onPress;
    std::function<void(int x, int y)> onDrag;
    std::function<void(int x, int y, bool inside)> onRelease;
    // Called when the box is painted before it has a picture.
    std::function<void()> onFirstPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_picture;
};

class CurveDlgViewBase : public ModelessDlgView, public WidgetExchange {
public:
    QWidget* Item(int id) const;

protected:
    CurveDlgViewBase(const char* caption, QWidget* parent);

    // The point-file dialogs: "Curve Points (*.PNT)" files, Load titled "Get File Name",
    // Save "Get List File Name" adding ".pnt" when missing.
    bool ChooseCurvePointsFile(bool load, const std::string& folder, std::string& path);
    // The colours of the graph from the window's palette.
    CurveGraphColours GraphColours() const;
};
