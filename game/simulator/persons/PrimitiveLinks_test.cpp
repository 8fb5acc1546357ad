#include "game/simulator/persons/PrimitiveLinks.h"

#include <array>
#include <vector>

#include "game/animation/SAnimator2.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/routing/cFixedWorld.h"

#include "game/simulator/persons/SimulatorTreeTestBits.h"
#include "game/simulator/persons/cXPersonTreeTestBits.h"

namespace {

using PrimitiveLinksTest = SimulatorTreeTest;

ObjDbNode LinkNode(uint16_t code, uint8_t t, uint8_t f, std::array<uint8_t, 16> ops = {}) {
  return {.code = code, .trueTarget = t, .falseTarget = f, .operands = ops};
}

// A tree alarm set by a lamp's main tree for 0 days, 1 hour, 30 minutes and 0 seconds runs its
// tree on the lamp once, one and a half game hours later.
TEST_F(PrimitiveLinksTest, ATreeAlarmRunsItsTreeOnceAtItsTime) {
  constexpr uint16_t kMain = 0x1000;
  constexpr uint16_t kAlarmTree = 0x1001;
  std::array<uint8_t, 16> alarm{};
  alarm[1] = 0x02;  // the target in local 0
  alarm[7] = 1;
  alarm[8] = 30;
  alarm[10] = kAlarmTree >> 8;
  alarm[11] = kAlarmTree & 0xFF;
  // local 0 := 40; the alarm; then idle on parameter 0 (30000 ticks), again and again.
  ObjDbTree main =
      Tree({Expression(1, cXObject::kOwnerLocal, 0, kAssign, cXObject::kOwnerLiteral, 40),
            LinkNode(77, 2, 2, alarm),
            Expression(3, cXObject::kOwnerParam, 0, kAssign, cXObject::kOwnerLiteral, 30000),
            LinkNode(0, 2, 2)},
           1);
  main.locals = 1;
  StartLamps({{1, kMain}}, {{kMain, main},
                            {kAlarmTree, Tree({Expression(kReturnTrue, cXObject::kOwnerMyAttribute,
                                                          1, kAdd, cXObject::kOwnerLiteral, 7)},
                                              0)}});
  cXObject* lamp = MakeLamp(40);
  lamp->Reset(false);
  cSimulator& simulator = m_world->simulator;
  simulator.ReleasePause();
  // The tick runs the objects before the clock advances: the alarm is set at this time.
  const GameTime set = GameTime::Now();
  ASSERT_TRUE(simulator.SimulateOneTick());
  ASSERT_EQ(m_world->alarms.GetAlarmCount(), 1u);
  int firedAfter = -1;
  for (int tick = 0; tick < 6000 && firedAfter < 0; ++tick) {
    simulator.SimulateOneTick();
    if (lamp->GetAttr(1) != 0) firedAfter = set.GetDeltaSeconds();
  }
  EXPECT_EQ(firedAfter, 5400);
  for (int tick = 0; tick < 3000; ++tick) simulator.SimulateOneTick();
  EXPECT_EQ(lamp->GetAttr(1), 7);
  EXPECT_EQ(m_world->alarms.GetAlarmCount(), 0u);
  EXPECT_EQ(lamp->GetError(), 0);
}

}  // namespace

namespace {

// The person side of the action primitives reaches a live person through the installed links.
class PrimitiveLinksPersonTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    g_bTreeAssert = 0;
    m_world = std::make_unique<SimulatorTestWorld>();
    PersonTreeWorld::Write(m_db);
    ASSERT_TRUE(Start(m_db));
    m_lot = std::make_unique<PersonTreeWorld>(m_folder.get(), m_world.get());
    tuk = m_lot->MakeTuk(1, &record);
    lamp = m_lot->MakeLamp(2);
    ASSERT_TRUE(frame.AllocArrays(1, 1));
    frame.SetStackObject(tuk->GetObjectID());
    frame.SetParam(0, lamp->GetObjectID());
  }
  void TearDown() override {
    frame.ReleaseArrays();
    m_lot.reset();
    m_world.reset();
    ObjectDataTest::TearDown();
    TreeTuk::sInMainTuk = true;
  }
  // Push action of the lamp's entry 0 with the target in parameter 0, priority kind 0.
  int Push(uint8_t flags) {
    std::array<uint8_t, 16> ops{};
    ops[3] = flags;
    return lamp->TryPushAction(&frame, ops.data());
  }

  ObjectDatabaseWriter m_db;
  std::unique_ptr<SimulatorTestWorld> m_world;
  std::unique_ptr<PersonTreeWorld> m_lot;
  Neighbor record;
  cXPerson* tuk = nullptr;
  cXObject* lamp = nullptr;
  StackElem frame;
  PrimitiveLinks links;
};

TEST_F(PrimitiveLinksPersonTest, APushFromAnObjectQueuesTheActionOnThePerson) {
  ASSERT_EQ(Push(0), kTreeTrue) << lamp->GetError();
  ASSERT_EQ(tuk->GetActionQueue().Count(), 1u);
  const Interaction& queued = tuk->GetActionQueue().Peek(0);
  EXPECT_EQ(queued.GetPriority(), 1);
  EXPECT_EQ(queued.GetStackObject(), lamp);
  EXPECT_EQ(queued.GetPerson(), tuk);
  EXPECT_EQ(queued.GetTreeTabEntryIndex(), 0);
  // The same action again right behind it is refused by the person: the primitive goes false.
  EXPECT_EQ(Push(0), kTreeFalse);
  EXPECT_EQ(tuk->GetActionQueue().Count(), 1u);
  // The queued action runs on the person's next looks at the queue.
  for (int t = 1; t < 10; ++t) ASSERT_TRUE(tuk->Simulate(t)) << tuk->GetTreeError();
  EXPECT_EQ(lamp->GetAttr(0), 1);
}

TEST_F(PrimitiveLinksPersonTest, TheOtherPersonHooksReachThePerson) {
  const PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
  // Not selected: autonomous. Selected: only while no one steers it (no direct interactor yet),
  // or while the player's direct interactor is autonomous.
  EXPECT_TRUE(hooks.isAutonomous(tuk));
  tuk->SetHilite(2);
  EXPECT_TRUE(hooks.isAutonomous(tuk));
  PresentationHooks& presentation = cXObject::sPresentationHooks;
  const auto savedDirect = presentation.directInteractor;
  presentation.directInteractor = [](int) { return PresentationHooks::kDirectManual; };
  EXPECT_FALSE(hooks.isAutonomous(tuk));
  presentation.directInteractor = [](int) { return PresentationHooks::kDirectAutonomous; };
  EXPECT_TRUE(hooks.isAutonomous(tuk));
  presentation.directInteractor = savedDirect;
  EXPECT_FALSE(hooks.isAutonomous(lamp));
  // An idle person has no current interaction: a continuation onto it raises 75.
  EXPECT_FALSE(hooks.hasCurrentInteraction(tuk));
  EXPECT_EQ(Push(0x04), kTreeError);
  EXPECT_EQ(tuk->GetActionQueue().Count(), 0u);
  EXPECT_EQ(lamp->GetError(), cXObject::kErrContinuationOnIdlePerson);
  tuk->SetIdleLoopCount(9);
  hooks.resetIdleLoopCount(tuk);
  EXPECT_EQ(tuk->GetIdleLoopCount(), 0);
  hooks.resetIdleLoopCount(lamp);  // not a person: nothing
  // With a running action the person has a current interaction and takes its text.
  Interaction a(tuk, lamp, 0, 20);
  tuk->SetCurrentAction(a);
  EXPECT_TRUE(hooks.hasCurrentInteraction(tuk));
  const unsigned short shine[] = {'s', 'h', 'i', 'n', 'e', 0};
  hooks.setCurrentActionText(tuk, BString2(shine));
  Interaction current = tuk->GetCurrentAction();
  EXPECT_TRUE(current.GetName(false) == BString2(shine));
}

// A person whose reset dresses it in its everyday clothes.
class RedressingTuk : public cXPerson {
 public:
  using cXPerson::cXPerson;
  void Cleanup(cXObject* obj) override {
    cXPerson::Cleanup(obj);
    ++cleanups;
    if (SAnimator2* animator = GetSAnimator()) animator->SetLastCostume(0);
  }
  int cleanups = 0;
};

// A person about to burn is reset through the game's hook and keeps the costume it wears.
TEST_F(PrimitiveLinksPersonTest, APersonAboutToBurnIsResetKeepingItsCostume) {
  auto* person = new RedressingTuk(m_folder->GetSelectorByGUID(PersonTreeWorld::kTukGuid));
  person->SetObjectID(3);
  person->Initialize();
  person->SetLocation(FTilePt(5, 4), 1);
  m_world->objects.AddObject(person);
  person->Reset(false);
  ASSERT_NE(person->GetSAnimator(), nullptr);
  person->GetSAnimator()->SetLastCostume(7);
  ASSERT_NE(cXObject::sPrimitiveHooks.cleanupKeepingCostume, nullptr);
  cXObject::sPrimitiveHooks.cleanupKeepingCostume(person);
  EXPECT_EQ(person->cleanups, 1);
  EXPECT_EQ(person->GetSAnimator()->GetLastCostume(), 7);
  m_world->objects.RemoveObject(person);
  person->DestroyObject();
}

// A pregnant Tuk whose time has come sets off for the town's hospital building: its entry 0 at
// priority 100, with stack variables 1, 0, 0, 0; without the building nothing is queued.
class PregnancyHospitalTest : public PrimitiveLinksPersonTest {
 protected:
  static constexpr int32_t kHospitalGuid = static_cast<int32_t>(0x8EE3F956);
  void SetUp() override {
    ObjDbTree visit;
    visit.params = 4;
    visit.nodes = {PersonTreeWorld::Expression(254, cXObject::kOwnerStackObjAttribute, 0, 3,
                                               cXObject::kOwnerLiteral, 1)};
    ObjDbTreeTableEntry entry;
    entry.index = 0;
    entry.actionTree = static_cast<int16_t>(PersonTreeWorld::kSwitchTree);
    m_db.Namespace("hospital")
        .AddObject(1, kHospitalGuid, ObjDbDefinitionRecord({{18, 1}, {14, 1}}))
        .AddTreeTable(1, 0, {entry})
        .AddTree(PersonTreeWorld::kSwitchTree, "visit", visit);
    PrimitiveLinksPersonTest::SetUp();
  }
  // The record's pregnancy reaches its hospital hour.
  void HospitalTime() {
    record.SetPersonObject(tuk);
    record.SetNeighborPersonData(PersistentData::kPregnant, 1);
    record.SetConceptionTime(GameTime::Now().GetSecondsSinceEpoch() - 24 * 3600);
    record.SetPregnancyMarks(24, 24 * 60);
    record.UpdatePregnancy();
  }
};

TEST_F(PregnancyHospitalTest, ThePregnantTuksNextActionIsTheHospital) {
  auto* hospital = new cXObject(m_folder->GetSelectorByGUID(kHospitalGuid));
  hospital->SetObjectID(7);
  hospital->Initialize();
  hospital->SetFlag(cXObject::kFlagSimulate, false);
  m_world->objects.AddObject(hospital);
  HospitalTime();
  ASSERT_EQ(tuk->GetActionQueue().Count(), 1u);
  const Interaction& trip = tuk->GetActionQueue().Peek(0);
  EXPECT_EQ(trip.GetStackObject(), hospital);
  EXPECT_EQ(trip.GetTreeTabEntryIndex(), 0);
  EXPECT_EQ(trip.GetPriority(), 100);
  EXPECT_EQ(std::vector<short>(trip.GetStackVars(), trip.GetStackVars() + 4),
            (std::vector<short>{1, 0, 0, 0}));
  EXPECT_EQ(record.GetNeighborPersonData(PersistentData::kGoingToHospital), 1);
  m_world->objects.RemoveObject(hospital);
  hospital->DestroyObject();
  record.SetPersonObject(nullptr);
}

TEST_F(PregnancyHospitalTest, WithoutTheHospitalBuildingNothingIsQueued) {
  HospitalTime();
  EXPECT_EQ(tuk->GetActionQueue().Count(), 0u);
  EXPECT_EQ(record.GetNeighborPersonData(PersistentData::kGoingToHospital), 1);
  record.SetPersonObject(nullptr);
}

// The lot hooks answer from the world's town layout: IDs count its logical lots from 1, the lot
// under an object, the home lot of a person's family, the objects registered on a lot.
TEST_F(PrimitiveLinksPersonTest, LotHooksAnswerFromTheTownLayout) {
  const PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
  TileWorldServices* before = cFixedWorld::GetServices();
  cFixedWorld::SetServices(nullptr);
  EXPECT_FALSE(hooks.isValidLot(1)) << "no layout, no lots";
  EXPECT_EQ(hooks.lotAt(tuk), nullptr);
  EXPECT_EQ(hooks.familyHomeLot(tuk), nullptr);
  {
    LotsLayout layout;  // the world's town layout while it lasts
    AbstractLot home(1), away(2);
    const EVec3 at = tuk->GetLocationVec();
    const int x = int(at.x), y = int(at.y);
    LogicalLot* first = layout.AddLogicalLot(&home, x + 2, y, 4, 4);
    LogicalLot* second = layout.AddLogicalLot(&away, x - 1, y - 1, 3, 3);
    const struct {
      int id;
      LogicalLot* lot;
    } ids[] = {{0, nullptr}, {1, first}, {2, second}, {3, nullptr}, {-1, nullptr}};
    for (const auto& c : ids) {
      EXPECT_EQ(hooks.isValidLot(c.id), c.lot != nullptr) << c.id;
      EXPECT_EQ(hooks.lotFromID(c.id), c.lot) << c.id;
    }
    EXPECT_EQ(hooks.lotAt(tuk), second);
    EXPECT_EQ(hooks.familyHomeLot(tuk), nullptr) << "no home yet";
    tuk->SetHomeLot(&home);
    EXPECT_EQ(hooks.familyHomeLot(tuk), first);
    EXPECT_EQ(hooks.familyHomeLot(lamp), nullptr) << "not a person";
    home.AddObjectToLOM(lamp);
    std::vector<cXObject*> objects;
    hooks.lotObjects(first, &objects);
    EXPECT_EQ(objects, std::vector<cXObject*>{lamp});
    objects.clear();
    hooks.lotObjects(second, &objects);
    EXPECT_TRUE(objects.empty());
    tuk->SetHomeLot(nullptr);
  }
  cFixedWorld::SetServices(before);
}

// Without the moodlet table no moodlet can be added: the record never has one, and the test and
// the timeout change answer from the record's manager.
TEST_F(PrimitiveLinksPersonTest, AMoodletFromAnObjectReachesThePersonsRecord) {
  auto moodlet = [&](uint8_t op) {
    std::array<uint8_t, 16> ops{op, 93, 0, 1, 0, 0, 1};
    return lamp->TrySpawnMoodlet(&frame, ops.data());
  };
  ASSERT_NE(record.GetMoodletManager(), nullptr);
  EXPECT_EQ(moodlet(0), kTreeTrue);
  EXPECT_FALSE(record.HasMoodlet(93));
  EXPECT_EQ(moodlet(2), kTreeFalse);
  EXPECT_EQ(moodlet(3), kTreeFalse);
  EXPECT_EQ(moodlet(1), kTreeTrue);
  EXPECT_EQ(lamp->GetError(), 0);
  // A person without record has no moods to test.
  tuk->SetNeighbor(nullptr);
  EXPECT_EQ(moodlet(2), kTreeFalse);
  tuk->SetNeighbor(&record);
}

}  // namespace

#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/CareerTestBits.h"
#include "game/simulator/objects/UIStringParser.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/files/BString2.h"
#include "engine/utility/Localization.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/PersonRelations.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/UIStringParser.h"
#include "game/simulator/objects/RelMatrix.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"

namespace {

// Two persons with records in a town, and the town's relationship and conversation managers and
// wish data: the primitives act on the real managers through the installed links.
class PrimitiveLinksManagerTest : public PrimitiveLinksPersonTest {
 protected:
  void SetUp() override {
    PrimitiveLinksPersonTest::SetUp();
    record.SetGUID(501);
    other.SetGUID(502);
    tuk2 = m_lot->MakeTuk(3, &other);
    frame.SetStackObject(tuk2->GetObjectID());
    townRecord = new Neighbor;
    townRecord->SetGUID(503);
    town.GetNeighborList().Slots().push_back(townRecord);
    townID = static_cast<short>(town.GetSlotCount());
    townRecord->SetID(townID);
  }
  // The persons' records are the fixture's, not the town's: the persons leave them behind.
  void TearDown() override {
    tuk->SetNeighbor(nullptr);
    tuk2->SetNeighbor(nullptr);
    PrimitiveLinksPersonTest::TearDown();
  }
  template <typename Prim>
  int Run(cXObject* runner, Prim prim, std::array<uint8_t, 16> ops) {
    return (runner->*prim)(&frame, ops.data());
  }

  Neighbor other;
  cXPerson* tuk2 = nullptr;
  Neighborhood town;
  Neighbor* townRecord = nullptr;
  short townID = 0;
  Simulation::Socializing::RelationshipManager relationships;
  Simulation::Socializing::ConversationManager conversations;
  WishesDatabase wishData;
};

// Liking added by a person's tree lands in the real relationship of the two records and is read
// back as an integer.
TEST_F(PrimitiveLinksManagerTest, ARelationshipPrimitiveChangesARealRelationship) {
  frame.GetLocals()[0] = 30;
  // Me (the person running) toward the stack object; add the value of local 0.
  std::array<uint8_t, 16> add{0, 0, 1, 0, 0, 0, 0, 1, 0, 0};
  EXPECT_EQ(Run(tuk, &cXObject::TryRelationship, add), kTreeFalse) << "strangers, not created";
  EXPECT_EQ(relationships.GetRelationship(&record, &other, false), nullptr);
  add[9] = 1;
  EXPECT_EQ(Run(tuk, &cXObject::TryRelationship, add), kTreeTrue) << tuk->GetError();
  auto* made = relationships.GetRelationship(&other, &record, false);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetLTR()->GetLiking(), 30.0f);
  made->GetLTR()->UpdateLiking(12.75f);
  EXPECT_EQ(Run(tuk, &cXObject::TryRelationship, {0, 0, 1, 0, 0, 0, 0, 2}), kTreeTrue);
  EXPECT_EQ(tuk->GetTemp(0), 42);
  // The parent test reads the records' family ties: the stack object's record is the child.
  other.SetMotherGUID(501);
  EXPECT_EQ(Run(tuk, &cXObject::TryRelationship, {0, 0, 1, 0, 0, 7}), kTreeTrue);
  EXPECT_EQ(Run(tuk, &cXObject::TryRelationship, {0, 0, 1, 0, 0, 8}), kTreeFalse);
}

// The relationship count a tree asks for is the record's own count of that kind.
TEST_F(PrimitiveLinksManagerTest, ARelationshipCountReadsTheRecord) {
  PersonRelations* relations = cXObject::sPrimitiveHooks.relations;
  ASSERT_NE(relations, nullptr);
  // The relationship levels by value: 41 to 60 is a friend (level 6).
  const short levels[20] = {-100, -61, -60, -21, -20, 20, 0, 0, 21, 40,
                            41,   60,  61,  80,  81,  100, 90, 100, 1, 1};
  Neighbor::GatherRelationshipLevelValues(levels, 20);
  EXPECT_EQ(relations->CountRelationshipsOfType(&record, 6), 0);
  record.GetRelations()->SetValue(townID, 0, 50);
  for (int type : {1, 2, 6, 9}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(relations->CountRelationshipsOfType(&record, type),
              record.CountRelationshipsOfType(type, false));
  }
  EXPECT_EQ(relations->CountRelationshipsOfType(&record, 6), 1);
  EXPECT_EQ(relations->CountRelationshipsOfType(nullptr, 6), 0);
  Neighbor::GatherRelationshipLevelValues(nullptr, 0);
  Neighbor::sRelationshipLevelsGathered = false;
}

TEST_F(PrimitiveLinksManagerTest, WishPrimitivesReachTheRecordsWishes) {
  Wishes::Event events[2] = {};
  events[0].eventId = 777;
  events[1].eventId = 900;
  wishData.SetEvents(events, 2);
  frame.SetStackObject(townID);
  EXPECT_EQ(Run(lamp, &cXObject::TryWishesNotify, {0x03, 0x09}), kTreeTrue) << lamp->GetError();
  EXPECT_EQ(townRecord->GetWishesManager()->GetLastNotification().type, 777u);
  EXPECT_EQ(lamp->GetTemp(7), 0) << "no wish was satisfied";
  // Every neighbour.
  frame.SetStackObject(-1);
  EXPECT_EQ(Run(lamp, &cXObject::TryWishesNotify, {0x03, 0x84}), kTreeTrue);
  EXPECT_EQ(townRecord->GetWishesManager()->GetLastNotification().type, 900u);
  EXPECT_EQ(townRecord->GetWishesManager()->GetNotificationCount(), 2);
  // An event the data does not hold, and a record the town does not hold.
  EXPECT_EQ(Run(lamp, &cXObject::TryWishesNotify, {0x03, 0x0A}), kTreeError);
  EXPECT_EQ(lamp->GetError(), cXObject::kErrNoSuchWishEvent);
  frame.SetStackObject(static_cast<short>(townID + 1));
  EXPECT_EQ(Run(lamp, &cXObject::TryWishesNotify, {0x03, 0x09}), kTreeError);
  EXPECT_EQ(lamp->GetError(), cXObject::kErrNoSuchNeighbor);
  // A new wish tree is refused by the record's wishes (they do not change trees).
  std::array<uint8_t, 16> tree{0, 5, 0, static_cast<uint8_t>(townID), cXObject::kOwnerLiteral};
  EXPECT_EQ(Run(lamp, &cXObject::TryChangeWishesTree, tree), kTreeFalse) << lamp->GetError();
}

// A social started by a person's tree makes a real conversation of the two records; without the
// social rules no session starts, but the conversation is in progress and can be left.
TEST_F(PrimitiveLinksManagerTest, ASocializationStartsARealConversation) {
  tuk->SetTemp(1, 12);
  EXPECT_EQ(Run(tuk, &cXObject::TrySocialization, {1, 1}), kTreeFalse);
  ASSERT_NE(record.GetSocialManager()->GetConversation(), nullptr);
  EXPECT_EQ(other.GetSocialManager()->GetConversation(),
            record.GetSocialManager()->GetConversation());
  EXPECT_EQ(Run(tuk, &cXObject::TrySocialization, {16}), kTreeTrue);
  tuk->SetTemp(3, -5);
  EXPECT_EQ(Run(tuk, &cXObject::TrySocialization, {7, 0, 0, 3}), kTreeTrue);
  EXPECT_EQ(tuk->GetTemp(3), 1) << "the loop count";
  // The partner reserved by the person: operation 21 asks both social managers.
  EXPECT_EQ(Run(tuk, &cXObject::TrySocialization, {21}), kTreeFalse);
  other.GetSocialManager()->ReserveConversationWith(&record);
  EXPECT_EQ(Run(tuk, &cXObject::TrySocialization, {21}), kTreeTrue);
  EXPECT_EQ(Run(tuk, &cXObject::TrySocialization, {5}), kTreeTrue);
  EXPECT_EQ(Run(tuk, &cXObject::TrySocialization, {16}), kTreeFalse);
  EXPECT_EQ(other.GetSocialManager()->GetConversation(), nullptr);
  tuk->SetTemp(3, -5);
  EXPECT_EQ(Run(tuk, &cXObject::TrySocialization, {7, 0, 0, 3}), kTreeFalse);
  EXPECT_EQ(tuk->GetTemp(3), -5);
  // A topic about the stack person, added by an object.
  lamp->SetTemp(0, tuk2->GetObjectID());
  EXPECT_EQ(Run(lamp, &cXObject::TrySocialization, {8, 0, 0, 0, 0, 77}), kTreeTrue);
  ASSERT_FALSE(other.GetSocialManager()->GetTopics().empty());
  EXPECT_EQ(other.GetSocialManager()->GetTopics().back().first, 77);
}

TEST_F(PrimitiveLinksManagerTest, CareerOpportunityAndRewardPrimitivesReachTheRecord) {
  CareerTest::CareerImageHolder careers({CareerTest::Career(6), CareerTest::Career(9)});
  frame.SetStackObject(tuk->GetObjectID());
  tuk->SetTemp(0, 6);
  tuk->SetTemp(1, 2);
  EXPECT_EQ(Run(tuk, &cXObject::TryCareerControl, {5}), kTreeTrue);
  EXPECT_EQ(record.GetCareerManager()->GetCareerID(false), 6);
  EXPECT_EQ(record.GetNeighborPersonData(49), 2);
  // Joining another career leaves this one first: the history remembers it.
  tuk->SetTemp(0, 9);
  EXPECT_EQ(Run(tuk, &cXObject::TryCareerControl, {5}), kTreeTrue);
  EXPECT_EQ(record.GetCareerManager()->GetCareerID(false), 9);
  ASSERT_NE(record.GetCareerManager()->GetJobHistoryForCareer(6, false), nullptr);
  // The open choice has no careers to offer: cancelled at once, the node goes false next time.
  EXPECT_EQ(Run(tuk, &cXObject::TryCareerControl, {0}), kTreeHalt);
  EXPECT_EQ(Run(tuk, &cXObject::TryCareerControl, {0}), kTreeFalse);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeHalt);
  // Opportunity 40 asks for a target interaction of 12.
  record.GetOpportunityManager()->AddActiveOpportunity(40, 12, true);
  EXPECT_EQ(Run(tuk, &cXObject::TryOpportunityControl, {4, 40, 0, 0, 5}), kTreeTrue);
  EXPECT_EQ(tuk->GetTemp(5), 12);
  EXPECT_EQ(Run(tuk, &cXObject::TryOpportunityControl, {6, 40}), kTreeFalse);
  EXPECT_EQ(Run(tuk, &cXObject::TryOpportunityControl, {7, 40, 0, 5}), kTreeTrue);
  EXPECT_EQ(Run(tuk, &cXObject::TryOpportunityControl, {6, 40}), kTreeTrue);
  EXPECT_EQ(Run(tuk, &cXObject::TryOpportunityControl, {6, 41}), kTreeFalse);
  // The set-to-next over careers asks the town's career table: careers 6 and 9, nothing past.
  ASSERT_NE(cXObject::sPrimitiveHooks.careerIDByIndex, nullptr);
  short career = 5;
  EXPECT_TRUE(cXObject::sPrimitiveHooks.careerIDByIndex(1, &career));
  EXPECT_EQ(career, 9);
  career = 5;
  EXPECT_FALSE(cXObject::sPrimitiveHooks.careerIDByIndex(2, &career));
  EXPECT_EQ(career, 5);
  // The UI texts' work days of a job: a flag a day of the week.
  ASSERT_NE(gUIStringHooks.jobDays, nullptr);
  uint8_t days[16] = {};
  int count = 0;
  EXPECT_TRUE(gUIStringHooks.jobDays(6, 2, days, 16, &count));
  EXPECT_EQ(count, 7);
  EXPECT_EQ(days[4], 1);
  EXPECT_EQ(days[5], 0);
  EXPECT_FALSE(gUIStringHooks.jobDays(6, 10, days, 16, &count));
  EXPECT_FALSE(gUIStringHooks.jobDays(7, 0, days, 16, &count));
  // The lifetime reward of bytes 0-1.
  record.GetLifetimeRewardManager()->AddLifetimeReward(3);
  EXPECT_EQ(Run(lamp, &cXObject::TryHasLifetimeReward, {0, 3}), kTreeTrue);
  EXPECT_EQ(Run(lamp, &cXObject::TryHasLifetimeReward, {1, 3}), kTreeFalse);
}

// The texts trees show name a career's jobs and the career from the career data: the feminine
// title when asked and the job has one (else the masculine one), the description, the career's
// name; a key without text gives an empty text, an unknown career or a level the career lacks
// gives none (the token then stays, with every later one of its kind).
TEST_F(PrimitiveLinksManagerTest, TheTextsNameACareersJobsAndTheCareer) {
  CareerTest::CareerImageHolder careers([] {
    CareerImage::CareerSpec career = CareerTest::Career(6, 3);
    career.nameKey[0] = 900;
    for (int level = 0; level < 3; ++level) {
      career.jobs[size_t(level)].nameKey = uint32_t(910 + level);
      career.jobs[size_t(level)].descriptionKey = uint32_t(930 + level);
    }
    career.jobs[1].femaleNameKey = 921;
    return std::vector<CareerImage::CareerSpec>{career};
  }());
  LanguageFileWriter language;
  language.Add(900, "Science").Add(910, "Lab Hand").Add(911, "Lab Man").Add(921, "Lab Woman");
  language.Add(930, "Washes the glass");
  const auto texts = language.TextBody();
  const auto keys = language.KeyBody();
  ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
  const UIStringHooks& hooks = gUIStringHooks;
  ASSERT_NE(hooks.jobTitle, nullptr);
  ASSERT_NE(hooks.jobDesc, nullptr);
  ASSERT_NE(hooks.careerName, nullptr);
  auto ascii = [](const BString2& text) {
    std::string out;
    for (const unsigned short* p = text.c_str(); p != nullptr && *p != 0; ++p) out += char(*p);
    return out;
  };
  BString2 text;
  const struct {
    short level;
    bool feminine;
    const char* title;
  } titles[] = {{0, false, "Lab Hand"}, {0, true, "Lab Hand"}, {1, false, "Lab Man"},
                {1, true, "Lab Woman"}, {2, false, ""}};
  for (const auto& c : titles) {
    EXPECT_TRUE(hooks.jobTitle(6, c.level, c.feminine, &text)) << c.level;
    EXPECT_EQ(ascii(text), c.title) << c.level << " " << c.feminine;
  }
  EXPECT_TRUE(hooks.jobDesc(6, 0, &text));
  EXPECT_EQ(ascii(text), "Washes the glass");
  EXPECT_TRUE(hooks.careerName(6, &text));
  EXPECT_EQ(ascii(text), "Science");
  EXPECT_FALSE(hooks.jobTitle(6, 3, false, &text)) << "past the career's levels";
  EXPECT_FALSE(hooks.jobDesc(7, 0, &text));
  EXPECT_FALSE(hooks.careerName(7, &text));
  localization::UnloadLanguageStrings();
}

// A budget reaches the household's funds through the person or its record; a record without a
// household, or no record at all, is refused.
TEST_F(PrimitiveLinksManagerTest, ABudgetChangesTheRecordsHouseholdFunds) {
  frame.SetStackObject(tuk->GetObjectID());
  const uint8_t literal = cXObject::kOwnerLiteral;
  EXPECT_EQ(Run(lamp, &cXObject::TryBudget, {literal, 0, 0, 100, 0, 1}), kTreeError);
  EXPECT_EQ(lamp->GetError(), cXObject::kErrNoFamily);
  FamilyImpl household(1);
  household.SetFunds(150, nullptr);
  record.SetFamily(&household);
  townRecord->SetFamily(&household);
  EXPECT_EQ(Run(lamp, &cXObject::TryBudget, {literal, 0, 0, 100, 0, 0}), kTreeTrue);
  EXPECT_EQ(household.GetFunds(), 50);
  frame.SetStackObject(townID);
  EXPECT_EQ(Run(lamp, &cXObject::TryBudget, {literal, 0, 0, 25, 0, 6}), kTreeTrue);
  EXPECT_EQ(household.GetFunds(), 75);
  EXPECT_EQ(Run(lamp, &cXObject::TryBudget, {literal, 0, 0, 100, 0, 5}), kTreeFalse);
  EXPECT_EQ(household.GetFunds(), 75);
  record.SetFamily(nullptr);
  townRecord->SetFamily(nullptr);
  frame.SetStackObject(static_cast<short>(townID + 1));
  EXPECT_EQ(Run(lamp, &cXObject::TryBudget, {literal, 0, 0, 100, 0, 5}), kTreeError);
  EXPECT_EQ(lamp->GetError(), cXObject::kErrNoSuchNeighbor);
}

// The flow selects the fixture's first person.
struct SelectingFlow : GameFlowService {
  cXObject* GetSelectedPerson() override { return selected; }
  cXObject* selected = nullptr;
};

// The person tokens of the texts: a dead person's full name by its key, the selected person's
// user name and sex, and the funds of a person's household.
TEST_F(PrimitiveLinksManagerTest, TextTokensReadTheTownAndTheSelectedPerson) {
  const UIStringHooks& hooks = gUIStringHooks;
  BString2 text;
  int funds = -1;
  EXPECT_FALSE(hooks.familyFunds(tuk, &funds));
  FamilyImpl household(1);
  household.SetFunds(320, nullptr);
  record.SetFamily(&household);
  EXPECT_TRUE(hooks.familyFunds(tuk, &funds));
  EXPECT_EQ(funds, 320);
  record.SetFamily(nullptr);
  EXPECT_TRUE(hooks.personIsMale(lamp)) << "objects count as male";
  EXPECT_EQ(hooks.personIsMale(tuk), !tuk->IsFemale());
  SelectingFlow flow;
  GameFlowService* savedFlow = SetGameFlowService(&flow);
  EXPECT_FALSE(hooks.selectedNeighborName(&text)) << "no one selected";
  flow.selected = tuk;
  const unsigned short name[] = {'M', 'o', 'r', 'a', 0};
  tuk->GetSelector()->SetUserName(BString2(name));
  EXPECT_TRUE(hooks.selectedNeighborName(&text));
  EXPECT_TRUE(text == BString2(name));
  EXPECT_EQ(hooks.selectedPersonIsMale(), !tuk->IsFemale());
  SetGameFlowService(savedFlow);
  Neighborhood* savedTown = Globs::pNeighborhood;
  Globs::pNeighborhood = &town;
  const short key = ObjectFolder::GetGuid16FromGuid(townRecord->GetGUID());
  EXPECT_FALSE(hooks.deadNeighborName(key, &text));
  town.AddDeadNeighborInfo(townRecord);
  EXPECT_TRUE(hooks.deadNeighborName(key, &text));
  EXPECT_FALSE(hooks.deadNeighborName(static_cast<short>(key + 1), &text));
  Globs::pNeighborhood = savedTown;
}

// The set-to-next walks: the town's records in order, a record's live person, the town's houses
// by index, and the spawner's persons in its order (0 gives the first, 0 after the last).
TEST_F(PrimitiveLinksManagerTest, SetToNextWalksTheTownAndTheSpawner) {
  const PrimitiveHooks& hooks = cXObject::sPrimitiveHooks;
  Neighborhood* savedTown = Globs::pNeighborhood;
  Globs::pNeighborhood = &town;
  // The walk from 0 visits the records in slot order and ends after the last, the fixture's.
  short last = 0;
  int steps = 0;
  for (short id = hooks.nextNeighborID(0); id != 0 && steps < 100; id = hooks.nextNeighborID(id)) {
    EXPECT_GT(id, last);
    last = id;
    ++steps;
  }
  EXPECT_EQ(last, townID);
  EXPECT_EQ(hooks.nextNeighborID(townID), 0);
  EXPECT_EQ(hooks.neighborPerson(townID), nullptr);
  townRecord->SetPerson(tuk2);
  EXPECT_EQ(hooks.neighborPerson(townID), tuk2);
  townRecord->SetPerson(nullptr);
  short house = -1;
  EXPECT_FALSE(hooks.neighborHouseByIndex(0, &house));
  town.GetNeighborHouses() = {7, 9};
  EXPECT_TRUE(hooks.neighborHouseByIndex(1, &house));
  EXPECT_EQ(house, 9);
  EXPECT_FALSE(hooks.neighborHouseByIndex(2, &house));
  EXPECT_FALSE(hooks.neighborHouseByIndex(-1, &house));
  town.GetNeighborHouses().clear();
  Globs::pNeighborhood = savedTown;
  EXPECT_EQ(hooks.nextSpawnerTukID(0), 0) << "no spawner";
  {
    SpawnerManager spawner;
    spawner.SpawnInPlaceForTest(tuk2);
    spawner.SpawnInPlaceForTest(tuk);
    // In ascending ID order, whatever the order they came in.
    const short first = std::min(tuk->GetObjectID(), tuk2->GetObjectID());
    const short second = std::max(tuk->GetObjectID(), tuk2->GetObjectID());
    EXPECT_EQ(hooks.nextSpawnerTukID(0), first);
    EXPECT_EQ(hooks.nextSpawnerTukID(first), second);
    EXPECT_EQ(hooks.nextSpawnerTukID(second), 0);
    EXPECT_EQ(hooks.nextSpawnedTukID(0), first);
    EXPECT_EQ(hooks.nextSpawnedTukID(second), 0);
    EXPECT_EQ(hooks.nextSpawnedTukID(lamp->GetObjectID()), 0) << "not in the table";
    spawner.UnregisterTuk(tuk);
    spawner.UnregisterTuk(tuk2);
  }
}

// The simulator's passive influences: a reach of 40 registers as 32, removal takes it out.
TEST_F(PrimitiveLinksManagerTest, APassiveInfluenceRegistersWithTheSimulatorsSystem) {
  PassiveInfluenceSystem* system = m_world->simulator.GetPassiveInfluenceSystem();
  ASSERT_NE(system, nullptr);
  const uint8_t id = static_cast<uint8_t>(lamp->GetObjectID());
  std::array<uint8_t, 16> add{0, id, cXObject::kOwnerLiteral, 2, 0, 166, 0, 9, 4};
  EXPECT_EQ(Run(tuk, &cXObject::TryPassiveInfluence, add), kTreeTrue) << tuk->GetError();
  const PassiveInfluencePerson* item = system->GetPersonItem(lamp);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetRadius(), 32);
  EXPECT_EQ(item->GetType(), PassiveInfluenceItem::kPersonCustom);
  std::array<uint8_t, 16> remove{0, id, cXObject::kOwnerLiteral, 0, 5};
  EXPECT_EQ(Run(tuk, &cXObject::TryPassiveInfluence, remove), kTreeTrue);
  EXPECT_EQ(system->GetPersonItem(lamp), nullptr);
}

}  // namespace
