/*
 * Runs the number text helpers over tables of input and expected text: picking the two marks from
 * locale strings, swapping them in a finished number, and grouping digits. The marks in force are
 * shared state set through SetNumberSeparators, so tests that depend on them use a fixture that
 * puts the default pair back. The grouped formats run under the German pair to show that they
 * ignore it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "base/text/locale_format.h"
#include "base/text/number_separators.h"

namespace {

class LocaleFormat : public ::testing::Test {
protected:
    void TearDown() override { SetNumberSeparators({}); }
};

// The decimal mark comes first, then the thousands mark: 1234.5 reads "1.234,5".
constexpr NumberSeparators kGerman{',', '.'};

} // namespace

TEST(NumberSeparators, FirstByteOfTheLocaleTexts)
{
    struct {
        const char* decimal;
        const char* thousands;
        char expectedDecimal;
        char expectedThousands;
    } const cases[] = {
        {".", ",", '.', ','},        {",", ".", ',', '.'},
        {",", "\xC2\xA0", ',', ' '}, // no-break space: not one byte
        {"\xD9\xAB", ",", '.', ','}, // Arabic decimal sign: not one byte
        {"", "", '.', ','},          // the C locale has none
        {".", "'", '.', '\''},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.decimal << "\" \"" << c.thousands << '"');
        const NumberSeparators s = SeparatorsFromLocaleTexts(c.decimal, c.thousands);
        EXPECT_EQ(s.decimal, c.expectedDecimal);
        EXPECT_EQ(s.thousands, c.expectedThousands);
    }
}

TEST_F(LocaleFormat, LocalizeNumberTextSwapsBothSeparatorsAtOnce)
{
    std::string text = "1,234.5";
    LocalizeNumberText(text);
    EXPECT_EQ(text, "1,234.5");

    // Two replacements in a row would fail here: ',' to '.' gives "1.234.5", and '.' to ',' then
    // gives "1,234,5".
    SetNumberSeparators(kGerman);
    LocalizeNumberText(text);
    EXPECT_EQ(text, "1.234,5");
}

TEST_F(LocaleFormat, GroupDigitsLocaleGroupsTheIntegerPartOnly)
{
    SetNumberSeparators(kGerman);
    struct {
        const char* in;
        const char* expected;
    } const cases[] = {
        {"1234567", "1.234.567"},    {"123456", "123.456"}, {"1234.5678", "1.234.5678"},
        {"-123456.7", "-123.456.7"}, {"-12", "-12"},        {"", ""},
        {"12345 px", "12345 px"}, // digits that do not end the integer part stay
    };
    // Grouping inserts thousands marks and leaves the decimal point alone, so "1234.5678" becomes
    // "1.234.5678" with '.' in both roles.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string text = c.in;
        GroupDigitsLocale(text);
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(LocaleFormat, GroupedNumbers)
{
    SetNumberSeparators(kGerman); // the grouped formats always write ',' and '.'
    // The formatters run while the table is built, so the German pair must be set before it.
    // Grouping follows rounding: 999.96 becomes 1000.0 and then gains its comma. The int64 minimum
    // has no positive counterpart, so it cannot simply be negated first. A negative digit count
    // acts as 0.
    struct {
        std::string actual;
        const char* expected;
    } const cases[] = {
        {FormatULongGrouped(1234567), "1,234,567"},
        {FormatULongGrouped(123456), "123,456"},
        {FormatULongGrouped(0), "0"},
        {FormatULongGrouped(4294967295u), "4,294,967,295"},
        {FormatInt64Grouped(-123456), "-123,456"},
        {FormatInt64Grouped(-1000), "-1,000"},
        {FormatInt64Grouped(std::numeric_limits<std::int64_t>::min()),
         "-9,223,372,036,854,775,808"},
        {FormatRealGrouped(0.5, 2), "0.50"},
        {FormatRealGrouped(1234.5, 1), "1,234.5"},
        {FormatRealGrouped(12, 0), "12"},
        {FormatRealGrouped(0, 0), "0"},
        {FormatRealGrouped(-123456.789, 2), "-123,456.79"},
        {FormatRealGrouped(-0.001, 2), "0.00"}, // rounds to zero: no lone minus sign
        {FormatRealGrouped(999.96, 1), "1,000.0"},
        {FormatRealGrouped(2.5, -3), "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.actual, c.expected);
    }
}
