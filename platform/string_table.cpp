/*
 * Finds texts by id with a binary search over a table fixed at compile time. Both public functions
 * go through FindString, and the static_assert guards the order that search relies on.
 */
#include "platform/string_table.h"

#include <algorithm>
#include <iterator>

namespace {

struct StringEntry {
    UINT id;
    const char* text;
};

constexpr StringEntry kStrings[] = {
#include "res/string_table.inc"
};

constexpr bool IdsAscending()
{
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id)
            return false;
    return true;
}
static_assert(IdsAscending(), "res/string_table.inc must list each id once, in order");

const StringEntry* FindString(UINT id)
{
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const StringEntry& e, UINT key) { return e.id < key; });
    // The search gives the first id not below the key: with ids 10 and 20, key 15 lands on 20 and
    // becomes null here.
    return it != std::end(kStrings) && it->id == id ? it : nullptr;
}

}  // namespace

std::string LoadResString(UINT id)
{
    const StringEntry* e = FindString(id);
    return e ? std::string(e->text) : std::string();
}

bool HasResString(UINT id)
{
    return FindString(id) != nullptr;
}
