#include "image/load_notes.h"

namespace {

// Loads run on the program's one thread.
LoadNotes g_notes;

} // namespace

void NoteLoadIncomplete()
{
    g_notes.incomplete = true;
}

void NoteImageRefusedForSize(std::int64_t width, std::int64_t height)
{
    g_notes.refusedWidth = width;
    g_notes.refusedHeight = height;
}

LoadNotes TakeLoadNotes()
{
    const LoadNotes notes = g_notes;
    g_notes = {};
    return notes;
}
