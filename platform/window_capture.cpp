/*
 * Holds one unowned capture pointer; returning the previous one lets a caller restore it.
 */
#include "platform/window_capture.h"

namespace {
WindowCapture* g_capture = nullptr;
}

WindowCapture* SetWindowCapture(WindowCapture* capture)
{
    WindowCapture* previous = g_capture;
    g_capture = capture;
    return previous;
}

WindowCapture* GetWindowCapture()
{
    return g_capture;
}
