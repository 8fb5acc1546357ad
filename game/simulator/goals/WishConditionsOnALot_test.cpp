// Wish conditions and notifications that read a live person on a lot: seeing another person (and a
// ghost), and the kind of the lot the person stands on.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/level/lots/AbstractLot.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/persons/InventoryPrimitivesTestBits.h"
#include "tools/wishdata/WishDataWriter.h"

namespace {

using Wishes::Bookmark;

// The fixture's person stands on lot 7; other persons of the town stand near it or far away.
class WishOnALotTest : public InventoryPrimTest {
 protected:
  void SetUp() override {
    InventoryPrimTest::SetUp();
    record->SetPerson(tuk);
    tuk->SetCurrentLot(s_lot.get());
    Place(tuk, 160, 160);
    // The record the person object made of itself is set aside: only the fixture's record is
    // that person here.
    for (Neighbor* other : town->GetNeighborList().Slots())
      if (other != nullptr && other != record && other->GetPerson() == tuk) {
        m_selfRecord = other;
        other->SetPerson(nullptr);
      }
  }
  void TearDown() override {
    if (m_selfRecord != nullptr) m_selfRecord->SetPerson(tuk);
    for (Neighbor* other : m_others) other->SetPerson(nullptr);
    record->SetPerson(nullptr);
    InventoryPrimTest::TearDown();
  }
  // At raw fixed-point coordinates (16 to a tile), outside any room.
  static void Place(cXObject* o, int x, int y) {
    o->SetLocation(FTilePt(FInt(x), FInt(y)), 1);
    o->SetData(29, 0);
  }
  // Another person of the town with a live person at (x, y); its id is its place in the town.
  Neighbor* Other(short objectID, int x, int y, bool ghost = false) {
    auto* other = new Neighbor;
    town->GetNeighborList().Slots().push_back(other);
    other->SetID(static_cast<short>(town->GetSlotCount()));
    other->SetGUID(1000 + objectID);
    if (ghost) other->SetIsGhost(true);
    cXPerson* person = Make<cXPerson>(9, objectID);
    person->SetNeighbor(other);
    other->SetPerson(person);
    Place(person, x, y);
    m_others.push_back(other);
    return other;
  }
  // A wish file with one condition tree per type, each event's target a person.
  void UseConditions(const std::vector<uint8_t>& types) {
    WishDataSpec spec = SampleWishData();
    spec.events.clear();
    spec.trees.clear();
    for (uint8_t type : types) {
      WishEventSpec event{uint16_t(700 + type), type, 0, 0, 0, 0, 0, 0};
      event.targetType = 4;
      spec.events.push_back(event);
      WishNodeSpec node;
      node.eventId = uint16_t(700 + type);
      spec.trees.push_back({uint16_t(type), {node}});
    }
    const std::vector<uint8_t> bytes = WriteWishData(spec);
    m_body.assign((bytes.size() + 3) / 4, 0);
    std::memcpy(m_body.data(), bytes.data(), bytes.size());
    ASSERT_TRUE(m_wishes.LoadWishes(reinterpret_cast<const uint8_t*>(m_body.data()), bytes.size()));
  }
  Bookmark Condition(uint8_t type, int16_t target) {
    Bookmark condition;
    condition.identifier = {type, m_wishes.GetTree(type)->GetRoot(), target};
    return condition;
  }

  std::vector<Neighbor*> m_others;
  Neighbor* m_selfRecord = nullptr;
  WishesDatabase m_wishes;
  std::vector<uint32_t> m_body;
};

// Seeing a person (3) or a ghost (4): without a target the first one the person sees becomes the
// target; with a target the condition asks about that one; nobody in sight leaves the target 0.
TEST_F(WishOnALotTest, SeeingConditionsFindThePersonInSight) {
  UseConditions({3, 4});
  Neighbor* far = Other(40, 160 + 200, 160);
  Neighbor* ghost = Other(41, 176, 160, true);
  Neighbor* near = Other(42, 160, 176);
  struct Case {
    uint8_t type;
    const Neighbor* named;  // the bookmark's target before (null: none)
    bool holds;
    const Neighbor* target;  // after
  };
  const Case cases[] = {
      {3, nullptr, true, near},   // the ghost is no person to see, the far one is out of sight
      {3, near, true, near},
      {3, far, false, far},
      {3, ghost, true, ghost},    // a named person is seen, ghost or not
      {4, nullptr, true, ghost},
      {4, ghost, true, ghost},
      {4, near, false, near},     // not a ghost
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " named "
                                    << (c.named != nullptr ? c.named->GetID() : 0));
    Bookmark condition = Condition(c.type, c.named != nullptr ? c.named->GetID() : 0);
    EXPECT_EQ(condition.IsConditionSatisfied(record), c.holds);
    EXPECT_EQ(condition.identifier.target, c.target != nullptr ? c.target->GetID() : 0);
  }
  // Nobody in sight: no target is found.
  Place(near->GetLivePerson(), 160 + 300, 160);
  Place(ghost->GetLivePerson(), 160 + 300, 176);
  for (uint8_t type : {3, 4}) {
    Bookmark condition = Condition(type, 0);
    EXPECT_FALSE(condition.IsConditionSatisfied(record)) << int(type);
    EXPECT_EQ(condition.identifier.target, 0) << int(type);
  }
}

// The lot kinds that wishes ask for are told once as the person's lot kind changes to them: 14
// (46804), 15 (41267), 7 (62986), 13 (5090); another kind, the same kind again and leaving the
// lot tell nothing.
TEST_F(WishOnALotTest, EnteringALotOfAKindIsToldOnce) {
  Simulation::WishesManager& wishes = *record->GetWishesManager();
  struct Case {
    int kind;  // -1: off every lot
    uint32_t told;  // 0: nothing
  };
  const Case cases[] = {{14, 46804}, {14, 0}, {15, 41267}, {7, 62986}, {3, 0},
                        {13, 5090},  {-1, 0}, {13, 5090}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    if (c.kind < 0) {
      tuk->SetCurrentLot(nullptr);
    } else {
      tuk->SetCurrentLot(s_lot.get());
      s_lot->SetLotKind(c.kind);
    }
    const int heard = wishes.GetNotificationCount();
    wishes.NotifyLotRelatedWishes();
    EXPECT_EQ(wishes.GetNotificationCount() - heard, c.told != 0 ? 1 : 0);
    if (c.told != 0) {
      EXPECT_EQ(wishes.GetLastNotification().type, c.told);
    }
  }
}

// An object of the wished kind (object data 59) held in the person's hand counts as owned; one
// of another kind does not.
TEST_F(WishOnALotTest, AnObjectOfTheKindInHandIsAlreadyOwned) {
  constexpr int kKind = 12;
  Simulation::WishesManager& wishes = *record->GetWishesManager();
  cXObject* vase = Make(1, 50);
  vase->SetData(59, kKind + 1);
  vase->Place(FTilePt(0, 0), 1, tuk, 0);
  ASSERT_EQ(tuk->GetContainedObject(0), vase);
  EXPECT_FALSE(wishes.AlreadyOwnsDesiredObject(kKind));
  vase->SetData(59, kKind);
  EXPECT_TRUE(wishes.AlreadyOwnsDesiredObject(kKind));
}

}  // namespace
