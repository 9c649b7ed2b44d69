// The settings store file: parsed from memory, then written back out, since a tree the
// reader accepts must also be one the writer can handle.

#include <cstdint>
#include <string_view>

#include "platform/registry_store_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto tree = ReadRegistryText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (tree)
        WriteRegistryText(*tree);
    return 0;
}
