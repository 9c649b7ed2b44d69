/*
 * Independent helpers; the memory reader alone keeps state, a readable end shared by all cursors
 * and remembered between calls.
 */
#include "platform/shell_misc.h"

#include <cstring>

#include "platform/string_table.h"
#include "res/file_strings.h"

namespace {

const char* s_readableEnd = nullptr;

} // namespace

int SetDisplayGamma()
{
    return 0;
}

int SwapAlignmentCode(unsigned code)
{
    switch (code & 3) {
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return 0;
    }
}

int ReadFromMemoryCursor(const char** cursor, void* dest, std::size_t n, std::size_t* got,
                         const char* end)
{
    // The new end stays even when this read then fails, so later calls may pass null.
    if (end)
        s_readableEnd = end;
    // Compare lengths, not pointers past the end, so a huge n cannot wrap around.
    if (!s_readableEnd || *cursor > s_readableEnd ||
        n > static_cast<std::size_t>(s_readableEnd - *cursor))
        return 0;
    // With 10 bytes left, n = 10 leaves the cursor on the end; n = 11 has already returned 0 with
    // the cursor unmoved.
    std::memcpy(dest, *cursor, n);
    *cursor += n;
    *got = n;
    return 1;
}

int TitleTextCallback(const char* text, std::string* out)
{
    if (text && std::strstr(text, "preamble"))
        return 1;
    *out = LoadResString(IDS_PRODUCT_NAME);
    return -1;
}
