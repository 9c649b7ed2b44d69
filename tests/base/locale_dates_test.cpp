/*
 * Checks dates and times read and written by locale conventions: parsing by the short date
 * picture, turning local time into UTC, formatting a file stamp and deriving the pictures from
 * strftime formats. The conventions are global state, so a case sets them before it calls a
 * function that depends on them, and the fixture puts the defaults back before and after. Parsed
 * times arrive as FILETIME and are compared as Unix seconds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "base/text/locale_dates.h"

namespace {

// FILETIME counts from the start of 1601 and Unix time from 1970, which lie 134774 days of 86400
// seconds apart.
constexpr std::int64_t kUnixEpochSeconds = 11644473600;

std::int64_t UnixSeconds(const FILETIME& t)
{
    // FILETIME splits a 64-bit count of 100 ns ticks into two halves. The high half is widened
    // before the shift, which a 32-bit value could not take; 10000000 ticks make one second.
    const std::uint64_t ticks = (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return static_cast<std::int64_t>(ticks / 10000000) - kUnixEpochSeconds;
}

// Sets only the two fields that date parsing is tested with; the others keep their defaults.
LocaleDateConventions Conventions(const char* separator, const char* shortDate)
{
    LocaleDateConventions c;
    c.dateSeparator = separator;
    c.shortDate = shortDate;
    return c;
}

class LocaleDates : public ::testing::Test {
protected:
    void SetUp() override { SetLocaleDateConventions(LocaleDateConventions{}); }
    void TearDown() override { SetLocaleDateConventions(LocaleDateConventions{}); }
};

// Sets the time zone for one test and puts the old one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        // The text is copied at once, because the pointer from getenv may no longer be valid after
        // setenv.
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        // The C library takes over a changed TZ only when tzset runs; localtime_r need not do so
        // by itself.
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty means that TZ was not set at all, which is not the same as set to an empty string, so
    // the destructor unsets it in that case.
    std::optional<std::string> m_old;
};

} // namespace

TEST_F(LocaleDates, ParseLocaleDateFollowsTheShortDatePicture)
{
    // With a two-digit picture, 99 means 1999 and 05 means 2005. The picture decides the order of
    // the fields: 1.2.05 and 2/1/2005 are both 1 February. A day that the month lacks, such as
    // 31.2., is refused and not carried into March.
    struct {
        const char* separator;
        const char* picture;
        const char* text;
        std::int64_t expected; // Unix seconds of midnight UTC; -1 for a failure
    } const cases[] = {
        {".", "dd.MM.yy", "31.12.99", 946598400},
        {".", "dd.MM.yy", "1.2.05", 1107216000},
        {".", "dd.MM.yy", "31.2.05", -1},
        {".", "dd.MM.yy", "29.2.24", 1709164800},
        {".", "dd.MM.yy", "29.2.23", -1},
        {".", "dd.MM.yy", "31.12", -1},
        {".", "dd.MM.yy", "", -1},
        {".", "dd.MM.yyyy", "31.12.1999", 946598400},
        {".", "dd.MM.yyyy", "31.12.99", -1}, // the year 99 cannot be a file time
        {"/", "M/d/yyyy", "2/1/2005", 1107216000},
        {"-", "yyyy-MM-dd", "2005-02-01", 1107216000},
        {".", "d. M. yyyy", "1. 2. 2005", 1107216000},
        {".", "dd.MM.yy", "1..2..05", 1107216000}, // empty pieces are skipped
        {".", "ddMMyy", "1.2.05", -1},             // a picture without three fields
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture << " " << c.text);
        SetLocaleDateConventions(Conventions(c.separator, c.picture));
        FILETIME t{};
        const int ok = ParseLocaleDate(c.text, &t);
        EXPECT_EQ(ok, c.expected != -1);
        // The time is read only after success, since -1 in the table marks a failure and is not a
        // time.
        if (ok) {
            EXPECT_EQ(UnixSeconds(t), c.expected);
        }
    }
}

TEST_F(LocaleDates, ParseLocaleDateTimeConvertsLocalTimeToUtc)
{
    SetLocaleDateConventions(Conventions(".", "dd.MM.yyyy"));
    // The rule spells out the zone: one hour ahead of UTC, and two from the last Sunday in March
    // to the last Sunday in October. So 14:30:15 in July is 12:30:15 UTC, and 1:00:00 on 31
    // December is midnight UTC.
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    FILETIME t{};
    ASSERT_EQ(ParseLocaleDateTime("1.7.2024", "14:30:15", &t), 1);
    EXPECT_EQ(UnixSeconds(t), 1719837015); // 12:30:15 UTC, summer time
    ASSERT_EQ(ParseLocaleDateTime("31.12.1999", "1:00:00", &t), 1);
    EXPECT_EQ(UnixSeconds(t), 946598400);

    // The seconds are required, and a field past its range, such as hour 24 or minute 60, fails
    // and does not carry over.
    for (const char* time : {"14:30", "24:00:00", "12:60:00", "12:00:60", ""}) {
        SCOPED_TRACE(time);
        EXPECT_EQ(ParseLocaleDateTime("1.7.2024", time, &t), 0);
    }
    EXPECT_EQ(ParseLocaleDateTime("31.2.2024", "12:00:00", &t), 0);
}

TEST_F(LocaleDates, FormatFileDateTimeUsesTheLocalePictures)
{
    LocaleDateConventions german = Conventions(".", "dd.MM.yyyy");
    german.timeFormat = "HH:mm:ss";
    LocaleDateConventions english = Conventions("/", "M/d/yyyy");
    english.timeFormat = "h:mm:ss tt";
    // The stamp has one fixed form, month/day/year and a 24-hour time, whatever the locale; only
    // the output follows the pictures. 21:05 becomes 9:05 PM in the English one. The seconds in
    // both pictures do not appear in the output.
    struct {
        const LocaleDateConventions* conventions;
        const char* stamp;
        const char* expected; // null for a failure
    } const cases[] = {
        {&german, "05/31/2024 09:05", "31.05.2024 09:05"},
        {&english, "05/31/2024 21:05", "5/31/2024 9:05 PM"},
        {&german, "05/31/2024", nullptr},
        {&german, "05/31 09:05", nullptr},
        {&german, "02/30/2024 09:05", nullptr},
        {&german, "05/31/2024 25:00", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        SetLocaleDateConventions(*c.conventions);
        std::string out;
        const int ok = FormatFileDateTime(c.stamp, out);
        EXPECT_EQ(ok, c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(out, c.expected);
        }
    }
}

TEST_F(LocaleDates, ConventionsFromTheCLibraryFormats)
{
    // A doubled letter stands for a leading zero: %d gives dd, while %e and %-m give d and M. %D
    // and %T are shorthands for %m/%d/%y and %H:%M:%S. The separator is the whole text between two
    // fields, so it can be ". " with its blank.
    struct {
        const char* dateFormat;
        const char* timeFormat;
        const char* separator;
        const char* shortDate;
        const char* timeSeparator;
        const char* timePicture;
    } const cases[] = {
        {"%m/%d/%y", "%H:%M:%S", "/", "MM/dd/yy", ":", "HH:mm:ss"},
        {"%d.%m.%Y", "%T", ".", "dd.MM.yyyy", ":", "HH:mm:ss"},
        {"%Y-%m-%d", "%I:%M:%S %p", "-", "yyyy-MM-dd", ":", "hh:mm:ss tt"},
        {"%D", "%r", "/", "MM/dd/yy", ":", ""}, // %r is not understood: no time picture
        {"%e. %-m. %Y", "%k.%M", ". ", "d. M. yyyy", ".", "H.mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dateFormat);
        const LocaleDateConventions conventions =
            ConventionsFromStrftimeFormats(c.dateFormat, c.timeFormat);
        EXPECT_EQ(conventions.dateSeparator, c.separator);
        EXPECT_EQ(conventions.shortDate, c.shortDate);
        EXPECT_EQ(conventions.timeSeparator, c.timeSeparator);
        EXPECT_EQ(conventions.timeFormat, c.timePicture);
    }
}

TEST_F(LocaleDates, ProfileDateStringOrdersTodayByThePicture)
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char expected[3][16];
    // Only the order and the separator follow the picture. Each field has two digits even for
    // M/d/yyyy, so 31 May 2024 is 05/31/24.
    std::strftime(expected[0], sizeof expected[0], "%m/%d/%y", &today);
    std::strftime(expected[1], sizeof expected[1], "%d.%m.%y", &today);
    std::strftime(expected[2], sizeof expected[2], "%y-%m-%d", &today);

    SetLocaleDateConventions(Conventions("/", "M/d/yyyy"));
    EXPECT_EQ(GetProfileDateString(), expected[0]);
    // The blank in the separator and in the picture does not reach the result, which has plain
    // dots.
    SetLocaleDateConventions(Conventions(". ", "dd. MM. yyyy"));
    EXPECT_EQ(GetProfileDateString(), expected[1]);
    SetLocaleDateConventions(Conventions("-", "yy-MM-dd"));
    EXPECT_EQ(GetProfileDateString(), expected[2]);
}
