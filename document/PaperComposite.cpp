#include "document/PaperComposite.h"

#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "platform/message_box.h"

namespace {

constexpr char kLayersNotVisible[] = "Layers are not visible.";

} // namespace

PaperImage CompositeOnPaper(CImageDoc& doc)
{
    if (doc.CountVisibleLayers() == 0) {
        AfxMessageBox(kLayersNotVisible);
        return {};
    }
    // A photo shown as it is needs no composite: its pixels are the paper's.
    if (const CDibImage* sole = doc.SoleLayerShownAsIs())
        return PaperImage(sole);
    CDibImage* composite = doc.GetCompositeImage();
    if (!composite)
        return {};
    auto paper = std::make_unique<CDibImage>();
    // The views composite only what they paint; the whole canvas is made anew here.
    doc.CompositeRegion(0, 0, doc.GetWidth(), doc.GetHeight());
    if (!composite->CopyRect(paper.get(), nullptr, TRUE))
        return {};
    paper->FreeAlpha();
    return PaperImage(std::move(paper));
}
