/*
 * Tests the launcher against a small neighbourhood, driving it through the same set-variable
 * commands the keyboard uses. Each test sets the neighbour to be named if it needs one, builds a
 * launcher on the stack, sends keys or "K2Y_done", and then reads the selector, the description
 * and the requested game flow. The neighbour is static, so the launcher's destructor and TearDown
 * both matter in keeping one test from affecting the next.
 */
#include "ui/targets/KBXTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/StateMachineFlow.h"
#include "ui/targets/K2YTarget.h"
#include "ui/targets/KeyboardTestBits.h"

namespace {

// A family of two: the head (member 0, last name "Brook") and the newcomer to be named, a person
// with a description.
class KBXTargetTest : public KeyboardTest {
 protected:
  // The base SetUp runs first because it saves the flow request that is reset to GAMESTATE_NONE at
  // the end here, and the base TearDown puts the saved one back.
  void SetUp() override {
    KeyboardTest::SetUp();
    m_hood = std::make_unique<Neighborhood>();
    m_head = m_hood->AddNewNeighbor(&m_headSelector);
    m_head->SetGUID(41);
    m_headSelector.SetUserLastName(BString2(Units(u"Brook")));
    m_family.AddMember(41);
    m_newcomer = m_hood->AddNewNeighbor(&m_newSelector);
    m_newcomer->SetGUID(42);
    m_newcomer->SetFamily(&m_family);
    m_person = std::make_unique<cXPerson>(&m_newSelector);
    m_person->SetTukDescription(&m_description);
    m_newcomer->SetPerson(m_person.get());
    StateMachineFlow::m_stateRequest = StateMachineFlow::GAMESTATE_NONE;
  }
  void TearDown() override {
    KBXTarget::SetNeighborToBeNamed(nullptr);
    // The newcomer is unlinked from its person and family before the person is destroyed, so it is
    // not left pointing at a dead object.
    m_newcomer->SetPerson(nullptr);
    m_newcomer->SetFamily(nullptr);
    m_person.reset();
    m_hood.reset();
    KeyboardTest::TearDown();
  }
  // The cast relies on char16_t and unsigned short both being 16 bits wide.
  static const unsigned short* Units(const char16_t* text) {
    return reinterpret_cast<const unsigned short*>(text);
  }
  static std::string Narrow(const BString2& text) { return KeyboardTest::Narrow(text.c_str()); }
  // Clears the starting text and types the letter keys of keyboard 0, row 0, one per character
  // of `keys` (0-based key numbers).
  static void TypeKeys(std::initializer_list<int> keys) {
    // Three deletions are just enough for the starting text "Tuk"; a longer default name would
    // leave letters behind.
    for (int i = 0; i < 3; ++i) Set("K2Y_back");
    for (int key : keys) Set("K2Y_add", KeyName(0, 0, key).c_str());
  }

  std::unique_ptr<Neighborhood> m_hood;
  ObjSelector m_headSelector;
  ObjSelector m_newSelector;
  Neighbor* m_head = nullptr;
  Neighbor* m_newcomer = nullptr;
  FamilyImpl m_family{1};
  std::unique_ptr<cXPerson> m_person;
  RuqTukDescription m_description;
};

// "Tuk" is the fixture's text for default_player1_first_name, and 8 is the limit that
// LaunchKeyboard's K2Y_INPUT_MAXIMUM_DEFAULT is expected to give.
TEST_F(KBXTargetTest, TheKeyboardStartsOnTheDefaultFirstNameWithEightCharacters) {
  KBXTarget launcher;
  ASSERT_NE(nullptr, launcher.GetKeyboard());
  EXPECT_TRUE(launcher.GetKeyboard()->IsActive());
  EXPECT_EQ("Tuk", Narrow(BString2(K2YTarget::GetCurrentEntry())));
  EXPECT_EQ(8, launcher.GetKeyboard()->GetCurrentMaxLength());
}

TEST_F(KBXTargetTest, EightTypedCharactersAreStoredWholeWithTheFamilysLastName) {
  KBXTarget::SetNeighborToBeNamed(m_newcomer);
  {
    KBXTarget launcher;
    // Keys 2 and 3 of the row are a space and the word "The", so they are skipped. The rest type A
    // to H, and key 10, the letter I, is refused.
    TypeKeys({0, 1, 4, 5, 6, 7, 8, 9, 10});  // the ninth does not fit
    Set("K2Y_enter");
    EXPECT_EQ(StateMachineFlow::GAMESTATE_LIVE, StateMachineFlow::GetFlowRequest());
  }
  // Checked after the launcher is gone, so the stored names cannot depend on its name buffer.
  EXPECT_EQ("ABCDEFGH", Narrow(m_newSelector.GetUserName()));
  EXPECT_EQ("Brook", Narrow(m_newSelector.GetUserLastName()));
  EXPECT_EQ("ABCDEFGH", Narrow(BString2(m_description.GetFirstName())));
  EXPECT_EQ("Brook", Narrow(BString2(m_description.GetLastName())));
  EXPECT_EQ(nullptr, KBXTarget::GetNeighborToBeNamed()) << "forgotten with the launcher";
}

TEST_F(KBXTargetTest, BackingOutOrNoNeighbourNamesNobodyAndStillReturnsToPlay) {
  struct Case {
    bool neighbour;
    const char* value;
  };
  // The second case sets no neighbour and relies on the first launcher's destructor having cleared
  // the static one.
  const Case cases[] = {{true, "prev"}, {false, "next"}};
  for (const Case& c : cases) {
    if (c.neighbour) KBXTarget::SetNeighborToBeNamed(m_newcomer);
    // Reset for each case, so the request posted by the first cannot satisfy the check of the
    // second.
    StateMachineFlow::m_stateRequest = StateMachineFlow::GAMESTATE_NONE;
    // The description keeps the name it was made with (its default name).
    const std::string firstName = Narrow(BString2(m_description.GetFirstName()));
    KBXTarget launcher;
    Set("K2Y_done", c.value);
    EXPECT_EQ(StateMachineFlow::GAMESTATE_LIVE, StateMachineFlow::GetFlowRequest()) << c.value;
    EXPECT_EQ("", Narrow(m_newSelector.GetUserName())) << c.value;
    EXPECT_EQ(firstName, Narrow(BString2(m_description.GetFirstName()))) << c.value;
  }
}

TEST_F(KBXTargetTest, ALaterLauncherNamesNobodyUnlessToldAgain) {
  KBXTarget::SetNeighborToBeNamed(m_newcomer);
  { KBXTarget first; }
  // Built after the first launcher's destructor has run; even an accepted entry then has no
  // neighbour to go to.
  KBXTarget second;
  Set("K2Y_done", "next");
  EXPECT_EQ("", Narrow(m_newSelector.GetUserName()));
}

TEST_F(KBXTargetTest, TheLastNameIsEmptyWithoutAHeadToFind) {
  EXPECT_EQ("Brook", Narrow(KBXTarget::GetDefaultLastNameFromNeighborFamily(m_newcomer)));
  // The head is listed in m_family but was never given SetFamily, and the lookup starts from the
  // neighbour's own family pointer.
  EXPECT_EQ("", Narrow(KBXTarget::GetDefaultLastNameFromNeighborFamily(m_head))) << "no family";
  FamilyImpl empty(2);
  m_head->SetFamily(&empty);
  EXPECT_EQ("", Narrow(KBXTarget::GetDefaultLastNameFromNeighborFamily(m_head))) << "no member 0";
  FamilyImpl stranger(3);
  // GUID 99 belongs to neither neighbour (41 and 42), so the family has a member 0 but the
  // neighbourhood search finds nobody.
  stranger.AddMember(99);
  m_head->SetFamily(&stranger);
  EXPECT_EQ("", Narrow(KBXTarget::GetDefaultLastNameFromNeighborFamily(m_head)))
      << "member 0 not in the neighbourhood";
  // The two families are locals that die with this test body, while the head lives on until
  // TearDown, so the link is cut first.
  m_head->SetFamily(nullptr);
}

}  // namespace
