/*
 * Keeps one process-wide pointer that callers swap and read; it never deletes the object.
 */
#include "platform/clipboard.h"

namespace {
ImageClipboard* g_clipboard = nullptr;
}

ImageClipboard* SetImageClipboard(ImageClipboard* clipboard)
{
    ImageClipboard* previous = g_clipboard;
    g_clipboard = clipboard;
    return previous;
}

ImageClipboard* GetImageClipboard()
{
    return g_clipboard;
}
