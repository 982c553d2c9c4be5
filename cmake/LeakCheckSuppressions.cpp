// Built into every program of a sanitizer build (the program, the tests and the
// benchmarks): the leak checker reads these suppressions itself, so a Debug run
// ends with the program's own status and no environment variable is needed.
//
// Allocations that system libraries keep for the life of the process.
extern "C" const char *__lsan_default_suppressions();
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n";
}
