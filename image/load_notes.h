#pragma once
// What a reader met while loading a file that the user should hear of: an image larger than
// the program takes, or a file that ended before its image did. The load dispatch's caller
// clears the notes before a load and takes them after it to explain what happened.

#include <cstdint>

struct LoadNotes {
    bool incomplete = false;  // the file ended early; the image holds what was there
    // Width and height of an image refused for its size; 0 when none was.
    std::int64_t refusedWidth = 0;
    std::int64_t refusedHeight = 0;
};

// A reader decoded what the file held before it ended.
void NoteLoadIncomplete();
// A file declared an image of width x height pixels, over the limit.
void NoteImageRefusedForSize(std::int64_t width, std::int64_t height);
// The notes since the last call, which clears them.
LoadNotes TakeLoadNotes();
