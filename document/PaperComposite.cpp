#include "document/PaperComposite.h"

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/message_box.h"

namespace {

constexpr char kLayersNotVisible[] = "Layers are not visible.";

bool HasVisibleLayer(const CImageDoc& doc)
{
    const CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        if (layers.GetAt(i)->IsVisible())
            return true;
    return false;
}

} // namespace

std::unique_ptr<CDibImage> CompositeOnPaper(CImageDoc& doc)
{
    if (!HasVisibleLayer(doc)) {
        AfxMessageBox(kLayersNotVisible);
        return nullptr;
    }
    CDibImage* composite = doc.GetCompositeImage();
    if (!composite)
        return nullptr;
    // The views composite only what they paint; the whole canvas is made anew here.
    doc.CompositeRegion(0, 0, doc.GetWidth(), doc.GetHeight());
    auto paper = std::make_unique<CDibImage>();
    if (!composite->CopyRect(paper.get(), nullptr, TRUE))
        return nullptr;
    paper->FreeAlpha();
    return paper;
}
