#include "view/ImageViewWidget.h"

#include <QPaintEvent>
#include <QPainter>

#include "image/DibImage.h"

ImageViewWidget::ImageViewWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ImageViewWidget::~ImageViewWidget() { ReleaseSurface(); }

void ImageViewWidget::SetComposite(const CDibImage* composite)
{
    m_pComposite = composite;
    update();
}

void ImageViewWidget::SetMapping(const ViewMapping& mapping)
{
    m_mapping = mapping;
    update();
}

void ImageViewWidget::SetRenderStyle(const ViewRenderStyle& style)
{
    m_style = style;
    update();
}

void ImageViewWidget::ReleaseSurface()
{
    m_image = QImage(); // drop the view of the pixels before they go
    if (m_pSurface)
        cairo_surface_destroy(m_pSurface);
    m_pSurface = nullptr;
}

void ImageViewWidget::resizeEvent(QResizeEvent* event)
{
    ReleaseSurface();
    QWidget::resizeEvent(event);
}

void ImageViewWidget::paintEvent(QPaintEvent* event)
{
    if (!m_pSurface && width() > 0 && height() > 0) {
        m_pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width(), height());
        // Cairo's ARGB32 is premultiplied native-endian 32-bit words, as Qt's format is.
        m_image = QImage(cairo_image_surface_get_data(m_pSurface), width(), height(),
                         cairo_image_surface_get_stride(m_pSurface),
                         QImage::Format_ARGB32_Premultiplied);
    }
    const QRect r = event->rect();
    QPainter painter(this);
    painter.fillRect(r, palette().window());
    if (!m_pSurface || !m_pComposite)
        return;
    RenderViewArea(*m_pComposite, m_mapping, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1},
                   m_style, m_pSurface);
    // Only the canvas part was rendered; the rest keeps the background filled above.
    const RECT canvas = m_mapping.ImageRectToClient(
        RECT{0, 0, m_pComposite->GetWidth(), m_pComposite->GetHeight()});
    const QRect drawn = r.intersected(QRect(QPoint(canvas.left, canvas.top),
                                            QPoint(canvas.right - 1, canvas.bottom - 1)));
    if (!drawn.isEmpty())
        painter.drawImage(drawn, m_image, drawn);
}
