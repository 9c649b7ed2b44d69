// Shared start-up of every fuzz target: images may declare at most 4 megapixels, so that the
// fuzzer spends its time on the readers' logic rather than on filling large canvases. The
// full-size limit is checked by the readers' own tests.

#include <cstdint>

#include "image/image_limits.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetImageAreaLimit(std::uint64_t(1) << 22);
    return 0;
}
