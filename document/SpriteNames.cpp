// Unique layer names: a taken name gets '#' and the first free number after its base name.

#include <cstdlib>

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "platform/string_table.h"
#include "res/document_strings.h"
#include "res/layer_strings.h"

namespace {
bool IsNameTaken(const CSpriteList& layers, const std::string& name)
{
    for (int i = 0; i < layers.GetCount(); ++i)
        if (layers.GetAt(i)->m_strName == name)
            return true;
    return false;
}
} // namespace

std::string StripNameNumber(const std::string& name)
{
    const std::size_t hash = name.rfind('#');
    if (hash == std::string::npos || hash == 0)
        return name;
    const std::string suffix = name.substr(hash + 1);
    // The number must read back exactly as written: positive, no sign, no leading zero, no
    // trailing text.
    const long value = std::strtol(suffix.c_str(), nullptr, 10);
    if (value > 0 && std::to_string(value).size() == suffix.size())
        return name.substr(0, hash);
    return name;
}

std::string MakeUniqueLayerName(CImageDoc* doc, const std::string& name)
{
    if (!doc)
        return name;
    const CSpriteList& layers = doc->GetLayerList();
    if (!IsNameTaken(layers, name))
        return name;
    const std::string base = StripNameNumber(name);
    for (int n = 1;; ++n) {
        std::string candidate = base + "#" + std::to_string(n);
        if (!IsNameTaken(layers, candidate))
            return candidate;
    }
}

std::string MakeDefaultLayerName(const CImageDoc* doc)
{
    const int count = doc ? doc->GetLayerList().GetCount() : 0;
    if (count == 0)
        return LoadResString(IDS_BACKGROUND_LAYER);
    return LoadResString(IDS_DEFAULT_LAYER_PREFIX) + std::to_string(count);
}
