// Autonomy: the score sorter, the gate, bedtime, beds, the change check, social candidates and
// the pick of an interaction among the lot's objects.
#include "game/simulator/persons/FBA.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/level/lots/AbstractLot.h"
#include "game/simulator/needs/CommodityTuning.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/simulator/vm/TreeStack.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/libc/libc.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace {

TEST(ScoreSorterTest, KeepsTheHighestTotalsUpToItsCapacity) {
  ScoreSorter<unsigned, float> sorter(5);
  for (unsigned key = 1; key <= 6; ++key) sorter.Add(key, float(7 - key));  // 6, 5, ..., 1
  EXPECT_EQ(sorter.Size(), 5u);
  EXPECT_EQ(sorter.Total(6), 0.0f);  // the lowest went
  EXPECT_EQ(sorter.Total(1), 6.0f);

  // A key's scores add up; 0 and below are never kept.
  sorter.Clear();
  sorter.Add(3, 0.0f);
  sorter.Add(4, -2.0f);
  EXPECT_TRUE(sorter.IsEmpty());
  sorter.Add(3, 1.5f);
  sorter.Add(3, 2.0f);
  EXPECT_EQ(sorter.Total(3), 3.5f);

  // Among equal lowest totals the first added goes; the order of the rest is kept.
  ScoreSorter<unsigned, float> ties(2);
  ties.Add(10, 1.0f);
  ties.Add(11, 1.0f);
  ties.Add(12, 5.0f);
  ASSERT_EQ(ties.Size(), 2u);
  EXPECT_EQ(ties.Entries()[0].key, 11u);
  EXPECT_EQ(ties.Entries()[1].key, 12u);
}

TEST(ScoreSorterTest, TheDrawWeighsTotalsAndATotalBelowAHundredthWeighsNothing) {
  const struct {
    std::vector<float> totals;
    std::vector<unsigned> drawn;  // keys 1, 2, ... in adding order
  } cases[] = {
      {{50.0f, 0.0099f, 0.01f}, {1, 3}},  // 0.0099 weighs 0, 0.01 weighs 1
      {{0.005f, 3.0f}, {2}},              // a first key of weight 0 is never drawn
      {{4.0f, 1.0f}, {1, 2}},             // a last key of weight 1 is drawn
      {{0.001f, 0.002f}, {1}},            // all weigh 0: the first key
  };
  for (const auto& c : cases) {
    ScoreSorter<unsigned, float> sorter(5);
    for (size_t i = 0; i < c.totals.size(); ++i) sorter.Add(unsigned(i + 1), c.totals[i]);
    std::set<unsigned> drawn;
    clib::srand(7);
    for (int i = 0; i < 2000; ++i) drawn.insert(sorter.GetRandom());
    EXPECT_EQ(std::vector<unsigned>(drawn.begin(), drawn.end()), c.drawn) << c.totals[0];
  }

  // One seed gives one sequence of draws.
  ScoreSorter<unsigned, float> sorter(5);
  for (unsigned k = 1; k <= 5; ++k) sorter.Add(k, float(k));
  std::vector<unsigned> a, b;
  clib::srand(99);
  for (int i = 0; i < 50; ++i) a.push_back(sorter.GetRandom());
  clib::srand(99);
  for (int i = 0; i < 50; ++i) b.push_back(sorter.GetRandom());
  EXPECT_EQ(a, b);
  EXPECT_GT(std::set<unsigned>(a.begin(), a.end()).size(), 2u);
}

TEST(SocialCandidateTest, FallingDesireWithEqualsInArrivalOrder) {
  std::vector<FBA::SocialCandidate> candidates;
  std::vector<cXPerson*> people;
  for (int i = 0; i < 6; ++i) people.push_back(reinterpret_cast<cXPerson*>(uintptr_t(16 * (i + 1))));
  const float desires[] = {2.0f, 5.0f, 2.0f, 5.0f, 2.0f, 9.0f};
  for (int i = 0; i < 6; ++i) candidates.push_back({people[size_t(i)], desires[i]});
  FBA::SortSocialCandidates(candidates);
  const int order[] = {5, 1, 3, 0, 2, 4};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(candidates[size_t(i)].person, people[size_t(order[i])]) << i;
}

TEST(BedtimeTest, SleepHoursFollowTheJobs) {
  using Jobs = std::vector<FBA::JobHours>;
  const struct {
    Jobs jobs;
    int tukType;
    int wake, bed;
  } cases[] = {
      {{}, 4, 7, 22},
      {{}, 1, 6, 21},         // children an hour earlier
      {{}, 5, 6, 22},         // elders wake an hour earlier
      {{{9, 8}}, 4, 7, 22},   // bed after work would be 18: 22 instead
      {{{14, 8}}, 4, 8, 23},  // work ends 22: bed 23, wake 9 hours later
      {{{16, 8}}, 4, 10, 1},  // bed 25 becomes 1
      // Equal gaps (8 hours each): bed after the second job, woken 2 hours before the first.
      {{{8, 4}, {20, 4}}, 4, 6, 1},
      // Gap after the first job (12 to 16) is shorter than after the second (20 to 8).
      {{{8, 4}, {16, 4}}, 4, 14, 13},
  };
  for (const auto& c : cases) {
    uint8_t wake = 0, bed = 0;
    FBA::ComputeSleepTime(c.jobs, c.tukType, wake, bed);
    EXPECT_EQ(int(wake), c.wake) << c.jobs.size() << " " << c.tukType << " " << c.bed;
    EXPECT_EQ(int(bed), c.bed) << c.jobs.size() << " " << c.tukType << " " << c.wake;
  }
  // Without jobs: in bed from 22 until 7, home from 17.
  const struct {
    int hour, since;
    bool home;
  } hours[] = {{16, -1, false}, {17, -1, true}, {21, -1, true}, {22, 0, true},
               {23, 1, true},   {0, 2, true},   {6, 8, true},   {7, -1, false}};
  for (const auto& h : hours) {
    EXPECT_EQ(FBA::SleepHoursSince(h.hour, 7, 22), h.since) << h.hour;
    EXPECT_EQ(FBA::MustBeHomeAt(h.hour, 7, 22), h.home) << h.hour;
  }
  EXPECT_EQ(FBA::SleepHoursSince(3, 5, 5), -1);
  EXPECT_EQ(FBA::SleepHoursSince(2, 6, 1), 1);  // bed before wake on the same day
}

TEST(BedRankTest, APartnersBedWithRoomRanksAboveTheOwnBed) {
  FBA::BedFacts partner;
  partner.partnerInIt = true;
  partner.partnered = true;
  partner.totalPlaces = 2;
  partner.freePlaces = 1;
  FBA::BedFacts own;
  own.ownBed = true;
  EXPECT_EQ(FBA::RankBedOrSofa(partner), 8);
  EXPECT_EQ(FBA::RankBedOrSofa(own), 5);
  FBA::BedFacts sofa;
  sofa.sofa = true;
  EXPECT_EQ(FBA::RankBedOrSofa(sofa), 2);
  FBA::BedFacts taken;
  taken.hasFreePart = false;
  EXPECT_EQ(FBA::RankBedOrSofa(taken), 0);
  FBA::BedFacts shared;
  shared.partnered = true;
  shared.ownBed = true;
  shared.totalPlaces = shared.freePlaces = 2;
  EXPECT_EQ(FBA::RankBedOrSofa(shared), 7);
  shared.ownBed = false;
  EXPECT_EQ(FBA::RankBedOrSofa(shared), 6);
  shared.partnered = false;
  EXPECT_EQ(FBA::RankBedOrSofa(shared), 3);
  FBA::BedFacts half;
  half.totalPlaces = 2;
  half.freePlaces = 1;
  EXPECT_EQ(FBA::RankBedOrSofa(half), 1);
  EXPECT_EQ(FBA::RankBedOrSofa(FBA::BedFacts()), 4);
}

TEST(ExploreTest, NoMotiveIsDrawnTwice) {
  for (unsigned seed = 0; seed < 200; ++seed) {
    clib::srand(seed);
    uint32_t drawn[3] = {};
    FBA::DrawExploreMotives(drawn);
    const std::set<uint32_t> distinct(drawn, drawn + 3);
    EXPECT_EQ(distinct.size(), 3u) << seed;
    for (uint32_t kind : drawn) {
      EXPECT_GE(kind, 0x01000000u);
      EXPECT_LE(kind, 0x01000004u);
    }
  }
}

class AutonomyTest : public PersonTestBase {
 protected:
  AutonomyTest() {
    tuk->SetLocation(FTilePt(10, 10), 1);
    tuk->SetPersonData(17, 1);
    world.simulator.SetGlobal(39, 1);
  }
  ~AutonomyTest() override { FBA::s_stressTestAutonomy = nullptr; }
  int Gate(bool& ok) { return tuk->GetFBA().TestAutonomy(ok); }
  FBA& Fba() { return tuk->GetFBA(); }
};

TEST_F(AutonomyTest, TheSelectedPersonRunsNoAutonomyUnlessStressTested) {
  bool ok = true;
  EXPECT_EQ(Gate(ok), 1);
  EXPECT_TRUE(ok);
  tuk->SetHilite(2);  // selected
  EXPECT_EQ(Gate(ok), 0);
  EXPECT_FALSE(ok);
  FBA::s_stressTestAutonomy = [] { return true; };
  EXPECT_EQ(Gate(ok), 1);
  EXPECT_TRUE(ok);
}

TEST_F(AutonomyTest, TheFreeWillOverrideDecidesBeforeTimersAndClassicFreeWill) {
  bool ok = false;
  world.simulator.SetGlobal(47, 0);
  Fba().SetNextAutonomyUpdate();
  EXPECT_EQ(Gate(ok), 1);  // override 1: runs regardless
  EXPECT_TRUE(ok);
  world.simulator.SetGlobal(39, 0);
  EXPECT_EQ(Gate(ok), 0);
  EXPECT_FALSE(ok);
  // Neither 0 nor 1: the interactors must be up.
  world.simulator.SetGlobal(39, 2);
  EXPECT_EQ(Gate(ok), 0);
  FBA::s_interactorsReady = [] { return true; };
  EXPECT_EQ(Gate(ok), 1);
  EXPECT_TRUE(ok);
  FBA::s_interactorsReady = nullptr;
  // Autonomy switched off for the person, or the person out of the world.
  world.simulator.SetGlobal(39, 1);
  tuk->SetPersonData(17, 0);
  EXPECT_EQ(Gate(ok), 0);
  tuk->SetPersonData(17, 1);
  tuk->SetLocation(FTilePt(-1, -1), 1);
  EXPECT_EQ(Gate(ok), 0);
}

TEST_F(AutonomyTest, APendingTeleportHoldsAutonomyBackUnlessFreeWillIsForced) {
  world.simulator.SetGlobal(39, 2);
  FBA::s_interactorsReady = [] { return true; };
  bool ok = false;
  EXPECT_EQ(Gate(ok), 1);
  // A running action the teleport must wait for keeps it pending.
  Interaction a = Action(3, 20);
  ASSERT_TRUE(tuk->AddAction(&a, false));
  RunHead(tuk->GetActionQueue().Peek(0));
  ASSERT_TRUE(tuk->Teleport(EVec3{5.0f, 5.0f, 0.0f}, false, false, false, false, nullptr, false));
  ASSERT_TRUE(tuk->IsTeleportPending());
  EXPECT_EQ(Gate(ok), 0);
  EXPECT_FALSE(ok);
  world.simulator.SetGlobal(39, 1);
  EXPECT_EQ(Gate(ok), 1) << "the free-will override decides first";
  EXPECT_TRUE(ok);
  FBA::s_interactorsReady = nullptr;
}

TEST_F(AutonomyTest, TheFirstChangeCheckComesThirtyGameMinutesAfterCreation) {
  const GameTime created = GameTime::Now();
  EXPECT_EQ(Fba().GetChangeCheckCounter(), 1);
  EXPECT_EQ(Fba().GetNextAutonomyChangeCheck(), created + 1800);
  Interaction found;
  world.simulator.SetGameTime(created + 1799);
  EXPECT_FALSE(Fba().ShouldChangeAction(&found));
  EXPECT_EQ(Fba().GetChangeCheckCounter(), 1);
  world.simulator.SetGameTime(created + 1800);
  EXPECT_FALSE(Fba().ShouldChangeAction(&found));  // idle, no need yet
  EXPECT_EQ(Fba().GetChangeCheckCounter(), 2);
  EXPECT_EQ(Fba().GetNextAutonomyChangeCheck(), created + 3600);
  // The counter stops at 5.
  for (int i = 0; i < 6; ++i) Fba().SetNextAutonomyChangeCheck();
  EXPECT_EQ(Fba().GetChangeCheckCounter(), 5);
}

TEST_F(AutonomyTest, BasicNeedsAndWorkAreNeverInterrupted) {
  RunHead(Action(3, 0));
  for (uint32_t need : {0x01000000u, 0x01000001u, 0x01000003u, 0x01000008u, 0x01000016u}) {
    Fba().SetCurrentCommodity(need);
    world.simulator.SetGameTime(Fba().GetNextAutonomyChangeCheck());
    Interaction found;
    EXPECT_FALSE(Fba().ShouldChangeAction(&found)) << std::hex << need;
    EXPECT_EQ(Fba().GetCurrentCommodity(), need);
  }
}

// A need changes mid-action only when the new need's urgency lies above 1.25 times the old one's.
// The old need is a baby motive of the person's record (a need served on the baby in its care,
// which the choice of a new need leaves out); the new one is hunger, the only need with a score.
// Both weigh 8 on a desire curve from (-128, 0) to (128, 1), so the old need at 0 scores 4, and
// hunger at -32 scores exactly 5 = 4 x 1.25 (every value exact in floating point).
TEST_F(AutonomyTest, ANeedChangesOnlyPastAQuarterMoreUrgency) {
  constexpr uint32_t kBabyHunger = 0x01000011, kHunger = 0x01000001;
  QuickdataImageBuilder b;
  std::vector<QdRow> rows;
  for (uint32_t kind : {kBabyHunger, kHunger}) {
    ByteWriter curve;
    curve.U32(4).F32(-128.0f).F32(0.0f).F32(128.0f).F32(1.0f);
    const uint32_t id = b.AddBlob(curve.take());
    rows.push_back({kind == kHunger ? "hunger" : "baby hunger",
                    ByteWriter().U32(kind).U8(4).U8(0).U16(8).F32(10.0f).F32(0).F32(0).U32(0).U32(0)
                        .take(),
                    {{20u, QdTarget::Blob(id, 4)}}});
  }
  b.AddTable("CommodityTuningData", 28, rows);
  DVDTestDisc disc;
  disc.Write("tuning.bin", b.Build());
  EFile* file =
      ENgcFile::Creator(nullptr, "tuning.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
  ERQuickdata db;
  ASSERT_TRUE(file != nullptr && db.Load(file, 0));
  Simulation::CommodityTuning::Initialize(&db);

  tuk->Initialize();
  tuk->SetLocation(FTilePt(10, 10), 1);
  tuk->SetPersonData(17, 1);
  cXObject* fridge = new cXObject(&sink.selector);
  fridge->SetObjectID(2);
  fridge->Initialize();
  AbstractLot lot(3);
  world.objects.AddObject(fridge);
  lot.AddObject(fridge);
  tuk->SetCurrentLot(&lot);
  sink.table.Add(4, "eat")->Advertise(kHunger, 40);
  const struct {
    float hunger;
    bool change;
  } cases[] = {{-32.0f, false}, {-33.0f, true}, {-31.0f, false}};
  short hour = 10;  // mid-morning and later: nobody must go home yet
  for (const auto& c : cases) {
    RunHead(Action(3, 0));
    Fba().SetCurrentCommodity(kBabyHunger);
    SetMotive(kBabyHunger, 0.0f);
    SetMotive(kHunger, c.hunger);
    world.simulator.SetGameTime(2010, 1, 2, hour++, 0, 0);  // past the next change check
    Interaction found;
    EXPECT_EQ(Fba().ShouldChangeAction(&found), c.change) << c.hunger;
    EXPECT_EQ(Fba().GetCurrentCommodity(), c.change ? kHunger : kBabyHunger) << c.hunger;
    if (c.change) EXPECT_EQ(found.GetStackObject(), fridge);
  }
  Simulation::CommodityTuning::Clear();
  file->Destroy();
  world.objects.RemoveObject(fridge);
  fridge->DestroyObject();
  tuk.release()->DestroyObject();
}

TEST_F(AutonomyTest, TheLotsObjectsPoolTheNeedAndTheDrawPicksOne) {
  // The menu tester offers only what initialised objects offer each other: the person is
  // initialised here, and the object is a live one with the sink's table.
  tuk->Initialize();
  tuk->SetLocation(FTilePt(10, 10), 1);
  tuk->SetPersonData(17, 1);
  cXObject* toy = new cXObject(&sink.selector);
  toy->SetObjectID(2);
  toy->Initialize();
  AbstractLot lot(3);
  world.objects.AddObject(toy);
  lot.AddObject(toy);
  tuk->SetCurrentLot(&lot);
  sink.table.Add(4, "play")->Advertise(0x01000004, 40);
  sink.table.Add(7, "toy")->Advertise(0x01000004, 10);
  Fba().SetCurrentCommodity(0x01000004);
  SetMotive(0x01000004, 0.0f);
  SetMotive(0x0100000F, 60.0f);  // visiting: +0.2 on the person's own lot
  Interaction found;
  clib::srand(5);
  ASSERT_TRUE(Fba().FindBestInteraction(found));
  EXPECT_EQ(found.GetStackObject(), toy);
  EXPECT_TRUE(found.GetTreeTabEntryIndex() == 4 || found.GetTreeTabEntryIndex() == 7);
  EXPECT_EQ(Fba().GetLastObject(), toy->GetObjectID());
  // Both entries pooled, each raised by a fifth for an object on the person's lot.
  EXPECT_EQ(Fba().GetSorter().Size(), 2u);
  EXPECT_FLOAT_EQ(Fba().GetSorter().Total((2u << 8) + 4), 48.0f);
  EXPECT_FLOAT_EQ(Fba().GetSorter().Total((2u << 8) + 7), 12.0f);
  // The object just used loses half.
  Fba().GetSorter().Clear();
  Fba().PoolObject(toy, 0x01000004);
  EXPECT_FLOAT_EQ(Fba().GetSorter().Total((2u << 8) + 4), 28.0f);
  // An entry the menu tester refuses (the object waits out its idle countdown) is not pooled.
  Fba().GetSorter().Clear();
  toy->SetData(25, 5);
  Fba().PoolObject(toy, 0x01000004);
  EXPECT_TRUE(Fba().GetSorter().IsEmpty());
  world.objects.RemoveObject(toy);
  toy->DestroyObject();
  tuk.release()->DestroyObject();
}

// The find-best-action primitive loads what it found into the frame for the found-action gosub;
// only a fresh visit of its node asks the gate.
TEST_F(AutonomyTest, TheFindPrimitiveLoadsTheFoundInteractionIntoTheFrame) {
  tuk->Initialize();
  tuk->SetLocation(FTilePt(10, 10), 1);
  tuk->SetPersonData(17, 1);
  cXObject* toy = new cXObject(&sink.selector);
  toy->SetObjectID(2);
  toy->Initialize();
  AbstractLot lot(3);
  world.objects.AddObject(toy);
  lot.AddObject(toy);
  tuk->SetCurrentLot(&lot);
  sink.table.Add(4, "play")->Advertise(0x01000004, 40);
  SetMotive(0x01000004, -50.0f);
  Fba().SetCurrentCommodity(0x01000004);  // without tuning no need scores: the need stays
  StackElem frame;
  ASSERT_TRUE(frame.AllocArrays(2, 1));
  frame.SetLocal(1, 9);
  frame.SetParam(0, 3);
  tuk->SetHilite(2);  // selected: the gate refuses a fresh visit
  EXPECT_EQ(tuk->TryElement(&frame, 3, nullptr), 0);
  EXPECT_EQ(frame.GetStackObject(), 0);
  frame.SetPrimState(1);  // a visit under way does not ask again
  tuk->SetTeleportOnNextInteraction(true);
  ASSERT_EQ(tuk->TryElement(&frame, 3, nullptr), 1);
  EXPECT_EQ(Fba().GetCurrentCommodity(), 0x01000004u);
  EXPECT_EQ(frame.GetStackObject(), toy->GetObjectID());
  EXPECT_EQ(tuk->GetData(FBA::kFoundEntryAttribute), 4);
  ASSERT_EQ(frame.GetNumParams(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(frame.GetParam(i), 0) << i;
  EXPECT_EQ(frame.GetLocal(1), 9) << "the locals stay";
  EXPECT_EQ(Fba().GetChangeCheckCounter(), 0);
  EXPECT_FALSE(tuk->GetTeleportOnNextInteraction());
  // A person the spawner has not spawned runs the meta autonomy and waits.
  {
    SpawnerManager spawner;
    frame.SetPrimState(0);
    tuk->SetHilite(0);
    EXPECT_EQ(tuk->TryElement(&frame, 3, nullptr), 2);
    EXPECT_EQ(Fba().GetMetaAutonomyRuns(), 1);
    spawner.RegisterTuk(tuk.get(), false);
    EXPECT_EQ(tuk->TryElement(&frame, 3, nullptr), 1);
  }
  // A person already running an action finds nothing new.
  RunHead(Action(3, 0));
  EXPECT_EQ(tuk->TryElement(&frame, 3, nullptr), 0);
  frame.ReleaseArrays();
  world.objects.RemoveObject(toy);
  toy->DestroyObject();
  tuk.release()->DestroyObject();
}

}  // namespace
