/*
 * Multiplies in 64 bits, so the product cannot overflow before the division.
 */
#include "platform/mul_div.h"

#include <cstdint>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = std::int64_t(a) * b;
    // Half the divisor takes the product's sign, as integer division truncates towards zero: -7 x
    // 1 / 2 becomes (-7 - 1) / 2 = -4.
    const std::int64_t half = (product < 0) == (c < 0) ? c / 2 : -c / 2;
    return static_cast<int>((product + half) / c);
}
