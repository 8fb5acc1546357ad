// Test helpers for the console layer's tests and the tests that cross folders: where the reviewed
// golden pictures of the console layer are.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace ngctest {

// The golden folder beside this file (engine/ngc/golden). The compiler may have been given this
// file's path relative to the folder it ran in (a compiler cache does that), which is not the
// test's working folder: such a path is looked for from the working folder and each folder above.
inline std::string GoldenDir() {
  namespace fs = std::filesystem;
  const fs::path beside = fs::path(__FILE__).parent_path() / "golden";
  if (beside.is_absolute()) return beside.string();
  std::error_code error;
  for (fs::path dir = fs::current_path(error); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / beside, error)) return (dir / beside).lexically_normal().string();
    if (dir == dir.root_path()) break;
  }
  return beside.string();
}

}  // namespace ngctest
