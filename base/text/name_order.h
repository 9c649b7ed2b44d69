#pragma once
// The order a file manager lists names in.

#include <string_view>

// Letters without regard to case and a run of digits by its number, so "IMG2" comes before
// "img10". Names that are equal so still get a fixed order: fewer leading zeros first, then
// by their bytes.
bool NameOrderLess(std::string_view a, std::string_view b);
