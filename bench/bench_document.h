#pragma once
// A document whose one layer holds a copy of the bench photo, for benchmarks of document
// operations.

#include "bench/bench_images.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"

struct PhotoDocument {
    PhotoDocument()
    {
        CDibImage& photo = BenchPhotoImage();
        doc.SetCanvasSize(photo.GetWidth(), photo.GetHeight());
        auto* layer = new CSprite;
        image = new CDibImage(photo, TRUE);
        layer->SetLayerImage(image);
        layer->AttachImageAtView(nullptr, nullptr);
        doc.AddLayer(layer, -1, FALSE, FALSE);
        image->SetDocument(&doc);
    }
    CImageDoc doc;
    CDibImage* image = nullptr;
};
