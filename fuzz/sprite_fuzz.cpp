// The layer record of the work file, with its class tag; a text layer read is also rendered.

#include <cstdint>
#include <memory>

#include "document/Sprite.h"
#include "document/TextLayers.h"
#include "platform/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CArchive in(data, size);
    std::unique_ptr<CSprite> layer(in.ReadObjectOf<CSprite>());
    if (layer && layer->IsTextLayer())
        FitTextLayer(layer.get(), nullptr);
    return 0;
}
