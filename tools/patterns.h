#pragma once
// The program's patterns: one list of 63 slots, each holding the built-in pattern of that
// slot or an image file the user put there (its path kept in "pattern"/"custom<slot>"). Fills
// tile with the pattern at the current index. A custom picture over 200 x 200 pixels is cut
// to its top-left 200 x 200 and saved as a PNG in the user's pattern folder.

#include <string>

#include "platform/global_memory.h"
#include "platform/pointer_list.h"
#include "res/pattern_resources.h"

class CDibImage;

inline constexpr int PATTERN_SLOT_COUNT = 63;
inline constexpr int PATTERN_DEFAULT_INDEX = 6;
inline constexpr int PATTERN_CUSTOM_LIMIT = 200; // largest custom width and height

struct PatternRecord {
    std::string path;           // the custom file (the saved PNG of a cut one); empty if built in
    std::string name;           // display name with its size, "Sky (59, 62)"
    CDibImage* image = nullptr; // owned; null for a slot whose resource is missing
};

using PatternList = PointerList<PatternRecord>;

extern PatternList* patterns_list; // null before loading
extern int patterns_count;         // entries in the list
extern int current_pattern_index;  // "pattern"/"index"

// Where the built-in pictures come from; tests may swap it to hide one.
using PatternResourceLookup = PatternResource (*)(const char* name, unsigned type);
extern PatternResourceLookup pattern_resource_lookup;

// (Re)builds the list from the settings: each slot's custom file, else its built-in pattern.
// A slot whose resource is missing keeps its place as an entry without image, so that later
// slots keep their numbers and keys.
void patterns_load_all();
void patterns_free_all();
// The packed DIB of built-in pattern `number` (1..63), caller owns it; null when missing.
HGLOBAL pattern_load_resource(int number);
// Loads a custom pattern file. Slot -1 appends it (a picture over the limit is refused
// without asking). A slot asks before cutting a large picture, replaces that entry in place
// and stores the path under the slot's key; a slot outside the list gives null. Returns the
// new pattern's image (owned by the list), or null when nothing changed.
CDibImage* pattern_load_file(const char* path, int slot);
// Current index back to 6 and every slot key emptied; the list stays as it is.
void patterns_reset_all();
PatternRecord* pattern_get(const PatternList* list, int index);
// Every display name followed by ";".
std::string patterns_get_name_list(const PatternList* list);
// Empty for an index outside the list.
std::string pattern_get_name(const PatternList* list, int index);
void pattern_free(PatternRecord* record);
PatternRecord* pattern_find_by_name(const PatternList* list, const char* name);
// Appends every file of the folder (not its sub-folders) as a custom pattern.
void patterns_load_folder(const char* folder);
// The image of the pattern at the current index; null when there is none.
CDibImage* current_pattern_image();
