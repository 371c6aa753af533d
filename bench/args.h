#pragma once
// Command-line lookups shared by the timed drivers in bench/.

#include <cstring>

namespace ac::bench {

// The word after `name`, or nullptr.
inline const char* ArgValue(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    }
    return nullptr;
}

inline bool HasFlag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return true;
    }
    return false;
}

}  // namespace ac::bench
