/*
 * Checks two formatters that turn byte counts into text. Both tests walk tables of inputs with the
 * exact strings expected. The kilobyte form takes one 32-bit count, while the byte-size form takes
 * a 64-bit count as two halves and reads separators that are set apart from the call.
 */
#include <gtest/gtest.h>

#include "base/helpers/size_text.h"
#include "base/text/number_separators.h"

struct SizeCase {
    unsigned low;
    unsigned high;
    const char* expected;
};

TEST(SizeText, FormatKilobytesRoundsUpBelowAMegabyteAndDownAbove)
{
    // Below 1048576 a started kilobyte counts, so 1025 gives 2KB. Above it the remainder is
    // dropped: 1073741823 / 1024 is 1048575.99 and gives 1048575.
    const SizeCase cases[] = {
        {0, 0, "0KB"},
        {1, 0, "1KB"},
        {1024, 0, "1KB"},
        {1025, 0, "2KB"},
        {5000, 0, "5KB"},
        {1022976, 0, "999KB"},
        {1023999, 0, "1,000KB"},
        {1048575, 0, "1,024KB"},
        {1048576, 0, "1,024KB"},
        {1073741823, 0, "1048,575KB"}, // one separator only
        {1073741824, 0, "1,024MB"},
        {1610612736, 0, "1,536MB"},
        {4294967295u, 0, "4,095MB"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.low);
        EXPECT_EQ(FormatKilobytes(c.low), c.expected);
    }
}

class ByteSize64 : public ::testing::Test {
protected:
    // The separators outlive the test that set them, so they are reset here.
    void TearDown() override { SetNumberSeparators({}); }
};

TEST_F(ByteSize64, PicksTheUnitByTheCount)
{
    // Units change at powers of 1000 but divide by powers of 1024: 1000 / 1024 shows as 0.98KB.
    const SizeCase cases[] = {
        {0, 0, "0 bytes"},
        {512, 0, "512 bytes"},
        {999, 0, "999 bytes"},
        {1000, 0, "0.98KB"},
        {1536, 0, "1.50KB"},
        {999999, 0, "976.56KB"},
        {1000000, 0, "0.95MB"},
        {999999999, 0, "953.67MB"},
        {1000000000, 0, "0.93GB"},
        {0, 1, "4.00GB"},
        // 2^40 + 2^29: the low half must not be lost next to the high one.
        {0x20000000u, 256, "1024.50GB"},
        {0xFFFFFFFFu, 0xFFFFFFFFu, "17179869184.00GB"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatByteSize64(c.low, c.high), c.expected);
    }
}

TEST_F(ByteSize64, WritesTheLocaleDecimalSeparator)
{
    SetNumberSeparators({',', '.'});
    EXPECT_EQ(FormatByteSize64(1536, 0), "1,50KB");
    EXPECT_EQ(FormatByteSize64(512, 0), "512 bytes");
}
