// Test helpers for the console layer's tests and the tests that cross folders: where the reviewed
// golden pictures of the console layer are.
#pragma once

#include <string>

#include "platform/gx/GXGoldenCheck.h"

namespace ngctest {

// The golden folder beside this file (engine/ngc/golden).
inline std::string GoldenDir() { return gxgolden::GoldenDirBeside(__FILE__); }

}  // namespace ngctest
