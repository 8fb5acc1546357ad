// The selected person: selecting, clearing and reselecting, the highlight it carries, the simulator
// and neighbourhood values that follow it, cycling through a household, and the objects a person
// carrying a baby may still use.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "game/app/EGlobal.h"
#include "game/animation/IBaseETuk.h"
#include "game/animation/SAnimator2.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/persons/ActionQueue.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InteractionTestBits.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/world/PlumbBob.h"

namespace {

// A person of its own kind, with its record in the town.
struct SelectionTuk {
  SelectionTuk(int32_t guid, short id, Neighborhood& town) {
    definition.guid = guid;
    selector.GetDefinitionHolder().SetObjDefinition(&definition, false);
    table.AddRef();
    selector.SetTreeTable(&table);
    record = town.AddNewNeighbor(&selector);
    person = std::make_unique<cXPerson>(&selector);
    person->SetObjectID(id);
    person->SetData(11, id);
    person->SetLocation(FTilePt(2, 3), 1);
    person->SetNeighborID(record->GetID());
    record->SetPerson(person.get());
  }
  ~SelectionTuk() {
    person.reset();
    selector.DropTreeTable();
  }
  ObjDefinition definition{};
  TestTreeTable table;
  ObjSelector selector;
  Neighbor* record = nullptr;
  std::unique_ptr<cXPerson> person;
};

class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Globs::pNeighborhood = &town;
    globals.LoadIntroRequirements();
    // Switching the selection waits for the simulator's first 20 ticks after a load.
    GetSimulator()->ReleasePause();
    for (int i = 0; i < 20; ++i) GetSimulator()->SimulateOneTick();
  }
  void TearDown() override {
    globals.SetSelectedPerson(nullptr);
    tuks.clear();
    Globs::pNeighborhood = nullptr;
  }
  Family* Household(int n) {
    Family* family = town.MakeNewFamily();
    for (int i = 0; i < n; ++i) {
      tuks.push_back(std::make_unique<SelectionTuk>(301 + int(tuks.size()), short(10 + tuks.size()), town));
      EXPECT_EQ(town.AddToFamily(tuks.back()->record, family), 0);
    }
    return family;
  }
  cXPerson* Tuk(int i) { return tuks[size_t(i)]->person.get(); }
  short Global3() { return GetSimulator()->GetGlobal(3); }
  bool Tutorial3() { return globals.GetOptions()->GetTutorialPlayed(3); }

  SimulatorTestWorld world;
  Neighborhood town;
  EGlobal globals;
  std::vector<std::unique_ptr<SelectionTuk>> tuks;
};

TEST_F(SelectionTest, SelectingMovesTheHighlightAndTheValuesThatFollowIt) {
  Household(2);
  globals.SetSelectedPerson(Tuk(0));
  EXPECT_EQ(globals.GetSelectedPerson(), Tuk(0));
  EXPECT_TRUE(Tuk(0)->IsSelected());
  EXPECT_EQ(Global3(), Tuk(0)->GetID());
  EXPECT_EQ(town.GetNeighborhoodVar(Neighborhood::kVarPrimaryPerson), tuks[0]->record->GetID());
  const int untouched = int(Tuk(1)->GetFBA().GetNextAutonomyUpdate());
  globals.SetSelectedPerson(Tuk(1));
  EXPECT_FALSE(Tuk(0)->IsSelected());
  EXPECT_TRUE(Tuk(1)->IsSelected());
  EXPECT_EQ(Global3(), Tuk(1)->GetID());
  // The person that lost the selection waits ten game minutes before its autonomy runs again;
  // the newly selected one is not touched.
  EXPECT_EQ(int(Tuk(0)->GetFBA().GetNextAutonomyUpdate()), int(GameTime::Now()) + 10 * 60);
  EXPECT_EQ(int(Tuk(1)->GetFBA().GetNextAutonomyUpdate()), untouched);

  // The same person again changes nothing.
  GetSimulator()->SetGlobal(3, 99);
  globals.SetSelectedPerson(Tuk(1));
  EXPECT_EQ(Global3(), 99);
  EXPECT_TRUE(Tuk(1)->IsSelected());

  // Null clears the selection and global 3 but leaves the former selection's highlight.
  globals.SetSelectedPerson(nullptr);
  EXPECT_EQ(globals.GetSelectedPerson(), nullptr);
  EXPECT_EQ(Global3(), 0);
  EXPECT_TRUE(Tuk(1)->IsSelected());
}

// The first selection makes its household's home lot the player's lot, as a loaded game needs
// when its household lives on another lot than the house entered (lot 1): the walls built, the
// lot's rooms and build/buy follow the player's lot. A later selection leaves the player's lot,
// and so does a household without a lot.
TEST_F(SelectionTest, TheFirstSelectionMakesItsHomeLotThePlayersLot) {
  LotsLayout* layout = LotsLayout::GetInstance();
  ASSERT_NE(layout->LayOutHouseLotAlone(3), nullptr);
  Family* family = Household(2);
  family->SetHouseNumber(3);
  for (int i = 0; i < 2; ++i) Tuk(i)->SetNeighbor(tuks[size_t(i)]->record);
  layout->SetPlayerLogicalLotToId(1);
  globals.SetSelectedPerson(Tuk(0));
  EXPECT_EQ(layout->GetPlayerLogicalLotId(), 3);
  EXPECT_EQ(layout->GetPlayerLogicalLot(), layout->GetLogicalLotFromID(3));

  layout->SetPlayerLogicalLotToId(2);
  globals.SetSelectedPerson(Tuk(1));
  EXPECT_EQ(layout->GetPlayerLogicalLotId(), 2) << "only the first selection moves it";

  globals.SetSelectedPerson(nullptr);
  family->SetHouseNumber(0);
  globals.SetSelectedPerson(Tuk(0));
  EXPECT_EQ(layout->GetPlayerLogicalLotId(), 2) << "no home lot";
  layout->ClearLots();
}

// An animator that counts the default idles it is asked to start.
class IdleCountingAnimator : public SAnimator2 {
 public:
  void StartDefaultIdle() override { ++defaultIdles; }
  int defaultIdles = 0;
};

// Switching away from a person under the player's control puts it into its default idle at once;
// a person the simulation controls (here: the player's control taken off it) keeps its animation.
// Either way it stops what direct control asked of it.
TEST_F(SelectionTest, SwitchingAwayStartsTheDefaultIdleOfAPersonTheSimulationDoesNotControl) {
  Household(2);
  auto* first = new IdleCountingAnimator;
  auto* second = new IdleCountingAnimator;
  Tuk(0)->SetSAnimator(first);
  Tuk(1)->SetSAnimator(second);
  first->Initialize(Tuk(0));
  second->Initialize(Tuk(1));
  globals.SetSelectedPerson(Tuk(0));
  ASSERT_FALSE(first->IsSimulatorControlled());
  first->SetDesiredFacing(1.0f);
  first->SetDesiredAnimState(SAnimator2::kAnimFreeMove);
  globals.SwitchPerson(Tuk(1));
  ASSERT_EQ(globals.GetSelectedPerson(), Tuk(1));
  EXPECT_EQ(first->defaultIdles, 1);
  EXPECT_EQ(first->GetDesiredFacing(), SAnimator2::kNoFacing);
  EXPECT_EQ(first->GetDesiredAnimState(), SAnimator2::kAnimFreeIdle);
  EXPECT_TRUE(first->IsSimulatorControlled()) << "the player's control went with the selection";

  second->SetPlayerControl(false);
  second->SetDesiredAnimState(SAnimator2::kAnimFreeMove);
  globals.SwitchPerson(Tuk(0));
  ASSERT_EQ(globals.GetSelectedPerson(), Tuk(0));
  EXPECT_EQ(second->defaultIdles, 0);
  EXPECT_EQ(second->GetDesiredAnimState(), SAnimator2::kAnimFreeIdle);
  EXPECT_EQ(first->defaultIdles, 1) << "only the person switched away from";
}

TEST_F(SelectionTest, AdvancingInAHouseholdOfOneKeepsThePersonAndMarksNothing) {
  Household(1);
  globals.SetSelectedPerson(Tuk(0));
  globals.AdvanceSelectedPerson();
  EXPECT_EQ(globals.GetSelectedPerson(), Tuk(0));
  EXPECT_FALSE(Tutorial3());
}

// Switching to a sleeping (busy) person watches it at the fastest speed, to anyone else at the
// normal speed; a person marked as in a vehicle that no ride carries is on foot after the switch,
// while the marks of a person not switched to stay.
TEST_F(SelectionTest, SwitchingSetsTheSpeedByTheBusyMarkAndPutsAStrayDriverOnFoot) {
  Household(3);
  globals.SetSelectedPerson(Tuk(0));
  cSimulator* simulator = GetSimulator();
  simulator->SetFastForwardEnable(true);
  tuks[1]->record->SetNeighborPersonData(PersistentData::kBusy, 1);
  tuks[2]->record->SetNeighborPersonData(PersistentData::kBusy, 2);
  Tuk(1)->SetIsInVehicle(true);
  Tuk(2)->SetIsInVehicle(true);
  simulator->SetSpeed(cSimulator::kSpeedSlow);
  globals.SwitchPerson(Tuk(1));
  ASSERT_EQ(globals.GetSelectedPerson(), Tuk(1));
  EXPECT_EQ(simulator->GetSpeed(), cSimulator::kSpeedFastest);
  EXPECT_FALSE(Tuk(1)->IsInVehicle());
  EXPECT_TRUE(Tuk(2)->IsInVehicle());
  globals.SwitchPerson(Tuk(2));  // busy 2 is not asleep
  EXPECT_EQ(simulator->GetSpeed(), cSimulator::kSpeedNormal);
  EXPECT_FALSE(Tuk(2)->IsInVehicle());
  simulator->SetSpeed(cSimulator::kSpeedFast);
  globals.SwitchPerson(Tuk(2));  // already selected: nothing changes
  EXPECT_EQ(simulator->GetSpeed(), cSimulator::kSpeedFast);
}

TEST_F(SelectionTest, AdvancingWalksTheHouseholdAndSkipsUnselectableMembers) {
  Family* family = Household(4);
  Tuk(1)->SetMiscFlag(0x40, true);
  Tuk(2)->SetData(11, 0);
  globals.SetSelectedPerson(Tuk(0));
  globals.AdvanceSelectedPerson();
  EXPECT_EQ(globals.GetSelectedPerson(), Tuk(3));
  EXPECT_TRUE(Tutorial3());
  globals.AdvanceSelectedPerson();
  EXPECT_EQ(globals.GetSelectedPerson(), Tuk(0));
  // From -1 the walk covers every member once and stops.
  EXPECT_EQ(globals.FindNextInFamily(family, -1, nullptr, false), Tuk(0));
  EXPECT_EQ(globals.FindNextInFamily(family, -1, Tuk(0), false), Tuk(3));
  Tuk(3)->SetMiscFlag(0x40, true);
  EXPECT_EQ(globals.FindNextInFamily(family, -1, Tuk(0), false), nullptr);
  EXPECT_EQ(EGlobal::GetFamilyIndexOfPerson(nullptr, family, Tuk(2)), 2);
}

// After a load the selection stays put for the simulator's first 20 ticks, unless author mode is
// on; without a neighbourhood it never switches.
TEST(SelectionSwitchingTest, WaitsForTwentyTicksOrAuthorMode) {
  SimulatorTestWorld world;
  Neighborhood town;
  Globs::pNeighborhood = &town;
  EGlobal globals;
  globals.LoadIntroRequirements();
  Family* family = town.MakeNewFamily();
  SelectionTuk first(301, 10, town), second(302, 11, town);
  town.AddToFamily(first.record, family);
  town.AddToFamily(second.record, family);
  globals.SetSelectedPerson(first.person.get());
  GetSimulator()->ReleasePause();
  for (int i = 0; i < 19; ++i) GetSimulator()->SimulateOneTick();
  ASSERT_EQ(19, GetSimulator()->GetTicks());
  globals.AdvanceSelectedPerson();
  EXPECT_EQ(globals.GetSelectedPerson(), first.person.get());
  _gd.SetAuthorMode(true);
  globals.AdvanceSelectedPerson();
  _gd.SetAuthorMode(false);
  EXPECT_EQ(globals.GetSelectedPerson(), second.person.get());
  GetSimulator()->SimulateOneTick();
  globals.AdvanceSelectedPerson();
  EXPECT_EQ(globals.GetSelectedPerson(), first.person.get());
  Globs::pNeighborhood = nullptr;
  globals.AdvanceSelectedPerson();
  EXPECT_EQ(globals.GetSelectedPerson(), first.person.get());
  globals.SetSelectedPerson(nullptr);
}

TEST_F(SelectionTest, ReversingWithoutFamiliesChangesNothing) {
  globals.ReverseSelectedPerson();
  EXPECT_EQ(globals.GetSelectedPerson(), nullptr);
}

// A part of a multi-tile group with its own definition (group word and GUID) and a menu of two
// entries a baby may take.
struct MenuPart {
  MenuPart(int16_t group, uint32_t guid, short id, cXMTObject* lead, bool dataSetFlag = false) {
    definition.guid = int32_t(guid);
    definition.words4[(ObjDefFields::kMultiTileGroup - 4) / 2] = group;
    // A data-set record whose flag byte (the tenth) is set, when asked.
    if (dataSetFlag) {
      dataSet[ObjDefFields::kGraphicsFlag] = 1;
      definition.link.Set(dataSet);
    }
    selector.GetDefinitionHolder().SetObjDefinition(&definition, false);
    // The household's person is a baby (a new record's age).
    table.Add(1, "sit")->SetAvailableToBabies(true);
    table.Add(2, "nap")->SetAvailableToBabies(true);
    table.AddRef();
    selector.SetTreeTable(&table);
    part = new cXMTObject(&selector, lead);
    part->SetObjectID(id);
    part->Initialize();
  }
  ~MenuPart() {
    part->DestroyObject();
    selector.DropTreeTable();
  }
  // The menu lists the entries in their order.
  struct OrderedTable : TestTreeTable {
    ITreeTableEntry* GetNthOrderedEntry(int n) override { return GetNthEntry(n); }
  };
  ObjDefinition definition{};
  unsigned char dataSet[ObjDefFields::kDataSetSize] = {};
  OrderedTable table;
  ObjSelector selector;
  cXMTObject* part = nullptr;
};

TEST_F(SelectionTest, AMultiTileGroupIsCollectedPartByPartUntilTheListHasGrownByTheLimit) {
  Household(1);
  Tuk(0)->Initialize();
  globals.SetSelectedPerson(Tuk(0));
  // An initialised person goes only through DestroyObject.
  struct Release {
    ~Release() { release(); }
    std::function<void()> release;
  } release{[this] {
    globals.SetSelectedPerson(nullptr);
    tuks[0]->person.release()->DestroyObject();
  }};
  // The objects whose menus were collected, one per item, in order.
  auto collect = [&](cXObject* object, int limit, int already) {
    InteractionList list;
    for (int i = 0; i < already; ++i) list.push_back(Interaction());
    globals.CollectInteractionsForObject(object, list, limit);
    std::vector<short> ids;
    int n = 0;
    for (auto it = list.begin(); it != list.end(); it++)
      if (n++ >= already) ids.push_back(it->GetStackObject()->GetObjectID());
    return ids;
  };
  using Ids = std::vector<short>;
  {
    // A static group: its parts of a negative group are tested in chain order, the one of a
    // positive group is passed over.
    MenuPart lead(-4, 0x5001, 40, nullptr);
    MenuPart second(-4, 0x5002, 41, lead.part);
    MenuPart positive(4, 0x5003, 42, lead.part);
    MenuPart third(-5, 0x5004, 43, lead.part);
    const struct {
      int limit, already;
      Ids ids;
    } cases[] = {
        {3, 0, {40, 40, 41, 41}},          // 4 >= 3 after the second part
        {4, 0, {40, 40, 41, 41}},          // exactly the limit stops it
        {5, 0, {40, 40, 41, 41, 43, 43}},  // one under the limit: the last part too
        {4, 3, {40, 40, 41, 41}},          // counted from the size at entry
        {2, 0, {40, 40}},
    };
    for (const auto& c : cases)
      EXPECT_EQ(collect(second.part, c.limit, c.already), c.ids)
          << "limit " << c.limit << ", " << c.already << " at entry";
  }
  {
    // GUID 1079 with a negative group: only the parts of that same group.
    MenuPart lead(-4, 1079, 50, nullptr);
    MenuPart other(-5, 0x5012, 51, lead.part);
    MenuPart same(-4, 0x5013, 52, lead.part);
    EXPECT_EQ(collect(lead.part, 10, 0), (Ids{50, 50, 52, 52}));
  }
  {
    // GUID 1081 with a positive group: the object alone; a part of another definition still
    // collects the static way.
    MenuPart lead(4, 1081, 60, nullptr);
    MenuPart other(-4, 0x5022, 61, lead.part);
    EXPECT_EQ(collect(other.part, 10, 0), (Ids{61, 61}));  // its own group's parts
    EXPECT_EQ(collect(lead.part, 10, 0), (Ids{60, 60}));
  }
  {
    // The flag byte of the definition's data-set record collects as GUID 1079 does: with a
    // negative group only the parts of that same group, with a positive one the object alone.
    MenuPart lead(-4, 0x5031, 70, nullptr, true);
    MenuPart other(-5, 0x5032, 71, lead.part);
    MenuPart same(-4, 0x5033, 72, lead.part);
    EXPECT_EQ(collect(lead.part, 10, 0), (Ids{70, 70, 72, 72}));
    MenuPart positive(4, 0x5041, 80, nullptr, true);
    MenuPart beside(-4, 0x5042, 81, positive.part);
    EXPECT_EQ(collect(positive.part, 10, 0), (Ids{80, 80}));
  }
}

TEST(BabyInArmsTest, OnlyTheListedObjectsStayAvailable) {
  for (uint32_t guid : {523704995u, 2371289432u, 939933069u, 3896167612u})
    EXPECT_TRUE(EGlobal::IsBabyInArmsGUID(guid)) << guid;
  for (uint32_t guid : {0u, 523704994u, 939933070u, 1079u})
    EXPECT_FALSE(EGlobal::IsBabyInArmsGUID(guid)) << guid;
  EXPECT_FALSE(EGlobal::HaveInteractionWithBabyInArms(nullptr, nullptr));
}

// A render instance that may own the plumb bob, as a drawn Tuk does.
class OwningInstance : public IBaseETuk, public PlumbBobOwner {};

// The newly selected Tuk's render instance takes the plumb bob (the one that lost the selection
// is no longer given it); a Tuk without a render instance takes nothing.
TEST_F(SelectionTest, TheSelectedTuksRenderInstanceTakesThePlumbBob) {
  Household(3);
  OwningInstance first, second;
  Tuk(0)->SetTukInstance(&first);
  Tuk(1)->SetTukInstance(&second);
  PlumbBob::ShutdownAll();
  globals.SetSelectedPerson(Tuk(0));
  ASSERT_NE(PlumbBob::GetPlumbob(), nullptr) << "taking it creates it";
  EXPECT_EQ(first.GetPlumbBob(), PlumbBob::GetPlumbob());
  EXPECT_EQ(second.GetPlumbBob(), nullptr);
  globals.SetSelectedPerson(Tuk(1));
  EXPECT_EQ(second.GetPlumbBob(), PlumbBob::GetPlumbob());
  EXPECT_EQ(first.GetPlumbBob(), nullptr);
  globals.SetSelectedPerson(Tuk(2));
  EXPECT_EQ(second.GetPlumbBob(), PlumbBob::GetPlumbob()) << "no instance: the owner stays";
  globals.SetSelectedPerson(nullptr);
  for (int i = 0; i < 2; ++i) Tuk(i)->SetTukInstance(nullptr);
  PlumbBob::ShutdownAll();
}

// A Tuk that becomes the selected one keeps its running action and loses the ones queued after it.
class SelectionQueueTest : public PersonTestBase {
 protected:
  void TearDown() override { globals.SetSelectedPerson(nullptr); }
  EGlobal globals;
};

TEST_F(SelectionQueueTest, TheNewlySelectedTukKeepsOnlyItsRunningAction) {
  RunHead(Action(1, 20));
  for (int i = 2; i < 4; ++i) {
    Interaction a = Action(i, 10);
    ASSERT_TRUE(tuk->AddAction(&a, false));
  }
  ASSERT_EQ(tuk->GetActionQueue().Count(), 3u);
  globals.SetSelectedPerson(tuk.get());
  ActionQueue& queue = tuk->GetActionQueue();
  ASSERT_EQ(queue.Count(), 1u);
  EXPECT_EQ(queue.Peek(0).GetTreeTabEntryIndex(), 1);
  EXPECT_FALSE(queue.Peek(0).GetCancelled());
}

// The upper-left action screen, recording the icons that start on it.
class ActionIcons : public ActionQueueHUD {
 public:
  ActionIcons() { SetActionQueueHUD(this); }
  ~ActionIcons() override { SetActionQueueHUD(nullptr); }
  bool HUDScreenExists() override { return true; }
  bool HasActionScreen() override { return true; }
  uint32_t GetShaderForActionQueue(const Interaction&) override { return 0x200; }
  void ActionStart(uint32_t icon, bool, bool) override { started.push_back(icon); }
  void ActionEnd() override {}
  void ShowRelation(bool, cXObject*, bool) override {}
  std::vector<uint32_t> started;
};

// The HUD shows the queue of the Tuk the player switches to; a selection made without the switch
// (a load, a family change) leaves the HUD to the queue's own changes.
TEST_F(SelectionQueueTest, SwitchingToATukShowsItsRunningActionOnTheHUD) {
  ActionIcons hud;
  RunHead(Action(1, 20));
  ASSERT_TRUE(hud.started.empty()) << "not selected yet";
  globals.SetSelectedPerson(tuk.get());
  EXPECT_TRUE(hud.started.empty());
  globals.SetSelectedPerson(nullptr);
  globals.SwitchPerson(tuk.get());
  ASSERT_EQ(globals.GetSelectedPerson(), tuk.get());
  EXPECT_EQ(hud.started, (std::vector<uint32_t>{0x200}));
}

}  // namespace
