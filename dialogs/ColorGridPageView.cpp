/*
 * Presents a colour grid page as a Qt widget: it paints the cells, turns clicks and tool tip
 * requests into calls on the page object, and copies the page's two texts into read-only edits.
 * The page object holds the selection and writes the shared colour and name, so after a click the
 * result comes back through ShowTexts and a repaint. Construction only lays things out; it is
 * OnSetActive that first brings the shared colour into the texts and the selection.
 */
#include "dialogs/ColorGridPageView.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// The page's template, in client pixels.
constexpr RECT kGridFrame{10, 28, 438, 208};
constexpr QSize kPageSize{448, 270};

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

ColorGridPageView* ColorGridPageView::WebSafe(COLORREF* colour, std::string* name,
                                              QWidget* parent)
{
    return new ColorGridPageView(std::make_unique<CWebSafeColorPage>(colour, name), nullptr,
                                 tr("Web Safe Colors:"), parent);
}

ColorGridPageView* ColorGridPageView::Named(COLORREF* colour, std::string* name, QWidget* parent)
{
    auto page = std::make_unique<CNamedColorPage>(colour, name);
    // The raw pointer is taken before the move, which leaves `page` null. It stays valid for the
    // widget's lifetime because m_page owns the object.
    CNamedColorPage* named = page.get();
    return new ColorGridPageView(std::move(page), named, tr("Named Web Colors:"), parent);
}

ColorGridPageView::ColorGridPageView(std::unique_ptr<ColorGridPage> page, CNamedColorPage* named,
                                     const QString& title, QWidget* parent)
    : QWidget(parent), m_page(std::move(page)), m_named(named)
{
    setMinimumSize(kPageSize);
    setMouseTracking(true);
    auto* heading = new QLabel(title, this);
    heading->move(kGridFrame.left, 8);
    const int y = kGridFrame.bottom + 14;
    auto* colorLabel = new QLabel(tr("Color:"), this);
    colorLabel->move(kGridFrame.left, y + 4);
    m_colorEdit = new QLineEdit(this);
    m_colorEdit->setReadOnly(true);
    m_colorEdit->setGeometry(kGridFrame.left + 45, y, 200, 22);
    auto* rgbLabel = new QLabel(tr("RGB:"), this);
    rgbLabel->move(kGridFrame.left + 260, y + 4);
    m_rgbEdit = new QLineEdit(this);
    m_rgbEdit->setReadOnly(true);
    m_rgbEdit->setGeometry(kGridFrame.left + 295, y, 130, 22);
    if (m_named) {
        m_useName = new QCheckBox(tr("&Use name"), this);
        m_useName->setChecked(m_named->UseName());
        m_useName->move(kGridFrame.right - 100, 6);
        connect(m_useName, &QCheckBox::clicked, this, [this](bool checked) {
            m_named->OnUseName(checked);
            ShowTexts();
        });
    }
    m_page->OnInitDialog(kGridFrame);
}

void ColorGridPageView::OnSetActive()
{
    // The page recomputes its texts and selection from the shared colour first; ShowTexts and the
    // repaint only read them.
    m_page->OnSetActive();
    ShowTexts();
    update();
}

void ColorGridPageView::ShowTexts()
{
    m_colorEdit->setText(QString::fromStdString(m_page->ColorText()));
    m_rgbEdit->setText(QString::fromStdString(m_page->RgbText()));
}

bool ColorGridPageView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::string tip = m_page->ToolTipAt({help->pos().x(), help->pos().y()});
        if (tip.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromStdString(tip), this);
        return true;
    }
    // Paint and mouse events reach their handlers through the base class, so everything but a tool
    // tip request has to be passed on.
    return QWidget::event(event);
}

void ColorGridPageView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const ColorGrid& grid = m_page->Grid();
    for (int i = 0; i < grid.CellCount(); ++i) {
        const RECT r = grid.CellRect(i);
        const QRect cell(r.left, r.top, RectWidth(r), RectHeight(r));
        painter.fillRect(cell, ToQColor(m_page->CellColor(i)));
        painter.setPen(i == m_page->Selected() ? QColor(Qt::white) : QColor(132, 132, 132));
        // A one-pixel pen makes drawRect cover one pixel more than the given width and height.
        // Shrinking by one keeps the outline inside its cell: a cell 20 wide is drawn as 19 and
        // covers 20 pixels.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}

void ColorGridPageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The check's state must reach the page before the click does, because OnCellClick uses it to
    // choose between the colour's name and its hex digits. m_useName is null whenever m_named is,
    // so the test guards both.
    if (m_named)
        m_named->SetUseNameCheck(m_useName->isChecked());
    m_page->OnLButtonDown({static_cast<LONG>(event->position().x()),
                           static_cast<LONG>(event->position().y())});
    ShowTexts();
    update();
}
