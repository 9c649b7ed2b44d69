/*
 * Turns the locale's strftime formats into date and time pictures, then uses those to read date
 * texts into file times and to write dates. The conventions sit in one static slot, filled on
 * first use or replaced by the setter, and the readers and writers fetch them from there. Reading
 * splits the text into numbers, assigns them in the picture's field order, checks the ranges and
 * stores a tick count. Writing walks the picture and fills in one field after another.
 */
#include "base/text/locale_dates.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

namespace {

constexpr int kMinYear = 1601; // the range a FILETIME date can name
constexpr int kMaxYear = 30827;
// A FILETIME counts units of 100 nanoseconds.
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kUnixEpochSeconds = 11644473600; // 1601-01-01 to 1970-01-01

// Year, month and day start at 0, which IsValidDate refuses, so a date that lacks one of them
// cannot pass as read.
struct DateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Empty until the conventions are first asked for or set; setting them first means the
// environment's locale is not read at all.
std::optional<LocaleDateConventions>& Current()
{
    static std::optional<LocaleDateConventions> conventions;
    return conventions;
}

// --- Reading the locale ----------------------------------------------------------------

struct Conversion {
    char letter;
    const char* picture;
};

// strftime conversions and the pictures they stand for; others are dropped.
constexpr Conversion kConversions[] = {
    {'d', "dd"},         {'e', "d"},   {'m', "MM"},       {'y', "yy"},    {'Y', "yyyy"},
    {'b', "MMM"},        {'h', "MMM"}, {'B', "MMMM"},     {'a', "ddd"},   {'A', "dddd"},
    {'H', "HH"},         {'k', "H"},   {'I', "hh"},       {'l', "h"},     {'M', "mm"},
    {'S', "ss"},         {'p', "tt"},  {'T', "HH:mm:ss"}, {'R', "HH:mm"}, {'D', "MM/dd/yy"},
    {'F', "yyyy-MM-dd"},
};

const char* PictureOf(char letter)
{
    for (const Conversion& c : kConversions)
        if (c.letter == letter)
            return c.picture;
    return nullptr;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The picture of a strftime format, and the literal text between its first two fields.
std::string PictureFromStrftime(std::string_view format, std::string& separator)
{
    std::string picture;
    int fields = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            // Only text after exactly one field is collected: "%d. %m. %Y" gives the separator ".
            // ".
            if (fields == 1)
                separator += format[i];
            // Letters are quoted because a bare 'd' or 'm' would later be taken for a field. A
            // quote character is dropped, since it would open a quoted text in the picture.
            if (IsLetter(format[i]))
                picture += std::string("'") + format[i] + "'";
            else if (format[i] != '\'')
                picture += format[i];
            continue;
        }
        // Of the flags and modifiers only '-' (no padding) means something to a picture.
        bool unpadded = false;
        // Leaves i on the last flag, so that the step below reaches the conversion letter, or ends
        // the loop when the format stops short.
        while (i + 1 < format.size() &&
               std::string_view("-_0^#EO").find(format[i + 1]) != std::string_view::npos)
            unpadded |= format[++i] == '-';
        if (++i >= format.size())
            break;
        if (format[i] == '%') {
            picture += '%';
        } else if (const char* field = PictureOf(format[i])) {
            const std::string_view text(field);
            // Only two-letter pictures have a padded and an unpadded form: "%-d" gives "d", while
            // "%-Y" stays "yyyy".
            picture += unpadded && text.size() == 2 ? text.substr(0, 1) : text;
            ++fields;
        }
    }
    return picture;
}

LocaleDateConventions ReadLocaleConventions()
{
    // Loads the user's LC_TIME into a locale object of its own, so the program's global locale
    // stays unchanged.
    locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    // An environment that names an unknown locale makes the first call fail; the C locale stands
    // in, and after that the struct's defaults.
    if (!locale)
        locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    if (!locale)
        return {};
    // The format strings belong to the locale object, so they must be converted before it is
    // freed.
    LocaleDateConventions conventions =
        ConventionsFromStrftimeFormats(nl_langinfo_l(D_FMT, locale), nl_langinfo_l(T_FMT, locale));
    freelocale(locale);
    return conventions;
}

// --- Reading dates -----------------------------------------------------------------------

// The pieces of the text between any of the delimiter characters; empty pieces are skipped.
std::vector<std::string> SplitAtAny(std::string_view text, std::string_view delimiters)
{
    std::vector<std::string> pieces;
    std::size_t at = 0;
    // A run of delimiters counts as one, so "1//2" gives "1" and "2". The last piece has no
    // delimiter after it; its end is clamped from npos to the text size.
    while ((at = text.find_first_not_of(delimiters, at)) != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(delimiters, at), text.size());
        pieces.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

// Three numbers read with the C library's conversion; empty when there are fewer pieces.
std::vector<int> ThreeNumbers(std::string_view text, std::string_view separator)
{
    const std::vector<std::string> pieces = SplitAtAny(text, separator);
    if (pieces.size() < 3)
        return {};
    // Pieces after the third are ignored. One that does not begin with a number reads as 0, which
    // IsValidDate refuses for a month or day.
    return {std::atoi(pieces[0].c_str()), std::atoi(pieces[1].c_str()),
            std::atoi(pieces[2].c_str())};
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool IsValidDate(const DateTime& t)
{
    // The month range has to be tested before DaysInMonth is called, because that indexes its
    // table with month - 1.
    return t.year >= kMinYear && t.year <= kMaxYear && t.month >= 1 && t.month <= 12 &&
           t.day >= 1 && t.day <= DaysInMonth(t.year, t.month);
}

bool IsValidTime(const DateTime& t)
{
    return t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
           t.second <= 59;
}

// Days from 1 January 1970 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromEpoch(int year, int month, int day)
{
    // The year is taken to begin in March, which puts the leap day at its very end; January and
    // February belong to the year before.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // With March as month 0, the division gives the days before a month: April (1) gives 155 / 5 =
    // 31 and May (2) gives 308 / 5 = 61.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days. The last constant moves day 0 from 1 March of year 0 to
    // 1 January 1970, for which the sum is 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

void StoreFileTime(std::int64_t secondsSinceUnixEpoch, FILETIME* out)
{
    const auto ticks =
        static_cast<std::uint64_t>((secondsSinceUnixEpoch + kUnixEpochSeconds) * kTicksPerSecond);
    out->dwLowDateTime = static_cast<DWORD>(ticks);
    out->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

// The date of the text in the order of the short-date picture; false when it has no three
// numbers, the picture no three fields, or the date does not exist.
bool ReadLocaleDate(std::string_view date, DateTime& t)
{
    const LocaleDateConventions& conventions = GetLocaleDateConventions();
    const std::vector<int> numbers = ThreeNumbers(date, conventions.dateSeparator);
    const std::vector<std::string> parts =
        SplitAtAny(conventions.shortDate, conventions.dateSeparator);
    if (numbers.empty() || parts.size() < 3)
        return false;
    // The picture decides what each number means: with "dd.MM.yy", "05.03.29" is 5 March 2029, and
    // "05.03.30" is 5 March 1930.
    for (std::size_t i = 0; i < 3; ++i) {
        // "d. M. yyyy" leaves a blank before a field once split at the dot.
        const std::string_view part = std::string_view(parts[i]).substr(
            std::min(parts[i].find_first_not_of(' '), parts[i].size()));
        if (!part.empty() && part.front() == 'd')
            t.day = numbers[i];
        else if (!part.empty() && part.front() == 'M')
            t.month = numbers[i];
        else if (part.find("yyyy") != std::string_view::npos)
            t.year = numbers[i];
        else
            t.year = numbers[i] < 30 ? 2000 + numbers[i] : 1900 + numbers[i];
    }
    return IsValidDate(t);
}

// --- Writing dates -----------------------------------------------------------------------

std::tm ToTm(const DateTime& t)
{
    // strftime takes the day name from tm_wday and does not derive it from the date, so the
    // weekday is worked out here.
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    const std::int64_t days = DaysFromEpoch(t.year, t.month, t.day);
    // 11 is Thursday's 4 plus 7; the extra week keeps the sum positive for days before 1970, whose
    // remainder goes down to -6.
    tm.tm_wday = static_cast<int>(((days % 7) + 11) % 7); // 1 January 1970 was a Thursday
    return tm;
}

std::string Strftime(const char* format, const std::tm& tm)
{
    char buffer[64];
    // A result of 0 leaves the buffer's content unspecified; building the string from the length
    // then gives an empty text.
    const std::size_t length = std::strftime(buffer, sizeof buffer, format, &tm);
    return std::string(buffer, length);
}

std::string Number(int value, int minDigits)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", minDigits, value);
    return buffer;
}

// The text of one picture field: `letter` repeated `count` times.
std::string FormatField(char letter, std::size_t count, const DateTime& t, const std::tm& tm)
{
    const int width = count >= 2 ? 2 : 1;
    switch (letter) {
    case 'd':
        if (count >= 3)
            return Strftime(count == 3 ? "%a" : "%A", tm);
        return Number(t.day, width);
    case 'M':
        if (count >= 3)
            return Strftime(count == 3 ? "%b" : "%B", tm);
        return Number(t.month, width);
    case 'y':
        // For 2007, "y" gives "7", "yy" gives "07", and three or more letters give "2007".
        return count >= 3 ? Number(t.year, 1) : Number(t.year % 100, width);
    case 'H':
        return Number(t.hour, width);
    case 'h':
        // Hours 0 and 12 both show as 12; hour 13 shows as 1.
        return Number(t.hour % 12 == 0 ? 12 : t.hour % 12, width);
    case 'm':
        return Number(t.minute, width);
    case 's':
        return Number(t.second, width);
    case 't': {
        const std::string marker = Strftime("%p", tm);
        return count == 1 ? marker.substr(0, 1) : marker;
    }
    }
    // FormatPicture does not get here: each letter it treats as a field has a case above.
    return {};
}

// The picture filled in; without seconds, the seconds field and the text before it go.
std::string FormatPicture(std::string_view picture, const DateTime& t, bool withSeconds)
{
    const std::tm tm = ToTm(t);
    std::string out;
    std::size_t lastFieldEnd = 0;
    for (std::size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            // A quote that is not closed runs to the end of the picture, and the step past it ends
            // the loop.
            const std::size_t close = std::min(picture.find('\'', i + 1), picture.size());
            out.append(picture.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        if (std::string_view("dMyHhmst").find(c) == std::string_view::npos) {
            out += c;
            ++i;
            continue;
        }
        std::size_t count = 1;
        while (i + count < picture.size() && picture[i + count] == c)
            ++count;
        i += count;
        if (c == 's' && !withSeconds) {
            // Cutting back to the last field also removes the literal before the seconds:
            // "hh:mm:ss tt" at 14:05 gives "02:05", and the " tt" part is still added after it.
            out.resize(lastFieldEnd);
            continue;
        }
        out += FormatField(c, count, t, tm);
        lastFieldEnd = out.size();
    }
    return out;
}

} // namespace

LocaleDateConventions ConventionsFromStrftimeFormats(std::string_view dateFormat,
                                                     std::string_view timeFormat)
{
    LocaleDateConventions conventions;
    std::string dateSeparator;
    std::string timeSeparator;
    conventions.shortDate = PictureFromStrftime(dateFormat, dateSeparator);
    conventions.timeFormat = PictureFromStrftime(timeFormat, timeSeparator);
    if (!dateSeparator.empty())
        conventions.dateSeparator = dateSeparator;
    // A combined conversion such as "%T" counts as a single field and yields no separator, so the
    // default ":" stays, which is the one its picture uses.
    if (!timeSeparator.empty())
        conventions.timeSeparator = timeSeparator;
    return conventions;
}

const LocaleDateConventions& GetLocaleDateConventions()
{
    // Callers get a reference to the shared slot itself, so a later SetLocaleDateConventions
    // changes what they see through it.
    if (!Current())
        Current() = ReadLocaleConventions();
    return *Current();
}

void SetLocaleDateConventions(const LocaleDateConventions& conventions)
{
    Current() = conventions;
}

int ParseLocaleDate(std::string_view date, FILETIME* out)
{
    DateTime t;
    // `out` is written only after the whole date has been accepted.
    if (!ReadLocaleDate(date, t))
        return 0;
    StoreFileTime(DaysFromEpoch(t.year, t.month, t.day) * kSecondsPerDay, out);
    return 1;
}

int ParseLocaleDateTime(std::string_view date, std::string_view time, FILETIME* out)
{
    DateTime t;
    if (!ReadLocaleDate(date, t))
        return 0;
    const std::vector<int> hms = ThreeNumbers(time, GetLocaleDateConventions().timeSeparator);
    if (hms.empty())
        return 0;
    t.hour = hms[0];
    t.minute = hms[1];
    t.second = hms[2];
    if (!IsValidTime(t))
        return 0;
    // mktime applies the offset in force on that date, daylight saving included.
    std::tm local = ToTm(t);
    // The 0 left by ToTm would declare standard time; -1 makes mktime decide for that date.
    local.tm_isdst = -1;
    const std::time_t utc = std::mktime(&local);
    // A local time early on 1 January 1601 can fall before the FILETIME epoch once moved to UTC,
    // and its tick count would be negative.
    if (utc == static_cast<std::time_t>(-1) || utc < -kUnixEpochSeconds)
        return 0;
    StoreFileTime(utc, out);
    return 1;
}

int FormatFileDateTime(std::string_view stamp, std::string& out)
{
    const std::size_t space = stamp.find(' ');
    if (space == std::string_view::npos)
        return 0;
    const std::vector<std::string> date = SplitAtAny(stamp.substr(0, space), "/");
    const std::vector<std::string> time = SplitAtAny(stamp.substr(space + 1), ":");
    if (date.size() < 3 || time.size() < 2)
        return 0;
    DateTime t;
    t.month = std::atoi(date[0].c_str());
    t.day = std::atoi(date[1].c_str());
    t.year = std::atoi(date[2].c_str());
    t.hour = std::atoi(time[0].c_str());
    t.minute = std::atoi(time[1].c_str());
    if (!IsValidDate(t) || !IsValidTime(t))
        return 0;
    const LocaleDateConventions& conventions = GetLocaleDateConventions();
    // With the default conventions "5/31/2024 14:05" becomes "05/31/24 14:05".
    out = FormatPicture(conventions.shortDate, t, true) + ' ' +
          FormatPicture(conventions.timeFormat, t, false);
    return 1;
}

std::string GetProfileDateString()
{
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    const std::string month = Number(today.tm_mon + 1, 2);
    const std::string day = Number(today.tm_mday, 2);
    // tm_year counts from 1900, so 2024 is 124 and the remainder 24.
    const std::string year = Number(today.tm_year % 100, 2);

    const LocaleDateConventions& conventions = GetLocaleDateConventions();
    const char separator =
        conventions.dateSeparator.empty() ? '/' : conventions.dateSeparator.front();
    // The first field letter alone settles the order; a picture without one falls back to month
    // first.
    const std::size_t first = conventions.shortDate.find_first_of("dMy");
    const char order = first == std::string::npos ? 'M' : conventions.shortDate[first];
    if (order == 'd')
        return day + separator + month + separator + year;
    if (order == 'y')
        return year + separator + month + separator + day;
    return month + separator + day + separator + year;
}
