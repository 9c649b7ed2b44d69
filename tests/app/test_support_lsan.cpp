// The font configuration library keeps a few blocks for the life of the process; they
// are not leaks of ours; so do the scanner library's backend loader and, on an X display, the
// message bus library the window system's side of Qt talks through.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libsane-test\nleak:libdbus-1\n";
}
