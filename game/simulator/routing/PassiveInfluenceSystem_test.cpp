/*
 * Checks how a PassiveInfluenceSystem stores influences by source object and hands them out to
 * people and reacting objects. The first two tests use a bare system and look at which item an add
 * creates and which system the static pointer holds. The others run on a lot through
 * InfluenceSystemLotTest, with InfluenceTuningStub answering for the tuning. They add sources,
 * then either ask through Feel what a person receives at its place, or tick CheckObjects and count
 * the tree runs of an InfluencePlant.
 */
#include "game/simulator/routing/PassiveInfluenceSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/PassiveInfluenceMap.h"
#include "game/simulator/routing/RouteTestBits.h"

namespace {

// An object that says whether it is a person; it is never placed.
class InfluenceThing : public cXObject {
 public:
  explicit InfluenceThing(bool person) : cXObject(nullptr), m_person(person) {}
  bool IsPerson() const override { return m_person; }

 private:
  bool m_person;
};

TEST(PassiveInfluenceSystemTest, TheFlagsChooseTheKindOfInfluence) {
  PassiveInfluenceSystem system;
  EXPECT_EQ(PassiveInfluenceSystem::s_passiveInfluenceSystem, &system);
  InfluenceThing fire(false), stereo(false), tuk(true);
  const InfluenceMoodlet warm{12, 3};
  // Nothing for no source, a radius below 1 or shape 5.
  EXPECT_FALSE(system.AddObjectToMap(nullptr, 0, 0, 3, 0, 0, 0, warm, 0,
                                     PassiveInfluencePerson::kNoLimitation));
  // The arguments run source, influence kind, shape, radius, flags, so this call fails on radius 0
  // alone and the next one on shape 5 alone.
  EXPECT_FALSE(system.AddObjectToMap(&fire, 0, 0, 0, 0, 0, 0, warm, 0,
                                     PassiveInfluencePerson::kNoLimitation));
  EXPECT_FALSE(system.AddObjectToMap(&fire, 0, 5, 3, 0, 0, 0, warm, 0,
                                     PassiveInfluencePerson::kNoLimitation));
  EXPECT_EQ(system.GetPersonItemCount(), 0u);
  // A custom influence: once per source, never for a person.
  EXPECT_TRUE(system.AddObjectToMap(&fire, 2, 0, 1, 0x21, 0, 0, warm, 0,
                                    PassiveInfluencePerson::kSameRoom));
  // Radius and limitation differ from the first add, so the checks on radius 1 and kSameRoom below
  // would catch an add that overwrote the stored item.
  EXPECT_FALSE(system.AddObjectToMap(&fire, 2, 0, 4, 0x00, 0, 0, warm, 0,
                                     PassiveInfluencePerson::kNoLimitation));
  EXPECT_FALSE(system.AddObjectToMap(&tuk, 2, 0, 4, 0x00, 0, 0, warm, 0,
                                     PassiveInfluencePerson::kNoLimitation));
  const auto* custom =
      dynamic_cast<const PassiveInfluencePersonCustom*>(system.GetPersonItem(&fire));
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->GetType(), PassiveInfluenceItem::kPersonCustom);
  EXPECT_EQ(custom->GetRadius(), 1);
  // 0x21 has bit 0x01 set and bit 0x02 clear: the holder is spared, but being held does not
  // silence the source for others.
  EXPECT_TRUE(custom->NoEffectToHolder());
  EXPECT_FALSE(custom->NoEffectWhenHeld());
  EXPECT_EQ(custom->GetRoomLotLimitation(), PassiveInfluencePerson::kSameRoom);
  ASSERT_EQ(custom->GetMoodlets().size(), 1u);
  EXPECT_EQ(custom->GetMoodlets()[0].name, 12);
  // A template influence: a movable for a person, an item for anything else.
  EXPECT_TRUE(system.AddObjectToMap(&tuk, 0, 2, 7, PassiveInfluencePerson::kSameLot));
  // This shorter overload takes a tuning entry, here 7, in place of flags and a moodlet. A second
  // movable for the same person is refused.
  EXPECT_FALSE(system.AddObjectToMap(&tuk, 0, 2, 7, PassiveInfluencePerson::kSameLot));
  EXPECT_TRUE(system.AddObjectToMap(&stereo, 0, 2, 9, PassiveInfluencePerson::kNoLimitation));
  ASSERT_NE(system.GetMovable(&tuk), nullptr);
  EXPECT_EQ(system.GetMovable(&tuk)->GetEntryId(), 7);
  EXPECT_EQ(system.GetPersonItem(&stereo)->GetType(), PassiveInfluenceItem::kPersonTemplate);
  // An object influence; another choice of bits adds nothing but answers true.
  EXPECT_TRUE(system.AddObjectToMap(&stereo, 6, 0, 2, 0x04, 0, 0, warm, 0,
                                    PassiveInfluencePerson::kNoLimitation));
  // Bit 0x04 selects an object influence, so the stereo now has an object item beside its template
  // person item.
  EXPECT_EQ(system.GetObjectItem(&stereo)->GetInfluenceKind(), 6);
  EXPECT_TRUE(system.AddObjectToMap(&fire, 0, 0, 2, 0x08, 0, 0, warm, 0,
                                    PassiveInfluencePerson::kNoLimitation));
  // Four items: person items for fire and stereo, an object item for stereo and a movable for tuk.
  // The add with 0x08 returned true without storing a fifth.
  EXPECT_EQ(system.GetPersonItemCount() + system.GetObjectItemCount() + system.GetMovableCount(),
            4u);
  // Removing takes every item of the source.
  EXPECT_TRUE(system.RemoveObjectFromMap(&stereo));
  EXPECT_TRUE(system.RemoveObjectFromMap(&tuk));
  // One call cleared both of the stereo's items, while fire keeps its own because removal goes by
  // source.
  EXPECT_EQ(system.GetPersonItem(&stereo), nullptr);
  EXPECT_EQ(system.GetObjectItem(&stereo), nullptr);
  EXPECT_EQ(system.GetMovable(&tuk), nullptr);
  EXPECT_NE(system.GetPersonItem(&fire), nullptr);
}

TEST(PassiveInfluenceSystemTest, OnlyTheFirstSystemIsPublished) {
  auto first = std::make_unique<PassiveInfluenceSystem>();
  {
    // Construction leaves a published pointer alone, and the end of this scope checks the other
    // half: destroying an unpublished system must not clear it.
    PassiveInfluenceSystem second;
    EXPECT_EQ(PassiveInfluenceSystem::s_passiveInfluenceSystem, first.get());
  }
  EXPECT_EQ(PassiveInfluenceSystem::s_passiveInfluenceSystem, first.get());
  // The published system clears the pointer as it goes, which lets a later test publish its own.
  first.reset();
  EXPECT_EQ(PassiveInfluenceSystem::s_passiveInfluenceSystem, nullptr);
}

}  // namespace

// The persons layer's answers: one tuning entry (7) whose default effect gives a moodlet, a topic
// and a skill; every person spawned; no traits.
class InfluenceTuningStub : public PassiveInfluenceServices {
 public:
  InfluenceTuningStub() { PassiveInfluenceSystem::SetServices(this); }
  ~InfluenceTuningStub() override { PassiveInfluenceSystem::SetServices(nullptr); }
  // Any entry but 7 returns false and leaves the effect untouched. For 7 the lists are assigned,
  // not appended to, so earlier contents are replaced.
  bool GetTemplateEffect(uint16_t entry, uint32_t, InfluenceEffect* effect) const override {
    if (entry != 7) return false;
    effect->moodlets = {InfluenceMoodlet{9, 3}};
    effect->topics = {44};
    effect->skill = InfluenceSkillIncrement{2, 5};
    return true;
  }
  uint32_t GetRandomTrait(cXObject*) override { return 0; }
  bool IsTukSpawned(const cXObject*) const override { return spawned; }
  bool InfluencesDisabled() const override { return disabled; }
  // Tests flip these two after adding sources, to silence influences without removing an item.
  bool spawned = true;
  bool disabled = false;
};

// A reacting object whose tree (entry point 13) answers as told.
class InfluencePlant : public cXObject {
 public:
  using cXObject::cXObject;
  // Only entry point 13 is counted and answered from the field; the others go on to cXObject.
  bool RunTree(ObjEntryPoint entryPoint, short stackObject, short* params) override {
    if (entryPoint != 13) return cXObject::RunTree(entryPoint, stackObject, params);
    ++runs;
    return answer;
  }
  bool answer = true;
  int runs = 0;
};

// Gives each test its own published system on the route test lot. Because m_tuning is a member,
// the services are installed before SetUp creates the system and withdrawn after TearDown has
// destroyed it.
class InfluenceSystemLotTest : public RouteLotTest {
 protected:
  struct Felt {
    std::vector<InfluenceMoodlet> moodlets;
    std::vector<uint16_t> topics;
    std::vector<InfluenceSkillIncrement> skills;
    PassiveInfluenceItem* pick = nullptr;
  };
  // Asks the system what the person receives at its present place. The lists start empty on each
  // call, so a result holds no leftovers of an earlier one; pick is the item NotifySimulator
  // returns, null for none.
  Felt Feel(cXObject* person) {
    Felt felt;
    const FTilePt at = person->GetLocation();
    // Raw coordinates count sixteenths of a tile, so the shift by 4 gives the tile: 168, the
    // middle of tile 10, becomes 10.
    felt.pick = m_system->NotifySimulator(person, at.x.Raw() >> 4, at.y.Raw() >> 4, felt.moodlets,
                                          felt.topics, felt.skills);
    return felt;
  }
  void SetUp() override {
    RouteLotTest::SetUp();
    m_system = std::make_unique<PassiveInfluenceSystem>();
    // Only the first living system is published, so one left over from an earlier test would fail
    // here.
    ASSERT_EQ(PassiveInfluenceSystem::s_passiveInfluenceSystem, m_system.get());
  }
  void TearDown() override {
    m_system.reset();
    RouteLotTest::TearDown();
  }
  // Puts the thing into the person's containment slot 0.
  static void Hold(cXObject* person, cXObject* thing) {
    // Being held takes two values, the holder's ID and the slot, where slot 0 is written as 1.
    thing->SetData(26, person->GetID());
    thing->SetData(14, 1);
  }
  std::unique_ptr<PassiveInfluenceSystem> m_system;
  InfluenceTuningStub m_tuning;
};

TEST_F(InfluenceSystemLotTest, AHeldSourceSparesItsHolderOrEveryone) {
  RouteMover* holder = Mover(1, Centre(10, 10));
  RouteMover* other = Mover(2, Centre(11, 10));
  struct Case {
    int8_t flags;
    bool holderFeels, otherFeels;
  };
  // While the radio is held, 0x01 spares the holder alone and 0x02 silences it for both people.
  const Case cases[] = {{0x00, true, true}, {0x01, false, true}, {0x02, false, false}};
  cXObject* radio = Thing(3, Centre(10, 10), 2);
  Hold(holder, radio);
  ASSERT_EQ(radio->GetContainer(), holder);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.flags));
    // The previous case left data 34 at 1, which would silence the radio for both people.
    radio->SetData(34, 0);
    ASSERT_TRUE(m_system->AddObjectToMap(radio, 1, 3, 2, c.flags, 0, 0, InfluenceMoodlet{12, 1},
                                         0, PassiveInfluencePerson::kNoLimitation));
    EXPECT_EQ(Feel(holder).moodlets.size(), c.holderFeels ? 1u : 0u);
    EXPECT_EQ(Feel(other).moodlets.size(), c.otherFeels ? 1u : 0u);
    // A source never reaches itself, nor anyone while its data 34 is set.
    radio->SetData(34, 1);
    EXPECT_TRUE(Feel(other).moodlets.empty());
    // A source can hold only one such influence, so without this the next case's add would be
    // refused.
    m_system->RemoveObjectFromMap(radio);
  }
}

TEST_F(InfluenceSystemLotTest, TwoItemsGivingOneMoodletGiveItOnceAndTheNearestIsPicked) {
  RouteMover* tuk = Mover(1, Centre(10, 10));
  cXObject* near = Thing(2, Centre(11, 10), 2);
  cXObject* far = Thing(3, Centre(12, 10), 6);
  // The far source is added first, so picking the first stored item instead of the nearest would
  // fail the test.
  for (cXObject* source : {far, near})
    ASSERT_TRUE(m_system->AddObjectToMap(source, 0, 3, 3, 0, 0, 0, InfluenceMoodlet{12, 1}, 0,
                                         PassiveInfluencePerson::kNoLimitation));
  ASSERT_TRUE(m_system->AddObjectToMap(Thing(4, Centre(10, 12), 2), 3, 2, 7,
                                       PassiveInfluencePerson::kNoLimitation));
  const Felt felt = Feel(tuk);
  // Three sources but two moodlets: near and far both give {12, 1}, which is listed once, and
  // tuning entry 7 adds {9, 3}.
  ASSERT_EQ(felt.moodlets.size(), 2u);
  EXPECT_EQ(felt.moodlets[0], (InfluenceMoodlet{12, 1}));
  EXPECT_EQ(felt.moodlets[1], (InfluenceMoodlet{9, 3}));
  EXPECT_EQ(felt.topics, (std::vector<uint16_t>{44}));
  ASSERT_EQ(felt.skills.size(), 1u);
  EXPECT_EQ(felt.skills[0].skill, 2);
  ASSERT_NE(felt.pick, nullptr);
  // This source is one tile away; the other two are each two tiles away.
  EXPECT_EQ(felt.pick->GetSourceObject(), near);
  // The debug switches silence every influence.
  m_tuning.disabled = true;
  EXPECT_EQ(Feel(tuk).pick, nullptr);
  EXPECT_TRUE(Feel(tuk).moodlets.empty());
}

TEST_F(InfluenceSystemLotTest, AMovableReachesToItsRadiusSquaredTimes256) {
  RouteMover* gloomy = Mover(1, Centre(10, 10));
  // Radius 2 allows a squared distance of 2 * 2 * 256 = 1024, measured in sixteenths of a tile, as
  // 256 is 16 * 16.
  ASSERT_TRUE(m_system->AddObjectToMap(gloomy, 0, 2, 7, PassiveInfluencePerson::kNoLimitation));
  const FTilePt from = gloomy->GetLocation();
  struct Case {
    int dx, dy;  // sixteenths of a tile
    bool reached;
  };
  // 32,0 gives exactly 1024 and is reached; 32,1 and 31,8 both give 1025 and are not. The last one
  // stays below 32 on both axes, so it tells a circle from a square.
  const Case cases[] = {{32, 0, true}, {32, 1, false}, {0, 32, true}, {31, 8, false}};
  RouteMover* friendly = Mover(2, Centre(12, 12));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    friendly->SetLocation(FTilePt(FInt(from.x.Raw() + c.dx), FInt(from.y.Raw() + c.dy)), 1);
    const Felt felt = Feel(friendly);
    EXPECT_EQ(!felt.moodlets.empty(), c.reached);
    EXPECT_EQ(felt.pick != nullptr, c.reached);
  }
  // Only from a spawned person.
  m_tuning.spawned = false;
  // Both people now share one point, at distance 0, so only the spawned switch can keep the
  // influence away.
  friendly->SetLocation(from, 1);
  EXPECT_EQ(Feel(friendly).pick, nullptr);
}

TEST_F(InfluenceSystemLotTest, AnAcceptedSourceWaitsThirtyTicksAndADecliningTargetGoes) {
  cXObject* sprinkler = Thing(1, Centre(10, 10), 2);
  ASSERT_TRUE(m_system->AddObjectToMap(sprinkler, 35, 3, 2, 0x04, 0, 0, InfluenceMoodlet{}, 0,
                                       PassiveInfluencePerson::kNoLimitation));
  auto* plant = Make<InfluencePlant>(kThingDef, 2);
  plant->SetData(8, 0);
  // 35 is also the influence kind the sprinkler was added with.
  plant->SetData(59, 35);
  Stand(plant, Centre(11, 10));
  // No call registers the plant with the system; standing it beside the sprinkler is enough to
  // make it a target.
  ASSERT_NE(m_system->GetTarget(plant), nullptr);
  m_system->CheckObjects(1);
  EXPECT_EQ(plant->runs, 1);
  // Ticks 2 to 30 fall inside the wait that began at tick 1. The single call after them is tick
  // 31, which runs the tree again.
  for (int tick = 2; tick <= 30; ++tick) m_system->CheckObjects(1);
  EXPECT_EQ(plant->runs, 1);
  m_system->CheckObjects(1);
  EXPECT_EQ(plant->runs, 2);
  // A plain object does not react; a reacting one that declines is dropped.
  Stand(Thing(3, Centre(12, 10), 2), Centre(12, 11));
  EXPECT_EQ(m_system->GetTargetCount(), 1u);
  plant->answer = false;
  // The last run was at tick 31, so the wait ends with the thirtieth of these calls, tick 61. The
  // tree then runs, answers false and the target is dropped; 29 calls would not be enough.
  for (int tick = 0; tick < 30; ++tick) m_system->CheckObjects(1);
  EXPECT_EQ(m_system->GetTarget(plant), nullptr);
}

TEST_F(InfluenceSystemLotTest, AMovedPaintingTurnsItsConeAndFlushingEmptiesTheMap) {
  cXObject* painting = Thing(1, Centre(10, 10), 2);
  ASSERT_TRUE(m_system->AddObjectToMap(painting, 0, 0, 3, 0, 0, 0, InfluenceMoodlet{5, 1}, 0,
                                       PassiveInfluencePerson::kNoLimitation));
  const int sx = kLotX + 10;
  // Held by reference, because the checks after the move read the same vector again and expect to
  // find the new tiles in it.
  const auto& tiles = m_system->GetPersonItem(painting)->GetTileVector();
  ASSERT_FALSE(tiles.empty());
  // The cone first opens toward +x, so no tile lies behind the painting's own column.
  for (const TilePt& t : tiles) EXPECT_GE(t.x, sx);
  // Hung two tiles on, facing -x.
  painting->SetData(1, 6);
  painting->SetLocation(Centre(12, 10), 1);
  ASSERT_FALSE(tiles.empty());
  for (const TilePt& t : tiles) EXPECT_LE(t.x, sx + 2);
  // From column sx + 2 a cone of radius 3 gets to sx - 1, past the painting's first place. The old
  // cone had no tile there, so one left unturned would fail.
  EXPECT_TRUE(std::any_of(tiles.begin(), tiles.end(), [&](const TilePt& t) { return t.x < sx; }));
  RouteMover* viewer = Mover(2, Centre(10, 10));
  // The viewer stands where the painting first hung, now two tiles in front of it.
  EXPECT_EQ(Feel(viewer).moodlets.size(), 1u);
  m_system->FlushSystem();
  EXPECT_EQ(PassiveInfluenceMap::s_passiveInfluenceMap->GetTileCount(), 0u);
  EXPECT_TRUE(Feel(viewer).moodlets.empty());
}
