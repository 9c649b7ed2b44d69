/*
 * Makes plain grey images and layers for the tests, and reduces stacks and images to vectors that
 * compare directly.
 */
#include "test_support_layers.h"

#include "document/SpriteList.h"
#include "image/DibImage.h"

CDibImage* NewGreyImage(int width, int height, BYTE grey, int x, int y)
{
    auto* image = new CDibImage;
    image->CreateDIB(width, height, 24);
    image->FillRGB(grey, grey, grey);
    image->SetOffset(x, y);
    return image;
}

// The offset is set after attaching because attaching chooses a place of its own; in the other
// order x and y could be lost. The caller owns the layer until it hands it on.
CSprite* NewImageLayer(const std::string& name, int width, int height, BYTE grey, int x, int y)
{
    auto* layer = new CSprite;
    layer->m_pImage = NewGreyImage(width, height, grey, x, y);
    layer->AttachImageAtView(nullptr, nullptr);
    layer->SetImageOffset(x, y);
    layer->SetName(name);
    return layer;
}

std::vector<std::string> StackNames(const CSpriteList& layers)
{
    std::vector<std::string> names;
    for (int i = 0; i < layers.GetCount(); ++i)
        names.push_back(layers.GetAt(i)->GetName());
    return names;
}

std::vector<long> PixelValues(const CDibImage& image)
{
    std::vector<long> values;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            // Each pixel adds two entries, so a 2 x 2 image gives 8. An alpha of -1 cannot occur
            // in a plane, which keeps "no plane" distinct from "opaque".
            values.push_back(static_cast<long>(image.GetPixelValue(x, y)));
            values.push_back(image.HasAlpha() ? image.GetAlpha(x, y) : -1);
        }
    return values;
}
