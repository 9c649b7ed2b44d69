#include <QPainter>

#include "app/shell/DocTemplate.h"
#include "res/menus.h"

namespace {

// Stands in the image window until the image view exists: an empty canvas area.
class PlaceholderView : public CView {
public:
    using CView::CView;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
    }
};

}  // namespace

std::unique_ptr<CMultiDocTemplate> CreateImageDocTemplate()
{
    return std::make_unique<CMultiDocTemplate>(
        IDR_IMAGE_TYPE, [] { return std::make_unique<CDocument>(); },
        [](CDocument* document) { return new PlaceholderView(document); });
}
