// The report of the interactions a person starts and ends: one line each, with the game time, the
// person, the object's name and id, the entry, and the need autonomy chose with its value then;
// nothing is reported without a reporter.
#include "game/simulator/persons/InteractionReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/simulator/persons/cXPersonTestBits.h"

namespace {

std::vector<std::string> g_reportLines;
void ReportKeepLine(const char* line) { g_reportLines.push_back(line); }

class InteractionReportTest : public PersonTestBase {
 protected:
  static constexpr uint32_t kHunger = 0x01000001;
  InteractionReportTest() { g_reportLines.clear(); }
  ~InteractionReportTest() override { SetInteractionReporter(nullptr); }
};

TEST_F(InteractionReportTest, StartAndEndOfAnInteractionAreEachOneLine) {
  SetInteractionReporter(&ReportKeepLine);
  sink.selector.SetName("sink");
  SetMotive(kHunger, -20.5f);
  tuk->GetFBA().SetCurrentCommodity(kHunger);
  RunHead(Action(3, 2));
  SetMotive(kHunger, 40.75f);
  tuk->CompleteCurrentAction();
  // A second completion with nothing running reports nothing.
  tuk->CompleteCurrentAction();
  EXPECT_EQ(g_reportLines,
            (std::vector<std::string>{
                "2010-01-01 06:30 start Tuk 1 00000000 sink 2 entry 3 need 01000001 -20",
                "2010-01-01 06:30 end Tuk 1 00000000 sink 2 entry 3 need 01000001 40"}));
}

TEST_F(InteractionReportTest, AnObjectWithoutANameAndNoNeedShowDashAndZero) {
  SetInteractionReporter(&ReportKeepLine);
  RunHead(Action(0, 2));
  ASSERT_EQ(g_reportLines.size(), 1u);
  EXPECT_EQ(g_reportLines[0], "2010-01-01 06:30 start Tuk 1 00000000 - 2 entry 0 need 00000000 0");
  SetInteractionReporter(nullptr);
  tuk->CompleteCurrentAction();
  EXPECT_EQ(g_reportLines.size(), 1u);
}

}  // namespace
