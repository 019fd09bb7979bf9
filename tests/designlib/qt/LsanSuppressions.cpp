// Leaks the sanitizer is told to ignore in the Qt tests and their probe:
// fontconfig keeps its configuration for the life of the process once Qt's
// font database has loaded it; not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
