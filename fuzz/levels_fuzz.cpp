// Levels settings files: the reader, then the tables built from what it took.

#include <cstdint>
#include <memory>
#include <string_view>

#include "adjust/levels.h"
#include "adjust/levels_file.h"
#include "image/DibImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDibImage image;
    image.CreateDIB(1, 1, 24);
    image.CreateAlpha(255);
    std::unique_ptr<LevelsState, decltype(&levels_state_free)> state(levels_state_new(0),
                                                                     levels_state_free);
    state->image = &image;
    levels_read_file(state.get(), std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
