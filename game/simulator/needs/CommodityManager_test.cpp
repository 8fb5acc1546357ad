#include "game/simulator/needs/CommodityManager.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/needs/CommodityTuning.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/simulator/persons/cXPerson.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace {

using namespace Simulation;

CommodityKind Kind(uint32_t v) { return static_cast<CommodityKind>(v); }

// A person record whose situation the test sets.
struct SituatedTuk : Neighbor {
  explicit SituatedTuk(int tukType = kAdult) : Neighbor(tukType) { SetPersonObject(&body); }
  bool IsAsleep() const override { return asleep; }
  bool IsAtWork() const override { return atWork; }
  bool IsAtHome() const override { return atHome; }
  cXObject body;
  bool asleep = false, atWork = false, atHome = false;
};

// A critical motive is chosen among the priority rows whose moodlet the Tuk has; the rows without
// priority count only for the selected Tuk, and only while no priority row is found.
TEST(CommodityManagerTest, RowsWithoutPriorityCountOnlyForTheSelectedTuk) {
  struct Moody : Neighbor {
    bool HasMoodlet(int name) const override { return names.count(name) != 0; }
    std::set<int> names;
  };
  static Neighbor* s_selected = nullptr;
  const HouseholdServices saved = GetHouseholdServices();
  HouseholdServices services = saved;
  services.selectedNeighbor = [] { return s_selected; };
  SetHouseholdServices(&services);
  Moody tuk;
  const CommodityManager::MoodletMotivePair* table =
      CommodityManager::gkDesperateMoodletMotivePairs;
  CommodityManager& m = *tuk.GetCommodityManager();
  tuk.names = {int(table[3].moodlet)};  // hygiene: no priority
  s_selected = nullptr;
  EXPECT_EQ(m.GetAMotiveInCriticalCondition(table, 6), nullptr);
  s_selected = &tuk;
  EXPECT_EQ(m.GetAMotiveInCriticalCondition(table, 6), &table[3]);
  tuk.names.insert(int(table[1].moodlet));  // bladder: priority, which rules the rest out
  EXPECT_EQ(m.GetAMotiveInCriticalCondition(table, 6), &table[1]);
  s_selected = nullptr;
  EXPECT_EQ(m.GetAMotiveInCriticalCondition(table, 6), &table[1]);
  SetHouseholdServices(&saved);
}

TEST(CommodityManagerTest, DefaultsAndTheSpareValue) {
  Neighbor adult, baby(Neighbor::kBaby);
  CommodityManager& m = *adult.GetCommodityManager();
  EXPECT_EQ(m.GetCount(), 12);
  EXPECT_EQ(baby.GetCommodityManager()->GetCount(), 16);
  EXPECT_FLOAT_EQ(m.GetCommodity(Kind(0x01000008)), 100);
  EXPECT_FLOAT_EQ(m.GetCommodity(Kind(0x01000009)), -100);
  EXPECT_FLOAT_EQ(m.GetCommodity(Kind(0x01000001)), 100);
  m.SetCommodity(kCommodityNone, 37);
  EXPECT_FLOAT_EQ(m.GetCommodity(kCommodityNone), 100);
  *m.GetCommodityRef(kCommodityNone) = 37;
  EXPECT_FLOAT_EQ(m.GetCommodity(kCommodityNone), 37);
  EXPECT_FLOAT_EQ(m.GetCommodity(Kind(0x01000011)), 0);  // a baby motive an adult does not hold
  EXPECT_EQ(m.GetCommodityRef(Kind(0x01000011)), nullptr);
  m.SetCommodity(Kind(0x01000001), 250);
  EXPECT_FLOAT_EQ(m[Kind(0x01000001)], 100);                                // clamped
  EXPECT_FLOAT_EQ(m.UpdateCommodity(Kind(0x01000001), -150, false), -150);  // unclamped result
  EXPECT_FLOAT_EQ(m[Kind(0x01000001)], -100);
}

TEST(CommodityManagerTest, DecayEverySixtyTicks) {
  SituatedTuk tuk;
  CommodityManager& m = *tuk.GetCommodityManager();
  const CommodityKind hunger = Kind(0x01000001), energy = Kind(0x01000002), fun = Kind(0x01000004),
                      bladder = Kind(0x01000000);
  m.UpdateCommodities(1000);  // the first call only stores its tick
  EXPECT_FLOAT_EQ(m[hunger], 100);
  m.UpdateCommodities(1060);  // two game minutes; 48 hours without tuning
  const float step = 200.0f * (1.0f / 30.0f) / 48.0f;
  EXPECT_NEAR(m[hunger], 100 - step, 1e-4);
  EXPECT_NEAR(step, 0.139f, 1e-3);

  m.SetCommodity(hunger, -80);
  m.SetCommodity(energy, -60);
  m.SetCommodity(fun, 50);
  tuk.atWork = true;
  m.UpdateCommodities(1120);
  EXPECT_NEAR(m[hunger], -80 - step * 0.333333f, 1e-4);  // below -75: a third
  EXPECT_NEAR(m[energy], -60 - step * 0.5f, 1e-4);       // at work: half
  EXPECT_NEAR(m[fun], 50 - step / 1.2f, 1e-4);           // fun at work: decay time x 1.2

  tuk.atWork = false;
  tuk.asleep = true;
  m.SetCommodity(fun, 50);
  m.SetCommodity(hunger, 50);
  m.SetCommodity(bladder, 50);
  m.UpdateCommodities(1180);
  EXPECT_FLOAT_EQ(m[fun], 50);                  // asleep: only hunger and bladder
  EXPECT_NEAR(m[hunger], 50 - step / 2, 1e-4);  // at twice the decay time
  EXPECT_NEAR(m[bladder], 50 - step / 2, 1e-4);

  tuk.asleep = false;
  tuk.atHome = true;
  m.UpdateCommodities(1240);
  EXPECT_NEAR(m[Kind(0x01000009)], -100 + step, 1e-4);  // be at home rises at home
  EXPECT_FLOAT_EQ(m[Kind(0x01000008)], 100);            // work never decays

  // An invitation is passed over (no current lot) without stopping the others.
  ASSERT_TRUE(m.AddCommodity(Kind(0x01000016)));
  m.SetCommodity(hunger, 0);
  m.UpdateCommodities(1300);
  EXPECT_NEAR(m[hunger], -step, 1e-4);
  EXPECT_FLOAT_EQ(m[Kind(0x01000016)], 100);
}

// Autonomy's bedtime (adult without jobs: bed 22, wake 7, home from 17) speeds two decays.
TEST(CommodityManagerTest, ReturningHomeAndBedtimeSpeedTheirDecays) {
  SimulatorTestWorld world;
  ObjSelector selector;
  SituatedTuk tuk;
  cXPerson person(&selector);
  tuk.SetPersonObject(&person);
  person.SetNeighbor(&tuk);
  tuk.atHome = true;
  CommodityManager& m = *tuk.GetCommodityManager();
  const CommodityKind home = Kind(0x01000009), energy = Kind(0x01000002);
  const float step = 200.0f * (1.0f / 30.0f) / 48.0f;  // two game minutes of 48 hours
  int tick = 1000;
  m.UpdateCommodities(tick);
  auto decayAt = [&](int hour) {
    world.simulator.SetGlobal(0, static_cast<short>(hour));
    m.SetCommodity(home, 0);
    m.SetCommodity(energy, 0);
    m.UpdateCommodities(tick += 60);
  };
  decayAt(16);  // at home, not yet due home: be-at-home rises
  EXPECT_NEAR(m[home], step, 1e-4);
  EXPECT_NEAR(m[energy], -step, 1e-4);
  decayAt(17);  // must be home: be-at-home falls in half the time, even at home
  EXPECT_NEAR(m[home], -2 * step, 1e-4);
  decayAt(21);
  EXPECT_NEAR(m[energy], -step, 1e-4);  // not yet bedtime
  decayAt(22);                          // bedtime: the first factor
  EXPECT_NEAR(m[energy], -step / 0.6f, 1e-4);
  decayAt(1);  // three hours past
  EXPECT_NEAR(m[energy], -step / 0.4f, 1e-4);
  decayAt(6);  // eight hours past: the last factor
  EXPECT_NEAR(m[energy], -step / 0.7f, 1e-4);
  tuk.atHome = false;  // away from home energy falls as usual
  decayAt(6);
  EXPECT_NEAR(m[energy], -step, 1e-4);
  tuk.SetPersonObject(&tuk.body);
}

// An animator standing on a ground kind the test names.
class StandingAnimator : public SAnimator2 {
 public:
  void StandOn(int kind) { m_surfaceType = kind; }
};

// Energy below -90 stops decaying while the person stands on wet sand (ground kind 2); on other
// ground, and at -90 itself, it decays.
TEST(CommodityManagerTest, VeryLowEnergyRestsOnWetSand) {
  SimulatorTestWorld world;
  ObjSelector selector;
  SituatedTuk tuk;
  cXPerson person(&selector);
  tuk.SetPersonObject(&person);
  person.SetNeighbor(&tuk);
  auto* animator = new StandingAnimator;
  person.SetSAnimator(animator);
  animator->Initialize(&person);
  CommodityManager& m = *tuk.GetCommodityManager();
  const CommodityKind energy = Kind(0x01000002);
  int tick = 1000;
  m.UpdateCommodities(tick);
  auto decaysFrom = [&](float value) {
    m.SetCommodity(energy, value);
    m.UpdateCommodities(tick += 60);
    return m[energy] < value;
  };
  const struct {
    int ground;
    float energy;
    bool decays;
  } cases[] = {{0, -95.0f, true}, {1, -95.0f, true}, {3, -95.0f, true}, {2, -95.0f, false},
               {2, -90.0f, true}, {2, 0.0f, true}};
  for (const auto& c : cases) {
    animator->StandOn(c.ground);
    EXPECT_EQ(person.GetCurrentSurfaceType(), c.ground);
    EXPECT_EQ(decaysFrom(c.energy), c.decays) << "ground " << c.ground << " energy " << c.energy;
  }
  person.SetSAnimator(nullptr);
  tuk.SetPersonObject(&tuk.body);
}

// A person acting on its own keeps its motives on a lot that is not a logical lot; on a logical
// lot, and off every lot, they decay.
TEST(CommodityManagerTest, NothingDecaysOnALotThatIsNotLogical) {
  SimulatorTestWorld world;
  ObjSelector selector;
  SituatedTuk tuk;
  cXPerson person(&selector);
  tuk.SetPersonObject(&person);
  person.SetNeighbor(&tuk);
  CommodityManager& m = *tuk.GetCommodityManager();
  const CommodityKind energy = Kind(0x01000002);
  int tick = 1000;
  m.UpdateCommodities(tick);
  auto decays = [&]() {
    m.SetCommodity(energy, 0);
    m.UpdateCommodities(tick += 60);
    return m[energy] < 0.0f;
  };
  AbstractLot park(7);
  AbstractLot home("home", 0, 0, 8, 8, 0);
  home.SetLogicalLot(new LogicalLot("home", 0, 0, 8, 8, &home, 0, 0, 0), false);
  ASSERT_TRUE(person.IsAutonomous());
  person.SetCurrentLot(&park);
  EXPECT_FALSE(decays());
  person.SetCurrentLot(&home);
  EXPECT_TRUE(decays());
  person.SetCurrentLot(nullptr);
  EXPECT_TRUE(decays());
  tuk.SetPersonObject(&tuk.body);
}

// An invitation never decays and is taken away once the person stands on the lot it is restricted
// to; standing on another lot, or on none, keeps it.
TEST(CommodityManagerTest, AnInvitationGoesOnceThePersonStandsOnItsLot) {
  SimulatorTestWorld world;
  ObjSelector selector;
  SituatedTuk tuk;
  cXPerson person(&selector);
  tuk.SetPersonObject(&person);
  person.SetNeighbor(&tuk);
  CommodityManager& m = *tuk.GetCommodityManager();
  const CommodityKind invitation = Kind(0x01000016);
  m.AddCommodity(invitation);
  ASSERT_TRUE(m.HasCommodity(invitation));
  m.SetCommodity(invitation, 0);
  AbstractLot host("host", 0, 0, 8, 8, 0);
  AbstractLot other("other", 10, 0, 18, 8, 0);
  tuk.RestrictToLot(static_cast<short>(host.GetAbstractLotID()), 2);
  int tick = 1000;
  m.UpdateCommodities(tick);
  for (AbstractLot* lot : {static_cast<AbstractLot*>(nullptr), &other}) {
    person.SetCurrentLot(lot);
    m.UpdateCommodities(tick += 600);
    ASSERT_TRUE(m.HasCommodity(invitation)) << (lot != nullptr ? "another lot" : "no lot");
    EXPECT_EQ(m[invitation], 0.0f) << "it does not decay";
  }
  person.SetCurrentLot(&host);
  m.UpdateCommodities(tick += 60);
  EXPECT_FALSE(m.HasCommodity(invitation));
  person.SetCurrentLot(nullptr);
  tuk.SetPersonObject(&tuk.body);
}

// A visitor at the very bottom of be-at-home (-100) whose visit is over (restricted-lot status 3
// or 4) and who is away from home is let go of its lot; at home, one point above the bottom, or
// still visiting (status 2), it stays held.
TEST(CommodityManagerTest, AVisitorLongingForHomeIsLetGoOfItsLot) {
  const CommodityKind beAtHome = Kind(0x01000009);
  const struct {
    short status;
    float value;
    bool atHome;
    bool letGo;
  } cases[] = {
      {3, -100.0f, false, true}, {4, -100.0f, false, true}, {2, -100.0f, false, false},
      {1, -100.0f, false, false}, {3, -99.0f, false, false}, {4, -100.0f, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.status << " " << c.value << " " << c.atHome);
    SituatedTuk tuk;
    CommodityManager& m = *tuk.GetCommodityManager();
    tuk.atHome = c.atHome;
    tuk.RestrictToLot(5, c.status);
    m.UpdateCommodities(1000);
    ASSERT_TRUE(m.HasCommodity(beAtHome));
    m.SetCommodity(beAtHome, c.value);
    m.UpdateCommodities(1060);
    EXPECT_EQ(tuk.GetRestrictedLotID(), c.letGo ? 0 : 5);
    EXPECT_EQ(tuk.GetRestrictedLotStatus(), c.letGo ? 0 : c.status);
    if (c.letGo) EXPECT_EQ(m[beAtHome], -100.0f) << "no decay when let go";
  }
}

TEST(CommodityManagerTest, TraitsAndSkillMarkers) {
  SituatedTuk tuk;
  CommodityManager& m = *tuk.GetCommodityManager();
  Skills::SkillManager& skills = *tuk.GetSkillManager();
  ASSERT_TRUE(m.AddCommodity(Kind(0x1100000E)));  // logic and chess learners
  EXPECT_FLOAT_EQ(skills.GetSkill(Skills::kChess)->GetMultiplierBonus(), 0.25f);
  EXPECT_FALSE(m.AddCommodity(Kind(0x1100000E)));  // held
  EXPECT_FALSE(m.AddCommodity(Kind(0x1100002A)));  // unavailable
  EXPECT_FLOAT_EQ(skills.GetSkill(Skills::kChess)->GetMultiplierBonus(), 0.25f);
  EXPECT_TRUE(m.RemoveCommodity(Kind(0x1100000E)));
  EXPECT_FLOAT_EQ(skills.GetSkill(Skills::kChess)->GetMultiplierBonus(), 0.0f);
  EXPECT_FALSE(m.RemoveCommodity(Kind(0x1100000E)));

  m.AddCommodity(Kind(0x11000001));
  m.AddCommodity(Kind(0x11000002));
  m.RandomizeExistingTraits(5);
  std::vector<CommodityKind> traits;
  m.GetTraits(traits);
  EXPECT_EQ(traits.size(), 5u);
  for (CommodityKind t : traits) {
    EXPECT_NE(t, Kind(0x11000001));
    EXPECT_NE(t, Kind(0x11000002));
    EXPECT_FALSE(IsTraitUnavailable(t));
  }
  m.RemoveAllTraits();
  EXPECT_EQ(m.GetTraitCount(), 0);

  // A skill's first level, raised on the bus for this person, adds its marker once.
  Events::EventManager bus;
  Globs::pEventManager = &bus;
  m.InitialSetup();
  bus.Notify(32, 2, &tuk.body);
  bus.Notify(32, 2, &tuk.body);
  cXObject stranger;
  bus.Notify(32, 3, &stranger);
  EXPECT_TRUE(m.HasCommodity(Kind(0x10000002)));
  EXPECT_FALSE(m.HasCommodity(Kind(0x10000003)));
  bus.RemoveEvents(&m);
  Globs::pEventManager = nullptr;
}

TEST(CommodityManagerTest, TheSavedRecordByVersion) {
  Neighbor tuk;
  CommodityManager& m = *tuk.GetCommodityManager();
  m.SetCommodity(Kind(0x01000001), -42.5f);
  m.AddCommodity(Kind(0x11000003));
  std::vector<uint8_t> bytes(512);
  ReconBuffer out(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  m.DoStream(&out, 226);
  ASSERT_FALSE(out.Failed());
  EXPECT_EQ(out.GetPosition(), 4 + 13 * 8);

  Neighbor copy;
  ReconBuffer in(bytes.data(), out.GetPosition(), ReconBuffer::kRead);
  copy.GetCommodityManager()->DoStream(&in, 226);
  EXPECT_FALSE(in.Failed());
  EXPECT_FLOAT_EQ((*copy.GetCommodityManager())[Kind(0x01000001)], -42.5f);
  EXPECT_TRUE(copy.GetCommodityManager()->HasCommodity(Kind(0x11000003)));

  Neighbor old;
  ReconBuffer oldIn(bytes.data(), out.GetPosition(), ReconBuffer::kRead);
  old.GetCommodityManager()->DoStream(&oldIn, 141);
  EXPECT_EQ(oldIn.GetPosition(), 0);
  EXPECT_FLOAT_EQ((*old.GetCommodityManager())[Kind(0x01000001)], 100);

  std::vector<uint8_t> bad(bytes.begin(), bytes.begin() + out.GetPosition());
  bad[3] = 0x40;  // a count of a billion
  Neighbor damaged;
  ReconBuffer badIn(bad.data(), int(bad.size()), ReconBuffer::kRead);
  damaged.GetCommodityManager()->DoStream(&badIn, 226);
  EXPECT_TRUE(badIn.Failed());
}

TEST(CommodityManagerTest, AutoSatisfactionFollowsTheDailyCurve) {
  // Fun's daily curve: 0 at midnight rising to 96 at 24:00, so the value reads the hour x 4.
  QuickdataImageBuilder b;
  ByteWriter blob;
  blob.U32(4).F32(0).F32(0).F32(24).F32(96);
  const uint32_t curve = b.AddBlob(blob.take());
  b.AddTable(
      "CommodityTuningData", 28,
      {{"fun",
        ByteWriter().U32(0x01000004).U8(4).U8(0).U16(1).F32(20).F32(0).F32(0).U32(0).U32(0).take(),
        {{24, QdTarget::Blob(curve, 4)}}}});
  DVDTestDisc disc;
  disc.Write("daily.bin", b.Build());
  EFile* file =
      ENgcFile::Creator(nullptr, "daily.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
  ERQuickdata db;
  ASSERT_TRUE(file != nullptr && db.Load(file, 0));
  CommodityTuning::Initialize(&db);
  {
    SimulatorTestWorld world;
    world.simulator.SetGameTime(2010, 1, 3, 14, 0, 0);
    SituatedTuk tuk;
    CommodityManager& m = *tuk.GetCommodityManager();
    const Commodity& fun = m.GetCommodities().at(0x01000004);
    m.UpdateCommodities(100);
    m.AutoSatisfyCommodities();
    EXPECT_NEAR(m[Kind(0x01000004)], 4.0f * (14.0f + fun.GetPersonalOffset()), 1e-3);
    const int next = m.GetNextAutoSatisfyTime();
    EXPECT_GE(next - int(GameTime::Now()), 5 * 60);
    EXPECT_LE(next - int(GameTime::Now()), 68 * 60);
    m.AutoSatisfyCommodities();  // not yet due: nothing changes
    // The next decay step after an auto-satisfaction only stores its tick.
    const float before = m[Kind(0x01000001)];
    m.UpdateCommodities(160);
    EXPECT_FLOAT_EQ(m[Kind(0x01000001)], before);
  }
  CommodityTuning::Clear();
  file->Destroy();
}

}  // namespace
