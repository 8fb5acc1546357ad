#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/EResourceManager.h"
#include "game/level/lots/LotsTestTown.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/MoodletTableWriter.h"

namespace {

class PersonLotTest : public PersonTestBase {
 protected:
  PersonLotTest() {
    LotsLayout::GetInstance()->Clear();
    LotsLayout::GetInstance()->AddLot(&home, 0, 0, 10, 10);
    LotsLayout::GetInstance()->AddLot(&park, 10, 0, 20, 10);
    LotsLayout::GetInstance()->AddLot(&neighbours, 20, 0, 30, 10);
    tuk->SetLocation(FTilePt(-1, -1), 1);  // off every lot
  }
  ~PersonLotTest() override { LotsLayout::GetInstance()->Clear(); }
  AbstractLot home{1}, park{2, true}, neighbours{3};
};

// An entry closed to visitors scores nothing for a Tuk visiting the object's lot; open to
// visitors, or on the Tuk's own lot, it scores as ever.
TEST_F(PersonLotTest, AnEntryClosedToVisitorsScoresNothingForAVisitor) {
  constexpr int kOldHunger = 5;
  NamedTestEntry* entry = sink.table.Add(3, "wash");
  entry->Advertise(kOldHunger, 30);
  tuk->SetHomeLot(&home);
  tuk->SetCurrentLot(&home);
  Interaction wash = Action(3, 0);
  sink.object.SetLocation(FTilePt(5, 5), 1);  // at home
  const float atHome = wash.ScoreInteraction(tuk.get(), kOldHunger);
  EXPECT_GT(atHome, 0.0f);
  sink.object.SetLocation(FTilePt(25, 5), 1);  // not at home
  EXPECT_EQ(wash.ScoreInteraction(tuk.get(), kOldHunger), 0.0f);
  entry->SetAvailableToVisitors(true);
  EXPECT_EQ(wash.ScoreInteraction(tuk.get(), kOldHunger), atHome);
}

TEST_F(PersonLotTest, VisitingDependsOnTheHomeLotAndPublicLots) {
  tuk->SetHomeLot(&home);
  tuk->SetCurrentLot(&home);
  EXPECT_FALSE(tuk->IsVisitor(nullptr));
  tuk->SetCurrentLot(&park);
  EXPECT_FALSE(tuk->IsVisitor(nullptr)) << "a public lot";
  tuk->SetHomeLot(&park);
  tuk->SetCurrentLot(&park);
  EXPECT_FALSE(tuk->IsVisitor(nullptr)) << "someone's public lot is never visited";
  tuk->SetHomeLot(&home);
  tuk->SetCurrentLot(&neighbours);
  EXPECT_TRUE(tuk->IsVisitor(nullptr));
  tuk->SetCurrentLot(nullptr);  // outside every lot
  EXPECT_TRUE(tuk->IsVisitor(nullptr));
  record.SetServiceNPCType(2);
  tuk->SetCurrentLot(&neighbours);
  EXPECT_FALSE(tuk->IsVisitor(nullptr)) << "service persons never visit";
}

TEST_F(PersonLotTest, TheOutfitMirrorsTheDressSet) {
  struct Case {
    int set;
    short outfit;
  };
  for (const Case& c :
       {Case{0, 0}, Case{1, 4}, Case{2, 5}, Case{3, 6}, Case{4, 2}, Case{5, 0}, Case{-1, 0}})
    EXPECT_EQ(cXPerson::OutfitFromDressSet(c.set), c.outfit) << c.set;
  tuk->SetPersonData(cXPerson::kOutfit, 9);
  tuk->UpdateOutfitPersonData();
  EXPECT_EQ(tuk->GetPersonData(cXPerson::kOutfit), 9) << "no description, no change";
}

TEST_F(PersonLotTest, TheRigIsInitialisedOnlyWhenItChanges) {
  // A person's controller has a person's tracks from its construction on.
  EAnimController& controller = tuk->GetAnimController();
  EXPECT_TRUE(controller.HasTracks());
  EXPECT_EQ(controller.GetMainTrackCount(), 6);
  EXPECT_EQ(controller.GetOverlayTrackCount(), 9);
  Neighbor child(Neighbor::kChild);
  tuk->SetNeighbor(&child);
  controller.SetGlobalSpeed(3.0f);
  tuk->DoInitializeAnimations();
  EXPECT_EQ(tuk->GetAnimRigInits(), 1);
  EXPECT_EQ(tuk->GetAnimRigID(), EResourceManager::CalcId("CURIG_CONSOLE", true));
  EXPECT_FLOAT_EQ(tuk->GetAnimGlobalSpeed(), 1.0f);
  EXPECT_FLOAT_EQ(controller.GetGlobalSpeed(), 1.0f);
  EXPECT_TRUE(controller.HasTracks());
  tuk->DoInitializeAnimations();
  EXPECT_EQ(tuk->GetAnimRigInits(), 1);
  EXPECT_FLOAT_EQ(tuk->GetAnimGlobalSpeed(), 1.0f);
  tuk->DoShutdownAnimations();
  EXPECT_FALSE(controller.HasTracks());
  tuk->DoInitializeAnimations();
  EXPECT_EQ(tuk->GetAnimRigInits(), 2);
  EXPECT_TRUE(controller.HasTracks());
  tuk->SetNeighbor(&record);
}

TEST_F(PersonLotTest, UpdateAndRegisterLotFollowsALotChange) {
  tuk->UpdateAndRegisterLot(EVec3(5, 5, 0), false);
  EXPECT_EQ(tuk->GetCurrentLot(), &home) << "from nowhere to the home lot";
  tuk->UpdateAndRegisterLot(EVec3(-3, -3, 0), true);
  EXPECT_EQ(tuk->GetCurrentLot(), nullptr);
}

TEST_F(PersonLotTest, APersonDeletedForGoodLeavesItsLot) {
  park.RegisterTuk(tuk.get());
  tuk->SetCurrentLot(&park);
  LotsLayout::GetInstance()->GetAbstractTreeRoot()->RegisterTuk(tuk.get());
  tuk->CleanupForDelete();
  EXPECT_TRUE(park.GetTuks().empty());
  tuk->SetCurrentLot(LotsLayout::GetInstance()->GetAbstractTreeRoot());
  tuk->CleanupForDelete();
  EXPECT_EQ(LotsLayout::GetInstance()->GetAbstractTreeRoot()->GetTuks().size(), 1u)
      << "the tree's root keeps its persons";
  LotsLayout::GetInstance()->GetAbstractTreeRoot()->UnregisterTuk(tuk.get());
}

TEST_F(PersonLotTest, EnteringALotMarksBeingAwayEmptiesTheLotCommodityAndGivesTheLotMoodlet) {
  using Simulation::Moodlets::MoodletManager;
  DVDTestDisc disc;
  disc.Write("moodlets.bin", MoodletsImage({{15, 5, 240}, {16, 5, 240}}));
  EFile* file =
      ENgcFile::Creator(nullptr, "moodlets.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
  ERQuickdata table;
  ASSERT_TRUE(file != nullptr && table.Load(file, 0));
  MoodletManager::DestroyMoodletTable();
  MoodletManager::CreateMoodletTable(&table);
  Simulation::Events::EventManager bus;
  Globs::pEventManager = &bus;
  constexpr uint32_t kLotCommodity = 0x0100000F;
  tuk->SetHomeLot(&home);
  struct Case {
    const char* name;
    AbstractLot* to;
    int kind;
    short away;       // person data 13 after the change
    float commodity;  // after the change, from 50
    bool moodlet;
  };
  const Case cases[] = {
      {"the park, kind 1", &park, 1, 1, -100.0f, true},
      {"home, kind 2", &home, 2, 0, -100.0f, true},
      {"the neighbours', kind 15", &neighbours, 15, 1, -100.0f, true},
      {"the park, kind 0", &park, 0, 1, -100.0f, false},
      {"the park, kind 3", &park, 3, 1, -100.0f, false},
      {"the park, kind 14", &park, 14, 1, -100.0f, false},
      {"the park, kind 16", &park, 16, 1, -100.0f, false},
      {"home, kind 0", &home, 0, 0, -100.0f, false},
      {"no lot", nullptr, 0, 7, 50.0f, false},
  };
  for (const Case& c : cases) {
    if (c.to != nullptr) c.to->SetLotKind(c.kind);
    SetMotive(kLotCommodity, 50.0f);
    tuk->SetPersonData(13, 7);
    tuk->ChangeCurrentLot(c.to, tuk->GetCurrentLot());
    EXPECT_EQ(c.away, tuk->GetPersonData(13)) << c.name;
    EXPECT_FLOAT_EQ(c.commodity, Motive(kLotCommodity)) << c.name;
    EXPECT_EQ(c.moodlet, record.HasMoodlet(15)) << c.name;
  }
  // A service person keeps its mark; a baby keeps the commodity.
  record.SetServiceNPCType(2);
  tuk->SetPersonData(13, 7);
  tuk->ChangeCurrentLot(&park, &home);
  EXPECT_EQ(7, tuk->GetPersonData(13)) << "a service person";
  record.SetServiceNPCType(0);
  Neighbor baby(Neighbor::kBaby);
  tuk->SetNeighbor(&baby);
  auto* commodities = baby.GetCommodityManager();
  commodities->AddCommodity(Simulation::CommodityKind(kLotCommodity));
  commodities->SetCommodity(Simulation::CommodityKind(kLotCommodity), 50.0f);
  tuk->ChangeCurrentLot(&home, &park);
  EXPECT_FLOAT_EQ(50.0f, commodities->GetCommodity(Simulation::CommodityKind(kLotCommodity)))
      << "a baby";
  tuk->SetNeighbor(&record);
  record.GetMoodletManager()->RemoveElement(static_cast<Simulation::Moodlets::MoodletNames>(15));
  park.UnregisterTuk(tuk.get());
  home.UnregisterTuk(tuk.get());
  Globs::pEventManager = nullptr;
  MoodletManager::DestroyMoodletTable();
  file->Destroy();
}

// The selected Tuk carrying a Tuk is told so and sent home when it reaches another real lot from a
// real lot; coming home, coming from no lot, empty-handed or not selected, nothing happens.
TEST_F(PersonLotTest, TheSelectedTukCarryingATukIsSentHomeFromAnotherLot) {
  struct Flow : GameFlowService {
    cXObject* GetSelectedPerson() override { return selected; }
    cXObject* selected = nullptr;
  } flow;
  GameFlowService* previousFlow = SetGameFlowService(&flow);
  static std::vector<std::string> s_windows;
  s_windows.clear();
  LifeEventScreens screens;
  screens.showTutorialWindow = [](const char* text, void (*)(int)) { s_windows.push_back(text); };
  SetLifeEventScreens(&screens);
  ObjSelector babySelector;
  cXPerson baby(&babySelector);
  baby.SetObjectID(5);
  world.objects.AddObject(&baby);
  while (tuk->CountObjectSlots() < 1) tuk->AddObjectSlot(ObjectSlot());
  tuk->SetHomeLot(&home);
  struct Case {
    const char* name;
    bool selected, carrying;
    AbstractLot* from;
    AbstractLot* to;
    bool sentHome;
  };
  const Case cases[] = {
      {"to the park from home", true, true, &home, &park, true},
      {"to the neighbours' from the park", true, true, &park, &neighbours, true},
      {"home from the park", true, true, &park, &home, false},
      {"from no lot", true, true, nullptr, &park, false},
      {"empty-handed", true, false, &home, &park, false},
      {"not selected", false, true, &home, &park, false},
  };
  for (const Case& c : cases) {
    s_windows.clear();
    flow.selected = c.selected ? tuk.get() : nullptr;
    tuk->GetObjectSlot(0)->SetObjectID(c.carrying ? 5 : 0);
    ASSERT_EQ(tuk->GetContainedObject(0), c.carrying ? &baby : nullptr) << c.name;
    tuk->ChangeCurrentLot(c.to, c.from);
    EXPECT_EQ(s_windows, c.sentHome ? std::vector<std::string>{"TNS_Baby_Lot_Lock"}
                                    : std::vector<std::string>{})
        << c.name;
    for (AbstractLot* lot : {&home, &park, &neighbours}) lot->UnregisterTuk(tuk.get());
  }
  tuk->GetObjectSlot(0)->SetObjectID(0);
  world.objects.RemoveObject(&baby);
  SetLifeEventScreens(nullptr);
  SetGameFlowService(previousFlow);
}

// A family's house lot as the town's layout holds it: the home lot of its members, and the lot
// whose middle a member of the player's selected family is moved to (others only note the lot).
// A person whose placement the world accepts anywhere (the test has no tile world).
class PlaceableTuk : public cXPerson {
 public:
  using cXPerson::cXPerson;
  bool CanPlace(const FTilePt&, int, cXObject*, int) override { return true; }
};

TEST(PersonHouseLotTest, TheFamilysHouseLotIsHomeAndTheSelectedFamilyMovesToItsMiddle) {
  static int s_selectedFamily = 0;
  const HouseholdServices saved = GetHouseholdServices();
  HouseholdServices services = saved;
  services.selectedFamilyNumber = [] { return s_selectedFamily; };
  SetHouseholdServices(&services);
  WorldLayout* world = WorldLayout::GetInstance();
  const int savedX = world->GetWorldSizeX(), savedY = world->GetWorldSizeY();
  world->SetWorldSize(20, 20);
  LotsLayout* layout = LotsLayout::GetInstance();
  AbstractLot* house = LayOutTestHouseLot(2)->GetOwner();
  struct Case {
    int family;
    int houseNumber;
    bool spawned;
    bool moved;
    short lotData;  // data 72 afterwards
    bool home;      // the home lot is the house's lot
  };
  const Case cases[] = {
      {1, 2, false, true, 2, true},    // the selected family: placed in the middle
      {3, 2, false, false, 2, true},   // another family of the house: the lot noted only
      {3, 2, true, true, 2, true},     // ... unless the spawner placed the person
      {1, 0, false, false, 0, false},  // no house
      {1, 3, false, false, 0, false},  // a lot the layout does not hold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "family " << c.family << " house " << c.houseNumber);
    SimulatorTestWorld sim;
    s_selectedFamily = 1;
    FamilyImpl family(c.family);
    family.SetHouseNumber(c.houseNumber);
    Neighbor record(Neighbor::kAdult);
    record.SetFamily(&family);
    ObjSelector selector;
    PlaceableTuk tuk(&selector);
    tuk.SetObjectID(5);
    tuk.SetNeighbor(&record);
    tuk.SetLocation(FTilePt(-1, -1), 1);
    SpawnerManager spawner;
    if (c.spawned) spawner.SpawnInPlaceForTest(&tuk);
    tuk.MoveToMiddleOfLot();
    EXPECT_EQ(tuk.GetHomeLot() == house, c.home);
    EXPECT_EQ(tuk.GetData(72), c.lotData);
    if (c.moved) {
      EXPECT_EQ(tuk.GetLocation().x.Integer(), 10);
      EXPECT_EQ(tuk.GetLocation().y.Integer(), 10);
      EXPECT_EQ(tuk.GetCurrentLot(), house);
      EXPECT_EQ(house->GetTuks().size(), 1u);
      house->UnregisterTuk(&tuk);
    } else {
      EXPECT_FALSE(tuk.IsInWorld());
    }
    tuk.SetNeighbor(nullptr);
  }
  layout->ClearLots();
  world->SetWorldSize(savedX, savedY);
  SetHouseholdServices(&saved);
}

// A family sent home with the house presentation up: from its lot's entrance (the middle of a lot
// without way points), each member half a tile further along; a spawned person is teleported
// there, another is handed to the spawner at the centre of the first good tile of the ground
// floor near it (the floor above holds no room 0, so a search there would find nothing). The
// player's interactor hears story 1.
TEST(PersonHouseLotTest, AFamilySentHomeGoesFromItsLotsEntrance) {
  for (bool throughTick : {false, true}) {
    SCOPED_TRACE(throughTick ? "through the tick" : "called");
    static AbstractLot* s_lot = nullptr;
    const ObjectWorldHooks savedHooks = cXObject::sWorldHooks;
    cXObject::sWorldHooks.lotAtTile = [](const CTilePt&) { return s_lot; };
    cXObject::sWorldHooks.resolveRoomID = [](const FTilePt&, int level) {
      return level == 1 ? 0 : 3;
    };
    cXObject::sWorldHooks.roomConnectedToPortal = [](const CTilePt&, int) { return true; };
    // The player's cursor, far from the entrance, is not where the search starts.
    cXObject::sWorldHooks.cursorTile = [](FTilePt* tile) {
      *tile = FTilePt(3, 3);
      return true;
    };
    static int s_stories = 0;
    const HouseholdServices saved = GetHouseholdServices();
    HouseholdServices services = saved;
    services.housePresentationExists = [] { return true; };
    services.changeStory = [](int story) { s_stories += story; };
    SetHouseholdServices(&services);
    WorldLayout* world = WorldLayout::GetInstance();
    const int savedX = world->GetWorldSizeX(), savedY = world->GetWorldSizeY();
    world->SetWorldSize(20, 12);
    LotsLayout* layout = LotsLayout::GetInstance();
    AbstractLot* house = LayOutTestHouseLot(2)->GetOwner();
    s_lot = house;
    {
      SimulatorTestWorld sim;
      Neighborhood town;
      ObjDefinition definitions[2]{};
      ObjSelector selectors[2];
      for (int i = 0; i < 2; ++i) {
        definitions[i].guid = 0x6101 + i;
        selectors[i].GetDefinitionHolder().SetObjDefinition(&definitions[i], false);
      }
      Family* family = town.MakeNewFamily();
      Neighbor* walking = town.AddNewNeighbor(&selectors[0]);
      Neighbor* waiting = town.AddNewNeighbor(&selectors[1]);
      ASSERT_EQ(town.AddToFamily(walking, family), 0);
      ASSERT_EQ(town.AddToFamily(waiting, family), 0);
      family->SetHouseNumber(2);
      PlaceableTuk first(&selectors[0]), second(&selectors[1]);
      first.SetObjectID(5);
      second.SetObjectID(6);
      first.SetNeighbor(walking);
      second.SetNeighbor(waiting);
      walking->SetPerson(&first);
      waiting->SetPerson(&second);
      SpawnerManager spawner;
      spawner.SpawnInPlaceForTest(&first);
      spawner.RegisterTuk(&second, false);  // in limbo
      s_stories = 0;
      if (throughTick) {
        // A member new to the family who is not on the lot sends the family home at its tick.
        second.FlagNewFamilyMember();
        second.Simulate(0);
      } else {
        town.TeleportFamilyMemberToTheirHomeLot(family);
      }
      EXPECT_EQ(first.GetData(69), 1);
      EXPECT_EQ(second.GetData(69), 1);
      // The lot spans 20 by 12 tiles: its middle is tile (10, 6), the world position (6, 10).
      EXPECT_EQ(first.GetLocation().x.Integer(), 10);
      EXPECT_EQ(first.GetLocation().y.Integer(), 6);
      EXPECT_FALSE(spawner.IsAssigned(5));
      ASSERT_TRUE(spawner.IsAssigned(6));
      const EVec3 expected = spawner.GetTukExpectedPos(6);
      // The entrance's tile holds the first member: the search's next tile, at its centre.
      EXPECT_EQ(expected.x, 6.5f);
      EXPECT_EQ(expected.y, 9.5f);
      EXPECT_EQ(s_stories, 1);
      house->UnregisterTuk(&first);
      walking->SetPerson(nullptr);
      waiting->SetPerson(nullptr);
      first.SetNeighbor(nullptr);
      second.SetNeighbor(nullptr);
    }
    layout->ClearLots();
    world->SetWorldSize(savedX, savedY);
    SetHouseholdServices(&saved);
    cXObject::sWorldHooks = savedHooks;
  }
}

}  // namespace

namespace {

// The staircase on a level is looked for among the objects of the logical lot under the person:
// one elsewhere in the object module does not count, nor does anything for a person off every lot.
class StaircaseOnLotTest : public LiveObjectTest {
 protected:
  void TearDown() override {
    LotsLayout::GetInstance()->ClearLots();
    LiveObjectTest::TearDown();
  }
};

TEST_F(StaircaseOnLotTest, TheStaircaseOfALevelIsFoundOnTheLogicalLotUnderThePerson) {
  Things().AddObject(1, 0x5101, LiveDefinition({{ObjDefFields::kObjectType, 13}}));
  Things().AddObject(2, 0x5102, LiveDefinition({{ObjDefFields::kObjectType, 14}}));
  Things().AddObject(3, 0x5103, LiveDefinition({{ObjDefFields::kObjectType, 1}}));
  StartThings();
  ASSERT_NE(LayOutTestHouseLot(1), nullptr);
  const auto Stand = [](cXObject* o, int x, int level, bool onLot) {
    o->SetLocation(FTilePt(x, 5), level);
    if (onLot) WorldLayout::AddObject(o);
  };
  cXObject* low = Make(1, 10);
  Stand(low, 5, 1, true);
  cXObject* high = Make(2, 11);
  Stand(high, 6, 2, true);
  cXObject* table = Make(3, 12);
  Stand(table, 7, 3, true);
  cXObject* unlisted = Make(1, 13);
  Stand(unlisted, 8, 4, false);
  cXPerson tuk(nullptr);
  tuk.SetLocation(FTilePt(3, 3), 1);
  EXPECT_EQ(tuk.GetStaircaseObjectOnLevel(1), low);
  EXPECT_EQ(tuk.GetStaircaseObjectOnLevel(2), high);
  EXPECT_EQ(tuk.GetStaircaseObjectOnLevel(3), nullptr) << "not a staircase";
  EXPECT_EQ(tuk.GetStaircaseObjectOnLevel(4), nullptr) << "not on the lot's list";
  std::vector<cXObject*> stairs;
  EXPECT_EQ(tuk.GetStaircaseList(1, 3, stairs), 2);
  EXPECT_EQ(stairs, (std::vector<cXObject*>{low, high}));
  tuk.SetLocation(FTilePt(-20, -20), 1);  // off every lot
  EXPECT_EQ(tuk.GetStaircaseObjectOnLevel(1), nullptr);
  for (cXObject* o : {low, high, table}) WorldLayout::RemoveObject(o);
}

}  // namespace
