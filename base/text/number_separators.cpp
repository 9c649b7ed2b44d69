/*
 * Keeps one process-wide pair of number separators. Loading opens a temporary locale object,
 * reduces its two monetary texts to single characters and stores them through the setter. Readers
 * get a reference to that same pair, so a later set shows through references already held.
 */
#include "base/text/number_separators.h"

#include <langinfo.h>
#include <locale.h>

namespace {

NumberSeparators& Current()
{
    static NumberSeparators separators;
    return separators;
}

bool IsAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

} // namespace

NumberSeparators SeparatorsFromLocaleTexts(std::string_view decimal, std::string_view thousands)
{
    NumberSeparators result;
    if (!decimal.empty() && IsAscii(decimal.front()))
        result.decimal = decimal.front();
    if (!thousands.empty())
        result.thousands = IsAscii(thousands.front()) ? thousands.front() : ' ';
    return result;
}

void LoadLocaleNumberSeparators()
{
    locale_t locale = newlocale(LC_MONETARY_MASK, "", static_cast<locale_t>(0));
    if (!locale)
        locale = newlocale(LC_MONETARY_MASK, "C", static_cast<locale_t>(0));
    if (!locale)
        return;
    SetNumberSeparators(SeparatorsFromLocaleTexts(nl_langinfo_l(MON_DECIMAL_POINT, locale),
                                                  nl_langinfo_l(MON_THOUSANDS_SEP, locale)));
    // Freed only after both texts have been reduced to characters, since nl_langinfo_l returns
    // pointers into the locale's own data.
    freelocale(locale);
}

void SetNumberSeparators(const NumberSeparators& separators)
{
    Current() = separators;
}

const NumberSeparators& GetNumberSeparators()
{
    return Current();
}
