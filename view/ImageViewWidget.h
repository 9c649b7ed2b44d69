#pragma once
// The image view's drawing surface: a widget whose backing image shares its pixels with the
// cairo surface that RenderViewArea writes, so a paint copies nothing between the two. Each
// paint fills the asked area with the workspace colour, renders the zoomed composite into
// it, lets the owner draw over it (guides, tool overlays) and shows the result.

#include <functional>

#include <QImage>
#include <QWidget>

#include <cairo.h>

#include "view/GdiWrappers.h"
#include "canvas/ViewMapping.h"
#include "view/ViewRender.h"

class CDibImage;

class ImageViewWidget : public QWidget {
public:
    // Runs first in every paint with the client rectangle asked for (the owner brings the
    // composite up to date there).
    using BeforePaint = std::function<void(const RECT& area)>;
    // Draws over the rendered image; `cr` works in client coordinates, clipped to `area`.
    using Decorator = std::function<void(cairo_t* cr, const RECT& area)>;

    explicit ImageViewWidget(QWidget* parent = nullptr);
    ~ImageViewWidget() override;
    ImageViewWidget(const ImageViewWidget&) = delete;
    ImageViewWidget& operator=(const ImageViewWidget&) = delete;

    // The composite shown (not owned; null shows only the workspace colour).
    void SetComposite(const CDibImage* composite);
    const CDibImage* Composite() const { return m_pComposite; }
    void SetMapping(const ViewMapping& mapping);
    const ViewMapping& Mapping() const { return m_mapping; }
    void SetRenderStyle(const ViewRenderStyle& style);
    const ViewRenderStyle& RenderStyle() const { return m_style; }
    void SetWorkspaceColor(COLORREF colour);
    void SetBeforePaint(BeforePaint hook) { m_beforePaint = std::move(hook); }
    void SetDecorator(Decorator decorator) { m_decorator = std::move(decorator); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ReleaseSurface();

    const CDibImage* m_pComposite = nullptr;
    ViewMapping m_mapping;
    ViewRenderStyle m_style;
    COLORREF m_workspace = RGB(192, 192, 192);
    BeforePaint m_beforePaint;
    Decorator m_decorator;
    gdiw::CBitmap m_surface;
    QImage m_image; // over m_surface's pixels
};
