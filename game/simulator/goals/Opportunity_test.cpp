/*
 * Checks how rows of the opportunity table become Opportunity definitions, and how the texts of a
 * definition are looked up and their placeholders filled. A test describes rows as OpportunitySpec
 * values; LoadOpportunities writes them into an image, loads it and hands it to InitData, after
 * which GetOpportunityDefinition finds a definition by its identifier. Each load first drops the
 * previous definitions, so pointers from an earlier load must not be used afterwards. The
 * placeholder and rabbit-hole tests need no loaded rows.
 */
#include "game/simulator/goals/Opportunity.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/simulator/goals/OpportunityTestBits.h"

namespace {

using namespace OpportunityTest;

// Adds nothing to the base: TEST_F uses the fixture class as the suite name, so this type only
// gives the suite its own.
class OpportunityDataTest : public OpportunityTestBase {};

// Every field of the row reaches the definition at its offset; the sub-records keep row order.
TEST_F(OpportunityDataTest, TheRowAndItsSubRecords) {
  OpportunitySpec s = Spec(42);
  s.category = 3;
  s.ordered = 1;
  s.reserved40 = 1;
  s.timeoutEventType = 1;
  s.timeoutDays = 2;
  s.timeoutTime = 61200;
  s.events = {{28, 7, 3, 1}, {40, 9, 1, 0}};
  s.completion = EventSpec{39, 0xABCDEF12u, 1, 2};
  s.type = 2;
  s.targetType = 1;
  s.targetData = 5;
  s.targetLength = 12;
  s.targetDays = 2;
  // The start needs more than 16 bits: cut to 16, 79200 would read back as 13664. The end is
  // smaller than the start and is still kept as given.
  s.targetStartTime = 79200;
  s.targetEndTime = 7200;
  s.targetItem = ObjectSpec{7, 4, 2};
  s.targetItemsNeeded = 3;
  s.targetItemsDeleted = 1;
  s.object = ObjectSpec{1, 0x12345678, 0};
  s.objectState = 1;
  s.objectRequired = 1;
  s.deleteObject = 1;
  s.requirements = {{1, 1, 3, 5}, {99, 0, 0, 0}};
  s.completionRewards = {{1, 0, 500}, {8, 2, -20}};
  s.failureRewards = {{1, 0, -100}};
  LoadOpportunities({s, Spec(7)});
  ASSERT_EQ(OpportunityManager::GetDefinitionCount(), 2u);
  const Opportunity* d = OpportunityManager::GetOpportunityDefinition(42);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetOpportunityID(), 42);
  EXPECT_EQ(d->GetTextKey(0), Key(42, 0));
  EXPECT_EQ(d->GetTextKey(6), Key(42, 6));
  // Text 7 comes from targetInteractionNameKey, a separate field of the spec, yet it is read as
  // the eighth text. Its key is 0x40000 + 42 × 16 + 7 = 0x402A7.
  EXPECT_EQ(d->GetTextKey(7), Key(42, 7));
  EXPECT_EQ(d->GetCategory(), 3);
  EXPECT_EQ(d->GetIcon(), 0x1C000u + 42);
  EXPECT_TRUE(d->IsOrdered());
  EXPECT_EQ(d->GetTimoutEventType(), 1);
  EXPECT_EQ(d->GetTimoutData(), 2);
  EXPECT_EQ(d->GetTimoutTime(), 61200);
  ASSERT_EQ(d->GetEventListeners().size(), 2u);
  // The last two values change places between the two types: the row's {28, 7, 3, 1} is the same
  // event as EventInfo{28, 7, 1, 3}.
  EXPECT_EQ(*d->GetEventListeners()[0], (EventInfo{28, 7, 1, 3}));
  EXPECT_EQ(*d->GetEventListeners()[1], (EventInfo{40, 9, 0, 1}));
  ASSERT_NE(d->GetCompletionEvent(), nullptr);
  EXPECT_EQ(d->GetCompletionEvent()->GetEventType(), 0xABCDEF12u);
  EXPECT_EQ(d->GetType(), 2);
  EXPECT_EQ(d->GetTargetType(), 1);
  EXPECT_EQ(d->GetTargetData(), 5);
  EXPECT_EQ(d->GetTargetLength(), 12);
  EXPECT_EQ(d->GetTargetDays(), 2);
  EXPECT_EQ(d->GetTargetStartTime(), 79200);
  EXPECT_EQ(d->GetTargetEndTime(), 7200);
  ASSERT_NE(d->GetTargetInteractionItem(), nullptr);
  EXPECT_EQ(d->GetTargetInteractionItem()->GetObjectType(), 7);
  EXPECT_EQ(d->GetTargetInteractionItem()->GetObjectData(), 2);
  EXPECT_EQ(d->GetTargetInteractionNumItemsReqd(), 3);
  EXPECT_TRUE(d->GetTargetInteractionItemsDeleted());
  ASSERT_NE(d->GetObjectData(), nullptr);
  EXPECT_EQ(d->GetObjectData()->GetObjectTypeId(), 0x12345678);
  EXPECT_EQ(d->GetObjectStateForCompletion(), 1);
  EXPECT_TRUE(d->GetObjectRequiredOnCompletion());
  EXPECT_TRUE(d->ShouldDeleteObjectOnCompletion());
  ASSERT_EQ(d->GetRequirements().size(), 2u);
  EXPECT_EQ(d->GetRequirements()[0]->GetRequirementMinRange(), 3);
  EXPECT_EQ(d->GetRequirements()[0]->GetRequirementMaxRange(), 5);
  EXPECT_EQ(d->GetRequirements()[1]->GetRequirementType(), 99);
  ASSERT_EQ(d->GetCompletionRewards().size(), 2u);
  // In the spec the modifier type comes before the amount, so {8, 2, -20} gives modifier 2 and
  // value -20; the amount must keep its sign.
  EXPECT_EQ(d->GetCompletionRewards()[1]->GetRewardValue(), -20);
  EXPECT_EQ(d->GetCompletionRewards()[1]->GetRewardModifierType(), 2);
  ASSERT_EQ(d->GetFailureRewards().size(), 1u);
  EXPECT_EQ(d->GetFailureRewards()[0]->GetRewardValue(), -100);
  EXPECT_EQ(OpportunityFlow::Text(d->GetName().c_str()), "42 name");

  // A row without sub-records: empty lists, no completion event, no items.
  const Opportunity* bare = OpportunityManager::GetOpportunityDefinition(7);
  ASSERT_NE(bare, nullptr);
  EXPECT_TRUE(bare->GetEventListeners().empty());
  EXPECT_TRUE(bare->GetRequirements().empty());
  EXPECT_TRUE(bare->GetCompletionRewards().empty());
  EXPECT_TRUE(bare->GetFailureRewards().empty());
  EXPECT_EQ(bare->GetCompletionEvent(), nullptr);
  EXPECT_EQ(bare->GetTargetInteractionItem(), nullptr);
  EXPECT_EQ(bare->GetObjectData(), nullptr);
  EXPECT_EQ(OpportunityManager::GetOpportunityDefinition(8), nullptr);
}

// A later row of the same identifier replaces the earlier definition, which is destroyed (the
// leak check of the test run sees it).
TEST_F(OpportunityDataTest, ALaterRowReplacesTheEarlierDefinition) {
  OpportunitySpec first = Spec(9);
  // Only the first row has an event, so a merge of the two rows instead of a replacement would
  // leave a listener behind.
  first.events = {{4, 1, 2, 0}};
  OpportunitySpec second = Spec(9);
  second.category = 6;
  LoadOpportunities({first, second});
  EXPECT_EQ(OpportunityManager::GetDefinitionCount(), 1u);
  const Opportunity* d = OpportunityManager::GetOpportunityDefinition(9);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetCategory(), 6);
  EXPECT_TRUE(d->GetEventListeners().empty());
  // No table: no definitions.
  OpportunityManager::DestroyData();
  OpportunityManager::InitData(nullptr);
  EXPECT_EQ(OpportunityManager::GetOpportunityDefinition(9), nullptr);
}

// Narrows each 16-bit unit to a char so that results compare with plain literals; this holds for
// ASCII text only.
std::string Str(const EString2& text) { return OpportunityFlow::Text(text); }
// Widens an ASCII literal to 16-bit units. strlen leaves out the terminator, so a zero is
// appended, because EString2 is given a bare pointer without a length.
EString2 E(const char* text) {
  std::vector<unsigned short> units(text, text + std::strlen(text));
  units.push_back(0);
  return EString2(units.data());
}

// Every occurrence is replaced, and the search goes on after the inserted text: a name that
// holds the placeholder itself does not make the replacement run for ever.
TEST_F(OpportunityDataTest, PlaceholdersAreReplacedOncePerOccurrence) {
  struct Case {
    const char* text;
    const char* replacement;
    const char* out;
  };
  // In the third case the first replacement ends at unit 9, the search resumes there, finds the
  // second placeholder and ends at 18, so the text comes out unchanged. {TukNam} shows that a near
  // match is left alone.
  const Case cases[] = {
      {"Meet {TukName} and {TukName}.", "Ada Larkspur", "Meet Ada Larkspur and Ada Larkspur."},
      {"{TukName}", "{TukName} Jr", "{TukName} Jr"},
      {"{TukName}{TukName}", "{TukName}", "{TukName}{TukName}"},
      {"no placeholder", "x", "no placeholder"},
      {"{TukNam}", "x", "{TukNam}"},
      {"", "x", ""},
  };
  for (const Case& c : cases) {
    EString2 text = E(c.text);
    UpdateOpportunityTextEntry(text, E(c.replacement),
                               EString2(gszOpportunityTextToReplace[kPlaceholderTukName]));
    EXPECT_EQ(Str(text), c.out) << c.text;
  }
}

TEST_F(OpportunityDataTest, TextsOfTheDefinition) {
  OpportunitySpec person = Spec(11);
  // The target type decides how UpdateOpportunityTexts reads its second argument: a person's GUID
  // for type 1, a rabbit-hole identifier for type 2.
  person.targetType = 1;
  OpportunitySpec hole = Spec(12);
  hole.targetType = 2;
  LoadOpportunities({person, hole});
  OpportunityTexts texts;
  texts.SetData(OpportunityManager::GetOpportunityDefinition(11));
  EXPECT_EQ(Str(texts.Text(0)), "11 name");
  EXPECT_EQ(Str(texts.Text(7)), "11 interaction");
  EXPECT_EQ(OpportunityFlow::Text(texts.GetLocString(3)), "11 completion");
  // The valid indices are 0 to 7. The helper turns a null pointer into an empty string, so null
  // and an empty text both pass here.
  EXPECT_EQ(OpportunityFlow::Text(texts.GetLocString(8)), "") << "past the last text";
  EXPECT_EQ(OpportunityFlow::Text(texts.GetLocString(-1)), "");
  texts.SetData(nullptr);
  EXPECT_EQ(Str(texts.Text(0)), "11 name") << "null changes nothing";
  texts.ResetData();
  EXPECT_EQ(Str(texts.Text(0)), "");

  // Rabbit hole 15 is not personalised: the text keeps its placeholder (no building is asked
  // for). A missing target person leaves the person placeholder too.
  UpdateOpportunityTexts(12, 15, texts);
  // The texts were empty after the reset, so this also shows that UpdateOpportunityTexts loads the
  // definition's texts itself before it looks at placeholders.
  EXPECT_EQ(Str(texts.Text(1)), "Visit {TukName} at {RabbitHoleName}");
  UpdateOpportunityTexts(11, 0x7777, texts);
  EXPECT_EQ(Str(texts.Text(1)), "Visit {TukName} at {RabbitHoleName}");
  // No definition: the texts stay as they are.
  texts.ResetData();
  UpdateOpportunityTexts(13, 0, texts);
  EXPECT_EQ(Str(texts.Text(1)), "");
}

// Rabbit-hole identifier n is entry n - 1 of the table: 1 and 14 name buildings, 15 is the empty
// entry, and 0 and 16 lie outside it.
TEST(OpportunityRabbitHoles, IdentifiersMapInsideTheTableOnly) {
  EXPECT_EQ(RabbitHoleGuid(1), 0x75A50996u);
  EXPECT_EQ(RabbitHoleGuid(14), 0x41CBCDBAu);
  // 15 selects the last entry, index 14, which holds zero, while the identifiers below select
  // none; a caller gets 0 either way.
  EXPECT_EQ(RabbitHoleGuid(15), 0u);
  EXPECT_EQ(RabbitHoleGuid(0), 0u);
  EXPECT_EQ(RabbitHoleGuid(16), 0u);
  EXPECT_EQ(RabbitHoleGuid(-1), 0u);
}

}  // namespace
