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
    // A photo that is the picture as it stands needs no composite: its pixels are the paper's.
    if (const CDibImage* sole = doc.SoleLayerPicture())
        return PaperImage(sole);
    const std::unique_ptr<CDibImage> picture = doc.ComposePicture();
    auto paper = std::make_unique<CDibImage>();
    if (!picture || !picture->CopyRect(paper.get(), nullptr, TRUE))
        return {};
    paper->FreeAlpha();
    return PaperImage(std::move(paper));
}
