// GIO keeps its MIME database caches for the life of the process; they are not leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libgio-2.0\n";
}
