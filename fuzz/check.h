#pragma once

#include <cstdio>
#include <cstdlib>

// A property a fuzz target holds: a failure names its line and aborts, which libFuzzer reports with the
// input.
inline void Check(bool condition, int line = __builtin_LINE()) {
    if (condition) return;
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}
