// Curves settings files: the reader, then every curve and table computed from its points.

#include <cstdint>
#include <memory>
#include <string_view>

#include "adjust/curves.h"
#include "adjust/curves_file.h"
#include "image/DibImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDibImage image;
    image.CreateDIB(1, 1, 24);
    image.CreateAlpha(255);
    std::unique_ptr<CurvesState, decltype(&curves_state_free)> state(curves_state_new(),
                                                                     curves_state_free);
    state->image = &image;
    curves_read_file(state.get(), std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
