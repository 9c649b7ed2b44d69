// The generated brush's file reader.

#include <cstdint>
#include <memory>

#include "fuzz/fuzz_input_file.h"
#include "tools/brush_generated.h"

// Puts the input in a temporary file, since the loader takes a path, and frees whatever brush
// comes back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputFile file(data, size, ".br");
    std::unique_ptr<CGBrushGenerated> brush(brush_generated_load(file.String().c_str()));
    return 0;
}
