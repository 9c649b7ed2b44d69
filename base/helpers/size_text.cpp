/*
 * Turns byte counts into text with units from the string table. FormatKilobytes prints whole
 * numbers, split at the thousands from 1000 on; FormatByteSize64 prints two decimals from 1000
 * bytes on and then puts in the decimal sign of GetNumberSeparators.
 */
#include "base/helpers/size_text.h"

#include <cstdint>
#include <cstdio>

#include "base/text/number_separators.h"
#include "platform/string_table.h"
#include "res/size_strings.h"

namespace {

constexpr unsigned kKilobyte = 1024;
constexpr unsigned kMegabyte = 1024 * 1024;
constexpr unsigned kGigabyte = 1024 * 1024 * 1024;

std::string Printed(const char* format, auto... args)
{
    // Text beyond 63 characters is cut.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// count with one separator before its last three digits, then the unit.
std::string WithThousands(unsigned long count, UINT unitId)
{
    return Printed(LoadResString(IDS_SIZE_THOUSANDS).c_str(), count / 1000, count % 1000,
                   LoadResString(unitId).c_str());
}

// bytes / divisor without losing the low bits: the whole part plus the remainder scaled.
double Divided(std::uint64_t bytes, std::uint64_t divisor)
{
    return static_cast<double>(bytes / divisor) +
           static_cast<double>(bytes % divisor) * (1.0 / static_cast<double>(divisor));
}

} // namespace

std::string FormatKilobytes(unsigned bytes)
{
    if (bytes == 0)
        return Printed("%u%s", 0u, LoadResString(IDS_SIZE_KB).c_str());
    if (bytes < kMegabyte) {
        // Rounds up, so that 1 byte shows as 1 and 1025 bytes as 2. From 1,022,977 bytes the count
        // reaches 1000 and takes the split form.
        const unsigned kilobytes = (bytes + kKilobyte - 1) / kKilobyte;
        if (kilobytes < 1000)
            return Printed("%u%s", kilobytes, LoadResString(IDS_SIZE_KB).c_str());
        return WithThousands(kilobytes, IDS_SIZE_KB);
    }
    // From here on counts round down: 1,048,576 bytes give 1024 kilobytes, split into 1 and 24.
    if (bytes < kGigabyte)
        return WithThousands(bytes / kKilobyte, IDS_SIZE_KB);
    return WithThousands(bytes / kMegabyte, IDS_SIZE_MB);
}

std::string FormatByteSize64(unsigned low, unsigned high)
{
    const std::uint64_t bytes = (static_cast<std::uint64_t>(high) << 32) | low;
    std::string text;
    // The unit changes at decimal limits while the divisors are binary, so values just past a
    // limit fall below 1: 1000 bytes give 0.98, 1,000,000 give 0.95 and 1,000,000,000 give 0.93. A
    // non-zero high part means at least 4 GB.
    if (bytes == 0)
        text = Printed("0 %s", LoadResString(IDS_SIZE_BYTES).c_str());
    else if (high == 0 && low < 1000)
        text = Printed("%0u %s", low, LoadResString(IDS_SIZE_BYTES).c_str());
    else if (high == 0 && low <= 999999)
        text = Printed("%0.2f%s", Divided(bytes, kKilobyte), LoadResString(IDS_SIZE_KB).c_str());
    else if (high != 0 || low > 999999999)
        text = Printed("%0.2f%s", Divided(bytes, kGigabyte), LoadResString(IDS_SIZE_GB).c_str());
    else
        text = Printed("%0.2f%s", Divided(bytes, kMegabyte), LoadResString(IDS_SIZE_MB).c_str());

    const char decimal = GetNumberSeparators().decimal;
    const std::size_t point = text.rfind('.');
    // With a comma as the decimal sign, 1536 bytes turn from 1.50 into 1,50.
    if (decimal != '.' && point != std::string::npos)
        text[point] = decimal;
    return text;
}
