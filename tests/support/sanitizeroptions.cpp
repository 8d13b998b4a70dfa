// The sanitizers' settings of the tests' own build (LUMO_SANITIZE), linked into every test program
// so that a test run by hand behaves as under ctest; ASAN_OPTIONS and UBSAN_OPTIONS still override
// them.

// Leaks are not looked for: Qt keeps some of its own until the process ends. An allocation the
// address-space bound of an isolated child refuses returns null, as it does without the sanitizer,
// instead of ending the child with a report. A short allocation history keeps every malloc cheap.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0:allocator_may_return_null=1:malloc_context_size=8";
}

// The build stops at the first finding (-fno-sanitize-recover); the stack says where it came from.
extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}
