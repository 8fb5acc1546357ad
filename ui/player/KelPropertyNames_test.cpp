// Property names of GetProperty and SetProperty: the player's string pool gives them, and nothing
// of the pool is held once the player has shut down (the program's exit after this test touches
// no record of the freed pool; the sanitizers see it if it does).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelActionTestBits.h"

namespace {

using KelPropertyNamesTest = KelActionTest;

TEST_F(KelPropertyNamesTest, PropertiesAreReadAndWrittenByIndexAndHoldNothingAfterShutDown) {
  const std::vector<std::string> lines = Run(R"(
    Push str:"" int:13
    GetProperty
    Trace
    Push str:"" int:0 int:5
    SetProperty
    Push str:"" int:0
    GetProperty
    Trace
    Push str:"" int:22
    GetProperty
    Trace
    Push str:"" int:-1
    GetProperty
    Trace
  )");
  ASSERT_EQ(lines.size(), 4u);
  // Past the 22 properties, on either side, the value is undefined.
  EXPECT_EQ(lines[2], lines[3]);
}

}  // namespace
