// The image laid over the background colour by its alpha, as a new image without alpha.

#include "image/DibImage.h"
#include "image/DibImageCopy.h"
#include "image/pixel_colors.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"

CDibImage* CDibImage::CreateFlattenedCopy() const
{
    if (!HasAlpha())
        return nullptr;
    BYTE background[3];
    GetBackgroundPixel(this, background);
    auto* flat = new CDibImage;
    if (!create_image_like(*this, *flat, m_nWidth, m_nHeight)) {
        delete flat;
        return nullptr;
    }
    PixelRegion from, to;
    pixel_region_attach_image(&from, const_cast<CDibImage*>(this), 0, 0, m_nWidth, m_nHeight,
                              false);
    pixel_region_attach_image(&to, flat, 0, 0, m_nWidth, m_nHeight, true);
    pixel_region_flatten(&from, &to, background);
    return flat;
}
