#include "game/simulator/persons/cSimulator.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "engine/ngc/EController.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/SimulatorTreeTestBits.h"

namespace {

// An object that counts its steps and may fail them.
struct CountingObject : cXObject {
  explicit CountingObject(short id, bool person = false) : person(person) { SetObjectID(id); }
  bool IsPerson() const override { return person; }
  bool Simulate(int tick) override {
    steps.push_back(tick);
    if (failWith != 0) SetTreeError(failWith);
    return true;
  }
  void HandleError() override {
    ++errorsHandled;
    SetTreeError(0);
  }
  bool person;
  short failWith = 0;
  int errorsHandled = 0;
  std::vector<int> steps;
};

// Counts time-of-day broadcasts.
struct TimeOfDayWatcher : Commander {
  bool DoCommand(short command, int) override {
    if (command == 136) ++changes;
    return false;
  }
  int changes = 0;
};

TEST(SimulatorTest, SixtyFramesASecondAdvanceAnHourIn1800Ticks) {
  SimulatorTestWorld world;
  cSimulator& sim = world.simulator;
  sim.ReleasePause();
  ASSERT_FALSE(sim.IsPausedAtAll());
  _dt = 1.0f / 60.0f;
  int frames = 0;
  while (sim.GetTicks() < 1800) {
    const int before = sim.GetTicks();
    sim.Simulate();
    ASSERT_LE(sim.GetTicks() - before, 1) << "two ticks in one 60 Hz frame";
    sim.RestoreTrueDt();
    ++frames;
  }
  EXPECT_EQ(sim.GetGlobal(cSimulator::kHour), 7);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kMinute), 30);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kSecond), 0);
  EXPECT_EQ(int(sim.GetCurrentGameTime()), 3600);
  EXPECT_NEAR(frames, 1800 * 42 * 60 / 1000, 2);  // about 75.6 s of frames
}

TEST(SimulatorTest, FastestSpeedRunsManyTicksAndClampsLongFrames) {
  SimulatorTestWorld world;
  cSimulator& sim = world.simulator;
  sim.ReleasePause();
  sim.SetSpeed(cSimulator::kSpeedFastest);
  _dt = 1.0f / 30.0f;
  sim.Simulate();  // 33.3 ms x 30 = 1000 ms: 23 ticks, 34 ms left over
  EXPECT_EQ(sim.GetTicks(), 23);
  EXPECT_NEAR(_dt, 1.0f / 30.0f, 1e-6);
  sim.RestoreTrueDt();
  _dt = 0.1f;  // counts as 66.67 ms: 2000.1 ms more, 34 + 2000.1 = 48 ticks
  sim.Simulate();
  EXPECT_EQ(sim.GetTicks(), 23 + 48);
  EXPECT_NEAR(_dt, 0.06667f, 1e-6);  // the rest of the frame sees the clamped time
  sim.RestoreTrueDt();
  EXPECT_FLOAT_EQ(_dt, 0.1f);
}

TEST(SimulatorTest, TheClockRollsIntoTheNextYear) {
  SimulatorTestWorld world;
  cSimulator& sim = world.simulator;
  TimeOfDayWatcher watcher;
  sim.ReleasePause();
  sim.SetGameTime(2010, 12, 28, 23, 59, 58);
  const short daysBefore = sim.GetGlobal(cSimulator::kDaysElapsed);
  bool hour = false, day = false;
  sim.UpdateGameTime(2, hour, day);
  EXPECT_TRUE(hour);
  EXPECT_TRUE(day);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kYear), 2011);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kMonth), 1);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kDay), 1);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kHour), 0);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kMinute), 0);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kSecond), 0);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kDaysElapsed), daysBefore + 1);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kDaysInMonth), 28);
  EXPECT_EQ(int(sim.GetCurrentGameTime()), int(GameTime(2011, 1, 1, 0, 0, 0)));
  // A tick with the skip flag adds nothing; through a whole tick the night class is broadcast
  // once when 18:59:58 becomes 19:00.
  cSimulator::bSkipATimeAdvance = true;
  sim.SimulateOneTick();
  EXPECT_EQ(sim.GetGlobal(cSimulator::kSecond), 0);
  sim.SetGameTime(2011, 1, 1, 18, 59, 58);
  EXPECT_EQ(sim.GetTimeOfDay(), GameTime::kEvening);
  sim.SimulateOneTick();
  EXPECT_EQ(sim.GetTimeOfDay(), GameTime::kNight);
  EXPECT_EQ(watcher.changes, 1);
  // The end of the game challenge: month 2, day 23, 06:30 of any year, until month 12.
  sim.SetGameTime(2013, 2, 23, 6, 29, 0);
  EXPECT_FALSE(sim.EndOfGameChallengeDue());
  sim.SetGameTime(2013, 2, 23, 6, 30, 0);
  EXPECT_TRUE(sim.EndOfGameChallengeDue());
  sim.SetGameTime(2014, 1, 2, 6, 30, 0);
  EXPECT_FALSE(sim.EndOfGameChallengeDue());
}

TEST(SimulatorTest, ObjectsRunPersonsFirstAndErrorsAreHandled) {
  SimulatorTestWorld world;
  cSimulator& sim = world.simulator;
  CountingObject thing(7), person(3, true), napping(9), broken(11);
  broken.failWith = 5;
  for (cXObject* o : {static_cast<cXObject*>(&thing), static_cast<cXObject*>(&person),
                      static_cast<cXObject*>(&napping), static_cast<cXObject*>(&broken)})
    world.objects.AddObject(o);
  world.objects.SetIdleStatus(9, 2);
  sim.ReleasePause();
  EXPECT_FALSE(sim.SimulateOneTick());  // the broken object fails its tick; the others still run
  EXPECT_EQ(broken.errorsHandled, 1);
  EXPECT_EQ(person.steps, (std::vector<int>{0}));
  EXPECT_EQ(thing.steps, (std::vector<int>{0}));
  EXPECT_TRUE(napping.steps.empty());
  EXPECT_EQ(world.objects.GetIdleStatus(9), 1);
  EXPECT_EQ(sim.GetCurrentObjectId(), 0);
  // Paused: one tick a frame, only objects that run while paused; clock and ticks stand still,
  // and a fast speed drops to normal.
  broken.failWith = 0;
  sim.SetSpeed(cSimulator::kSpeedFast);
  sim.IncPause();
  person.SetFlag(cXObject::kFlagRunsWhilePaused, true);
  const int ticks = sim.GetTicks();
  const GameTime time = sim.GetCurrentGameTime();
  _dt = 1.0f / 60.0f;
  for (int i = 0; i < 3; ++i) {
    sim.Simulate();
    sim.RestoreTrueDt();
  }
  EXPECT_EQ(person.steps.size(), 4u);
  EXPECT_EQ(thing.steps.size(), 1u);
  EXPECT_EQ(sim.GetTicks(), ticks);
  EXPECT_EQ(int(sim.GetCurrentGameTime()), int(time));
  EXPECT_EQ(sim.GetSpeed(), cSimulator::kSpeedNormal);
  // The objects' draws from the shared generator follow the simulator's seed only.
  SetSRandSeed(1234);
  sim.SimulateOneTick();
  EXPECT_EQ(GetSRandSeed(), 1234u);
}

TEST(SimulatorTest, SpeedPauseAndGlobalsFollowTheirRules) {
  SimulatorTestWorld world;
  cSimulator& sim = world.simulator;
  EXPECT_EQ(sim.GetPauseCount(), 1u);
  EXPECT_TRUE(sim.IsPausedAtAll());
  EXPECT_EQ(sim.GetTimeOfDay(), GameTime::kMorning);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kSpeedAfterLoad), -1);
  sim.IncPause();
  sim.ReleasePause();
  EXPECT_TRUE(sim.IsPausedAtAll());
  sim.ReleasePause();
  EXPECT_FALSE(sim.IsPausedAtAll());
  sim.ReleasePause();  // never below 0
  EXPECT_EQ(sim.GetPauseCount(), 0u);
  sim.SetFastForwardEnable(false);
  sim.SetSpeed(cSimulator::kSpeedFast);
  EXPECT_EQ(sim.GetSpeed(), 0);
  sim.SetFastForwardEnable(true);
  sim.SetSpeed(cSimulator::kSpeedFastest);
  sim.UpdateSpeed();
  EXPECT_FLOAT_EQ(sim.GetSpeedMultiplier(), 30.0f);
  sim.SetFastForwardEnable(false);
  EXPECT_EQ(sim.GetSpeed(), 0);
  short* ref = nullptr;
  for (short refused : {11, 32, 46, 48, -1}) EXPECT_FALSE(sim.GetGlobalRef(refused, &ref));
  ASSERT_TRUE(sim.GetGlobalRef(20, &ref));
  *ref = 77;
  EXPECT_EQ(sim.GetGlobal(20), 77);
  sim.SetGlobal(46, 9);
  EXPECT_EQ(sim.GetGlobal(46), 0);
  // The object being simulated is killed: the current id moves past it.
  EXPECT_TRUE(sim.DoCommand(131, 0));
  EXPECT_EQ(sim.GetCurrentObjectId(), 1);
  EXPECT_FALSE(sim.DoCommand(140, 0));
  // Init leaves the behaviour machine's dialog override code at 4.
  cXObject::overrideDialogReturnCode = 0;
  sim.Init();
  EXPECT_EQ(cXObject::overrideDialogReturnCode, 4);
}

std::vector<uint8_t> WriteSimulatorRecord(cSimulator& sim, int version) {
  ReconBuffer counter;
  sim.DoStream(&counter, version);
  std::vector<uint8_t> bytes(static_cast<size_t>(counter.GetPosition()));
  ReconBuffer out(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kWrite);
  sim.DoStream(&out, version);
  EXPECT_FALSE(out.Failed());
  return bytes;
}

TEST(SimulatorTest, TheRecordRestoresGlobalsSeedTickAndPause) {
  std::vector<uint8_t> record;
  {
    SimulatorTestWorld world;
    cSimulator& sim = world.simulator;
    sim.ReleasePause();
    sim.SetGameTime(2012, 5, 17, 14, 3, 44);
    sim.SetGlobal(20, 123);
    sim.SetGlobal(cSimulator::kSpeedAfterLoad, cSimulator::kSpeedFast);
    sim.SetGlobal(cSimulator::kPauseFlags, 2);
    sim.SetArchValue(123456);
    sim.SetObjectsValue(98765);
    for (int i = 0; i < 5; ++i) sim.SimulateOneTick();
    SetSRandSeed(4242);
    record = WriteSimulatorRecord(sim, 226);
    // Without a manager an empty one's relationships (no person, the same-sex counter) and
    // conversations (a count), then the spawner's data last: without a manager an empty one's, a
    // count and three empty sets.
    EXPECT_EQ(record.size(), 48u * 2 + 4 + 2 + 4 + 4 + 4 + 4 + 12 + 4 + 4 + 4 + 4 + 3 * 4);
  }
  SimulatorTestWorld world;
  cSimulator& sim = world.simulator;
  sim.SetGlobal(25, 61);  // keeps its live value
  // Global 30 takes the free-will setting of the running game, not the record's.
  ASSERT_EQ(record[2 * cSimulator::kFreeWill], 0);
  const bool freeWill = cXObject::GetFreeWill();
  cXObject::sFreeWill = true;
  sim.SetGlobal(cSimulator::kFreeWillOverride, 1);
  SetSRandSeed(1);
  ReconBuffer in(record.data(), static_cast<int>(record.size()), ReconBuffer::kRead);
  sim.DoStream(&in, 226);
  ASSERT_FALSE(in.Failed());
  EXPECT_EQ(sim.GetGlobal(cSimulator::kYear), 2012);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kHour), 14);
  EXPECT_EQ(int(sim.GetCurrentGameTime()), int(GameTime(2012, 5, 17, 14, 3, 44)));
  EXPECT_EQ(sim.GetGlobal(20), 123);
  EXPECT_EQ(sim.GetGlobal(25), 61);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kFreeWillOverride), 1);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kPauseFlags), 1);  // bit 1 is live, bit 0 set by the load
  EXPECT_TRUE(sim.IsPausedAtAll());
  EXPECT_EQ(sim.GetTicks(), 1);
  EXPECT_EQ(sim.GetSpeed(), cSimulator::kSpeedFast);
  EXPECT_EQ(GetSRandSeed(), 4242u);
  EXPECT_EQ(sim.GetArchValue(), 123456);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kArchLow), 3456);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kArchHigh), 12);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kObjectsLow), 8765);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kDaysInMonth), 28);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kFreeWill), 1);
  cXObject::sFreeWill = freeWill;

  // An old record: an invalid saved speed and a year before the game began.
  std::vector<uint8_t> old = record;
  old[2 * cSimulator::kSpeedAfterLoad] = 7;
  old[2 * cSimulator::kYear] = 0;
  old[2 * cSimulator::kYear + 1] = 0;
  ReconBuffer again(old.data(), static_cast<int>(old.size()), ReconBuffer::kRead);
  sim.DoStream(&again, 226);
  EXPECT_EQ(sim.GetSpeed(), 0);
  EXPECT_EQ(int(sim.GetCurrentGameTime()), 0);
  // A record cut short fails the load.
  for (size_t cut : {size_t{0}, size_t{50}, record.size() - 1}) {
    ReconBuffer shortRecord(record.data(), static_cast<int>(cut), ReconBuffer::kRead);
    sim.DoStream(&shortRecord, 226);
    EXPECT_TRUE(shortRecord.Failed()) << cut;
  }
}

}  // namespace

namespace {

// A controller whose samples count as arriving without error.
class ListenTestController : public EController {
 public:
  ListenTestController() { m_status = 0x7; }
  void Frame(uint32_t buttons) {
    ResetControllerData(true);
    UpdateButtonData(buttons);
    Update();
  }
};

// An object whose listen tree records its calls and may remove its own listener.
struct ListeningObject : cXObject {
  explicit ListeningObject(short id) { SetObjectID(id); }
  bool RunTree(int entryPoint, short stackObject, short* params) override {
    calls.push_back({entryPoint, stackObject, params[0]});
    if (onTree) onTree();
    return true;
  }
  std::vector<std::array<int, 3>> calls;
  std::function<void()> onTree;
};

struct ListenControllerGuard {
  explicit ListenControllerGuard(EController* c) { cSimulator::s_listenController = c; }
  ~ListenControllerGuard() { cSimulator::s_listenController = nullptr; }
};

TEST(SimulatorListenTest, ListenersHearTheSelectedPersonsCommands) {
  SimulatorTestWorld world;
  cSimulator& sim = world.simulator;
  sim.ReleasePause();
  // Without a controller, a listener that must be turned on at once is refused.
  EXPECT_FALSE(sim.AddListener(40, 0, 7, 1));
  ListenTestController pad;
  EBtnToCmdAssoc table[] = {{7, 0x40}};
  pad.SetCommandMap(table, 1);
  ListenControllerGuard guard(&pad);
  ListeningObject radio(40);
  world.objects.AddObject(&radio);
  sim.SetGlobal(cSimulator::kSelectedPerson, 5);
  EXPECT_TRUE(sim.AddListener(40, 5, 7, 2));
  EXPECT_TRUE(sim.AddListener(40, 5, 7, 3));  // the same object, person and command: kept once
  ASSERT_EQ(sim.GetListeners().size(), 1u);
  _dt = 1.0f / 60.0f;
  pad.Frame(0);
  sim.Simulate();  // the selected person becomes the listening one: its packets turn on
  sim.RestoreTrueDt();
  EXPECT_TRUE(sim.GetListeners()[0].active);
  pad.Frame(0x40);
  sim.Simulate();
  sim.RestoreTrueDt();
  ASSERT_EQ(radio.calls.size(), 1u);
  EXPECT_EQ(radio.calls[0], (std::array<int, 3>{33, 5, 2}));
  // Removing the listener from inside its own tree only marks it until the walk ends.
  radio.onTree = [&] {
    sim.RemoveListener(40, 5, 7, 0);
    EXPECT_EQ(sim.GetListeners().size(), 1u);
  };
  pad.Frame(0);
  pad.Frame(0x40);
  sim.Simulate();
  sim.RestoreTrueDt();
  EXPECT_EQ(radio.calls.size(), 2u);
  EXPECT_TRUE(sim.GetListeners().empty());
  // A listener whose object is gone is dropped at the next walk.
  ListeningObject lamp(41);
  world.objects.AddObject(&lamp);
  EXPECT_TRUE(sim.AddListener(41, 5, 7, 0));
  world.objects.RemoveObject(&lamp);
  pad.Frame(0);
  pad.Frame(0x40);
  sim.Simulate();
  sim.RestoreTrueDt();
  EXPECT_TRUE(sim.GetListeners().empty());
  EXPECT_TRUE(lamp.calls.empty());
}

using SimulatorTreeCallTest = SimulatorTreeTest;
constexpr uint16_t kListenTree = 0x1000, kBuildModeTree = 0x1001, kCheatsTree = 0x1002;
constexpr int kCheatsEntryPoint = 4;

// A tree that declares eight parameters reads the whole argument block the listener hands it
// (AddressSanitizer catches a shorter one).
TEST_F(SimulatorTreeCallTest, AListenersTreeGetsTheInputIndexInAFullArgumentBlock) {
  // attribute 0 := parameter 0; attribute 1 := the stack object; attribute 2 := parameter 7.
  StartLamps(
      {{33, kListenTree}},
      {{kListenTree,
        Tree({Expression(1, cXObject::kOwnerMyAttribute, 0, kAssign, cXObject::kOwnerParam, 0),
              Expression(2, cXObject::kOwnerMyAttribute, 1, kAssign, cXObject::kOwnerStackObjID, 0),
              Expression(kReturnTrue, cXObject::kOwnerMyAttribute, 2, kAssign,
                         cXObject::kOwnerParam, 7)},
             8)}});
  cSimulator& sim = m_world->simulator;
  sim.ReleasePause();
  ListenTestController pad;
  EBtnToCmdAssoc table[] = {{7, 0x40}};
  pad.SetCommandMap(table, 1);
  ListenControllerGuard guard(&pad);
  cXObject* radio = MakeLamp(40);
  radio->SetFlag(cXObject::kFlagSimulate, false);  // it has no main tree to step
  radio->SetAttr(2, 99);
  sim.SetGlobal(cSimulator::kSelectedPerson, 5);
  ASSERT_TRUE(sim.AddListener(40, 5, 7, 3));
  _dt = 1.0f / 60.0f;
  for (uint32_t buttons : {0u, 0x40u}) {
    pad.Frame(buttons);
    sim.Simulate();
    sim.RestoreTrueDt();
  }
  EXPECT_EQ(radio->GetAttr(0), 3);
  EXPECT_EQ(radio->GetAttr(1), 5);
  EXPECT_EQ(radio->GetAttr(2), 0);
  EXPECT_EQ(radio->GetError(), 0);
}

// Trees read the player-cheat mask afresh through globals 46 (low half) and 32 (high half), and
// cannot write them.
TEST_F(SimulatorTreeCallTest, TreesReadThePlayerCheatsThroughGlobals46And32) {
  // attribute 0 := global 46; attribute 1 := global 32; global 46 := 9; attribute 2 := global 46.
  StartLamps(
      {{kCheatsEntryPoint, kCheatsTree}},
      {{kCheatsTree,
        Tree({Expression(1, cXObject::kOwnerMyAttribute, 0, kAssign, cXObject::kOwnerGlobal, 46),
              Expression(2, cXObject::kOwnerMyAttribute, 1, kAssign, cXObject::kOwnerGlobal, 32),
              Expression(3, cXObject::kOwnerGlobal, 46, kAssign, cXObject::kOwnerLiteral, 9),
              Expression(kReturnTrue, cXObject::kOwnerMyAttribute, 2, kAssign,
                         cXObject::kOwnerGlobal, 46)},
             0)}});
  struct CheatsGuard {
    ~CheatsGuard() { cSimulator::s_playerCheats = nullptr; }
  } guard;
  static uint32_t s_cheats = 0;
  cSimulator::s_playerCheats = [] { return s_cheats; };
  cSimulator& sim = m_world->simulator;
  cXObject* lamp = MakeLamp(40);
  const struct {
    uint32_t cheats;
    short low, high;
  } cases[] = {{0x00030005u, 5, 3}, {0x00010000u, 0, 1}, {0xFFFF8001u, -32767, -1}, {0, 0, 0}};
  for (const auto& c : cases) {
    s_cheats = c.cheats;
    ASSERT_TRUE(lamp->RunTree(kCheatsEntryPoint, 0, nullptr)) << c.cheats;
    EXPECT_EQ(lamp->GetAttr(0), c.low) << c.cheats;
    EXPECT_EQ(lamp->GetAttr(1), c.high) << c.cheats;
    EXPECT_EQ(lamp->GetAttr(2), c.low) << c.cheats;
    // The read stored both halves; code still reads global 46 as 0.
    EXPECT_EQ(sim.GetGlobal(cSimulator::kCheatsHigh), c.high);
    EXPECT_EQ(sim.GetGlobal(cSimulator::kCheatsLow), 0);
  }
  s_cheats = 0x00020004u;
  EXPECT_EQ(sim.GetPlayerCheatsValue(), 0x00020004u);
  EXPECT_EQ(sim.GetGlobal(cSimulator::kCheatsHigh), 2);
}

// Entering and leaving build/buy mode runs the entry point 34 tree of every live object that has
// one, with parameter 0 saying which.
TEST_F(SimulatorTreeCallTest, BuildModeChangesRunTheEntryPoint34Trees) {
  // attribute 0 := parameter 0; attribute 1 += 1.
  StartLamps(
      {{34, kBuildModeTree}},
      {{kBuildModeTree,
        Tree({Expression(1, cXObject::kOwnerMyAttribute, 0, kAssign, cXObject::kOwnerParam, 0),
              Expression(kReturnTrue, cXObject::kOwnerMyAttribute, 1, kAdd, cXObject::kOwnerLiteral,
                         1)},
             1)}});
  static bool s_buildBuy = false;
  struct BuildBuyGuard {
    ~BuildBuyGuard() { cSimulator::s_buildBuyActive = nullptr; }
  } guard;
  cSimulator::s_buildBuyActive = [] { return s_buildBuy; };
  cSimulator& sim = m_world->simulator;
  std::vector<cXObject*> lamps = {MakeLamp(40), MakeLamp(41)};
  for (cXObject* lamp : lamps) lamp->SetFlag(cXObject::kFlagSimulate, false);
  const struct {
    bool buildBuy;
    short on, runs;
  } steps[] = {{false, 0, 0}, {true, 1, 1}, {true, 1, 1}, {false, 0, 2}, {true, 1, 3}};
  for (const auto& step : steps) {
    s_buildBuy = step.buildBuy;
    sim.TickAllObjects();
    for (cXObject* lamp : lamps) {
      EXPECT_EQ(lamp->GetAttr(0), step.on);
      EXPECT_EQ(lamp->GetAttr(1), step.runs);
    }
  }
  s_buildBuy = false;
}

// The lot-preload object asks for its lot's datasets while the selected person is closer than 4
// tiles (squared distance below 4096 sixteenths).
TEST_F(SimulatorTreeCallTest, TheLotPreloadObjectPreloadsItsLotNearTheSelectedPerson) {
  StartLamps({}, {}, static_cast<int32_t>(0xA09E02A9u));
  cSimulator& sim = m_world->simulator;
  cXObject* marker = MakeLamp(40);
  marker->SetAttr(0, 12);
  marker->SetFlag(cXObject::kFlagSimulate, false);  // no main tree to step
  cXObject tuk;
  tuk.SetObjectID(5);
  tuk.SetFlag(cXObject::kFlagSimulate, false);
  m_world->objects.AddObject(&tuk);
  tuk.SetLocation(FTilePt(10, 10), 1);
  const struct {
    short selected;
    int dx;  // sixteenths of a tile from the person
    int preloaded;
  } cases[] = {{0, 0, 0}, {5, 64, 0}, {5, 63, 12}, {5, -63, 12}};
  for (const auto& c : cases) {
    sim.PostDelRefLotDataset();
    sim.SetGlobal(cSimulator::kSelectedPerson, c.selected);
    marker->SetLocation(FTilePt(FInt(160 + c.dx), FInt(160)), 1);
    sim.SimulateObject(marker, false);
    EXPECT_EQ(sim.GetPreloadedLot(), c.preloaded) << c.selected << " " << c.dx;
  }
  sim.PostDelRefLotDataset();
  m_world->objects.RemoveObject(&tuk);
}

}  // namespace
