#include "canvas/TextWide.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

namespace {

// The first `count` bytes of the text (all for 0 or more than there are).
std::string Head(const std::string& text, int count)
{
    if (count <= 0 || static_cast<std::size_t>(count) >= text.size())
        return text;
    return text.substr(0, static_cast<std::size_t>(count));
}

// Converts `bytes` from `charset` to UTF-16 into the zeroed buffer, dropping an incomplete
// character at the end.
int ConvertInto(const std::string& bytes, const char* charset, WCHAR* buffer, int capacity)
{
    if (capacity <= 0)
        return 0;
    std::memset(buffer, 0, sizeof(WCHAR) * static_cast<std::size_t>(capacity));
    gsize read = 0;
    gsize written = 0;
    GError* error = nullptr;
    gchar* wide = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-16LE", charset,
                            &read, &written, &error);
    if (!wide && error && error->code == G_CONVERT_ERROR_PARTIAL_INPUT) {
        g_clear_error(&error);
        wide = g_convert(bytes.data(), static_cast<gssize>(read), "UTF-16LE", charset, nullptr,
                         &written, &error);
    }
    g_clear_error(&error);
    if (!wide)
        return 0;
    const int units = std::min<int>(capacity, static_cast<int>(written / 2));
    for (int i = 0; i < units; ++i) {
        const auto* pair = reinterpret_cast<const unsigned char*>(wide) + 2 * i;
        buffer[i] = static_cast<WCHAR>(pair[0] | (pair[1] << 8));
    }
    g_free(wide);
    return units;
}

} // namespace

int AnsiToWide(const std::string& text, int count, WCHAR* buffer, int capacity)
{
    const std::string bytes = Head(text, count);
    // A character cut by the count leaves the head invalid but the whole text valid.
    const bool utf8 = g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr) ||
                      g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
    return ConvertInto(bytes, utf8 ? "UTF-8" : "WINDOWS-1252", buffer, capacity);
}

int AnsiToWideJapanese(const std::string& text, int count, WCHAR* buffer, int capacity)
{
    return ConvertInto(Head(text, count), "CP932", buffer, capacity);
}
