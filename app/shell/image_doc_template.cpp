/*
 * Builds the template that ties the image resource id to factories for an image document and the
 * view showing it.
 */
#include "app/shell/DocTemplate.h"
#include "document/ImageDoc.h"
#include "res/menus.h"
#include "view/ImageObjectView.h"

std::unique_ptr<CMultiDocTemplate> CreateImageDocTemplate()
{
    return std::make_unique<CMultiDocTemplate>(
        IDR_IMAGE_TYPE, [] { return std::make_unique<CImageDoc>(); },
        [](CDocument* document) {
            return new CImageObjectView(dynamic_cast<CImageDoc*>(document));
        });
}
