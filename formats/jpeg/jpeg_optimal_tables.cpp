#include "formats/jpeg/jpeg_optimal_tables.h"

#include <algorithm>
#include <cstring>

namespace {

// The 256 byte values and one reserved code point, which keeps every real code off the
// all-ones code.
constexpr int kSymbols = 257;
constexpr int kReserved = 256;
constexpr int kLongestUnlimited = 32;
constexpr int kLongest = 16;

// The least frequency above zero other than `other`'s; ties go to the larger symbol. -1 when
// no symbol is left.
int least_frequent(const std::array<long, kSymbols>& frequency, int other)
{
    int least = -1;
    for (int v = 0; v < kSymbols; ++v)
        if (v != other && frequency[v] > 0 && (least < 0 || frequency[v] <= frequency[least]))
            least = v;
    return least;
}

// Makes the codes of the chain of symbols from `v` one bit longer; returns its last symbol.
int lengthen(int v, std::array<int, kSymbols>& size, const std::array<int, kSymbols>& next)
{
    for (;; v = next[v]) {
        ++size[v];
        if (next[v] < 0)
            return v;
    }
}

// Code sizes by joining the two least frequent nodes until one is left; a node is a chain of
// symbols in `next`, and a join makes the codes of both its chains one bit longer.
std::array<int, kSymbols> code_sizes(const JpegSymbolFrequencies& frequencies)
{
    std::array<long, kSymbols> frequency{};
    std::copy(frequencies.begin(), frequencies.end(), frequency.begin());
    frequency[kReserved] = 1;
    std::array<int, kSymbols> size{};
    std::array<int, kSymbols> next;
    next.fill(-1);
    for (;;) {
        const int v1 = least_frequent(frequency, -1);
        const int v2 = least_frequent(frequency, v1);
        if (v2 < 0)
            return size;
        frequency[v1] += frequency[v2];
        frequency[v2] = 0;
        next[lengthen(v1, size, next)] = v2;
        lengthen(v2, size, next);
    }
}

// Codes longer than 16 bits moved up the tree: a pair at the deepest level gives one of its
// places to its prefix and both take the places of a split leaf higher up.
void limit_lengths(std::array<int, kLongestUnlimited + 1>& count)
{
    for (int i = kLongestUnlimited; i > kLongest; --i) {
        while (count[i] > 0) {
            int j = i - 2;
            while (count[j] == 0)
                --j;
            count[i] -= 2;
            count[i - 1] += 1;
            count[j + 1] += 2;
            count[j] -= 1;
        }
    }
}

} // namespace

bool jpeg_optimal_table(const JpegSymbolFrequencies& frequencies, JHUFF_TBL* table)
{
    const std::array<int, kSymbols> size = code_sizes(frequencies);
    std::array<int, kLongestUnlimited + 1> count{};
    for (int v = 0; v < kSymbols; ++v) {
        if (size[v] > kLongestUnlimited)
            return false;
        if (size[v] > 0)
            ++count[size[v]];
    }
    limit_lengths(count);
    // The reserved point holds one of the longest codes; it is dropped from the table.
    int longest = kLongest;
    while (longest > 0 && count[longest] == 0)
        --longest;
    if (longest > 0)
        --count[longest];

    std::memset(table->bits, 0, sizeof table->bits);
    std::memset(table->huffval, 0, sizeof table->huffval);
    for (int i = 1; i <= kLongest; ++i)
        table->bits[i] = UINT8(count[i]);
    // Symbols in order of their code sizes before limiting, equal sizes by value.
    int k = 0;
    for (int length = 1; length <= kLongestUnlimited; ++length)
        for (int v = 0; v < kReserved; ++v)
            if (size[v] == length)
                table->huffval[k++] = UINT8(v);
    return true;
}
