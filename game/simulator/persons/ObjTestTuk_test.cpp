/*
 * Tests the menu tester against a small object database built in memory, holding a stove, a person
 * and trees of one or two nodes. Each test passes its tree-table entries to StartMenu, which
 * writes the database, starts it and places the live objects in a test world. Menus are then
 * collected and compared by entry index, or single interactions are tested directly. Extra object
 * definitions must be added before StartMenu, because that is where the database is loaded.
 * TearDown removes the objects and resets the static state that would otherwise carry over to the
 * next test.
 */
#include "game/simulator/persons/ObjTestTuk.h"

#include <array>
#include <memory>
#include <vector>

#include "game/level/lots/WorldLayout.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/routing/InfluenceMap.h"
#include "game/simulator/routing/cFixedWorld.h"

namespace {

// A live person of a person definition with its record.
class MenuTestPerson : public cXObject {
 public:
  MenuTestPerson(ObjSelector* selector, int tukType) : cXObject(selector), m_record(tukType) {}
  bool IsPerson() const override { return true; }
  // The tester reads the age from this record, so a test changes the person's age group by editing
  // m_record.
  Neighbor* GetNeighbor() override { return &m_record; }
  Neighbor m_record;
};

// Tree IDs of the stove's namespace.
constexpr uint16_t kMenuMain = 0x1000;
// The three state trees write 1, 2 and 4 into the person's data field 50 and then return true, so
// any effect on the menu comes from the state and not from a failed check.
constexpr uint16_t kMenuState1 = 0x1001;
constexpr uint16_t kMenuState2 = 0x1002;
constexpr uint16_t kMenuState4 = 0x1003;
constexpr uint16_t kMenuPass = 0x1004;
constexpr uint16_t kMenuFail = 0x1005;
constexpr uint16_t kMenuTwoItems = 0x1006;
constexpr uint16_t kMenuTemps = 0x1007;
constexpr short kMenuStrings = 7;

// left := right, then to `next` (254 returns true, 255 false).
ObjDbNode MenuAssign(uint8_t next, int8_t owner, int16_t data, int16_t value) {
  std::array<uint8_t, 16> ops{};
  // Each 16-bit operand is stored high byte first: field 50 becomes the bytes 0 and 50.
  ops[0] = static_cast<uint8_t>(static_cast<uint16_t>(data) >> 8);
  ops[1] = static_cast<uint8_t>(data);
  ops[2] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
  ops[3] = static_cast<uint8_t>(value);
  ops[5] = 5;
  ops[6] = static_cast<uint8_t>(owner);
  ops[7] = cXObject::kOwnerLiteral;
  // Both exits go to the same target, so the tree's result depends on `next` alone and not on the
  // assignment.
  return {.code = 2, .trueTarget = next, .falseTarget = next, .operands = ops};
}
ObjDbTree MenuTree(std::vector<ObjDbNode> nodes) {
  ObjDbTree tree;
  tree.nodes = std::move(nodes);
  return tree;
}
ObjDbTreeTableEntry MenuEntry(int16_t index, int16_t order, int16_t check, uint32_t flags = 0) {
  ObjDbTreeTableEntry entry;
  // The index identifies the entry and is what the tests compare; the order index sets its place
  // in the menu.
  entry.index = index;
  entry.orderIndex = order;
  entry.checkTree = check;
  entry.actionTree = kMenuMain;
  entry.flags = flags;
  return entry;
}

class ObjTestTukTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    g_bTreeAssert = 0;
    m_world = std::make_unique<SimulatorTestWorld>();
  }
  void TearDown() override {
    // The objects are taken out and destroyed while the world still exists, so this has to come
    // before the reset of m_world.
    for (cXObject* o : m_made) {
      m_world->objects.RemoveObject(o);
      o->DestroyObject();
    }
    m_made.clear();
    m_world.reset();
    ObjectDataTest::TearDown();
    // These statics outlive a test. The menu pointers would go on pointing at a list and an
    // interaction that were locals of the finished test.
    TreeTuk::sInMainTuk = true;
    ObjTestTuk::sMenu = nullptr;
    ObjTestTuk::sInteraction = nullptr;
  }
  // The stove (definition 1) with the entries in tree table 5 and the prefix tree; the person
  // definition 2.
  void StartMenu(std::vector<ObjDbTreeTableEntry> entries, int16_t prefix = 0) {
    std::array<uint8_t, 16> item{};
    item[1] = kMenuStrings;  // make action string: set 7, index 0
    const ObjDbNode makeItem{.code = 50, .trueTarget = 1, .falseTarget = 1, .operands = item};
    ObjDbNode secondItem = makeItem;
    // The first item node continues at node 1, which is this one; it returns true, so the tree
    // adds two items and passes.
    secondItem.trueTarget = secondItem.falseTarget = 254;
    m_db.Namespace("stove")
        .AddObject(1, 0x4001, ObjDbDefinitionRecord({{18, 1}, {14, 5}}))
        .AddObject(2, 0x4002, ObjDbDefinitionRecord({{18, 2}}))
        .AddTreeTable(5, prefix, std::move(entries))
        .AddLocStrings(kMenuStrings, {1})
        .AddTree(kMenuMain, "main", MenuTree({MenuAssign(254, 8, 0, 0)}))
        .AddTree(kMenuState1, "hide", MenuTree({MenuAssign(254, 3, 50, 1)}))
        .AddTree(kMenuState2, "disable", MenuTree({MenuAssign(254, 3, 50, 2)}))
        .AddTree(kMenuState4, "colour", MenuTree({MenuAssign(254, 3, 50, 4)}))
        .AddTree(kMenuPass, "pass", MenuTree({MenuAssign(254, 8, 1, 1)}))
        .AddTree(kMenuFail, "fail", MenuTree({MenuAssign(255, 8, 1, 1)}))
        .AddTree(kMenuTwoItems, "two items", MenuTree({makeItem, secondItem}))
        .AddTree(kMenuTemps, "temps", MenuTree({MenuAssign(254, 8, 0, 9)}));
    // Everything written to m_db has to be in place by now, since the selectors used below come
    // from the started database.
    ASSERT_TRUE(Start(m_db));
    m_stove = Add(new cXObject(m_folder->GetSelectorByGUID(0x4001)), 10);
    m_person = Add(new MenuTestPerson(m_folder->GetSelectorByGUID(0x4002), Neighbor::kAdult), 20);
    // The person, object 20, is made the selected one, so manual-only entries are open unless a
    // test selects somebody else.
    m_world->simulator.SetGlobal(cSimulator::kSelectedPerson, 20);
  }
  template <typename T>
  T* Add(T* o, short id) {
    o->SetObjectID(id);
    o->Initialize();
    m_world->objects.AddObject(o);
    // Listed for TearDown, which destroys every object made here.
    m_made.push_back(o);
    return o;
  }
  // The entry indexes of the menu's items, in order.
  std::vector<int> Menu(int maxItems, InteractionList* list) {
    // A new tester for each menu: its destructor has put the person's temps back by the time the
    // indexes are returned.
    ObjTestTuk tester(m_person, m_stove);
    tester.AppendInteractionsForMenu(*list, maxItems, false);
    std::vector<int> indexes;
    for (auto it = list->begin(); it != list->end(); it++)
      indexes.push_back(it->GetTreeTabEntryIndex());
    return indexes;
  }
  Interaction* Find(InteractionList& list, int index) {
    // Gives the first item with this index, or null. The pointer leads into the list itself, so it
    // should not be kept while the list is changed.
    for (auto it = list.begin(); it != list.end(); it++)
      if (it->GetTreeTabEntryIndex() == index) return it;
    return nullptr;
  }

  ObjectDatabaseWriter m_db;
  std::unique_ptr<SimulatorTestWorld> m_world;
  std::vector<cXObject*> m_made;
  cXObject* m_stove = nullptr;
  // Menu and the lambdas of the tests read this member on each call, so a test can switch to
  // another person by assigning it.
  MenuTestPerson* m_person = nullptr;
};

TEST_F(ObjTestTukTest, TheMenuStateHidesDisablesAndColours) {
  StartMenu({MenuEntry(1, 0, kMenuState1), MenuEntry(2, 1, kMenuState2),
             MenuEntry(3, 2, kMenuState4), MenuEntry(4, 3, kMenuPass)});
  InteractionList list;
  // Entry 2 is listed although it is disabled: only state 1 removes an item whose check tree
  // passes.
  EXPECT_EQ(Menu(10, &list), (std::vector<int>{2, 3, 4}));  // 1 is hidden
  Interaction* disabled = Find(list, 2);
  ASSERT_NE(disabled, nullptr);
  EXPECT_TRUE(disabled->GetDisabled());
  EXPECT_EQ(disabled->GetTextColor(), 4u);
  EXPECT_FALSE(Find(list, 3)->GetDisabled());
  // The tree wrote state 4, which is text colour 2; state and colour are different numbers.
  EXPECT_EQ(Find(list, 3)->GetTextColor(), 2u);
  EXPECT_EQ(Find(list, 4)->GetTextColor(), 0u);
  // The finished menu must be closed again, or a later check tree could add items to this list.
  EXPECT_FALSE(ObjTestTuk::IsMenuInProgress());
  // The colours by state.
  Interaction probe;
  const struct {
    short state;
    bool hidden, disabled;
    uint32_t color;
  } states[] = {{0, false, false, 0}, {1, true, false, 0},  {2, false, true, 4},
                {3, false, false, 1}, {4, false, false, 2}, {5, false, false, 3},
                {6, false, false, 0}, {-1, false, false, 0}};
  // One probe serves all rows, so the order matters: the row for state 3 also proves that the
  // disabled flag set by state 2 is cleared. States 6 and -1 lie outside the enum and must act
  // like 0.
  for (const auto& s : states) {
    ObjTestTuk::SetupInteractionColors(&probe, s.state);
    EXPECT_EQ(probe.GetHidden(), s.hidden) << s.state;
    EXPECT_EQ(probe.GetDisabled(), s.disabled) << s.state;
    EXPECT_EQ(probe.GetTextColor(), s.color) << s.state;
  }
}

TEST_F(ObjTestTukTest, OnlyTheInteractionLeaderOfAMultiTileGroupOffersTheMenu) {
  // A two-part bench (group 7): the head part leads the interactions (-1), the foot part hands
  // them over to it (1). A stray foot part of group 8 has no head to hand over to; a part whose
  // number is 0 leads by itself; a single-tile object's number means nothing.
  m_db.Namespace("stove")
      .AddObject(3, 0x4003, ObjDbDefinitionRecord({{18, 1}, {14, 5}, {20, 7}, {16, -1}}))
      .AddObject(4, 0x4004, ObjDbDefinitionRecord({{18, 1}, {14, 5}, {20, 7}, {16, 1}, {22, 1}}))
      .AddObject(5, 0x4005, ObjDbDefinitionRecord({{18, 1}, {14, 5}, {20, 8}, {16, 1}}))
      .AddObject(6, 0x4006, ObjDbDefinitionRecord({{18, 1}, {14, 5}, {20, 9}, {16, 0}}))
      .AddObject(7, 0x4007, ObjDbDefinitionRecord({{18, 1}, {14, 5}, {16, 1}}));
  // Comes after the bench definitions because it starts the database; definitions added later
  // would not be in it.
  StartMenu({MenuEntry(1, 0, kMenuPass)});
  auto* head = Add(new cXMTObject(m_folder->GetSelectorByGUID(0x4003), nullptr), 30);
  // The head is passed in as the lead part, which is how the foot finds the part that offers its
  // menu.
  auto* foot = Add(new cXMTObject(m_folder->GetSelectorByGUID(0x4004), head), 31);
  auto* stray = Add(new cXMTObject(m_folder->GetSelectorByGUID(0x4005), nullptr), 32);
  auto* alone = Add(new cXMTObject(m_folder->GetSelectorByGUID(0x4006), nullptr), 33);
  auto* single = Add(new cXObject(m_folder->GetSelectorByGUID(0x4007)), 34);
  const struct {
    const char* name;
    cXObject* pointed;
    std::vector<int> menu;
  } cases[] = {
      {"the head part", head, {1}},
      {"the foot part, through its head", foot, {1}},
      {"a foot part without a head", stray, {}},
      {"a part numbered 0", alone, {1}},
      {"a single-tile object numbered 1", single, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InteractionList list;
    // The tester is given the part pointed at and swaps it for its interaction leader, so the foot
    // shows the head's entry while the stray part yields an empty menu.
    ObjTestTuk tester(m_person, c.pointed);
    tester.AppendInteractionsForMenu(list, 10, false);
    std::vector<int> indexes;
    for (auto it = list.begin(); it != list.end(); it++) indexes.push_back(it->GetTreeTabEntryIndex());
    EXPECT_EQ(indexes, c.menu);
  }
}

TEST_F(ObjTestTukTest, AMaximumOfThreeCountsTheItemsCheckTreesAdd) {
  StartMenu({MenuEntry(1, 0, kMenuTwoItems), MenuEntry(2, 1, kMenuPass), MenuEntry(3, 2, kMenuPass),
             MenuEntry(4, 3, kMenuPass)});
  InteractionList list;
  // Entry 1's check tree adds two items of its own (and not itself); entry 2 makes three.
  EXPECT_EQ(Menu(3, &list), (std::vector<int>{1, 1, 2}));
  int texts = 0;
  for (auto it = list.begin(); it != list.end(); it++) {
    const BString2& name = it->GetName(false);
    // Only the items made by the check tree are counted, since they are named from the string set.
    if (name.length() > 0 && name[0] == 'M') ++texts;  // "MissingStrSetImpl.h"
  }
  EXPECT_EQ(texts, 2);
  InteractionList all;
  // With a maximum of 2, entry 1's own items fill the menu and the loop stops before entry 2.
  EXPECT_EQ(Menu(2, &all).size(), 2u);
}

TEST_F(ObjTestTukTest, AFailedPrefixTreeLeavesOnlyTheEntriesThatIgnoreIt) {
  // Bit 10 of the flags makes an entry ignore the prefix tree, which fails here. Entry 3 has no
  // check tree either, so no tree at all is run for it and it is still offered.
  StartMenu({MenuEntry(1, 0, kMenuPass), MenuEntry(2, 1, kMenuPass, 1u << 10),
             MenuEntry(3, 2, 0, 1u << 10)},
            kMenuFail);
  InteractionList list;
  EXPECT_EQ(Menu(10, &list), (std::vector<int>{2, 3}));
}

TEST_F(ObjTestTukTest, TheTesterPutsThePersonsTempsBack) {
  StartMenu({MenuEntry(1, 0, kMenuTemps)});
  // Temp 0 is the one the check tree overwrites with 9; temp 1 is not written by it and must also
  // come through unchanged.
  m_person->SetTemp(0, 3);
  m_person->SetTemp(1, 4);
  {
    ObjTestTuk tester(m_person, m_stove);
    Interaction interaction(m_person, m_stove, 1, 50);
    tester.TestInteraction(&interaction, true, true, true);
    EXPECT_TRUE(interaction.GetAvailable());
    EXPECT_TRUE(interaction.GetChecked());
    EXPECT_EQ(m_person->GetTemp(0), 9);  // the check tree ran on the person
  }
  // The tester went out of scope at the closing brace, and its destructor wrote the saved values
  // back.
  EXPECT_EQ(m_person->GetTemp(0), 3);
  EXPECT_EQ(m_person->GetTemp(1), 4);
}

TEST_F(ObjTestTukTest, BurningStovesOfferNothingAndBurningPersonsOnlyMotive12) {
  ObjDbTreeTableEntry douse = MenuEntry(2, 1, kMenuPass);
  // The ad is the only difference that matters between the two entries; it opens entry 2 to a
  // burning person.
  douse.ads.push_back({.id = ObjTestTuk::kBurningMotiveAd});
  StartMenu({MenuEntry(1, 0, kMenuPass), douse});
  // Every call uses a fresh tester and interaction, so no answer depends on the one before.
  auto available = [&](int index, bool autonomous = false) {
    ObjTestTuk tester(m_person, m_stove);
    Interaction interaction(m_person, m_stove, index, 50);
    tester.TestInteraction(&interaction, autonomous, true, true);
    return interaction.GetAvailable();
  };
  EXPECT_TRUE(available(1));
  m_stove->SetIsBurning(true);
  EXPECT_FALSE(available(1));
  // The ad helps only when the person burns; a burning object refuses entry 2 as well.
  EXPECT_FALSE(available(2));
  m_stove->SetIsBurning(false);
  m_person->SetIsBurning(true);
  EXPECT_FALSE(available(1));
  EXPECT_TRUE(available(2));
  // The fire has to be out before the next step, because the countdown is not looked at for a
  // burning person.
  m_person->SetIsBurning(false);
  // An autonomous test fails while the object's countdown runs.
  m_stove->SetData(25, 3);
  // The countdown of 3 leaves a test that is not autonomous alone and blocks the autonomous one
  // below.
  EXPECT_TRUE(available(1));
  EXPECT_FALSE(available(1, true));
}

TEST_F(ObjTestTukTest, AgeGroupsAndManualOnlyEntries) {
  // The adult bit works the other way round: set, it shuts adults out. Entry 1 has no flags and is
  // therefore open to adults, and through them to young adults.
  constexpr uint32_t kYoungAdults = 1u << 5, kNotAdults = 1u << 6, kElders = 1u << 19;
  ObjDbTreeTableEntry manual = MenuEntry(4, 3, kMenuPass);
  // This threshold is what makes entry 4 manual-only, as the last menu of the test shows.
  manual.autonomyThreshold = 100;
  StartMenu({MenuEntry(1, 0, kMenuPass), MenuEntry(2, 1, kMenuPass, kYoungAdults | kNotAdults),
             MenuEntry(3, 2, kMenuPass, kElders | kNotAdults), manual});
  m_person->m_record.SetNeighborPersonData(PersistentData::kAgeInDays,
                                           0);  // a baby sees none of them
  InteractionList babies;
  EXPECT_TRUE(Menu(10, &babies).empty());
  auto* young =
      Add(new MenuTestPerson(m_folder->GetSelectorByGUID(0x4002), Neighbor::kYoungAdult), 21);
  // Makes sure the person really counts as a young adult; otherwise the menus below would be
  // testing another age group.
  ASSERT_EQ(young->m_record.GetAgeType(), static_cast<uint32_t>(Neighbor::kAgeYoungAdult));
  m_person = young;
  m_world->simulator.SetGlobal(cSimulator::kSelectedPerson, 21);
  InteractionList list;
  // Entry 2 comes in by the young-adult flag alone, entries 1 and 4 by being open to adults. Entry
  // 3 is for elders and shuts adults out, so it is missing.
  EXPECT_EQ(Menu(10, &list), (std::vector<int>{1, 2, 4}));
  // Someone else than the selected person is not offered the manual-only entry.
  m_world->simulator.SetGlobal(cSimulator::kSelectedPerson, 20);
  InteractionList other;
  // The menu is still that of person 21, but 20 is selected now, so the manual-only entry 4 drops
  // out.
  EXPECT_EQ(Menu(10, &other), (std::vector<int>{1, 2}));
}

// The game flow of the near-only menus: its selected person, and whether the player holds a tool.
struct NearMenuFlow : GameFlowService {
  cXObject* GetSelectedPerson() override { return selected; }
  bool HasPlayerInteractor() override { return interactor; }
  // Without a selected person the near filter stays off, so the test has to set this before it
  // expects any filtering.
  cXObject* selected = nullptr;
  bool interactor = true;
};

TEST_F(ObjTestTukTest, NearOnlyMenusOfTheSelectedPersonKeepToTheEntriesWithinReach) {
  // Entry 1 reaches round the stove; entry 2's area lies three tiles along x (sub-tile 3, no
  // extents).
  ObjDbTreeTableEntry far = MenuEntry(2, 1, kMenuPass, ITreeTableEntry::kUseCustomActivation);
  far.activation = 3;
  StartMenu({MenuEntry(1, 0, kMenuPass), far});
  WorldLayout::GetInstance()->SetWorldSize(32, 32);
  cFixedWorld::CreateTheWorld();
  // Without an influence map the tester skips the near filter, and the near-only checks below
  // would have nothing to measure.
  ASSERT_NE(GetFixedWorld()->GetInfluenceMap(), nullptr);
  m_stove->SetLocation(FTilePt(10, 10), 1);
  m_person->SetLocation(FTilePt(10, 11), 1);
  NearMenuFlow flow;
  flow.selected = m_person;
  // The flow is a local of this test, so the former service is kept and put back before the flow
  // goes away.
  GameFlowService* saved = SetGameFlowService(&flow);
  const auto menu = [this](bool nearOnly) {
    InteractionList list;
    ObjTestTuk tester(m_person, m_stove);
    tester.AppendInteractionsForMenu(list, 10, nearOnly);
    std::vector<int> indexes;
    for (auto it = list.begin(); it != list.end(); it++) indexes.push_back(it->GetTreeTabEntryIndex());
    return indexes;
  };
  // The person at (10, 11) stands beside the stove at (10, 10), within entry 1's area but not in
  // entry 2's, which lies at (13, 10).
  EXPECT_EQ(menu(true), (std::vector<int>{1}));
  EXPECT_EQ(menu(false), (std::vector<int>{1, 2}));
  flow.interactor = false;
  EXPECT_EQ(menu(true), (std::vector<int>{1, 2})) << "no tool in the player's hand";
  flow.interactor = true;
  flow.selected = nullptr;
  EXPECT_EQ(menu(true), (std::vector<int>{1, 2})) << "not the selected person";
  // Standing on the far entry's area.
  flow.selected = m_person;
  m_person->SetLocation(FTilePt(13, 10), 1);
  // At (13, 10) the result turns round: entry 1 no longer reaches the person and entry 2 does, so
  // each entry is judged by its own area and not by the distance to the stove.
  EXPECT_EQ(menu(true), (std::vector<int>{2}));
  SetGameFlowService(saved);
  cFixedWorld::DestroyTheWorld();
}

}  // namespace
