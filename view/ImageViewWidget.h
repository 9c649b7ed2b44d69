#pragma once
// The image view's drawing surface: a widget whose backing image shares its pixels with the
// cairo surface that RenderViewArea writes, so a paint copies nothing between the two.

#include <QImage>
#include <QWidget>

#include <cairo.h>

#include "view/ViewMapping.h"
#include "view/ViewRender.h"

class CDibImage;

class ImageViewWidget : public QWidget {
public:
    explicit ImageViewWidget(QWidget* parent = nullptr);
    ~ImageViewWidget() override;
    ImageViewWidget(const ImageViewWidget&) = delete;
    ImageViewWidget& operator=(const ImageViewWidget&) = delete;

    // The composite shown (not owned; null shows only the background).
    void SetComposite(const CDibImage* composite);
    void SetMapping(const ViewMapping& mapping);
    void SetRenderStyle(const ViewRenderStyle& style);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ReleaseSurface();

    const CDibImage* m_pComposite = nullptr;
    ViewMapping m_mapping;
    ViewRenderStyle m_style;
    cairo_surface_t* m_pSurface = nullptr;
    QImage m_image; // over m_pSurface's pixels
};
