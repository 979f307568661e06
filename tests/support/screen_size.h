#pragma once
// A screen of the size a window test sets.

#include <cstdlib>
#include <string>

#include "tests/support/test_support.h"

namespace orve_test {

// The offscreen platform's one screen at a size the test sets, for the whole
// process: make it before the APPLICATION (the platform reads its settings
// once, at start).
class SCREEN_SIZE {
public:
    SCREEN_SIZE(int width, int height) {
        const std::string path = dir_.file("screen.json");
        write_file(path, "{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, \"width\": " +
                             std::to_string(width) + ", \"height\": " + std::to_string(height) +
                             ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).c_str(), 1);
    }

private:
    TEMP_DIR dir_;
};

} // namespace orve_test
