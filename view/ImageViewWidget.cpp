/*
 * Paints the zoomed image from state that the setters store, each asking for a repaint when it
 * does so. The surface is made in the first paint after a resize and kept for later ones. m_image
 * only wraps its pixels, so ReleaseSurface drops both together.
 */
#include "view/ImageViewWidget.h"

#include <QPaintEvent>
#include <QPainter>

#include "image/DibImage.h"

ImageViewWidget::ImageViewWidget(QWidget* parent) : QWidget(parent)
{
    // Qt then clears no background, so a paint has to cover the whole area asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ImageViewWidget::~ImageViewWidget()
{
    ReleaseSurface();
}

void ImageViewWidget::SetComposite(const CDibImage* composite)
{
    // Only the pointer is compared: new pixels in the same composite need an update() from the
    // owner.
    if (composite == m_pComposite)
        return;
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

void ImageViewWidget::SetWorkspaceColor(COLORREF colour)
{
    m_workspace = colour;
    update();
}

void ImageViewWidget::ReleaseSurface()
{
    m_image = QImage(); // drop the view of the pixels before they go
    m_surface.Release();
}

void ImageViewWidget::resizeEvent(QResizeEvent* event)
{
    ReleaseSurface();
    QWidget::resizeEvent(event);
}

void ImageViewWidget::paintEvent(QPaintEvent* event)
{
    const QRect r = event->rect();
    // QRect's right() is the last column inside, RECT's the first outside: a width of 100 from 0
    // gives 99, then 100.
    const RECT area{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    if (m_beforePaint)
        m_beforePaint(area);
    if (!m_surface.GetHandle() && width() > 0 && height() > 0) {
        m_surface.Attach(gdiw::CBitmap(nullptr, width(), height()).Detach());
        cairo_surface_t* s = m_surface.GetHandle();
        // Cairo's ARGB32 is premultiplied native-endian 32-bit words, as Qt's format is.
        m_image = QImage(cairo_image_surface_get_data(s), width(), height(),
                         cairo_image_surface_get_stride(s), QImage::Format_ARGB32_Premultiplied);
    }
    cairo_surface_t* surface = m_surface.GetHandle();
    if (!surface)
        return;

    gdiw::CCompatibleDC dc(m_surface);
    cairo_t* cr = dc.GetDC();
    cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, GetRValue(m_workspace) / 255.0, GetGValue(m_workspace) / 255.0,
                         GetBValue(m_workspace) / 255.0);
    cairo_paint(cr);
    cairo_surface_flush(surface);
    if (m_pComposite)
        RenderViewArea(*m_pComposite, m_mapping, area, m_style, surface);
    if (m_decorator)
        m_decorator(cr, area);
    // Cairo must finish its drawing before Qt reads the shared pixels.
    cairo_surface_flush(surface);

    QPainter painter(this);
    painter.drawImage(r, m_image, r);
}
