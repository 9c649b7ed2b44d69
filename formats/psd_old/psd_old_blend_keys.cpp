// The older PSD reader's own table of blend keys.

#include <cstring>
#include <iterator>

#include "formats/psd_old/psd_old_state.h"
#include "pixel/layer_modes.h"

namespace psd_old {

namespace {

struct BlendKey {
    char key[5];
    int mode;
};

// Hard and soft light composite as overlay; keys missing here composite as normal.
constexpr BlendKey kBlendKeys[] = {
    {"norm", LAYER_MODE_NORMAL},      {"diss", LAYER_MODE_DISSOLVE},
    {"mul ", LAYER_MODE_MULTIPLY},    {"scrn", LAYER_MODE_SCREEN},
    {"over", LAYER_MODE_OVERLAY},     {"hLit", LAYER_MODE_OVERLAY},
    {"sLit", LAYER_MODE_OVERLAY},     {"diff", LAYER_MODE_DIFFERENCE},
    {"dark", LAYER_MODE_DARKEN_ONLY}, {"lite", LAYER_MODE_LIGHTEN_ONLY},
    {"hue ", LAYER_MODE_HUE},         {"sat ", LAYER_MODE_SATURATION},
    {"colr", LAYER_MODE_COLOR},       {"lum ", LAYER_MODE_VALUE},
};
static_assert(std::size(kBlendKeys) == 14);

} // namespace

int psd_blend_key_to_mode(const char* key)
{
    for (const BlendKey& entry : kBlendKeys)
        if (std::memcmp(entry.key, key, 4) == 0)
            return entry.mode;
    return LAYER_MODE_NORMAL;
}

} // namespace psd_old
