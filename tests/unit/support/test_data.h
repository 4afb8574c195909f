// Where the real chat logs used by the tests and the benchmark are: the
// environment variable PARLEY_DATA_DIR when it is set and not empty, else the
// copy carried in the repository (tests/data, fixed when the program is built).
#pragma once

#include <cstdlib>
#include <string>

inline std::string testDataDir() {
    const char* chosen = std::getenv("PARLEY_DATA_DIR");
    return chosen != nullptr && *chosen != '\0' ? std::string(chosen)
                                                : std::string(PARLEY_DEFAULT_DATA_DIR);
}
