#pragma once
// Point sizes of the font lists: the standard sizes, sizes kept in twips (1/20 point) and
// the steps of the larger and smaller size buttons.

#include <string>

inline constexpr int kTextSizeList[16] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// "" for a negative size, whole points as "%ld", else one decimal of half points.
std::string TwipsToPointString(int twips);
// A size text in twips: -1 empty, -2 no number (or more after it than blanks), 0 for a
// negative number, else the number times 20.
int ParseTwipSize(const std::string& text);
// The same reading in whole points (-1 empty, -2 no number).
int ParsePointSize(const std::string& text);
// The next standard size up or down from p (p -1 counts as empty: larger gives 8).
int LargerTextSize(int points);
int SmallerTextSize(int points);
