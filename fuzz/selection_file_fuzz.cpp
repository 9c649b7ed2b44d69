// A selection file read as the Load Selection command reads it; a channel that reads is
// written and read again.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/Channel.h"
#include "document/SelectionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<CChannel> channel(ReadSelectionBytes(data, size, nullptr));
    if (!channel)
        return 0;
    const std::vector<BYTE> written = WriteSelectionBytes(channel.get());
    std::unique_ptr<CChannel> again(ReadSelectionBytes(written.data(), written.size(), nullptr));
    if (!again)
        __builtin_trap();
    return 0;
}
