/*
 * Supplies the picture boxes and the window base that curve dialogs build on. A box only stores
 * and shows a finished picture and passes left-button mouse events to whichever callbacks are set;
 * unset ones are skipped. The base adds lookup by id, the point-file chooser and the graph
 * colours.
 */
#include "dialogs/CurveDlgViewParts.h"

#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>

#include "controls/dialog_items.h"
#include "dialogs/CurveBendPictures.h"
#include "platform/string_table.h"
#include "res/path_strings.h"
#include "res/warp_strings.h"

namespace {
constexpr const char* kPointsExtension = "pnt";

// "Curve Points (*.PNT)|*.pnt|" as a file dialog filter.
QString PointsFilter()
{
    const QString entry = QString::fromStdString(LoadResString(IDS_CURVE_POINTS_FILTER));
    const QStringList parts = entry.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // The trailing bar yields no empty part, so the entry above splits in two and becomes "Curve
    // Points (*.PNT) (*.pnt)"; Qt takes the pattern from the last brackets. With fewer parts the
    // bare pattern is used.
    if (parts.size() < 2)
        return QStringLiteral("*.pnt");
    return parts[0] + QStringLiteral(" (") + parts[1] + QLatin1Char(')');
}
} // namespace

CurvePictureBox::CurvePictureBox(int id, int side, QWidget* parent) : QWidget(parent)
{
    SetDlgCtrlID(this, id);
    setFixedSize(side, side);
}

void CurvePictureBox::SetPicture(QImage picture)
{
    m_picture = std::move(picture);
    update();
}

void CurvePictureBox::paintEvent(QPaintEvent*)
{
    // Runs before the painter is opened, and a picture set by the callback is drawn in this same
    // paint. If none is set, the next paint asks again.
    if (m_picture.isNull() && onFirstPaint)
        onFirstPaint();
    QPainter p(this);
    if (!m_picture.isNull())
        p.drawImage(0, 0, m_picture);
}

void CurvePictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && onPress)
        onPress(event->position().toPoint().x(), event->position().toPoint().y());
}

void CurvePictureBox::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no single button, so the held buttons are tested instead.
    if ((event->buttons() & Qt::LeftButton) && onDrag)
        onDrag(event->position().toPoint().x(), event->position().toPoint().y());
}

void CurvePictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !onRelease)
        return;
    const QPoint at = event->position().toPoint();
    onRelease(at.x(), at.y(), rect().contains(at));
}

// ModelessDlgView is the first base, so the widget given to WidgetExchange is already constructed.
CurveDlgViewBase::CurveDlgViewBase(const char* caption, QWidget* parent)
    : ModelessDlgView(caption, parent), WidgetExchange(static_cast<QWidget&>(*this))
{
}

QWidget* CurveDlgViewBase::Item(int id) const
{
    return GetDlgItem(this, id);
}

bool CurveDlgViewBase::ChooseCurvePointsFile(bool load, const std::string& folder,
                                             std::string& path)
{
    const QString dir = QString::fromStdString(folder);
    const QString chosen =
        load ? QFileDialog::getOpenFileName(
                   this, QString::fromStdString(LoadResString(IDS_GET_FILE_NAME_TITLE)), dir,
                   PointsFilter())
             : QFileDialog::getSaveFileName(
                   this, QString::fromStdString(LoadResString(IDS_GET_LIST_FILE_NAME)),
                   dir + QStringLiteral("/*.pnt"), PointsFilter());
    // An empty name means the user cancelled; path is left untouched.
    if (chosen.isEmpty())
        return false;
    path = chosen.toStdString();
    // When saving, "a" becomes "a.pnt" and "a.txt" becomes "a.txt.pnt", while "a.PNT" is kept.
    if (!load && !chosen.endsWith(QStringLiteral(".pnt"), Qt::CaseInsensitive))
        path += std::string(".") + kPointsExtension;
    return true;
}

CurveGraphColours CurveDlgViewBase::GraphColours() const
{
    // The order must match the fields of CurveGraphColours: face, shadow, darkShadow.
    return {palette().color(QPalette::Button), palette().color(QPalette::Mid),
            palette().color(QPalette::Shadow)};
}
