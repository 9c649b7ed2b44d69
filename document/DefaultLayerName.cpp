/*
 * Builds the name from the layer count: with 3 layers present, the next one gets the prefix
 * followed by 3.
 */
#include "document/DefaultLayerName.h"

#include "document/ImageDoc.h"
#include "document/SpriteList.h"
#include "platform/string_table.h"
#include "res/app_dialogs.h"
#include "res/document_strings.h"

std::string MakeDefaultLayerName(const CImageDoc& doc)
{
    const int layers = doc.GetLayerList().GetCount();
    if (layers == 0)
        return LoadResString(IDS_BACKGROUND_LAYER);
    return LoadResString(IDS_LAYER_NAME_PREFIX) + std::to_string(layers);
}
