#include <memory>
#include <string>
#include <vector>

#include "game/level/lots/LotsLayout.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InventoryPrimitivesTestBits.h"
#include "game/simulator/social/RelationshipManager.h"
#include "platform/libc/libc.h"

namespace {

using namespace InvTest;

// The fixture's person with its record, on lot 7, and objects placed around it.
class NeighborSightTest : public InventoryPrimTest {
 protected:
  void SetUp() override {
    InventoryPrimTest::SetUp();
    tuk->SetCurrentLot(s_lot.get());
    record->SetPerson(tuk);
    Place(tuk, 160, 160, 0);
  }
  void TearDown() override {
    record->SetPerson(nullptr);
    InventoryPrimTest::TearDown();
  }
  // At raw fixed-point coordinates (16 to a tile), in a room.
  static void Place(cXObject* o, int x, int y, int room) {
    o->SetLocation(FTilePt(FInt(x), FInt(y)), 1);
    o->SetData(29, static_cast<short>(room));
  }
};

// Sight reaches 6 tiles (squared distance 36 tiles squared, 16 fixed-point units to a tile): an
// object exactly 6 tiles away is seen, one sixteenth of a tile further is not.
TEST_F(NeighborSightTest, SightReachesSixTilesAndStaysInTheRoom) {
  cXObject* lamp = Make(9, 44);
  struct Case {
    std::string name;
    int dx;
    int dy;
    int personRoom;
    int objectRoom;
    short objectLot;
    bool seen;
  };
  const Case cases[] = {
      {"beside", 16, 0, 0, 0, 0, true},
      {"five tiles", 80, 0, 0, 0, 0, true},
      {"six tiles", 96, 0, 0, 0, 0, true},
      {"just past six tiles", 97, 0, 0, 0, 0, false},
      {"six tiles back", 0, -96, 0, 0, 0, true},
      {"diagonal inside", 67, 67, 0, 0, 0, true},   // 8978 <= 9216
      {"diagonal outside", 68, 68, 0, 0, 0, false},  // 9248
      {"outside, any room of the object", 16, 0, 0, 5, 99, true},
      {"same room and lot", 16, 0, 3, 3, kHouse, true},
      {"same room, another lot", 16, 0, 3, 3, 8, false},
      {"another room", 16, 0, 3, 4, kHouse, false},
      {"same room, too far", 97, 0, 3, 3, kHouse, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(tuk, 160, 160, c.personRoom);
    Place(lamp, 160 + c.dx, 160 + c.dy, c.objectRoom);
    lamp->SetData(72, c.objectLot);
    EXPECT_EQ(record->CanSeeObject(lamp), c.seen);
  }
  EXPECT_FALSE(record->CanSeeObject(nullptr));
  tuk->SetNeighbor(nullptr);
  record->SetPerson(nullptr);
  Place(lamp, 170, 160, 0);
  EXPECT_FALSE(record->CanSeeObject(lamp)) << "no live person";
}

TEST_F(NeighborSightTest, SeeingAnotherPersonNeedsItsLivePerson) {
  Neighbor other;
  EXPECT_FALSE(record->CanSeeTuk(&other));
  EXPECT_FALSE(record->CanSeeTuk(nullptr));
  cXPerson* friendTuk = Make<cXPerson>(9, 45);
  friendTuk->SetNeighbor(&other);
  other.SetPerson(friendTuk);
  Place(friendTuk, 160 + 96, 160, 0);
  EXPECT_TRUE(record->CanSeeTuk(&other));
  Place(friendTuk, 160 + 97, 160, 0);
  EXPECT_FALSE(record->CanSeeTuk(&other));
  friendTuk->SetNeighbor(nullptr);
}

// The town finds the first other person the record can see whose ghost state is the one asked.
TEST_F(NeighborSightTest, TheTownFindsTheFirstPersonInSightOfTheGhostStateAsked) {
  // The records the fixture's person made are out of the game for this test: no live person.
  std::vector<std::pair<Neighbor*, cXObject*>> fixtures;
  for (Neighbor* other : town->GetNeighborList().Slots()) {
    if (other == nullptr || other == record) continue;
    fixtures.push_back({other, other->GetPerson()});
    other->SetPerson(nullptr);
  }
  EXPECT_EQ(town->CanNeighborSeeOtherNeighbor(record, false), nullptr) << "nobody else";
  std::vector<cXPerson*> persons;
  auto add = [&](int objectID, int dx, bool ghost) {
    auto* other = new Neighbor;
    town->GetNeighborList().Slots().push_back(other);
    other->SetID(static_cast<short>(town->GetSlotCount()));
    other->SetIsGhost(ghost);
    cXPerson* person = Make<cXPerson>(9, objectID);
    person->SetNeighbor(other);
    other->SetPerson(person);
    Place(person, 160 + dx, 160, 0);
    persons.push_back(person);
    return other;
  };
  add(45, 97, false);  // out of sight
  Neighbor* ghost = add(46, 96, true);
  Neighbor* seen = add(47, 96, false);
  add(48, 10, false);  // also in sight, after the first
  EXPECT_EQ(town->CanNeighborSeeOtherNeighbor(record, false), seen);
  EXPECT_EQ(town->CanNeighborSeeOtherNeighbor(record, true), ghost);
  EXPECT_EQ(town->CanNeighborSeeOtherNeighbor(nullptr, false), nullptr);
  for (cXPerson* person : persons) person->SetNeighbor(nullptr);
  for (auto& [other, person] : fixtures) other->SetPerson(person);
}

// The person itself does not count, nor a grown-up.
TEST_F(NeighborSightTest, AChildInTheSameRoomOfTheLot) {
  Neighbor child;
  child.SetNeighborPersonData(
      PersistentData::kAgeInDays,
      static_cast<short>(LifeSpan::GetSingleton()->GetStartingAge(Neighbor::kAgeChild)));
  ASSERT_TRUE(child.IsChildOrBelow());
  Neighbor adult;
  adult.SetNeighborPersonData(
      PersistentData::kAgeInDays,
      static_cast<short>(LifeSpan::GetSingleton()->GetStartingAge(Neighbor::kAgeAdult)));
  ASSERT_FALSE(adult.IsChildOrBelow());
  cXPerson* kid = Make<cXPerson>(9, 46);
  kid->SetNeighbor(&adult);
  s_lot->RegisterTuk(tuk);
  Place(tuk, 160, 160, 2);
  EXPECT_FALSE(record->IsInSameRoomWithAChild()) << "alone";
  s_lot->RegisterTuk(kid);
  Place(kid, 200, 160, 3);
  EXPECT_FALSE(record->IsInSameRoomWithAChild());
  Place(kid, 200, 160, 2);
  EXPECT_FALSE(record->IsInSameRoomWithAChild()) << "a grown-up";
  kid->SetNeighbor(&child);
  EXPECT_TRUE(record->IsInSameRoomWithAChild());
  tuk->SetCurrentLot(nullptr);
  EXPECT_FALSE(record->IsInSameRoomWithAChild()) << "on no lot";
  kid->SetNeighbor(nullptr);
}

// A listener of the swimming event that keeps who was sent.
class SwimListener : public Simulation::Events::EventListener {
 public:
  int ProcessEvent(Simulation::Events::EventID id, unsigned int,
                   const Simulation::Events::EventNotifyParams& params) override {
    ids.push_back(id);
    object = params.object;
    return 1;
  }
  std::vector<int> ids;
  cXObject* object = nullptr;
};

TEST_F(NeighborSightTest, StartingToSwimTellsTheWishesAndTheEventBus) {
  Simulation::Events::EventManager events;
  Simulation::Events::EventManager* previous = Globs::pEventManager;
  Globs::pEventManager = &events;
  SwimListener listener;
  events.AddEvent(&listener, 194, Simulation::Events::kAnyEventType);
  record->OnStartSwimming();
  ASSERT_NE(record->GetWishesManager(), nullptr);
  EXPECT_EQ(record->GetWishesManager()->GetLastNotification().type, 20587u);
  EXPECT_EQ(listener.ids, std::vector<int>{194});
  EXPECT_EQ(listener.object, tuk);
  events.RemoveEvents(&listener);
  Globs::pEventManager = previous;
}

// Books move between the person and a bookshelf's own inventory by instance ID; the person loses
// one item of a stack put on the shelf, not two.
TEST_F(NeighborSightTest, BooksMoveBetweenThePersonAndTheShelf) {
  InventoryItems& shelf = *runner->GetInventory();
  const int book = Own().AddObjectItemFromInteraction(Movable(3, 47), kQuality_Normal);
  ASSERT_GE(book, 0);
  const short bookID = Own().GetItem(book)->GetInstanceID();
  EXPECT_TRUE(record->PutBookIntoBookshelf(kRunnerID, bookID));
  EXPECT_EQ(Own().CountItems(), 0);
  ASSERT_EQ(shelf.CountItems(), 1);
  EXPECT_EQ(shelf.GetItem(0)->GetGuid(), kPlainBook);
  EXPECT_FALSE(record->PutBookIntoBookshelf(kRunnerID, bookID)) << "no longer held";
  EXPECT_FALSE(record->PutBookIntoBookshelf(99, bookID)) << "no such shelf";

  // Taken back; with the shelf's attribute 1 at 1 the person is asked to hold it, which a person
  // without interaction 27 cannot: the answer stays true.
  runner->SetAttr(1, 1);
  EXPECT_TRUE(record->TakeOutBookFromBookshelf(kRunnerID, shelf.GetItem(0)->GetInstanceID()));
  EXPECT_EQ(shelf.CountItems(), 0);
  ASSERT_EQ(Own().CountItems(), 1);
  EXPECT_EQ(Own().GetItem(0)->GetGuid(), kPlainBook);
  EXPECT_FALSE(record->TakeOutBookFromBookshelf(kRunnerID, 12345));
  EXPECT_FALSE(record->SpawnInventoryItemInHand(-1));
  EXPECT_FALSE(record->SpawnInventoryItemInHand(0));

  // A stack of three: one goes to the shelf, two stay.
  const int wood = Own().AddTokenItem(kWood, 3, kQuality_Normal, 0);
  EXPECT_TRUE(record->PutBookIntoBookshelf(kRunnerID, Own().GetItem(wood)->GetInstanceID()));
  EXPECT_EQ(Own().GetItem(wood)->GetCount(), 2);
  EXPECT_EQ(shelf.CountItems(), 1);
}

// Drinking alone at a rabbit hole's bar: the record's person and the others registered on the lot
// that owns the logical lot under it, in the same rabbit hole (person-data 80).
class BarTest : public NeighborSightTest {
 protected:
  static constexpr short kBar = 4;
  static constexpr uint32_t kLoner = 0x1100001D, kFriendly = 0x1100002B, kFlirty = 0x1100000C;
  void SetUp() override {
    NeighborSightTest::SetUp();
    clib::srand(7);
    LotsLayout::GetInstance()->AddLogicalLot(s_lot.get(), 0, 0, 20, 20);
    s_lot->RegisterTuk(tuk);
    Adult(record, kBar);
  }
  void TearDown() override {
    for (cXPerson* other : m_others) other->SetNeighbor(nullptr);
    LotsLayout::GetInstance()->ClearLogicalLots();
    NeighborSightTest::TearDown();
  }
  static void Adult(Neighbor* tuk, short bar) {
    tuk->SetNeighborPersonData(
        PersistentData::kAgeInDays,
        static_cast<short>(LifeSpan::GetSingleton()->GetStartingAge(Neighbor::kAgeAdult)));
    tuk->SetNeighborPersonData(PersistentData::kAttractionToMales, 1);
    tuk->SetNeighborPersonData(PersistentData::kAttractionToFemales, 1);
    tuk->SetNeighborPersonData(80, bar);
  }
  // Another adult at the bar (or in another rabbit hole) with a live person of the object ID.
  Neighbor* Other(short objectID, short bar = kBar) {
    m_records.push_back(std::make_unique<Neighbor>());
    Neighbor* other = m_records.back().get();
    other->SetGUID(1000 + objectID);
    Adult(other, bar);
    cXPerson* person = Make<cXPerson>(9, objectID);
    person->SetNeighbor(other);
    other->SetPerson(person);
    Place(person, 180, 160, 0);
    s_lot->RegisterTuk(person);
    m_others.push_back(person);
    return other;
  }
  Simulation::Socializing::RelationshipManager relations;
  std::vector<std::unique_ptr<Neighbor>> m_records;
  std::vector<cXPerson*> m_others;
};

TEST_F(BarTest, NobodyToMeetOrALonerMeetsNobody) {
  short result = 9, id = 0;
  record->SocializeWhileDrinkingAlone(result, id);
  EXPECT_EQ(result, 0) << "alone";
  Neighbor* elsewhere = Other(60, kBar + 1);
  Neighbor* loner = Other(61);
  loner->CopyTraitsFromTraitList({kLoner});
  record->CopyTraitsFromTraitList({kFriendly, kFlirty});
  for (int i = 0; i < 20; ++i) {
    record->SocializeWhileDrinkingAlone(result, id);
    EXPECT_EQ(result, 0);
  }
  EXPECT_EQ(relations.GetRelationship(record, elsewhere, false), nullptr) << "another rabbit hole";
  EXPECT_EQ(relations.GetRelationship(record, loner, false), nullptr) << "a loner is never chosen";
  // A loner at the bar meets nobody, not even a friend.
  Neighbor* pal = Other(62);
  relations.GetRelationship(pal, record, true)
      ->GetLTR()
      ->ChangeState(Simulation::Socializing::LTR::kFriend);
  record->CopyTraitsFromTraitList({kLoner});
  record->SocializeWhileDrinkingAlone(result, id);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(relations.GetRelationship(record, pal, false)->GetLTR()->GetLiking(), 0.0f);
}

TEST_F(BarTest, AKnownPersonIsMetBeforeAnyStranger) {
  Other(70);
  Neighbor* pal = Other(71);
  relations.GetRelationship(pal, record, true)
      ->GetLTR()
      ->ChangeState(Simulation::Socializing::LTR::kFriend);
  short result = 0, id = 0;
  record->SocializeWhileDrinkingAlone(result, id);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(id, 71);
  const float liking = relations.GetRelationship(record, pal, false)->GetLTR()->GetLiking();
  EXPECT_GE(liking, 25.0f);
  EXPECT_LE(liking, 40.0f);
}

// Friendly and flirty together make meeting a stranger certain; a flirty person flirts when romance
// is possible and befriends only with the friendly trait otherwise.
TEST_F(BarTest, AStrangerIsFlirtedWithOrBefriendedByTrait) {
  struct Case {
    const char* what;
    std::vector<uint32_t> traits;
    bool strangerHasPartner;
    short result;
  };
  const Case cases[] = {
      {"flirty and friendly, free", {kFlirty, kFriendly}, false, 2},
      {"flirty and friendly, partnered", {kFlirty, kFriendly}, true, 3},
  };
  short objectID = 80;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (cXPerson* other : m_others) s_lot->UnregisterTuk(other);
    Neighbor* stranger = Other(objectID);
    if (c.strangerHasPartner) stranger->SetPartner(Other(static_cast<short>(objectID + 1), 0));
    record->CopyTraitsFromTraitList(c.traits);
    short result = 0, id = 0;
    record->SocializeWhileDrinkingAlone(result, id);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(id, objectID);
    const auto* met = relations.GetRelationship(record, stranger, false);
    ASSERT_NE(met, nullptr);
    EXPECT_TRUE(met->GetLTR()->HasInteractionFlag(
        Simulation::Socializing::LongTermRelationship::kFlagAcquainted));
    EXPECT_GE(met->GetLTR()->GetLiking(), 25.0f);
    objectID = static_cast<short>(objectID + 2);
  }
}

TEST_F(BarTest, FurnitureOfAGroupNeedsALot) {
  EXPECT_FALSE(record->PossessObjectCategory(3)) << "no furniture is counted yet";
  tuk->SetCurrentLot(nullptr);
  EXPECT_FALSE(record->PossessObjectCategory(3));
}

}  // namespace
