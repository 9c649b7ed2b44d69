/*
 * Packs bytes by switching greedily between repeat runs and literal runs. Three equal bytes are
 * enough to start a repeat; shorter repeats stay inside a literal run.
 */
#include "formats/pdf/pdf_run_length.h"

namespace {

constexpr std::size_t kLongestRun = 127;
constexpr uint8_t kEndOfData = 128;

std::size_t repeat_length(const uint8_t* data, std::size_t at, std::size_t size)
{
    std::size_t length = 1;
    while (at + length < size && length < kLongestRun && data[at + length] == data[at])
        ++length;
    return length;
}

} // namespace

std::vector<uint8_t> pdf_run_length_encode(const uint8_t* data, std::size_t size)
{
    std::vector<uint8_t> out;
    out.reserve(size + size / kLongestRun + 2);
    std::size_t at = 0;
    while (at < size) {
        const std::size_t repeat = repeat_length(data, at, size);
        if (repeat >= 3) {
            // Three bytes give 254 and 127 bytes give 130, so the value never meets the end mark
            // 128.
            out.push_back(uint8_t(257 - repeat));
            out.push_back(data[at]);
            at += repeat;
            continue;
        }
        // A literal run stops where three equal bytes begin.
        std::size_t end = at;
        // Takes at least one byte, as the repeat at `at` is already known to be under three, so
        // the length byte below runs from 0 to 126.
        while (end < size && end - at < kLongestRun && repeat_length(data, end, size) < 3)
            ++end;
        out.push_back(uint8_t(end - at - 1));
        out.insert(out.end(), data + at, data + end);
        at = end;
    }
    out.push_back(kEndOfData);
    return out;
}
