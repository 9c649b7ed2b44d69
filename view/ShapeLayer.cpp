/*
 * Builds a canvas-sized image with its alpha plane set to 0, wraps it in a layer and adds that to
 * the document, giving null if a step fails.
 */
#include "view/ShapeLayer.h"

#include <memory>

#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "image/DibImage.h"

CSprite* AddShapeLayer(CImageDoc* doc, const char* name)
{
    auto image = std::make_unique<CDibImage>();
    if (!image->CreateDIB(doc->GetWidth(), doc->GetHeight(), 24) || !image->CreateAlpha(0))
        return nullptr;
    CSprite* layer = CreateLayerFromImage(nullptr, image.release(), name, 100, 0, nullptr, doc);
    return layer ? doc->AddLayer(layer, -1, TRUE, TRUE) : nullptr;
}
