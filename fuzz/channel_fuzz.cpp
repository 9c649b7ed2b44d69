// The channel record of the work file, with its class tag.

#include <cstdint>
#include <memory>

#include "document/Channel.h"
#include "platform/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CArchive in(data, size);
    std::unique_ptr<CChannel> channel(in.ReadObjectOf<CChannel>());
    return 0;
}
