/*
 * Draws the custom colour page and feeds it with mouse and spin box input. The wheel and cube
 * pictures are rendered once against the palette's button colour and again when the palette
 * changes, while markers, outline, bar and swatches are painted from the page's current state.
 * Input goes to m_page first, then ShowValues copies the six numbers back into the edits where
 * they may have changed, and update() asks for a repaint. The pictures use the same origin, radius
 * and axis ends as the page's hit tests, so a change to those constants affects both.
 */
#include "dialogs/ColorPickerDlgView.h"

#include <cmath>

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyleOptionGroupBox>

#include "image/ColorTriple.h"

namespace {

// The page's template, in client pixels.
constexpr RECT kCubeGroup{8, 8, 213, 248};
constexpr RECT kWheelGroup{221, 8, 489, 248};
constexpr RECT kOldSwatch{380, 258, 440, 282};
constexpr RECT kNewSwatch{380, 292, 440, 316};
constexpr QSize kPageSize{497, 330};

QRect ToQRect(const RECT& r)
{
    // QRect takes a width and a height, while a RECT holds its right and bottom edges.
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

POINT ToPoint(const QPointF& p)
{
    return {static_cast<LONG>(p.x()), static_cast<LONG>(p.y())};
}

// A spin box that lets any number be typed, so that the page can limit it.
QSpinBox* MakeEdit(QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(-99999, 99999);
    // Without arrows the box has room for three digits in its group; keys and the wheel
    // still step it.
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Room for three digits, the most a limited value needs, plus 10 pixels for the frame and
    // margins.
    spin->setMinimumWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 10);
    return spin;
}

void DrawSwatch(QPainter& painter, const RECT& r, COLORREF colour)
{
    const QRect box = ToQRect(r);
    painter.fillRect(box, ToQColor(colour));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    // The light lines go along the top and left and the dark ones along the bottom and right,
    // which gives a raised look. The dark pair is drawn last and so takes the two corners they
    // share.
    const QRect inner = box.adjusted(1, 1, -2, -2);
    painter.setPen(QColor(192, 192, 192));
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());
}

} // namespace

QImage ColorPickerDlgView::MakeWheelImage(QColor background)
{
    const SIZE size = CColorPickerDlg::kWheelSize;
    const int r = CColorPickerDlg::kWheelRadius;
    QImage image(size.cx, size.cy, QImage::Format_RGB32);
    image.fill(background);
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            // The centre is pixel (100, 100), the same offset that OnInitDialog uses for the
            // wheel's centre. Image rows run downwards, so dy is flipped to make the hue grow
            // counterclockwise: (200, 100) has hue 0 and (100, 0) has hue 90.
            const int dx = x - r;
            const int dy = r - y;
            const double distance = std::sqrt(double(dx) * dx + double(dy) * dy);
            // Pixels outside the circle keep the background colour.
            if (distance > r)
                continue;
            double hue = std::atan2(double(dy), double(dx)) * 180.0 / 3.14159265358;
            if (hue < 0)
                hue += 360.0;
            ColorTriple rgb;
            // Brightness is fixed at 255, so the wheel picture does not darken with the bar. At
            // the centre the distance is 0, which gives saturation 0 and therefore white.
            ColorTriple{static_cast<int>(hue), static_cast<int>(distance * 255 / r), 255}.HsvToRgb(rgb);
            image.setPixel(x, y, qRgb(rgb.first, rgb.second, rgb.third));
        }
    }
    return image;
}

QImage ColorPickerDlgView::MakeCubeImage(QColor background)
{
    const SIZE size = CColorPickerDlg::kCubeSize;
    const POINT o = CColorPickerDlg::kCubeOrigin;
    const POINT ends[3] = {CColorPickerDlg::kCubeRedEnd, CColorPickerDlg::kCubeGreenEnd,
                           CColorPickerDlg::kCubeBlueEnd};
    QImage image(size.cx, size.cy, QImage::Format_RGB32);
    image.fill(background);
    // The three faces that meet at the black corner, each spanned by two axes.
    const int faces[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            for (const auto& face : faces) {
                const double ax = ends[face[0]].x - o.x;
                const double ay = ends[face[0]].y - o.y;
                const double bx = ends[face[1]].x - o.x;
                const double by = ends[face[1]].y - o.y;
                const double px = x - o.x;
                const double py = y - o.y;
                // Solves p = s * a + t * b for the face's two axis vectors by Cramer's rule. The
                // determinant is not zero because no two axes are parallel. For pixel (102, 58),
                // halfway up the red axis, p is (0, -50), so s = 3950 / 7821 = 0.505 and t = 0,
                // which gives red 128.
                const double det = ax * by - ay * bx;
                const double s = (px * by - py * bx) / det;
                const double t = (ax * py - ay * px) / det;
                // Both factors within 0 to 1 means that the pixel lies inside this face's
                // parallelogram. Otherwise the next face is tried, and a pixel in none of them
                // stays background.
                if (s < 0 || s > 1 || t < 0 || t > 1)
                    continue;
                int channels[3] = {0, 0, 0};
                channels[face[0]] = static_cast<int>(s * 255);
                channels[face[1]] = static_cast<int>(t * 255);
                image.setPixel(x, y, qRgb(channels[0], channels[1], channels[2]));
                // A pixel on an edge shared by two faces is settled by the first. Both would give
                // the same colour there, as only the common axis contributes.
                break;
            }
        }
    }
    return image;
}

ColorPickerDlgView::ColorPickerDlgView(COLORREF* colour, std::string* name, QWidget* parent)
    : QWidget(parent), m_page(colour, name)
{
    setMinimumSize(kPageSize);
    const char* names[CColorPickerDlg::EditCount] = {"R:", "G:", "B:", "H:", "S:", "B:"};
    QGroupBox* groups[2] = {new QGroupBox(tr("RGB"), this), new QGroupBox(tr("HSB"), this)};
    groups[0]->setGeometry(8, 256, 166, 64);
    groups[1]->setGeometry(178, 256, 166, 64);
    for (int g = 0; g < 2; ++g) {
        auto* grid = new QGridLayout(groups[g]);
        grid->setContentsMargins(4, 4, 4, 4);
        grid->setHorizontalSpacing(2);
        for (int i = 0; i < 3; ++i) {
            // The running index equals the Edit value: group 0 covers red, green and blue as 0 to
            // 2, group 1 covers hue, saturation and value as 3 to 5.
            const int edit = g * 3 + i;
            auto* label = new QLabel(tr(names[edit]), groups[g]);
            m_edits[edit] = MakeEdit(groups[g]);
            label->setBuddy(m_edits[edit]);
            grid->addWidget(label, 0, i * 2);
            grid->addWidget(m_edits[edit], 0, i * 2 + 1);
            connect(m_edits[edit], &QSpinBox::valueChanged, this, [this, edit](int value) {
                m_page.OnEditChange(static_cast<CColorPickerDlg::Edit>(edit), value);
                // The page may have limited the number and has recomputed the other three, so all
                // six edits are refreshed.
                ShowValues();
                update();
            });
        }
    }
    // Each swatch's label ends just left of it, clear of the HSB group.
    for (auto [text, swatch] : {std::pair{tr("Old"), kOldSwatch}, std::pair{tr("New"), kNewSwatch}}) {
        auto* label = new QLabel(text, this);
        // The label must take its final size before its width is used below. Its right edge then
        // lies 4 pixels left of the swatch, at x = 376.
        label->adjustSize();
        label->move(swatch.left - 4 - label->width(), swatch.top + 4);
    }

    LoadImages();
    // The layout has to exist before the first paint. Until this call OnEditChange ignores its
    // input, so the edits are connected earlier without effect on the colour.
    m_page.OnInitDialog(kCubeGroup, kWheelGroup, kOldSwatch, kNewSwatch);
    ShowValues();
}

void ColorPickerDlgView::DrawGroupFrame(QPainter& painter, const RECT& box, const QString& title)
{
    QStyleOptionGroupBox option;
    option.initFrom(this);
    // initFrom also sets the rectangle, to that of the whole widget, so the frame's own rectangle
    // must be assigned after it.
    option.rect = ToQRect(box);
    option.text = title;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = Qt::AlignLeft;
    option.textColor = palette().color(QPalette::WindowText);
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
}

void ColorPickerDlgView::LoadImages()
{
    // The background colour becomes part of the pictures' pixels, so they have to be rendered
    // again when the palette changes.
    const QColor face = palette().color(QPalette::Button);
    m_wheel = MakeWheelImage(face);
    m_cube = MakeCubeImage(face);
}

void ColorPickerDlgView::OnSetActive()
{
    m_page.OnSetActive();
    ShowValues();
    update();
}

void ColorPickerDlgView::ShowValues()
{
    const auto values = m_page.EditValues();
    for (int i = 0; i < CColorPickerDlg::EditCount; ++i) {
        // Without the blocker each setValue that changes a box would come back through the lambda
        // in the constructor as if the user had typed it, and would call ShowValues again from
        // inside this loop.
        const QSignalBlocker block(m_edits[i]);
        m_edits[i]->setValue(values[i]);
    }
}

void ColorPickerDlgView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    // The two picture frames are painted here, under the pictures, so that nothing of a
    // frame's own shading lies over them.
    DrawGroupFrame(painter, kCubeGroup, tr("RGB"));
    DrawGroupFrame(painter, kWheelGroup, tr("HSB"));
    DrawSwatch(painter, m_page.OldSwatch(), m_page.GetStartColor());

    const RECT& wheel = m_page.WheelArea();
    painter.drawImage(wheel.left, wheel.top, m_wheel);
    const RECT& bar = m_page.Bar();
    const auto& rows = m_page.BarColors();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        painter.fillRect(bar.left, bar.top + i, RectWidth(bar), 1, ToQColor(rows[i]));

    const RECT& cube = m_page.CubeArea();
    painter.drawImage(cube.left, cube.top, m_cube);

    // Markers and the outline invert what lies under them, as the page always drew them.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // An empty brush keeps the rectangles hollow; a filled one would invert the whole area inside
    // each marker.
    painter.setBrush(Qt::NoBrush);
    // White has every colour bit set, so the exclusive or flips each channel: (30, 60, 90) becomes
    // (225, 195, 165). The marks thus show on both dark and light parts of the pictures.
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(ToQRect(m_page.WheelMarker()).adjusted(0, 0, -1, -1));
    for (int axis = 0; axis < 3; ++axis)
        painter.drawRect(ToQRect(m_page.AxisMarker(axis)).adjusted(0, 0, -1, -1));
    for (const auto& path : CColorPickerDlg::OutlinePaths()) {
        QPolygon line;
        for (CColorPickerDlg::Corner corner : path) {
            const POINT p = m_page.CornerPoint(corner);
            line << QPoint(p.x, p.y);
        }
        painter.drawPolyline(line);
    }
    painter.setPen(QPen(Qt::white, 2));
    // A pen two pixels wide reaches one pixel to either side of its line, so the box is inset by
    // one on each side to stay within the marker's rectangle.
    painter.drawRect(ToQRect(m_page.BarMarker()).adjusted(1, 1, -1, -1));
    // Normal painting must be restored before the swatch, whose fill would otherwise be combined
    // with the background instead of replacing it.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    DrawSwatch(painter, m_page.NewSwatch(), m_page.GetCurrentColor());
}

void ColorPickerDlgView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_page.OnLButtonDown(ToPoint(event->position()));
    // A press on the wheel or the bar takes effect at once, so the numbers may already differ.
    ShowValues();
    update();
}

void ColorPickerDlgView::mouseMoveEvent(QMouseEvent* event)
{
    // Moves also arrive while another button is held, or after a press that hit nothing; these
    // need neither a refresh nor a repaint.
    if (!m_page.HasCapture())
        return;
    m_page.OnMouseMove(ToPoint(event->position()));
    ShowValues();
    update();
}

void ColorPickerDlgView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The release stores the colour in the shared variables but changes none of the six numbers,
    // so the edits are left alone.
    m_page.OnLButtonUp(ToPoint(event->position()));
    update();
}

void ColorPickerDlgView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The pictures are rebuilt before the repaint is requested, so that they match the group
        // frames drawn with the new palette.
        LoadImages();
        update();
    }
}
