// For the tests that draw: the folder of reviewed golden pictures beside a test's source file, and
// the check of a drawn RGB picture against <folder>/<name>.png, pixel for pixel. Every run writes
// its picture into the test's temporary folder, so a failure can be looked at; TUKS_UPDATE_GOLDEN=1
// rewrites the golden picture (look at every one before accepting it).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/gx/GXPngWriter.h"

namespace gxgolden {

// The "golden" folder beside the given source file. The compiler may have been given the file's
// path relative to the folder it ran in (a compiler cache does that), which is not the test's
// working folder: such a path is looked for from the working folder and each folder above.
inline std::string GoldenDirBeside(const char* sourceFile) {
  namespace fs = std::filesystem;
  const fs::path beside = fs::path(sourceFile).parent_path() / "golden";
  if (beside.is_absolute()) return beside.string();
  std::error_code error;
  for (fs::path dir = fs::current_path(error); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / beside, error)) return (dir / beside).lexically_normal().string();
    if (dir == dir.root_path()) break;
  }
  return beside.string();
}

// Whether the picture (RGB rows, width x height) equals <dir>/<name>.png.
inline ::testing::AssertionResult MatchesGolden(const std::string& dir, const std::string& name,
                                                const std::vector<uint8_t>& rgb, int width,
                                                int height) {
  const std::string golden = dir + "/" + name + ".png";
  const std::string actual = ::testing::TempDir() + name + ".png";
  if (!GXPngWriteRgb(actual.c_str(), rgb.data(), width, height))
    return ::testing::AssertionFailure() << "cannot write " << actual;
  const char* update = std::getenv("TUKS_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (!GXPngWriteRgb(golden.c_str(), rgb.data(), width, height))
      return ::testing::AssertionFailure() << "cannot write " << golden;
  }
  std::vector<uint8_t> expected;
  int goldenWidth = 0, goldenHeight = 0;
  if (!GXPngReadRgb(golden.c_str(), expected, &goldenWidth, &goldenHeight))
    return ::testing::AssertionFailure() << "missing golden " << golden;
  if (goldenWidth != width || goldenHeight != height) {
    return ::testing::AssertionFailure() << golden << " is " << goldenWidth << "x" << goldenHeight
                                         << ", this run's picture " << width << "x" << height;
  }
  size_t differing = 0;
  for (size_t i = 0; i < rgb.size() && i < expected.size(); ++i) differing += rgb[i] != expected[i];
  if (differing != 0) {
    return ::testing::AssertionFailure()
           << differing << " bytes differ from " << golden << "; this run's picture: " << actual;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace gxgolden
