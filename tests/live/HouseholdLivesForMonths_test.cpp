// The sample household lives for two game months on its lot, headless, as fast as the simulator
// ticks: save slot 1 is loaded from the main menu, free will is on, and the simulator ticks sixty
// game days (twelve under the sanitizers, see kDays). The Tuks start on the last day of their
// adulthood and age on the way: elders, then at their maximum age, dying (no death is built, so
// they stay). Through every age their furniture serves them: every day has interactions started,
// and no behaviour tree of any object ever raises an error (a tree that loops without yielding
// raises the step limit's error at every tick). Two runs from the same start report the same
// interactions and leave the same save.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/EMath.h"
#include "base/memory/MemoryHandle.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/vm/TreeTuk.h"
#include "game/statemachine/LoadingScreenStateMachine.h"
#include "platform/libc/libc.h"
#include "tests/live/LiveHousehold.h"

namespace {

constexpr int kTicksPerDay = 43200;  // two game seconds a tick
constexpr short kLastAdultDay = 37;  // adults from day 27 to 37, elders from 38 to 48
// Sixty game days take minutes under the sanitizers on two busy cores: there the household lives
// twelve, which still see it through every stage that ever stopped it (elders from the first
// day, the maximum age from the eleventh); an optimised build lives all sixty.
#if defined(TUKS_ASAN)
constexpr int kDays = 12;
#else
constexpr int kDays = 60;
#endif

// The interaction lines of the run, as the game's report gives them.
std::vector<std::string>* s_lines = nullptr;
void CollectLine(const char* line) {
  if (s_lines != nullptr) s_lines->push_back(line);
}

struct LongLife {
  std::vector<std::string> lines;       // every interaction started and ended, in order
  std::set<std::string> days;           // the dates the simulator lived through
  std::map<std::string, int> perDay;    // interactions started, by date
  std::vector<std::string> ages;        // each Tuk's age in days at the end
  int treeErrors = 0;                   // ticks after which an error had been raised
  std::map<std::string, std::vector<uint8_t>> save;  // the house and the town as saved
};

std::string Date(const cSimulator* simulator) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(simulator->GetGlobal(cSimulator::kYear)),
                int(simulator->GetGlobal(cSimulator::kMonth)),
                int(simulator->GetGlobal(cSimulator::kDay)));
  return text;
}

// The resources of the save file, by type and index.
std::map<std::string, std::vector<uint8_t>> SavedBytes() {
  std::map<std::string, std::vector<uint8_t>> out;
  NghResFile* file = GetNghResFile();
  for (const char* type :
       {"NGBH", "NBRS", "TATT", "FAMI", "TUKI", "HOUS", "Arry", "objt", "ObjM", "DUMP", "User"}) {
    const uint32_t tag = MakeReconTag(type[0], type[1], type[2], type[3]);
    for (short i = 1; i <= file->Count(tag); ++i) {
      Memory::HandleNode* handle = file->GetByIndex(tag, i, nullptr);
      if (handle == nullptr) continue;
      const auto* data = static_cast<const uint8_t*>(Memory::HLock(handle));
      out[std::string(type) + " " + std::to_string(i)].assign(data,
                                                              data + Memory::HGetSize(handle));
      Memory::HUnlock(handle);
    }
  }
  return out;
}

// Loads slot 1 into live mode and lets the household live `days` game days.
void Live(int days, LongLife* life) {
  LiveHousehold home;
  std::string error;
  ASSERT_TRUE(home.Start(&error)) << error;
  s_lines = &life->lines;
  SetInteractionReporter(&CollectLine);
  const int status = home.Run([&] {
    // The load draws random numbers too (the liking the partners' relationship is given), so each
    // run starts from the same seeds (the idles draw from the engine's generator).
    clib::srand(2010);
    gRndfState = 1;
    ASSERT_TRUE(home.EnterLiveMode(&error)) << error;
    // Live mode's first frames finish the lot's loading; the simulator then runs.
    for (int i = 0; i < 120; ++i) home.Frame();
    clib::srand(2010);
    gRndfState = 1;
    home.AllowAutonomy();
    // The Tuks start on the last day of their adulthood: the run sees them become elders on its
    // first day and reach their maximum age ten days later.
    // (The household's Tuks: the town's story progression adds persons of its own later.)
    std::vector<Neighbor*> household;
    for (cXPerson* tuk : home.LiveTuks()) {
      tuk->GetNeighbor()->SetNeighborPersonData(PersistentData::kAgeInDays, kLastAdultDay);
      household.push_back(tuk->GetNeighbor());
    }
    cSimulator* simulator = GetSimulator();
    g_bTreeAssert = 0;
    // Live mode's frames at the game's 30 a second, each running the simulator's ticks of the
    // fastest speed.
    const float frameTime = 1.0f / 30.0f;
    const int goal = simulator->GetTicks() + days * kTicksPerDay;
    for (int frame = 0; simulator->GetTicks() < goal && frame < days * kTicksPerDay; ++frame) {
      life->days.insert(Date(simulator));
      home.Frame(frameTime);
      if (g_bTreeAssert != 0) {
        ++life->treeErrors;
        g_bTreeAssert = 0;
      }
    }
    ASSERT_GE(simulator->GetTicks(), goal) << "the simulator stopped ticking";
    for (Neighbor* record : household)
      life->ages.push_back(
          std::to_string(record->GetNeighborPersonData(PersistentData::kAgeInDays)));
    simulator->IncPause();
    if (House* house = GetHouse()) house->ComputeAndStoreLotData();
    ASSERT_EQ(GetNeighborhood()->SaveHouse(GetNghResFile()), 0);
    ASSERT_EQ(GetNeighborhood()->Save(GetNghResFile(), GetSaveFileVersion()), 0);
    life->save = SavedBytes();
    simulator->ReleasePause();
    home.Loading().LoadFinishedNow();
  });
  SetInteractionReporter(nullptr);
  s_lines = nullptr;
  home.Stop();
  EXPECT_EQ(status, 0);
  for (const std::string& line : life->lines)
    if (line.find(" start ") != std::string::npos) ++life->perDay[line.substr(0, 10)];
}

TEST(HouseholdLivesForMonths, EveryDayHasInteractionsNoTreeErrorsAndTwoRunsGiveTheSameBytes) {
  LongLife first;
  Live(kDays, &first);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(first.treeErrors, 0);
  // From 2010-01-01 06:30 the run ends at 06:30 on day kDays + 1 (months of 28 days: sixty days
  // end on 2010-03-05).
  EXPECT_EQ(*first.days.begin(), "2010-01-01");
  EXPECT_EQ(*first.days.rbegin(), kDays == 60 ? "2010-03-05" : "2010-01-13");
  EXPECT_EQ(first.days.size(), size_t(kDays) + 1);
  for (const std::string& day : first.days)
    EXPECT_GT(first.perDay[day], 0) << "no interaction on " << day;
  // They ended as elders at their maximum age.
  EXPECT_EQ(first.ages, (std::vector<std::string>{"48", "48"}));
  EXPECT_FALSE(first.save.empty());

  LongLife second;
  Live(kDays, &second);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(second.lines.size(), first.lines.size());
  EXPECT_TRUE(second.lines == first.lines) << "the interactions differ between two runs";
  // (The 'ObjM' table numbers the catalogue's selectors in the order of the lookups the process
  // has made, which the first run moved on: two runs in one process number them apart. Two
  // processes save it alike, as the main road's two runs show.)
  EXPECT_EQ(second.save.size(), first.save.size());
  for (const auto& [name, bytes] : first.save) {
    if (name.rfind("ObjM", 0) != 0) {
      EXPECT_TRUE(second.save[name] == bytes) << name << " differs between two runs";
    }
  }
}

}  // namespace
