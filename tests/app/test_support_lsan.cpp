// The font configuration library keeps a few blocks for the life of the process; they
// are not leaks of ours; so does the scanner library's backend loader.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libsane-test\n";
}
