#pragma once

// Every benchmark answers --help (or -h) with how it is called and ends there, before it makes an
// application or starts any program: a look at its options must not cost a run.

#include <cstdio>
#include <cstring>

namespace bench {

// True when the arguments ask for help; the usage (the name, the options and what the benchmark
// measures) has then been printed on standard output.
inline bool answeredHelp(int argc, char** argv, const char* usage)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
    }
    return false;
}

} // namespace bench
