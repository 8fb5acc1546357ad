// The viewable region manager's object scan: which live objects it decides for each frame, with
// which radius and filter, and what the rules then ask of the streamer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/EngineTestSupport.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/EResourceLoaderImpl.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/streaming/ObjectStreamable.h"
#include "game/level/streaming/StreamerMgr.h"
#include "game/level/streaming/StreamingServices.h"
#include "game/level/streaming/ViewableRegionMgr.h"
#include "engine/core/EEngine.h"
#include "game/level/streaming/StreamableBudget.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/cXVehicle.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/world/EHouse.h"
#include "tools/dataresources/DatasetWriter.h"

namespace {

// A rule that records what it is asked and answers no.
struct Decision {
  cXObject* object;
  bool person;
  int lotId;
  bool inRange;
};
std::vector<Decision>* s_decisions = nullptr;
class RecordingRule : public ShouldLoadObjectFtor {
 public:
  bool operator()(const EVec3&, cXObject* object, bool person, int lotId, bool inRange) override {
    s_decisions->push_back({object, person, lotId, inRange});
    return false;
  }
};

class ScanTuk : public cXObject {
 public:
  using cXObject::cXObject;
  bool IsPerson() const override { return true; }
};

cXObject* s_selected = nullptr;

class ViewableRegionScanTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    Things().AddObject(1, 0x5101, LiveDefinition({{ObjDefFields::kObjectType, 4}}));
    StartThings();
    m_savedModule = Globs::pObjectModule;
    Globs::pObjectModule = m_objects.get();
    s_decisions = &decisions;
    s_selected = nullptr;
    GetStreamingServices().selectedPerson = [] { return s_selected; };
  }
  void TearDown() override {
    GetStreamingServices().selectedPerson = nullptr;
    Globs::pObjectModule = m_savedModule;
    LiveObjectTest::TearDown();
  }
  // An object of definition 1 at a tile (none: left out of the world).
  template <typename T = cXObject>
  T* At(short id, int tileX = -100, int tileY = -100) {
    T* o = Make<T>(1, id);
    if (tileX != -100) o->SetLocation(FTilePt(tileX, tileY), 0);
    return o;
  }
  std::vector<cXObject*> Decided() const {
    std::vector<cXObject*> out;
    for (const Decision& d : decisions) out.push_back(d.object);
    return out;
  }

  std::vector<Decision> decisions;
  ObjectModule* m_savedModule = nullptr;
};

// Nine live objects give a limit of one a frame: the scan goes round them one frame each, never
// deciding for the one outside the world.
TEST_F(ViewableRegionScanTest, NineObjectsAreDecidedOneAFrameInRotationAndOneOutsideTheWorldNever) {
  ViewableRegionMgr region;
  region.SetShouldLoadObjectFtor(new RecordingRule());
  std::vector<cXObject*> placed;
  for (short id = 1; id <= 8; ++id) placed.push_back(At(id, id, 1));
  cXObject* outside = At(9);
  ASSERT_LE(outside->GetLocationVec().x, -1.0f);
  for (int frame = 0; frame < 9; ++frame) region.UpdateObjects(EVec3(0, 0, 0), ViewableRegionMgr::kNoFilter);
  std::vector<cXObject*> decided = Decided();
  ASSERT_EQ(decided.size(), 8u) << "eight frames decided, the ninth reached the one outside";
  for (cXObject* o : placed) EXPECT_EQ(std::count(decided.begin(), decided.end(), o), 1);
  region.UpdateObjects(EVec3(0, 0, 0), ViewableRegionMgr::kNoFilter);
  EXPECT_EQ(decisions.size(), 9u) << "round again from the first";
  EXPECT_EQ(decisions.back().object, decided.front());
}

// A person on no lot is judged with the full radius; an object with the scaled one; in author mode
// everything is in range.
TEST_F(ViewableRegionScanTest, APersonOffAnyLotUsesTheFullRadiusAndAuthorModeSeesEverything) {
  ViewableRegionMgr region;
  region.SetShouldLoadObjectFtor(new RecordingRule());
  cXObject* chair = At(1, 20, 0);
  ScanTuk* tuk = At<ScanTuk>(2, 0, 20);
  region.InitStartupObjects(ViewableRegionMgr::kNoFilter);
  ASSERT_EQ(decisions.size(), 2u);
  for (const Decision& d : decisions) {
    EXPECT_EQ(d.lotId, -1);
    if (d.object == chair) {
      EXPECT_FALSE(d.inRange) << "8 tiles at scale 0.1";
    }
    if (d.object == tuk) {
      EXPECT_TRUE(d.person && d.inRange) << "the full 64 tiles";
    }
  }
  decisions.clear();
  enginetest::ScopedPatch<bool (*)()> author(GetHouseServices().isAuthorMode, [] { return true; });
  region.InitStartupObjects(ViewableRegionMgr::kNoFilter);
  ASSERT_EQ(decisions.size(), 2u);
  EXPECT_TRUE(decisions[0].inRange && decisions[1].inRange);
}

TEST_F(ViewableRegionScanTest, TheFilterLetsPersonsTheSelectedPersonOrOtherObjectsThrough) {
  ViewableRegionMgr region;
  region.SetShouldLoadObjectFtor(new RecordingRule());
  cXObject* chair = At(1, 1, 1);
  ScanTuk* tuk = At<ScanTuk>(2, 2, 2);
  ScanTuk* chosen = At<ScanTuk>(3, 3, 3);
  s_selected = chosen;
  const struct {
    unsigned int filter;
    std::vector<cXObject*> decided;
  } cases[] = {
      {ViewableRegionMgr::kFilterPersons, {tuk, chosen}},
      {ViewableRegionMgr::kFilterSelected, {chosen}},
      {ViewableRegionMgr::kFilterObjects, {chair}},
      {ViewableRegionMgr::kNoFilter, {chair, tuk, chosen}},
  };
  for (const auto& c : cases) {
    decisions.clear();
    region.InitStartupObjects(c.filter);
    std::vector<cXObject*> decided = Decided();
    std::sort(decided.begin(), decided.end());
    std::vector<cXObject*> expected = c.decided;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(decided, expected) << c.filter;
  }
}

// The live rule loads the selected person however far away, at the front of the queues; the
// start-up scan with filter 2 hands just that request to the streamer.
TEST_F(ViewableRegionScanTest, TheSelectedPersonLoadsFromAnywhereAndFirst) {
  enginetest::RunVirtual([&] {
    StreamerMgr streamer;
    ViewableRegionMgr region;
    streamer.SetViewableRegionMgr(&region);
    At(1, 1, 1);
    At<ScanTuk>(2, 2, 2);
    ScanTuk* chosen = At<ScanTuk>(3, 60, 0);
    s_selected = chosen;
    region.SetCentre(EVec3(0.5f, 0.5f, 0));
    region.InitStartupObjects(ViewableRegionMgr::kFilterSelected);
    EXPECT_TRUE(region.GetLoadList().empty());
    EXPECT_EQ(streamer.GetLoadChunk(0).GetIncomingCount(), 1u);
    EXPECT_TRUE(chosen->TestStreamFlagLoading());
    EXPECT_EQ(region.GetPersonInstanceCount(), 1u);
    streamer.CancelAllLoadingRequest();
    EXPECT_FALSE(streamer.IsWorking());
  });
}

// Loads what is in range, unloads the rest.
class InRangeRule : public ShouldLoadObjectFtor {
 public:
  bool operator()(const EVec3&, cXObject*, bool, int, bool inRange) override { return inRange; }
};

// A vehicle is asked for whatever the rule says and however far away it is.
TEST_F(ViewableRegionScanTest, AVehicleIsAlwaysRequested) {
  ViewableRegionMgr region;
  region.SetShouldLoadObjectFtor(new RecordingRule());
  auto* car = At<cXVehicle>(1);
  car->SetPosition(EVec3(60.0f, 60.0f, 0.0f));
  cXObject* chair = At(2, 60, 60);
  region.InitStartupObjects(ViewableRegionMgr::kNoFilter);
  EXPECT_TRUE(car->TestStreamFlagLoading());
  EXPECT_FALSE(chair->TestStreamFlagLoading());
  ASSERT_EQ(decisions.size(), 1u) << "the rule is not asked for a vehicle";
  EXPECT_EQ(decisions[0].object, chair);
}

// 200 objects, a fifth of them persons, while the centre walks across the town and back: the
// streamer loads and unloads them frame by frame, never more than 12 persons are queued or
// loaded, and a cancellation at the end drains everything.
TEST_F(ViewableRegionScanTest, TwoHundredObjectsOnAPathKeepAtMostTwelvePersons) {
  static int64_t s_plenty = int64_t(1) << 26;
  enginetest::ScopedPatch<float> dt(_dt, 1.0f / 30.0f);
  StreamableBudget::Stats() = StreamableBudget::HeapStats{
      [](QvHeap*) { return s_plenty; }, [](QvHeap*) { return uint32_t(1) << 22; },
      [] { return static_cast<QvHeap*>(nullptr); }, [] { return static_cast<QvHeap*>(nullptr); },
      [] { return static_cast<QvHeap*>(nullptr); }};
  std::vector<cXObject*> persons;
  for (short i = 0; i < 200; ++i) {
    const int x = 1 + (i * 7) % 62, y = 1 + (i * 13) % 62;
    if (i % 5 == 0) {
      persons.push_back(At<ScanTuk>(short(i + 1), x, y));
    } else {
      At(short(i + 1), x, y);
    }
  }
  const int status = enginetest::RunVirtual([&] {
    StreamerMgr streamer;
    ViewableRegionMgr region;
    streamer.SetViewableRegionMgr(&region);
    region.SetShouldLoadObjectFtor(new InRangeRule());
    size_t mostLoaded = 0;
    for (int frame = 0; frame < 240; ++frame) {
      const float along = float(frame < 120 ? frame : 240 - frame) / 2.0f;
      region.SetCentre(EVec3(along + 1.0f, along + 1.0f, 0.0f));
      region.Update();
      streamer.MainThreadUpdate();
      streamer.BackGroundThreadUpdate();
      ASSERT_LE(region.GetPersonInstanceCount(), 12u) << "frame " << frame;
      size_t loadedPersons = 0;
      for (cXObject* o : region.GetLoadedObjectList()) loadedPersons += o->IsPerson() ? 1 : 0;
      ASSERT_LE(loadedPersons, 12u) << "frame " << frame;
      mostLoaded = std::max(mostLoaded, region.GetLoadedObjectList().size());
    }
    EXPECT_GT(mostLoaded, 12u) << "objects did stream in";
    streamer.CancelAllLoadingRequest();
    EXPECT_FALSE(streamer.IsWorking());
    EXPECT_TRUE(region.GetLoadList().empty());
    EXPECT_TRUE(region.GetUnloadList().empty());
  });
  EXPECT_EQ(status, 0);
  StreamableBudget::UseHeaps();
}

double s_now = 0.0;
std::vector<bool>* s_clockShown = nullptr;

// Stepping onto the player's lot while it has a shell queues every object of the lot at once, then
// holds the scan behind the loading clock for 5 s; the clock goes once the wait is over and it has
// been up for at least 1 s.
TEST_F(ViewableRegionScanTest, ThePlayersLotWithAShellLoadsAtOnceAndHoldsTheScanFiveSeconds) {
  LotsLayout* layout = LotsLayout::Instance();
  LogicalLot* lot = layout->LayOutHouseLotAlone(1);
  ASSERT_NE(lot, nullptr);
  ASSERT_EQ(layout->GetPlayerLogicalLotId(), 1);
  std::vector<bool> shown;
  s_clockShown = &shown;
  enginetest::ScopedPatch<double (*)()> clock(ViewableRegionMgr::s_clock, [] { return s_now; });
  enginetest::ScopedPatch<void (*)(bool)> loadingClock(GetStreamingServices().showLoadingClock,
                                                       [](bool on) { s_clockShown->push_back(on); });
  s_now = 0.0;
  ViewableRegionMgr region;
  region.SetShouldLoadObjectFtor(new RecordingRule());
  cXObject* shell = At(1, 2, 2);
  lot->SetShell(shell);
  std::vector<cXObject*> own;
  for (short id = 2; id <= 4; ++id) {
    own.push_back(At(id, id + 2, 2));
    own.back()->SetData(ViewableRegionMgr::kLotAttribute, 1);
    ASSERT_EQ(own.back()->GetData(ViewableRegionMgr::kLotAttribute), 1);
  }
  cXObject* other = At(5, 9, 9);
  const EVec3 onLot(3.0f, 3.0f, 0.0f);

  region.UpdateObjects(onLot, ViewableRegionMgr::kNoFilter);
  EXPECT_EQ(region.GetLoadList().size(), 3u) << "the lot's three objects at once";
  for (cXObject* o : own) EXPECT_TRUE(o->TestStreamFlagLoading());
  EXPECT_FALSE(other->TestStreamFlagLoading());
  EXPECT_EQ(shown, std::vector<bool>{true});
  EXPECT_TRUE(decisions.empty());

  for (double t : {1.0, 4.99}) {
    s_now = t;
    for (int frame = 0; frame < 5; ++frame) region.UpdateObjects(onLot, ViewableRegionMgr::kNoFilter);
    EXPECT_TRUE(decisions.empty()) << "held at " << t;
  }
  s_now = 5.0;
  region.UpdateObjects(onLot, ViewableRegionMgr::kNoFilter);
  EXPECT_EQ(decisions.size(), 1u) << "the wait is over at 5 s";
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  EXPECT_EQ(decisions[0].lotId, 1);
  EXPECT_FALSE(region.IsLoadingClockShown());
  lot->SetShell(nullptr);
  layout->ClearLots();
}

// Live mode's start on the player's lot with a shell is no step onto it: the lot's objects are
// queued at once, but no loading clock pauses the simulator (whose pause would cancel the speed
// the household was saved with) and the scan is not held.
TEST_F(ViewableRegionScanTest, AStartOnThePlayersLotQueuesItsObjectsWithoutTheLoadingClock) {
  LotsLayout* layout = LotsLayout::Instance();
  LogicalLot* lot = layout->LayOutHouseLotAlone(1);
  ASSERT_NE(lot, nullptr);
  std::vector<bool> shown;
  s_clockShown = &shown;
  enginetest::ScopedPatch<double (*)()> clock(ViewableRegionMgr::s_clock, [] { return s_now; });
  enginetest::ScopedPatch<void (*)(bool)> loadingClock(GetStreamingServices().showLoadingClock,
                                                       [](bool on) { s_clockShown->push_back(on); });
  s_now = 100.0;
  ViewableRegionMgr region;
  region.SetShouldLoadObjectFtor(new RecordingRule());
  lot->SetShell(At(1, 2, 2));
  std::vector<cXObject*> own;
  for (short id = 2; id <= 4; ++id) {
    own.push_back(At(id, id + 2, 2));
    own.back()->SetData(ViewableRegionMgr::kLotAttribute, 1);
  }
  const EVec3 onLot(3.0f, 3.0f, 0.0f);
  region.SetCentre(onLot);
  region.InitStartupObjects(ViewableRegionMgr::kFilterSelected);
  for (cXObject* o : own) EXPECT_TRUE(o->TestStreamFlagLoading());
  EXPECT_TRUE(shown.empty()) << "no loading clock at the start";
  EXPECT_FALSE(region.IsLoadingClockShown());
  region.UpdateObjects(onLot, ViewableRegionMgr::kNoFilter);
  EXPECT_EQ(decisions.size(), 1u) << "the scan goes on in the first frame";
  EXPECT_TRUE(shown.empty());
  lot->SetShell(nullptr);
  layout->ClearLots();
}

}  // namespace

namespace {

// Leaving a lot while the loading clock is up: the house's teardown cancels streaming, whose
// shut-down of the region takes the clock away and releases its pause of the simulator exactly
// once. Otherwise the pause would outlive the lot (a game loaded next would find its simulator
// paused with nobody to release it, the clock standing still) and the next lot's first scan would
// release a pause that is not the clock's.
TEST_F(ViewableRegionScanTest, LeavingTheLotWhileTheLoadingClockIsUpReleasesItsPauseOnce) {
  LotsLayout* layout = LotsLayout::Instance();
  LogicalLot* lot = layout->LayOutHouseLotAlone(1);
  ASSERT_NE(lot, nullptr);
  std::vector<bool> shown;
  s_clockShown = &shown;
  enginetest::ScopedPatch<double (*)()> clock(ViewableRegionMgr::s_clock, [] { return s_now; });
  enginetest::ScopedPatch<void (*)(bool)> loadingClock(GetStreamingServices().showLoadingClock,
                                                       [](bool on) { s_clockShown->push_back(on); });
  cSimulator simulator;
  enginetest::ScopedPatch<cSimulator*> current(Globs::pSimulator, &simulator);
  s_now = 10.0;
  ViewableRegionMgr region;
  region.SetShouldLoadObjectFtor(new RecordingRule());
  lot->SetShell(At(1, 2, 2));
  cXObject* own = At(2, 4, 2);
  own->SetData(ViewableRegionMgr::kLotAttribute, 1);
  const EVec3 onLot(3.0f, 3.0f, 0.0f);

  region.UpdateObjects(onLot, ViewableRegionMgr::kNoFilter);
  ASSERT_TRUE(region.IsLoadingClockShown());
  EXPECT_EQ(simulator.GetPauseCount(), 1u);
  // Another screen's pause on top of the clock's.
  simulator.IncPause();
  s_now = 11.0;
  EXPECT_TRUE(region.ShutDown());
  EXPECT_FALSE(region.IsLoadingClockShown());
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  EXPECT_EQ(simulator.GetPauseCount(), 1u) << "only the clock's pause is released";
  EXPECT_TRUE(region.GetLoadedObjectList().empty());
  // Shut down again (the cancellation asks until nothing is refused): nothing more is released.
  EXPECT_TRUE(region.ShutDown());
  EXPECT_EQ(simulator.GetPauseCount(), 1u);
  // The next lot, without a shell, has no clock of its own to take down.
  lot->SetShell(nullptr);
  s_now = 20.0;
  region.UpdateObjects(onLot, ViewableRegionMgr::kNoFilter);
  EXPECT_FALSE(region.IsLoadingClockShown());
  EXPECT_EQ(simulator.GetPauseCount(), 1u) << "the other screen's pause stays";
  EXPECT_EQ(shown.size(), 2u);
  simulator.ReleasePause();
  EXPECT_EQ(simulator.GetPauseCount(), 0u);
  lot->SetShell(nullptr);
  layout->ClearLots();
}

// A lot with a shell that is not the player's holds the scan until its dataset "LogicalLot_<id>"
// is loaded; the reference is kept until the centre is on the player's lot (or on no lot, or on a
// lot without a shell), and no other lot's dataset is asked for meanwhile. A lot without a
// dataset in the archive is not waited for, nor is a dataset whose load failed, which would
// otherwise hold the simulator behind the loading clock for as long as the centre stays there.
TEST_F(ViewableRegionScanTest, AVisitedLotsDatasetIsWaitedForOnceAndHeldUntilTheCentreLeaves) {
  LotsLayout* layout = LotsLayout::Instance();
  LogicalLot* home = layout->LayOutHouseLotAlone(3);
  ASSERT_NE(home, nullptr);
  layout->SetPlayerLogicalLotToId(3);
  ASSERT_EQ(layout->GetPlayerLogicalLotId(), 3);
  home->SetShell(At(1, 2, 2));
  const uint32_t lot1 = EResourceManager::CalcId("LogicalLot_1");
  const uint32_t lot2 = EResourceManager::CalcId("LogicalLot_2");
  ResourceArchiveTestDisc disc;
  disc.AddType("datasets", {{"LogicalLot_1", DatasetWriter().Write("LogicalLot_1")},
                            {"LogicalLot_2", {0xBA, 0xD0}}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope datasets(_datasetman, "datasets");
    {
      ViewableRegionMgr region;
      EXPECT_TRUE(region.NeedToWaitForLogicalLotDataset(1)) << "asked for";
      EXPECT_EQ(region.GetLotDatasetId(), lot1);
      _resLoader.FlushCommandQueue();
      ASSERT_NE(_datasetman.GetRef(lot1), nullptr);
      EXPECT_FALSE(region.NeedToWaitForLogicalLotDataset(1)) << "loaded";
      EXPECT_FALSE(region.NeedToWaitForLogicalLotDataset(2)) << "only one lot's at a time";
      EXPECT_EQ(region.GetLotDatasetId(), lot1);
      EXPECT_FALSE(region.NeedToWaitForLogicalLotDataset(4)) << "no dataset for lot 4";
      EXPECT_EQ(_datasetman.GetRef(lot1)->GetNumRefs(), 1) << "one reference, held";
      EXPECT_FALSE(region.NeedToWaitForLogicalLotDataset(3)) << "the player's lot";
      EXPECT_EQ(region.GetLotDatasetId(), 0u);
      _resLoader.FlushCommandQueue();
      EXPECT_FALSE(_datasetman.IsLoaded(lot1)) << "released";

      // A dataset that cannot be loaded is waited for until the load has failed, then no more.
      EXPECT_TRUE(region.NeedToWaitForLogicalLotDataset(2));
      EXPECT_EQ(region.GetLotDatasetId(), lot2);
      _resLoader.FlushCommandQueue();
      EXPECT_FALSE(region.NeedToWaitForLogicalLotDataset(2)) << "the failed load is not waited for";
      EXPECT_FALSE(region.NeedToWaitForLogicalLotDataset(2));
      EXPECT_FALSE(region.NeedToWaitForLogicalLotDataset(-1)) << "no lot";
      EXPECT_EQ(region.GetLotDatasetId(), 0u);

      // Without a shell on the active lot nothing is waited for.
      home->SetShell(nullptr);
      EXPECT_FALSE(region.NeedToWaitForLogicalLotDataset(1));
      EXPECT_EQ(region.GetLotDatasetId(), 0u);
    }
    _resLoader.FlushCommandQueue();
    _datasetman.Shutdown();
  });
  EXPECT_EQ(status, 0);
  layout->ClearLots();
}

}  // namespace
