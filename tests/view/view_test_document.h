#pragma once
// What the view tests start from: a document whose one layer fills its canvas and is active,
// and an initialised view on it.

#include <memory>

#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"

// A white 24-bit image of the size.
inline CDibImage* NewWhiteImage(int width, int height)
{
    auto* image = new CDibImage;
    image->CreateDIB(width, height, 24);
    image->FillRGB(255, 255, 255);
    return image;
}

// The image (owned by the layer) as the document's top and active layer, the canvas its size.
inline CSprite* AddCanvasLayer(CImageDoc& doc, CDibImage* image)
{
    doc.SetCanvasSize(image->GetWidth(), image->GetHeight());
    CSprite* layer = CreateLayerFromImage(nullptr, image, "layer", 100, 0, nullptr, &doc);
    doc.GetLayerList().AddTop(layer);
    doc.SetActiveLayerMember(layer);
    image->SetDocument(&doc);
    return layer;
}

// A 200 x 150 view on the document, initialised.
template <class View> std::unique_ptr<View> NewTestView(CImageDoc& doc)
{
    auto view = std::make_unique<View>(&doc);
    view->resize(200, 150);
    view->OnInitialUpdate();
    return view;
}
