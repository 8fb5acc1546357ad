// Autonomy: the score sorter, the gate, bedtime, beds, the change check, social candidates and
// the pick of an interaction among the lot's objects.
#include "game/simulator/persons/FBA.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/needs/CommodityTuning.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighborhood.h"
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

// A lot that the town's layout holds as a logical lot (one persons enter), for the test's length.
class EnterableLot {
 public:
  explicit EnterableLot(AbstractLot* lot) {
    LotsLayout::GetInstance()->AddLogicalLot(lot, 0, 0, 0, 0);
  }
  ~EnterableLot() { LotsLayout::GetInstance()->ClearLots(); }
};

// The game's selected person as the game-flow service reports it, restored afterwards.
class SelectedPerson : public GameFlowService {
 public:
  explicit SelectedPerson(cXObject* person) : selected(person) {
    m_previous = SetGameFlowService(this);
  }
  ~SelectedPerson() override { SetGameFlowService(m_previous); }
  cXObject* GetSelectedPerson() override { return selected; }
  cXObject* selected;

 private:
  GameFlowService* m_previous = nullptr;
};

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

// The player's direct interactor as the presentation hooks report it, restored afterwards.
class DirectControl {
 public:
  explicit DirectControl(PresentationHooks::DirectControl state)
      : m_saved(cXObject::sPresentationHooks.directInteractor) {
    s_state = state;
    cXObject::sPresentationHooks.directInteractor = [](int) { return s_state; };
  }
  ~DirectControl() { cXObject::sPresentationHooks.directInteractor = m_saved; }

 private:
  static inline PresentationHooks::DirectControl s_state = PresentationHooks::kNoDirectInteractor;
  PresentationHooks::DirectControl (*m_saved)(int);
};

TEST_F(AutonomyTest, TheSelectedPersonRunsNoAutonomyUnderThePlayersControlUnlessStressTested) {
  bool ok = true;
  EXPECT_EQ(Gate(ok), 1);
  EXPECT_TRUE(ok);
  tuk->SetHilite(2);  // selected
  // No direct control exists: the selected person lives by itself.
  EXPECT_TRUE(tuk->IsAutonomous());
  EXPECT_EQ(Gate(ok), 1);
  {
    DirectControl steered(PresentationHooks::kDirectManual);
    EXPECT_FALSE(tuk->IsAutonomous());
    EXPECT_EQ(Gate(ok), 0);
    EXPECT_FALSE(ok);
    FBA::s_stressTestAutonomy = [] { return true; };
    EXPECT_EQ(Gate(ok), 1);
    EXPECT_TRUE(ok);
    FBA::s_stressTestAutonomy = nullptr;
  }
  DirectControl autonomous(PresentationHooks::kDirectAutonomous);
  EXPECT_TRUE(tuk->IsAutonomous());
  EXPECT_EQ(Gate(ok), 1);
  tuk->SetHilite(0);
  DirectControl none(PresentationHooks::kNoDirectInteractor);
  EXPECT_TRUE(tuk->IsAutonomous()) << "an unselected person always acts on its own";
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
// Commodity tuning read from a test disc while it lives: every kind given weighs 8 on a desire
// curve from (-128, 0) to (128, 1) for every person kind.
class LinearTuning {
 public:
  LinearTuning(std::initializer_list<uint32_t> kinds) {
    QuickdataImageBuilder b;
    std::vector<QdRow> rows;
    for (uint32_t kind : kinds) {
      ByteWriter curve;
      curve.U32(4).F32(-128.0f).F32(0.0f).F32(128.0f).F32(1.0f);
      const uint32_t id = b.AddBlob(curve.take());
      rows.push_back({"motive " + std::to_string(kind),
                      ByteWriter().U32(kind).U8(4).U8(0).U16(8).F32(10.0f).F32(0).F32(0).U32(0)
                          .U32(0).take(),
                      {{20u, QdTarget::Blob(id, 4)}}});
    }
    b.AddTable("CommodityTuningData", 28, rows);
    m_disc.Write("tuning.bin", b.Build());
    m_file =
        ENgcFile::Creator(nullptr, "tuning.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    m_loaded = m_file != nullptr && m_db.Load(m_file, 0);
    if (m_loaded) Simulation::CommodityTuning::Initialize(&m_db);
  }
  ~LinearTuning() {
    Simulation::CommodityTuning::Clear();
    if (m_file != nullptr) m_file->Destroy();
  }
  bool Loaded() const { return m_loaded; }

 private:
  DVDTestDisc m_disc;
  ERQuickdata m_db;
  EFile* m_file = nullptr;
  bool m_loaded = false;
};

// Both weigh 8 on a desire curve from (-128, 0) to (128, 1), so the old need at 0 scores 4, and
// hunger at -32 scores exactly 5 = 4 x 1.25 (every value exact in floating point).
TEST_F(AutonomyTest, ANeedChangesOnlyPastAQuarterMoreUrgency) {
  constexpr uint32_t kBabyHunger = 0x01000011, kHunger = 0x01000001;
  LinearTuning tuning({kBabyHunger, kHunger});
  ASSERT_TRUE(tuning.Loaded());

  tuk->Initialize();
  tuk->SetLocation(FTilePt(10, 10), 1);
  tuk->SetPersonData(17, 1);
  cXObject* fridge = new cXObject(&sink.selector);
  fridge->SetObjectID(2);
  fridge->Initialize();
  AbstractLot lot(3);
  EnterableLot enterable(&lot);  // the lot the person stands on is one persons enter
  world.objects.AddObject(fridge);
  lot.AddObject(fridge);
  tuk->SetCurrentLot(&lot);
  sink.table.Add(4, "eat")->Advertise(kHunger, 40);
  lot.AddObjectToLOM(fridge);  // filed as placing it files it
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
    if (c.change) {
      EXPECT_EQ(found.GetStackObject(), fridge);
    }
  }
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
  EnterableLot enterable(&lot);
  world.objects.AddObject(toy);
  lot.AddObject(toy);
  tuk->SetCurrentLot(&lot);
  sink.table.Add(4, "play")->Advertise(0x01000004, 40);
  sink.table.Add(7, "toy")->Advertise(0x01000004, 10);
  lot.AddObjectToLOM(toy);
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

// A baby in the person's care brings its baby motives into the person's needs, scored as a
// baby's, and a baby motive is served on that baby's own person object.
TEST_F(AutonomyTest, ABabysNeedIsServedOnTheBabyInTheCarersCare) {
  LinearTuning tuning({0x01000011});
  ASSERT_TRUE(tuning.Loaded());
  tuk->Initialize();
  tuk->SetLocation(FTilePt(10, 10), 1);
  tuk->SetPersonData(17, 1);
  Neighborhood town;
  Neighborhood* savedTown = Globs::pNeighborhood;
  Globs::pNeighborhood = &town;
  auto* baby = new Neighbor;
  baby->SetGUID(601);
  baby->SetTukType(Neighbor::kBaby);
  baby->InitializeManagers();
  town.GetNeighborList().Slots().push_back(baby);
  baby->SetID(static_cast<short>(town.GetSlotCount()));
  cXObject* babyTuk = new cXObject(&sink.selector);
  babyTuk->SetObjectID(4);
  babyTuk->Initialize();
  world.objects.AddObject(babyTuk);
  baby->SetPerson(babyTuk);
  sink.table.Add(5, "feed")->Advertise(0x01000011, 40);
  const auto hunger = Simulation::CommodityKind(0x01000011);
  ASSERT_NE(baby->GetCommodityManager(), nullptr);
  if (!baby->GetCommodityManager()->HasCommodity(hunger))
    baby->GetCommodityManager()->AddCommodity(hunger);
  baby->GetCommodityManager()->SetCommodity(hunger, -90.0f);

  // Not in the person's care: neither its need nor its object is the person's.
  FBA::Sorter needs(3);
  Fba().GetBabiesNeeds(needs);
  EXPECT_TRUE(needs.IsEmpty());
  Fba().SetCurrentCommodity(0x01000011);
  Interaction found;
  EXPECT_FALSE(Fba().FindBestInteraction(found));

  record.AddBabyUnderCare(baby);
  Fba().GetBabiesNeeds(needs);
  const float score = Fba().ComputeScore(-90.0f, 0x01000011, Neighbor::kBaby);
  ASSERT_GT(score, 0.0f);
  EXPECT_EQ(needs.Size(), 1u);
  EXPECT_FLOAT_EQ(needs.Total(0x01000011), score);
  Fba().SetCurrentCommodity(0x01000011);
  ASSERT_TRUE(Fba().FindBestInteraction(found));
  EXPECT_EQ(found.GetStackObject(), babyTuk);
  EXPECT_EQ(found.GetPerson(), tuk.get());
  EXPECT_EQ(found.GetTreeTabEntryIndex(), 5);
  // A baby that has no such need serves nothing.
  baby->GetCommodityManager()->RemoveCommodity(hunger);
  EXPECT_FALSE(Fba().FindBestInteraction(found));

  record.ClearBabiesUnderCare();
  baby->SetPerson(nullptr);
  world.objects.RemoveObject(babyTuk);
  babyTuk->DestroyObject();
  Globs::pNeighborhood = savedTown;
  tuk.release()->DestroyObject();
}

// A bed ranks by its free place: a bed someone lies in has none and ranks 0; an empty one-place
// bed of an unpartnered person ranks 4.
TEST_F(AutonomyTest, ABedWithoutAFreePlaceRanksNothing) {
  sink.table.Add(4, "sleep")->Advertise(0x01000002, 40);
  cXObject* bed = new cXObject(&sink.selector);
  bed->SetObjectID(2);
  bed->SetData(59, 4);  // a bed
  bed->AddObjectSlot(ObjectSlot());  // the list's first is not a containment slot
  bed->AddObjectSlot(ObjectSlot());
  cXObject* sleeper = new cXObject();
  sleeper->SetObjectID(3);
  world.objects.AddObject(bed);
  world.objects.AddObject(sleeper);
  for (bool taken : {false, true}) {
    bed->GetObjectSlot(0)->SetObjectID(taken ? short(3) : short(0));
    cXObject* ranked = bed;
    EXPECT_EQ(Fba().ScoreBedOrSofa(ranked), taken ? 0 : 4) << taken;
    EXPECT_EQ(ranked, bed);
  }
  bed->GetObjectSlot(0)->SetObjectID(0);
  world.objects.RemoveObject(sleeper);
  world.objects.RemoveObject(bed);
  sleeper->DestroyObject();
  bed->DestroyObject();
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
  EnterableLot enterable(&lot);
  world.objects.AddObject(toy);
  lot.AddObject(toy);
  tuk->SetCurrentLot(&lot);
  sink.table.Add(4, "play")->Advertise(0x01000004, 40);
  lot.AddObjectToLOM(toy);
  SetMotive(0x01000004, -50.0f);
  Fba().SetCurrentCommodity(0x01000004);  // without tuning no need scores: the need stays
  StackElem frame;
  ASSERT_TRUE(frame.AllocArrays(2, 1));
  frame.SetLocal(1, 9);
  frame.SetParam(0, 3);
  tuk->SetHilite(2);  // selected and steered: the gate refuses a fresh visit
  auto steered = std::make_unique<DirectControl>(PresentationHooks::kDirectManual);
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
    steered.reset();
    EXPECT_EQ(tuk->TryElement(&frame, 3, nullptr), 2);
    EXPECT_EQ(Fba().GetMetaAutonomyRuns(), 1);
    spawner.SpawnInPlaceForTest(tuk.get());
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

// The player may select a person of the selected person's family, and, with nobody selected, a
// resident of the current house; never a person out of the world.
TEST_F(AutonomyTest, SelectableMeansOfTheSelectedPersonsFamily) {
  FamilyImpl mine(1), other(2);
  record.SetFamily(&mine);
  Neighbor selectedRecord(Neighbor::kAdult);
  ObjSelector selector;
  cXPerson selected(&selector);
  selected.SetObjectID(9);
  selected.SetNeighbor(&selectedRecord);
  {
    SelectedPerson selection(nullptr);
    EXPECT_FALSE(tuk->IsSelectableByPlayer()) << "nobody selected and no house";
  }
  SelectedPerson selection(&selected);
  selectedRecord.SetFamily(&mine);
  EXPECT_TRUE(tuk->IsSelectableByPlayer());
  EXPECT_FALSE(tuk->IsSelected()) << "selectable, not selected";
  selectedRecord.SetFamily(&other);
  EXPECT_FALSE(tuk->IsSelectableByPlayer());
  FamilyImpl sameNumber(1);
  selectedRecord.SetFamily(&sameNumber);
  EXPECT_TRUE(tuk->IsSelectableByPlayer()) << "families compare by number";
  tuk->SetLocation(FTilePt(-1, -1), 1);
  EXPECT_FALSE(tuk->IsSelectableByPlayer());
  selected.SetNeighbor(nullptr);
  record.SetFamily(nullptr);
}

// When no lot offers anything for the need, a person of another home counts the need as served
// (updated towards 100) and turns to socialising; a person living in the selected person's home,
// selected or not, keeps the need.
TEST_F(AutonomyTest, NothingToUseRaisesTheNeedOnlyOutsideTheSelectedPersonsHome) {
  AbstractLot home(1), elsewhere(2);
  ObjSelector selector;
  cXPerson selected(&selector);
  selected.SetObjectID(9);
  selected.SetHomeLot(&home);
  SelectedPerson selection(&selected);
  tuk->SetCurrentLot(&home);
  const struct {
    AbstractLot* home;
    float need;
  } cases[] = {{&home, -40.0f}, {&elsewhere, 100.0f}, {nullptr, 100.0f}};
  for (const auto& c : cases) {
    tuk->SetHomeLot(c.home);
    SetMotive(0x01000004, -40.0f);
    SetMotive(0x0100000B, 0.0f);
    Fba().SetCurrentCommodity(0x01000004);
    Interaction found;
    EXPECT_FALSE(Fba().FindBestInteraction(found));
    EXPECT_EQ(Motive(0x01000004), c.need) << (c.home == &home ? "same home" : "other home");
    EXPECT_EQ(Fba().GetCurrentCommodity(), 0x0100000Bu) << "turned to socialising";
  }
}

// Gathering pools each usable lot once: a restricted lot alone; otherwise the current lot when it
// is enterable, the local autonomy lot, the home lot and the selected person's public lot.
TEST_F(AutonomyTest, GatheringPoolsTheUsableLotsOnce) {
  tuk->Initialize();
  tuk->SetLocation(FTilePt(10, 10), 1);
  tuk->SetPersonData(17, 1);
  // The toys belong to their lots without standing on any tile, where every Tuk is a visitor:
  // the entry is open to visitors so that only the choice of lots decides.
  NamedTestEntry* play = sink.table.Add(4, "play");
  play->Advertise(0x01000004, 40);
  play->SetAvailableToVisitors(true);
  LotsLayout* layout = LotsLayout::GetInstance();
  AbstractLot home(1), park(2, true), shop(3), yard(4, true), loose(5, true);
  AbstractLot* lots[] = {&home, &park, &shop, &yard, &loose};
  // Logical lots 1 to 4; the fifth lot is no logical lot (no one enters it).
  for (int i = 0; i < 4; ++i) layout->AddLogicalLot(lots[i], 0, 0, 0, 0);
  std::vector<cXObject*> toys;
  for (int i = 0; i < 5; ++i) {
    cXObject* toy = new cXObject(&sink.selector);
    toy->SetObjectID(short(20 + i));
    toy->Initialize();
    world.objects.AddObject(toy);
    lots[i]->AddObjectToLOM(toy);
    toys.push_back(toy);
  }
  tuk->SetHomeLot(&home);
  ObjSelector selector;
  cXPerson selected(&selector);
  selected.SetObjectID(9);
  SelectedPerson selection(&selected);
  Fba().SetCurrentCommodity(0x01000004);
  SetMotive(0x01000004, 0.0f);
  auto pooled = [&] {
    std::set<int> ids;
    for (const auto& e : Fba().GetSorter().Entries())
      ids.insert(int(FBA::GetObjectIDFromInteractionKey(e.key)));
    return ids;
  };
  const struct {
    const char* what;
    AbstractLot* current;
    AbstractLot* playerLot;
    short restricted;
    bool localOnly;
    std::set<int> ids;
  } cases[] = {
      {"at home", &home, nullptr, 0, false, {20}},
      {"in a shop", &shop, nullptr, 0, false, {22, 20}},
      {"local only", &shop, nullptr, 0, true, {22}},
      {"the player in the park", &shop, &park, 0, false, {22, 20, 21}},
      {"the player on a private lot", &shop, &home, 0, false, {22, 20}},
      {"on a lot no one enters", &loose, nullptr, 0, false, {20}},
      {"restricted to the yard", &shop, &park, 4, false, {23}},
      {"restricted to no lot", &shop, nullptr, 9, false, {22, 20}},
  };
  for (const auto& c : cases) {
    tuk->SetCurrentLot(c.current);
    selected.SetCurrentLot(c.playerLot);
    record.SetNeighborPersonData(77, c.restricted);
    Fba().GetSorter().Clear();
    const bool any = Fba().GatherInteractions(c.current, c.localOnly);
    EXPECT_EQ(pooled(), c.ids) << c.what;
    EXPECT_EQ(any, !c.ids.empty()) << c.what;
  }
  record.SetNeighborPersonData(77, 0);
  for (cXObject* toy : toys) {
    world.objects.RemoveObject(toy);
    toy->DestroyObject();
  }
  layout->ClearLots();
  tuk.release()->DestroyObject();
}

// The local autonomy lot: a restricted person's lot, null for a lot the layout does not hold, and
// the town's best lot otherwise; each look-up clears person-data field 36.
TEST_F(AutonomyTest, TheLocalAutonomyLotFollowsTheRestriction) {
  LotsLayout* layout = LotsLayout::GetInstance();
  AbstractLot house(1), park(2, true);
  layout->AddLogicalLot(&house, 0, 0, 0, 0);
  layout->AddLogicalLot(&park, 0, 0, 0, 0);
  const struct {
    short restricted;
    AbstractLot* lot;
  } cases[] = {{2, &park}, {1, &house}, {3, nullptr}, {0, layout->GetAbstractTreeRoot()}};
  for (const auto& c : cases) {
    record.SetNeighborPersonData(77, c.restricted);
    tuk->SetPersonData(36, 7);
    EXPECT_EQ(Fba().FindLocalAutonomyLot(), c.lot) << c.restricted;
    EXPECT_EQ(tuk->GetPersonData(36), 0);
  }
  record.SetNeighborPersonData(77, 0);
  layout->ClearLots();
}

// For its first 20 game minutes on its lot the player's household explores its home: the person's
// own entry 5 runs with a random object of the home as its first parameter.
TEST_F(AutonomyTest, ANewHouseholdExploresItsHomeForTwentyMinutes) {
  static int s_selectedFamily = 0;
  const HouseholdServices saved = GetHouseholdServices();
  HouseholdServices services = saved;
  services.selectedFamilyNumber = [] { return s_selectedFamily; };
  SetHouseholdServices(&services);
  tuk->Initialize();
  tuk->SetLocation(FTilePt(10, 10), 1);
  tuk->SetPersonData(17, 1);
  // The toy belongs to the home lot without standing on any tile (where the Tuk would be a
  // visitor): its entry is open to visitors.
  NamedTestEntry* play = sink.table.Add(4, "play");
  play->Advertise(0x01000000, 40);
  play->SetAvailableToVisitors(true);
  for (uint32_t motive = 0x01000000; motive <= 0x01000004; ++motive) SetMotive(motive, 0.0f);
  AbstractLot home(1);
  EnterableLot enterable(&home);
  cXObject* toy = new cXObject(&sink.selector);
  toy->SetObjectID(2);
  toy->Initialize();
  world.objects.AddObject(toy);
  home.AddObjectToLOM(toy);
  tuk->SetHomeLot(&home);
  tuk->SetCurrentLot(&home);
  FamilyImpl family(1);
  record.SetFamily(&family);
  family.UpdateMoveInTime();
  const GameTime movedIn = GameTime::Now();
  const struct {
    int after;
    int family;
    bool explores;
  } cases[] = {{0, 1, true}, {1199, 1, true}, {1200, 1, false}, {0, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.after << " s, family " << c.family);
    world.simulator.SetGameTime(movedIn + c.after);
    s_selectedFamily = c.family;
    StackElem frame;
    ASSERT_TRUE(frame.AllocArrays(1, 1));
    tuk->SetData(FBA::kFoundEntryAttribute, 0);
    clib::srand(3);
    const int result = tuk->TryElement(&frame, 3, nullptr);
    if (c.explores) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(tuk->GetData(FBA::kFoundEntryAttribute), 5);
      EXPECT_EQ(frame.GetStackObject(), tuk->GetObjectID());
      ASSERT_EQ(frame.GetNumParams(), 4);
      EXPECT_EQ(frame.GetParam(0), toy->GetObjectID());
    } else {
      EXPECT_NE(tuk->GetData(FBA::kFoundEntryAttribute), 5);
    }
    frame.ReleaseArrays();
  }
  record.SetFamily(nullptr);
  SetHouseholdServices(&saved);
  world.objects.RemoveObject(toy);
  toy->DestroyObject();
  tuk.release()->DestroyObject();
}

// A person flagged to teleport on its next interaction goes to the found object when no one sees
// it: farther than 45 from the player, on the object's lot; the flag is cleared either way.
TEST_F(AutonomyTest, AnUnseenPersonFarFromThePlayerTeleportsToItsObject) {
  tuk->Initialize();
  tuk->SetLocation(FTilePt(10, 10), 1);
  tuk->SetPersonData(17, 1);
  cXObject* toy = new cXObject(&sink.selector);
  toy->SetObjectID(2);
  toy->Initialize();
  toy->SetLocation(FTilePt(20, 20), 1);
  AbstractLot lot(3);
  EnterableLot enterable(&lot);
  world.objects.AddObject(toy);
  lot.AddObject(toy);
  tuk->SetCurrentLot(&lot);
  sink.table.Add(4, "play")->Advertise(0x01000004, 40);
  lot.AddObjectToLOM(toy);
  SetMotive(0x01000004, -50.0f);
  Fba().SetCurrentCommodity(0x01000004);
  ObjSelector selector;
  cXPerson player(&selector);
  player.SetObjectID(9);
  SelectedPerson selection(&player);
  // A world the person can be placed in, on any ground and at any height.
  const ObjectWorldHooks savedHooks = cXObject::sWorldHooks;
  cXObject::sWorldHooks.worldSizeX = cXObject::sWorldHooks.worldSizeY = 64;
  tuk->SetData(42, 3);
  tuk->SetData(4, -1);
  const EVec3 object = toy->GetLocationVec();
  const struct {
    float dx;
    bool teleports;
  } cases[] = {{45.0f, false}, {46.0f, true}};
  for (const auto& c : cases) {
    tuk->SetLocation(FTilePt(10, 10), 1);
    const EVec3 at(object.x + c.dx, object.y, object.z);
    ASSERT_EQ(SpawnerManager::GetPositionDelta(object, at), c.dx);
    FTilePt where;
    where.SetFromWorldSpace(at);
    player.SetLocation(where, 1);
    ASSERT_EQ(SpawnerManager::GetPositionDelta(object, player.GetLocationVec()), c.dx);
    tuk->SetTeleportOnNextInteraction(true);
    StackElem frame;
    ASSERT_TRUE(frame.AllocArrays(1, 1));
    ASSERT_EQ(tuk->TryElement(&frame, 3, nullptr), 1) << c.dx;
    EXPECT_FALSE(tuk->GetTeleportOnNextInteraction());
    // Teleported next to the object (or waiting to be).
    const bool moved = tuk->IsTeleportPending() || tuk->GetLocation() != FTilePt(10, 10);
    EXPECT_EQ(moved, c.teleports) << c.dx;
    frame.ReleaseArrays();
  }
  cXObject::sWorldHooks = savedHooks;
  world.objects.RemoveObject(toy);
  toy->DestroyObject();
  tuk.release()->DestroyObject();
}

}  // namespace
