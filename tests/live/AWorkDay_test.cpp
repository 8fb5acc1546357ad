// The Larkspur household's working Tuk through its first work day, headless at the fastest speed:
// save slot 1 is loaded from the main menu and free will is on. The car pool warns the Tuk at 7:00
// and is sent at 8:00; the Tuk's work day starts in the hour before 9:00 and ends at 17:00, when
// the at-work update answers that the day is over; the car pool brings it back at 17:30.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/persons/cSimulator.h"
#include "platform/libc/libc.h"
#include "tests/live/LiveHousehold.h"
#include "tools/sampledata/SampleHousehold.h"

namespace {

constexpr int kTicksPerHour = 1800;  // two game seconds a tick

std::vector<std::string>* s_workLines = nullptr;
void CollectWorkLine(const char* line) {
  const std::string text = line;
  if (s_workLines != nullptr &&
      (text.find(" work ") != std::string::npos || text.find(" car pool ") != std::string::npos))
    s_workLines->push_back(text);
}

TEST(AWorkDay, TheShiftRunsFromTheMorningUntilFiveAndTheCarPoolBringsTheTukBack) {
  std::vector<std::string> lines;
  LiveHousehold home;
  std::string error;
  ASSERT_TRUE(home.Start(&error, {}, true)) << error;  // with the sample disc's careers
  s_workLines = &lines;
  SetInteractionReporter(&CollectWorkLine);
  const int status = home.Run([&] {
    clib::srand(2010);
    ASSERT_TRUE(home.EnterLiveMode(&error)) << error;
    for (int i = 0; i < 120; ++i) home.Frame();
    home.AllowAutonomy();
    cSimulator* simulator = GetSimulator();
    // From 06:30 to 17:40.
    const int goal = simulator->GetTicks() + 11 * kTicksPerHour + kTicksPerHour / 6;
    for (int frame = 0; simulator->GetTicks() < goal && frame < 12 * kTicksPerHour; ++frame)
      home.Frame(1.0f / 30.0f);
    ASSERT_GE(simulator->GetTicks(), goal) << "the simulator stopped ticking";
    home.Loading().LoadFinishedNow();
  });
  SetInteractionReporter(nullptr);
  s_workLines = nullptr;
  home.Stop();
  EXPECT_EQ(status, 0);

  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  // One Tuk (the household's second) works: every line names it and career 1.
  ASSERT_EQ(lines.size(), 5u) << all;
  const std::string tuk = lines[0].substr(lines[0].find(" Tuk "));
  for (const std::string& line : lines) EXPECT_EQ(line.substr(line.find(" Tuk ")), tuk) << all;
  EXPECT_EQ(lines[0].substr(0, 33), "2010-01-01 07:00 car pool warned ") << all;
  EXPECT_EQ(lines[1].substr(0, 31), "2010-01-01 08:00 car pool sent ") << all;
  EXPECT_EQ(lines[2].substr(0, 11) + lines[2].substr(16, 12), "2010-01-01  work start ") << all;
  EXPECT_GE(lines[2].substr(11, 5), "08:00") << all;
  EXPECT_LE(lines[2].substr(11, 5), "09:00") << all;
  EXPECT_EQ(lines[3].substr(0, 26), "2010-01-01 17:00 work end ") << all;
  EXPECT_EQ(lines[4].substr(0, 31), "2010-01-01 17:30 car pool back ") << all;
}

}  // namespace
