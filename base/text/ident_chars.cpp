#include "base/text/ident_chars.h"

#include <cctype>

namespace {

int code_of(int c)
{
    return c < 0 ? c + 256 : c;
}

} // namespace

BOOL IsIdentExtraChar(int c)
{
    c = code_of(c);
    return c >= 128 || c == '_';
}

// The character tests are asked only below 128, where they are defined for every code.
BOOL IsIdentStartChar(int c)
{
    return IsIdentExtraChar(c) || (code_of(c) >= 0 && std::isalpha(code_of(c)));
}

BOOL IsIdentChar(int c)
{
    return IsIdentExtraChar(c) || (code_of(c) >= 0 && std::isalnum(code_of(c)));
}
