// The person picker: whom it lists for a filter, how the movie's cells map to persons over two
// pages, and what a choice or a command leaves for the waiting behaviour.
#include "ui/targets/livemode/PhoneTarget.h"

#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/persons/InventoryTestBits.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "ui/targets/buildbuy/ShoppingTarget.h"
#include "ui/targets/livemode/PickerTestBits.h"

namespace {

using Simulation::Skills::SkillManager;
using Simulation::Skills::SkillNames;

class PhoneTargetTest : public PickerTest {
 protected:
  UI::PhoneTarget* Open(int filter, bool includeSelf) {
    if (!m_arbiter->CreateTukPickerTarget(filter, 0, 0, includeSelf)) return nullptr;
    auto* picker = static_cast<UI::PhoneTarget*>(m_arbiter->GetTarget(InGameTarget::kTukPicker).get());
    Set("pvn7_phone_ready");
    return picker;
  }
  void CloseFrames() {
    for (int frame = 0; frame < 4; ++frame) m_arbiter->Update();
  }
};

// Everyone else in the town's order, the selected Tuk last when asked for; the movie hears of the
// first page and the list's size.
TEST_F(PhoneTargetTest, FilterZeroListsEveryoneElseThenTheSelectedTuk) {
  UI::PhoneTarget* picker = Open(UI::kTukFilterAll, true);
  ASSERT_NE(picker, nullptr);
  const std::vector<Neighbor*> expected = {m_records[kAdultMember], m_records[kElderMember],
                                           m_records[kTeenMember], m_records[kChildMember],
                                           m_records[kNeighbour], m_records[kMe]};
  EXPECT_EQ(picker->GetContacts(), expected);
  EXPECT_EQ(Ask("PHO_totalNumber"), "6");
  EXPECT_EQ(TakeCalls("Engine_updatePhoneList"),
            std::vector<std::string>{"Engine_updatePhoneList_Flash"});

  // Without the flag the selected Tuk is not listed.
  m_arbiter->DestoryTarget(InGameTarget::kTukPicker);
  picker = Open(UI::kTukFilterAll, false);
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->GetContacts().size(), 5u);
  EXPECT_EQ(picker->GetContactInList(picker->GetPageBufferId(4)), m_records[kNeighbour]);
}

// The second page (the other half of the buffer) holds the sixth person; a page refresh tells the
// movie.
TEST_F(PhoneTargetTest, TheNextPageHoldsTheSixthPerson) {
  UI::PhoneTarget* picker = Open(UI::kTukFilterAll, true);
  ASSERT_NE(picker, nullptr);
  TakeCalls();
  Set("PHO_ScrollNext");
  EXPECT_EQ(Ask("PHO_currentPage"), "1");
  EXPECT_EQ(picker->GetContactInList(5), m_records[kMe]);
  EXPECT_EQ(picker->GetContactInList(6), nullptr);
  EXPECT_EQ(TakeCalls("Engine_updatePhoneListProperties"),
            std::vector<std::string>{"Engine_updatePhoneListProperties_Flash"});
  // An empty cell has no progress.
  EXPECT_EQ(Ask("PHO_progressBar_6"), "0.00");
}

// A filter code outside 0-15 asks for everyone; the skill 100 stands for no skill and is stored as
// skill 0, so the skill filter tests the skill with code 0.
TEST_F(PhoneTargetTest, FilterAndSkillAreNormalised) {
  struct Case {
    int filter, skill, storedFilter, storedSkill;
  };
  const Case cases[] = {
      {16, 3, 0, 3}, {-1, 3, 0, 3}, {15, 3, 15, 3}, {4, 100, 4, 0}, {4, 99, 4, 99},
  };
  for (const Case& c : cases) {
    UI::PhoneTarget picker(c.filter, 0, c.skill, false);
    EXPECT_EQ(picker.GetFilter(), c.storedFilter) << c.filter;
    EXPECT_EQ(picker.GetSkill(), c.storedSkill) << c.skill;
  }
}

// The skill filter with the skill argument 100 asks about the skill of code 0: a Tuk with level 2
// of it passes a minimum of 2, one with level 1 only a minimum of 1; a skill code no row has
// lists nobody, and a minimum of 0 lists everyone.
TEST_F(PhoneTargetTest, SkillOneHundredTestsTheSkillOfCodeZero) {
  QuickdataImageBuilder builder;
  builder.AddTable("SkillsData", 80, {{"s0", InvTest::SkillRow(0), {}}});
  const std::vector<uint8_t> image = builder.Build();
  DataResourceTestFiles files;
  ERQuickdata skills;
  ASSERT_TRUE(skills.Load(files.Open(image), 0, unsigned(image.size())));
  Simulation::Events::EventManager events;
  // The skill table and the event bus, for this case only.
  struct InUse {
    InUse(ERQuickdata* table, Simulation::Events::EventManager* bus) {
      Globs::pEventManager = bus;
      SkillManager::DestroySkillTable();
      SkillManager::CreateSkillTable(table);
    }
    ~InUse() {
      SkillManager::DestroySkillTable();
      Globs::pEventManager = nullptr;
    }
  } inUse(&skills, &events);
  // Two adults of the town made with the table, so their skills know their rows.
  ObjSelector skilledSelector, learnerSelector;
  Neighbor* skilled = m_town.AddNewNeighbor(&skilledSelector);
  Neighbor* learner = m_town.AddNewNeighbor(&learnerSelector);
  for (Neighbor* record : {skilled, learner}) {
    record->InitializeManagers();
    SetAge(record, Neighbor::kAdult);
  }
  skilled->GetSkillManager()->AddSkillPoints(SkillNames(0), 2.0f, false, false);
  learner->GetSkillManager()->AddSkillPoints(SkillNames(0), 1.0f, false, false);
  ASSERT_EQ(skilled->GetSkillManager()->GetCurrentLevel(SkillNames(0)), 2);
  ASSERT_EQ(learner->GetSkillManager()->GetCurrentLevel(SkillNames(0)), 1);
  const std::vector<Neighbor*> everyoneElse = {m_records[kAdultMember],
                                               m_records[kElderMember],
                                               m_records[kTeenMember],
                                               m_records[kChildMember],
                                               m_records[kNeighbour],
                                               skilled,
                                               learner};
  struct Case {
    int minimum, skill;
    std::vector<Neighbor*> listed;
  };
  const Case cases[] = {
      {2, 100, {skilled}},           // the minimum reached exactly
      {1, 100, {skilled, learner}},  // both at or above it
      {3, 100, {}},                  // one above the best
      {1, 7, {}},                    // a skill without a row
      {0, 7, everyoneElse},          // no minimum
  };
  for (const Case& c : cases) {
    UI::PhoneTarget picker(UI::kTukFilterSkillLevel, c.minimum, c.skill, false);
    EXPECT_EQ(picker.GetContacts(), c.listed) << c.minimum << " of skill " << c.skill;
  }
}

// Highlighting cell 7 (the second half of the buffer) focuses page position 2.
TEST_F(PhoneTargetTest, HighlightingCellSevenFocusesPositionTwo) {
  ASSERT_NE(Open(UI::kTukFilterAll, true), nullptr);
  Set("PHO_Highlight", "phone_7");
  EXPECT_EQ(Ask("PHO_phone_selected"), "2");
  Set("PHO_Highlight", "phone_3");
  EXPECT_EQ(Ask("PHO_phone_selected"), "3");
  // A name that is neither a cell nor a command moves nothing.
  Set("PHO_Highlight", "nothing");
  EXPECT_EQ(Ask("PHO_phone_selected"), "3");
}

// Choosing a person leaves its id for the behaviour and ends with true; the arbiter then closes
// the picker.
TEST_F(PhoneTargetTest, ChoosingAPersonLeavesItsIdAndEndsTrue) {
  ASSERT_NE(Open(UI::kTukFilterAll, true), nullptr);
  Set("PHO_Choice", "phone_1");
  EXPECT_EQ(m_arbiter->GetQueltResult().first, m_records[kElderMember]->GetID());
  EXPECT_EQ(DialogResult(), kTreeTrue);
  CloseFrames();
  EXPECT_EQ(m_arbiter->GetTarget(InGameTarget::kTukPicker), nullptr);
}

// A negative command is stored as the chosen id and ends with false.
TEST_F(PhoneTargetTest, MinusOneStoresMinusOneAndEndsFalse) {
  ASSERT_NE(Open(UI::kTukFilterAll, true), nullptr);
  m_arbiter->GetQueltResult().first = 7;
  Set("PHO_Choice", "-1");
  EXPECT_EQ(m_arbiter->GetQueltResult().first, -1);
  EXPECT_EQ(DialogResult(), kTreeFalse);
}

// An empty cell chooses nobody: the picker stays open and the behaviour keeps waiting.
TEST_F(PhoneTargetTest, AnEmptyCellIsIgnored) {
  UI::PhoneTarget* picker = Open(UI::kTukFilterAll, true);
  ASSERT_NE(picker, nullptr);
  Set("PHO_Choice", "phone_8");
  EXPECT_FALSE(picker->ToExit());
  EXPECT_EQ(DialogResult(), kNoAnswer);
  EXPECT_EQ(m_arbiter->GetQueltResult().first, -1);
}

// Without a selected Tuk nobody is listed and the movie shows its "no contacts" text.
TEST_F(PhoneTargetTest, NoSelectedTukListsNobody) {
  _globals.SetSelectedPerson(nullptr);
  UI::PhoneTarget picker(UI::kTukFilterAll, 0, 0, true);
  Set("pvn7_phone_ready");
  EXPECT_TRUE(picker.GetContacts().empty());
  EXPECT_EQ(Ask("PHO_totalNumber"), "0");
  EXPECT_NE(AskText("PHO_noContacts").find("PHO_no_contacts"), std::string::npos);
  EXPECT_EQ(AskText("PHO_itemName_0"), "");
}

// The arbiter opens shopping in its slot with the type asked for; while the picker is open (of
// the same priority) shopping is refused and the waiting behaviour is released with false.
TEST_F(PhoneTargetTest, ShoppingWaitsForThePickerToClose) {
  ASSERT_NE(Open(UI::kTukFilterAll, true), nullptr);
  EXPECT_FALSE(m_arbiter->StartShopping(2, 0));
  EXPECT_EQ(m_arbiter->GetTarget(InGameTarget::kShopping), nullptr);
  EXPECT_EQ(DialogResult(), kTreeFalse);

  m_arbiter->DestoryTarget(InGameTarget::kTukPicker);
  cXObject::sbModalDialogDisplayed = true;
  cXObject::overrideDialogReturnCode = kNoAnswer;
  ASSERT_TRUE(m_arbiter->StartShopping(3, 0));
  auto* shop = static_cast<UI::ShoppingTarget*>(m_arbiter->GetTarget(InGameTarget::kShopping).get());
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->GetType(), 3u);
  EXPECT_EQ(DialogResult(), kNoAnswer);
}

}  // namespace
