#include "platform/streaming_copy.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr std::size_t kLine = 64;
} // namespace

void CopyAroundCache(void* to, const void* from, std::size_t bytes)
{
    auto* out = static_cast<unsigned char*>(to);
    const auto* in = static_cast<const unsigned char*>(from);
#if defined(__SSE2__)
    if (bytes >= kLine) {
        // Up to a line boundary plainly, so that every streamed store fills whole lines.
        const std::size_t head = (kLine - reinterpret_cast<std::uintptr_t>(out) % kLine) % kLine;
        std::memcpy(out, in, head);
        out += head;
        in += head;
        bytes -= head;
        for (; bytes >= kLine; bytes -= kLine, in += kLine, out += kLine) {
            const auto* source = reinterpret_cast<const __m128i*>(in);
            auto* target = reinterpret_cast<__m128i*>(out);
            const __m128i a = _mm_loadu_si128(source), b = _mm_loadu_si128(source + 1);
            const __m128i c = _mm_loadu_si128(source + 2), d = _mm_loadu_si128(source + 3);
            _mm_stream_si128(target, a);
            _mm_stream_si128(target + 1, b);
            _mm_stream_si128(target + 2, c);
            _mm_stream_si128(target + 3, d);
        }
        // The streamed stores reach memory before anything that follows the copy reads it.
        _mm_sfence();
    }
#endif
    std::memcpy(out, in, bytes);
}
