/*
 * Runs live objects against a recording interaction service and checks what they report, pool and
 * remember. The fixture builds a small set of definitions and tree tables, and the tests make
 * objects from them by definition number and object ID. Time is driven by hand: the tests write
 * the global frame count and tick length, which the fixture saves and restores. The
 * synchronisation tests name partners by putting an object ID in temp 0 and call each side in
 * turn.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

#include "engine/core/EEngine.h"
#include "game/simulator/objects/GroupPartTestSupport.h"
#include "game/simulator/objects/InteractionService.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "platform/libc/libc.h"

namespace {

namespace InterF = ObjDefFields;

// Records what the objects ask of the interactions and the autonomy search.
class RecordingInteractions : public InteractionService {
 public:
  bool IsSimulatorStalled() override { return stalled; }
  bool CollectsInteractions(cXObject* object) override {
    ++collects;
    return offers;
  }
  float AutonomyModifiers(cXObject* person, cXObject* object) override { return modifiers; }
  float ScoreInteraction(cXObject* person, cXObject* object, int entryIndex,
                         unsigned int commodity) override {
    // Entries without a listed score get 0, which the pooling treats as not wanted. Person, object
    // and commodity play no part in the answer.
    const auto it = scores.find(entryIndex);
    return it != scores.end() ? it->second : 0.0f;
  }
  bool IsInteractionAvailable(cXObject* person, cXObject* object, int entryIndex) override {
    // The order of the questions is kept, so a test can check both the direction of the scan and
    // which entries were skipped.
    tested.push_back(entryIndex);
    return entryIndex != unavailable;
  }
  void AddInteraction(cXObject* person, short objectID, int entryIndex, float score) override {
    added.emplace_back(objectID, entryIndex, score);
  }
  cXObject* NeighborPerson(const Neighbor* neighbor) override { return neighborPerson; }

  bool stalled = false;
  bool offers = true;
  int collects = 0;
  float modifiers = 0.0f;
  std::map<int, float> scores;
  // -1 matches none of the fixture's entry indices, so by default each entry is available.
  int unavailable = -1;
  std::vector<int> tested;
  std::vector<std::tuple<short, int, float>> added;
  cXObject* neighborPerson = nullptr;
};

class cXObjectInteractionsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    // Installed before any object exists; the previous service is kept for TearDown.
    m_previousService = SetInteractionService(&m_service);
    // The tests overwrite both globals, so their values are saved here to keep one test from
    // affecting the next.
    m_frame = _framecount;
    m_dt = _dt;
    ObjDbSlot sleeper;
    sleeper.kind = 0;
    ObjDbTreeTableEntry manual;
    manual.index = 1;
    manual.autonomyThreshold = 100;  // manual only
    ObjDbTreeTableEntry debug;
    debug.index = 2;
    debug.flags = 1u << 7;  // debug only
    ObjDbTreeTableEntry normal;
    normal.index = 3;
    // Definitions 2 and 3 share tree table 9 and differ in their object type, so a different
    // autonomy answer can come from the type alone. Definition 5 has neither table nor slots and
    // serves as a person, a sleeper and a partner.
    Things()
        .AddObject(1, 0x4001, LiveDefinition({{InterF::kObjectType, 1}, {InterF::kTreeTableID, 8}}))
        .AddObject(2, 0x4002, LiveDefinition({{InterF::kObjectType, 1}, {InterF::kTreeTableID, 9}}))
        .AddObject(3, 0x4003, LiveDefinition({{InterF::kObjectType, 7}, {InterF::kTreeTableID, 9}}))
        .AddObject(4, 0x4004, LiveDefinition({{InterF::kObjectType, 1}, {InterF::kSlotListID, 5}}))
        .AddObject(5, 0x4005, LiveDefinition({{InterF::kObjectType, 1}}))
        // A double bed: two parts that lead their own place, and a footboard that does not.
        .AddObject(10, 0x4010,
                   LiveDefinition({{InterF::kObjectType, 1}, {InterF::kMultiTileGroup, 3},
                                   {InterF::kSubIndex, 0}, {InterF::kSlotListID, 5}}))
        .AddObject(11, 0x4011,
                   LiveDefinition({{InterF::kObjectType, 1}, {InterF::kMultiTileGroup, 3},
                                   {InterF::kSubIndex, 1}, {InterF::kSlotListID, 5}}))
        .AddObject(12, 0x4012,
                   LiveDefinition({{InterF::kObjectType, 1}, {InterF::kMultiTileGroup, 3},
                                   {InterF::kSubIndex, 2}, {InterF::kInteractionLeader, 1},
                                   {InterF::kSlotListID, 5}}))
        .AddTreeTable(8, 0, {manual, debug})
        .AddTreeTable(9, 0, {manual, debug, normal})
        .AddSlotList(5, {sleeper.Bytes()});
    StartThings();
  }
  void TearDown() override {
    // The recording service is a member of the fixture, so the global pointer must leave it before
    // the fixture goes away.
    SetInteractionService(m_previousService);
    _framecount = m_frame;
    _dt = m_dt;
    LiveObjectTest::TearDown();
  }

  RecordingInteractions m_service;
  InteractionService* m_previousService = nullptr;
  uint32_t m_frame = 0;
  float m_dt = 0.0f;
};

// The answer is switched to false after the first collection, so the first false result marks the
// frame of the second one. The bounds hold for any random value: 1000 + 10 at the earliest and
// 1000 + 10 + 15 at the latest.
TEST_F(cXObjectInteractionsTest, TheInteractionCacheStandsTenTo25Frames) {
  cXObject* o = Make(1, 1);
  clib::srand(7);
  _framecount = 1000;
  EXPECT_TRUE(o->HasInteractions());
  EXPECT_TRUE(o->HasInteractions());
  EXPECT_EQ(m_service.collects, 1);  // twice in one frame collects once
  m_service.offers = false;
  int recollectedAt = 0;
  // Runs one frame past the latest possible recheck, so a check that came too late would show as
  // 1026 and fail the bound below.
  for (uint32_t frame = 1001; frame <= 1026 && recollectedAt == 0; ++frame) {
    _framecount = frame;
    if (!o->HasInteractions()) recollectedAt = static_cast<int>(frame);
  }
  EXPECT_GE(recollectedAt, 1010);
  EXPECT_LE(recollectedAt, 1025);
  EXPECT_EQ(m_service.collects, 2);
  // A stalled simulator keeps the cached answer however late.
  m_service.offers = true;
  m_service.stalled = true;
  // 100 frames are more than the longest wait of 25, so the stall alone can be what holds back the
  // collection. The service would now answer true, and the false below is the cached value.
  _framecount += 100;
  EXPECT_FALSE(o->HasInteractions());
  EXPECT_EQ(m_service.collects, 2);
}

// Both objects must be turned down before the service is asked, which the count of zero
// collections at the end confirms.
TEST_F(cXObjectInteractionsTest, HiddenAndUnknownObjectsOfferNothing) {
  cXObject* hidden = Make(2, 1);
  hidden->SetData(34, 1);
  _framecount = 500;
  EXPECT_FALSE(hidden->HasInteractions());
  // An object the manager does not know by its ID.
  cXObject stray(Selector(2));
  // The stray object is never added to the manager, so looking up 77 cannot lead back to it.
  stray.SetObjectID(77);
  EXPECT_FALSE(stray.HasInteractions());
  EXPECT_EQ(m_service.collects, 0);
}

TEST_F(cXObjectInteractionsTest, AutonomyChoosesObjectsWithAnEntryNeitherManualNorDebugOnly) {
  cXObject* onlyManualAndDebug = Make(1, 1);
  cXObject* withNormal = Make(2, 2);
  cXObject* globalObject = Make(3, 3);
  cXObject* noTable = Make(5, 4);
  EXPECT_FALSE(onlyManualAndDebug->CanChooseAutonomously());
  EXPECT_TRUE(withNormal->CanChooseAutonomously());
  EXPECT_FALSE(globalObject->CanChooseAutonomously());
  EXPECT_FALSE(noTable->CanChooseAutonomously());
  // Flag 8 follows it, on the object and in the manager, as flag 2 follows slot 60.
  for (cXObject* o : {onlyManualAndDebug, withNormal}) {
    // Slot 60 is set on both objects, so the paused flag is expected on each while the autonomy
    // flag differs between them.
    o->SetData(60, 1);
    o->UpdateTukFlags();
    const bool expected = o == withNormal;
    EXPECT_EQ(o->TestFlag(cXObject::kFlagAutonomous), expected);
    EXPECT_EQ(m_objects->GetTukFlag(o->GetID(), ObjectModule::kTukAutonomous), expected);
    EXPECT_TRUE(m_objects->GetTukFlag(o->GetID(), ObjectModule::kTukRunsWhilePaused));
  }
}

// Traces one scan over table 9. Entry 3 scores 4 but is unavailable, entry 2 scores 0 and is not
// tested, and entry 1 scores 10 and is added as 10 * 1.5 = 15.
TEST_F(cXObjectInteractionsTest, PoolingAddsPositiveAvailableEntriesScaledByTheModifiers) {
  cXObject* person = Make(5, 1);
  cXObject* o = Make(2, 2);
  m_service.modifiers = 0.5f;
  m_service.scores = {{1, 10.0f}, {2, 0.0f}, {3, 4.0f}};
  m_service.unavailable = 3;
  EXPECT_TRUE(o->PoolInteractions(person, 0x01000004));
  // From the last entry to the first; the menu test only for a positive score.
  EXPECT_EQ(m_service.tested, (std::vector<int>{3, 1}));
  ASSERT_EQ(m_service.added.size(), 1u);
  EXPECT_EQ(m_service.added[0], std::make_tuple(short(2), 1, 15.0f));
  EXPECT_TRUE(o->HasInteractionForCommodity(person, 0x01000004));
  // The one entry left with a score is the unavailable one, so both methods must say no and
  // nothing may be added.
  m_service.scores = {{3, 4.0f}};
  m_service.added.clear();
  EXPECT_FALSE(o->PoolInteractions(person, 0x01000004));
  EXPECT_FALSE(o->HasInteractionForCommodity(person, 0x01000004));
  EXPECT_TRUE(m_service.added.empty());
  // No tree table: nothing to pool.
  EXPECT_FALSE(Make(5, 3)->PoolInteractions(person, 0x01000004));
}

// The footboard is the trap in this bed: its slot is empty throughout, yet it must count neither
// as free nor towards the total.
TEST_F(cXObjectInteractionsTest, ADoubleBedWithOneTakenPlaceHasOneOfTwoFree) {
  GroupPart* head = Make<GroupPart>(10, 1);
  GroupPart* side = Make<GroupPart>(11, 2);
  GroupPart* foot = Make<GroupPart>(12, 3);
  side->Join(head);
  foot->Join(head);
  cXObject* sleeper = Make(5, 4);
  head->GetObjectSlot(0)->SetObjectID(sleeper->GetID());
  // Start values that no correct answer here has, so an output left unwritten would fail the
  // checks.
  int free = -1, total = -1;
  bool mine = true;
  // Asked through the side part, the answer still covers the whole group; the head is taken, so
  // the side itself is the first free place.
  EXPECT_EQ(side->GetBedAvailability(free, total, mine, nullptr), side);
  EXPECT_EQ(free, 1);
  EXPECT_EQ(total, 2);
  EXPECT_FALSE(mine);
  // The neighbour's person lies in it.
  static const char kRecord = 0;
  m_service.neighborPerson = sleeper;
  // The record only has to be a non-null pointer: the recording service ignores it and answers
  // with the sleeper.
  head->GetBedAvailability(free, total, mine, reinterpret_cast<const Neighbor*>(&kRecord));
  EXPECT_TRUE(mine);
  // With both leading parts taken, null comes back although the footboard's slot is still empty.
  side->GetObjectSlot(0)->SetObjectID(sleeper->GetID());
  EXPECT_EQ(head->GetBedAvailability(free, total, mine, nullptr), nullptr);
  EXPECT_EQ(free, 0);
  EXPECT_EQ(total, 2);
  // A single bed: its one place.
  cXObject* single = Make(4, 5);
  EXPECT_EQ(single->GetBedAvailability(free, total, mine, nullptr), single);
  EXPECT_EQ(free, 1);
  EXPECT_EQ(total, 1);
  single->GetObjectSlot(0)->SetObjectID(sleeper->GetID());
  EXPECT_EQ(single->GetBedAvailability(free, total, mine, nullptr), nullptr);
  EXPECT_EQ(free, 0);
}

// The packed operand byte of temp 0.
constexpr signed char kSyncTemp0 = 2;

TEST_F(cXObjectInteractionsTest, PartnersNamingEachOtherAreReadyOnTheSameTick) {
  cXObject* a = Make(5, 1);
  cXObject* b = Make(5, 2);
  // Each object's temp 0 holds the other's ID, and each resolves it through itself.
  a->SetTemp(0, 2);
  b->SetTemp(0, 1);
  _dt = 0.5f;
  _framecount = 300;
  EXPECT_TRUE(a->SetSyncObject(kSyncTemp0, a));
  EXPECT_TRUE(b->SetSyncObject(kSyncTemp0, b));
  EXPECT_TRUE(a->WaitingForSync());
  float elapsed = -1.0f;
  // The other side is still waiting, so this call stamps frame 300 as its start and leaves the
  // link for it.
  EXPECT_EQ(a->SyncObjectIsReady(&elapsed), 1);
  EXPECT_FALSE(a->WaitingForSync());
  EXPECT_EQ(a->GetSyncObject(), b);  // kept until the partner answers
  _framecount = 312;  // the partner answers twelve frames later, still on its tick
  // The second side finds the first already started, reports the frames since the stamp and
  // unlinks both.
  EXPECT_EQ(b->SyncObjectIsReady(&elapsed), 1);
  EXPECT_FLOAT_EQ(elapsed, 6.0f);  // 12 frames of 0.5 s since both started
  EXPECT_EQ(a->GetSyncObject(), nullptr);
  EXPECT_EQ(b->GetSyncObject(), nullptr);
  // Naming nothing or itself gives no partner.
  a->SetTemp(0, 0);
  EXPECT_FALSE(a->SetSyncObject(kSyncTemp0, a));
  // ID 1 is the object itself, which is refused just like an ID that leads to no object.
  a->SetTemp(0, 1);
  EXPECT_FALSE(a->SetSyncObject(kSyncTemp0, a));
  EXPECT_FALSE(a->WaitingForSync());
}

// Object 2 exists but names nobody, so the wait can end by the timeout alone.
TEST_F(cXObjectInteractionsTest, APartnerThatNeverAnswersIsLeftAfterThreeSeconds) {
  cXObject* a = Make(5, 1);
  Make(5, 2);
  a->SetTemp(0, 2);
  _dt = 0.5f;
  ASSERT_TRUE(a->SetSyncObject(kSyncTemp0, a));
  // Waits of 0.5 to 2.5 s, all below the limit of 3 s.
  for (int tick = 1; tick <= 5; ++tick) EXPECT_EQ(a->SyncObjectIsReady(nullptr), 0) << tick;
  EXPECT_TRUE(a->WaitingForSync());
  EXPECT_EQ(a->SyncObjectIsReady(nullptr), 1);  // 3.0 s have passed
  EXPECT_FALSE(a->WaitingForSync());
  // The packed form: a new partner waits (2), the same one counts on, none is -1.
  cXObject* c = Make(5, 3);
  c->SetTemp(0, 2);
  // Meeting the partner sets the wait to 0 and adds no time, so this form needs one call more than
  // the other: five further calls reach 2.5 s and the next one 3.0 s.
  EXPECT_EQ(c->SyncObjectIsReady(kSyncTemp0, nullptr), 2);
  for (int tick = 1; tick <= 5; ++tick) EXPECT_EQ(c->SyncObjectIsReady(kSyncTemp0, nullptr), 2);
  EXPECT_EQ(c->SyncObjectIsReady(kSyncTemp0, nullptr), 1);
  c->SetTemp(0, 0);
  EXPECT_EQ(c->SyncObjectIsReady(kSyncTemp0, nullptr), -1);
  EXPECT_EQ(c->GetSyncObject(), nullptr);
}

TEST_F(cXObjectInteractionsTest, APartnerKilledMeanwhileIsForgottenNotRead) {
  cXObject* a = Make(5, 1);
  // Built by hand rather than with Make, because the test itself takes it out of the manager and
  // destroys it.
  cXObject* b = new cXObject(Selector(5));
  b->SetObjectID(2);
  b->Initialize();
  m_objects->AddObject(b);
  a->SetTemp(0, 2);
  b->SetTemp(0, 1);
  ASSERT_TRUE(a->SetSyncObject(kSyncTemp0, a));
  ASSERT_TRUE(b->SetSyncObject(kSyncTemp0, b));
  // From here the first object still holds a pointer to the killed one, and the manager is what
  // tells that it is no longer live.
  m_objects->RemoveObject(b);
  b->DestroyObject();
  // Before, the partner's partner was read through the stale pointer.
  EXPECT_EQ(a->GetSyncObject(), nullptr);
  // A forgotten partner leaves nothing to wait for, so the object starts at once instead of after
  // three seconds.
  EXPECT_EQ(a->SyncObjectIsReady(nullptr), 1);
  EXPECT_FALSE(a->WaitingForSync());
}

}  // namespace
