/*
 * Checks one queued action from construction to removal from a list: what it takes from a tree
 * table entry, how its name, flags and locals behave, how it is streamed, scored and joined, and
 * which wish notification it sends. The fixture offers a chair whose table has the single entry 3,
 * "Sit"; tests adjust that entry first and then build actions on it. The last unique ID is static
 * and shared by all actions, so the fixture sets it to zero before and after each test. Stream
 * tests also need a simulator world, with the person and object registered in it, for a loaded
 * action to find them again.
 */
#include "game/simulator/persons/Interaction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/persons/InteractionTestBits.h"
#include "game/simulator/persons/SimulatorTestBits.h"

namespace {

// Wraps a literal in the string type GetName returns, so the two can be compared directly.
BString2 Text(const char* text) { return BString2().assignDebug(text); }

class InteractionTest : public ::testing::Test {
 protected:
  InteractionTest() : chair(11) {
    // Without this reset, IDs handed out by an earlier test would shift the values expected here.
    Interaction::sLastUniqueID = 0;
    sit = chair.table.Add(3, "Sit");
  }
  ~InteractionTest() override { Interaction::sLastUniqueID = 0; }
  TableObject chair;
  // Owned by the chair's table, so it is valid as long as the chair.
  NamedTestEntry* sit;
};

// Three ways to end up without an entry: the index -1, no object, and index 4 in a table that has
// just 3. None of them may look at the null person passed for scoring.
TEST_F(InteractionTest, WithoutAnEntryTheNameIsEmptyAndTheScoreZero) {
  Interaction noIndex(nullptr, &chair.object, -1, 0);
  Interaction noObject(nullptr, nullptr, 3, 0);
  Interaction missing(nullptr, &chair.object, 4, 0);
  for (Interaction* action : {&noIndex, &noObject, &missing}) {
    EXPECT_EQ(action->GetEntry(), nullptr);
    EXPECT_TRUE(action->GetName(false).empty());
    EXPECT_EQ(action->ScoreInteraction(nullptr, 5), 0.0f);
  }
}

TEST_F(InteractionTest, ConstructionTakesTheEntrysFlagsAndTree) {
  // The entry is set up before the action exists, since the constructor is what takes the values
  // over. The icon progress flag is left alone to show that unset flags stay false.
  sit->SetActionTreeID(0x1234);
  sit->SetMustRun(true);
  sit->SetShowSlidingBar(true);
  sit->SetAutoFirstSelect(true);
  Interaction action(nullptr, &chair.object, 3, 40);
  EXPECT_EQ(action.GetTreeID(), 0x1234);
  EXPECT_TRUE(action.GetMustRun());
  EXPECT_TRUE(action.GetShowSlidingBar());
  EXPECT_FALSE(action.GetShowIconProgress());
  EXPECT_TRUE(action.GetAutoFirstSelect());
  EXPECT_EQ(action.GetIconObject(), &chair.object);
  EXPECT_EQ(action.GetAttenuation(), sit->GetAttenuationValue(true));
  EXPECT_EQ(action.GetPriority(), 40);
  // Building an action does not number it; an ID comes from SetUniqueID.
  EXPECT_FALSE(action.HasID());
}

TEST_F(InteractionTest, NamesAreBuiltFromTheEntryUnlessSetExplicitly) {
  Interaction action(nullptr, &chair.object, 3, 0);
  // Asks for the female form, hence the "a" at the end.
  EXPECT_EQ(action.GetName(true), Text("Sita"));
  EXPECT_FALSE(action.GetNameChanged());

  // A set name survives a refresh until it is read; after a read a refresh rebuilds it.
  action.SetName(Text("Perch"));
  action.RefreshName(false, false);
  // This read matters: it ends the protection of the set name, so the same refresh that changed
  // nothing before now brings back the entry's name.
  EXPECT_EQ(action.GetName(false), Text("Perch"));
  action.RefreshName(false, false);
  EXPECT_TRUE(action.GetNameChanged());
  EXPECT_EQ(action.GetName(false), Text("Sit"));
  action.SetName(Text("Perch"));
  // The second argument forces the rebuild: "Perch" has not been read yet and would survive a
  // refresh with false.
  action.RefreshName(false, true);
  EXPECT_EQ(action.GetName(false), Text("Sit"));

  // The name of a debug-only entry gets a star in front. A new action is built so that no earlier
  // name plays a part.
  sit->SetDebugOnly(true);
  Interaction debug(nullptr, &chair.object, 3, 0);
  EXPECT_EQ(debug.GetName(false), Text("*Sit"));
}

// Covers both the copy constructor and assignment, since each has to duplicate the locals and
// clear the link.
TEST_F(InteractionTest, CopiesOwnTheirLocalsAndDropTheLink) {
  auto original = std::make_unique<Interaction>(nullptr, &chair.object, 3, 0);
  const short locals[] = {1, 2, 3, 4, 5};
  original->SetLocalVars(locals, 5);
  Interaction other;
  // A copy that kept this link would claim a place in a list it was never put in.
  original->next = &other;
  Interaction copy(*original);
  Interaction assigned;
  assigned = *original;
  EXPECT_EQ(copy.next, nullptr);
  EXPECT_EQ(assigned.next, nullptr);
  // The original goes first, so a copy that merely shared its array would now read freed memory.
  original.reset();
  for (const Interaction* action : {&copy, &assigned}) {
    ASSERT_EQ(action->GetLocalVarCount(), 5);
    EXPECT_EQ(std::vector<short>(action->GetLocalVars(), action->GetLocalVars() + 5),
              (std::vector<short>{1, 2, 3, 4, 5}));
  }
  // A negative count counts as none: the old locals are dropped and the pointer becomes null.
  copy.SetLocalVars(locals, -2);
  EXPECT_EQ(copy.GetLocalVarCount(), 0);
  EXPECT_EQ(copy.GetLocalVars(), nullptr);
  copy = assigned;
  // Self-assignment must keep the five locals; releasing the old array before copying from it
  // would lose them.
  copy = copy;
  EXPECT_EQ(copy.GetLocalVarCount(), 5);
}

TEST_F(InteractionTest, IconSettersKeepTheirBitsAndOthers) {
  Interaction action;
  action.SetTextColor(static_cast<Interaction::tColor>(5));
  action.SetShaderIcon(0x77);
  action.SetCustomQueueIcon(0x88);
  EXPECT_TRUE(action.IsCustomIconShown());
  EXPECT_TRUE(action.ShouldUseCustomQueueIcon());
  // Hiding wins over a set icon: 0x77 is still in place, yet the custom icon no longer counts as
  // shown.
  action.SetIconHidden(true);
  EXPECT_FALSE(action.IsCustomIconShown());
  action.SetShaderIcon(0);
  action.SetCustomQueueIcon(0);
  EXPECT_FALSE(action.ShouldUseCustomQueueIcon());
  EXPECT_EQ(action.GetTextColor(), 5);
  // Compares the whole word to catch stray bits. Colour 5 from bit 12 up is 0x5000 and the hidden
  // bit 19 is 0x80000, together 0x85000; the bits of both icons went when they were set to 0.
  EXPECT_EQ(action.GetFlags(), (5u << 12) | (1u << 19));
}

// Writes the record at the version.
std::vector<uint8_t> Written(Interaction& action, int version) {
  // The record has to fit in 64 bytes. The vector is then cut to what was written, so callers can
  // compare sizes and contents exactly.
  std::vector<uint8_t> bytes(64);
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  action.DoStream(&writer, version);
  EXPECT_FALSE(writer.Failed());
  bytes.resize(size_t(writer.GetPosition()));
  return bytes;
}

TEST_F(InteractionTest, LoadingRaisesTheLastUniqueID) {
  SimulatorTestWorld world;
  std::vector<std::vector<uint8_t>> saved;
  // The largest ID is in the middle on purpose: a loader that simply took over the last ID read
  // would end at 9 instead of 12.
  for (int id : {7, 12, 9}) {
    Interaction action;
    // SetUniqueID hands out the last ID plus one, so starting from id - 1 gives exactly id.
    Interaction::sLastUniqueID = id - 1;
    action.SetUniqueID();
    saved.push_back(Written(action, 226));
  }
  // Back to zero, so that whatever the counter shows afterwards comes from loading.
  Interaction::sLastUniqueID = 0;
  for (std::vector<uint8_t>& bytes : saved) {
    Interaction loaded;
    ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
    loaded.DoStream(&reader, 226);
    ASSERT_FALSE(reader.Failed());
  }
  EXPECT_EQ(Interaction::sLastUniqueID, 12);
  Interaction next;
  next.SetUniqueID();
  // Continues after the highest loaded ID, so a new action cannot share an ID with a loaded one.
  EXPECT_EQ(next.GetID(), 13);
}

TEST_F(InteractionTest, OlderStreamsCarryTheJoinValueFirst) {
  SimulatorTestWorld world;
  TestPersonObject tuk(4);
  // The stream does not hold pointers that could be reused; the person and the chair must be
  // registered for the reader to return these same objects.
  world.objects.AddObject(&tuk);
  world.objects.AddObject(&chair.object);
  Interaction action(&tuk, &chair.object, 3, 60);
  const short vars[4] = {1, -2, 3, -4};
  action.SetStackVars(vars);
  action.SetUniqueID();
  action.SetJoin(true);
  action.SetCancelled(true);
  const std::vector<uint8_t> old = Written(action, 115);
  const std::vector<uint8_t> current = Written(action, 116);
  // Up to version 115 the record starts with the join value as four extra bytes; from 116 on it is
  // gone, and the rest is byte for byte the same.
  EXPECT_EQ(old.size(), current.size() + 4);
  EXPECT_EQ(std::vector<uint8_t>(old.begin() + 4, old.end()), current);
  EXPECT_EQ(old[0], 1);

  // In an older stream the leading value overrides the join bit of the flag word.
  std::vector<uint8_t> notJoined = old;
  // Only the leading value changes; the join bit further on in the flag word is still set, so the
  // two now disagree.
  notJoined[0] = 0;
  Interaction back;
  ReconBuffer reader(notJoined.data(), int(notJoined.size()), ReconBuffer::kRead);
  back.DoStream(&reader, 115);
  ASSERT_FALSE(reader.Failed());
  // Every byte must be consumed, or whatever follows the record in a longer stream would be read
  // from the wrong place.
  EXPECT_EQ(reader.GetPosition(), int(old.size()));
  EXPECT_FALSE(back.IsJoin());
  // The override touches the join bit alone; the cancelled flag from the same word survives.
  EXPECT_TRUE(back.GetCancelled());
  EXPECT_EQ(back.GetPerson(), &tuk);
  EXPECT_EQ(back.GetStackObject(), &chair.object);
  EXPECT_EQ(back.GetTreeTabEntryIndex(), 3);
  EXPECT_EQ(back.GetStackVars()[3], -4);
  EXPECT_EQ(back.GetPriority(), 60);
  Interaction joined;
  // The buffer takes a non-const pointer even for reading, hence the cast.
  ReconBuffer again(const_cast<uint8_t*>(current.data()), int(current.size()),
                    ReconBuffer::kRead);
  joined.DoStream(&again, 116);
  EXPECT_TRUE(joined.IsJoin());
  EXPECT_EQ(joined.GetID(), action.GetID());
  // The world owns neither object: tuk is destroyed before it and the chair belongs to the
  // fixture, so both are taken out before the world could be left with a stale pointer.
  world.objects.RemoveObject(&tuk);
  world.objects.RemoveObject(&chair.object);
}

TEST_F(InteractionTest, SocialCompletionSearchesOnlyTheSortedRows) {
  EXPECT_EQ(Interaction::FindSocialCompletion(6), nullptr);
  EXPECT_EQ(Interaction::FindSocialCompletion(0), nullptr);
  // One past 359, the highest number this test expects to find.
  EXPECT_EQ(Interaction::FindSocialCompletion(360), nullptr);
  for (short n = 233; n <= 246; ++n) {
    ASSERT_NE(Interaction::FindSocialCompletion(n), nullptr) << n;
    EXPECT_EQ(Interaction::FindSocialCompletion(n)->notificationType, 19220);
  }
  // Every listed row is found, the last sorted one included.
  for (int i = 0; i + 1 < Interaction::kSocialTableRows; ++i) {
    const Interaction::SocialRow& row = Interaction::socialTable[i];
    const Interaction::CompletionEntry* entry = Interaction::FindSocialCompletion(row.number);
    ASSERT_NE(entry, nullptr) << row.number;
    EXPECT_EQ(entry->notificationType, row.entry.notificationType);
  }
  ASSERT_NE(Interaction::FindSocialCompletion(359), nullptr);
  EXPECT_EQ(Interaction::FindSocialCompletion(359)->notificationType, 38212);
}

TEST_F(InteractionTest, StartingASocialTellsThePerformersWishes) {
  Neighbor me, you;
  // The other person's ID is what the notification carries as its parameter.
  you.SetID(21);
  TestPersonObject tuk(1, &me), friendTuk(2, &you);
  // The social's number travels in stack variable 0. Number 6 has no row and sends nothing, while
  // 240 and 359 send one notification each: a count of 2, the last of type 38212. The call answers
  // true in all three cases.
  for (short social : {6, 240, 359}) {
    Interaction chat(&tuk, &friendTuk, -1, 0);
    const short vars[4] = {social, 0, 0, 0};
    chat.SetStackVars(vars);
    EXPECT_TRUE(chat.WishAndOpportunityCompletion());
  }
  EXPECT_EQ(me.GetWishesManager()->GetNotificationCount(), 2);
  EXPECT_EQ(me.GetWishesManager()->GetLastNotification().type, 38212u);
  EXPECT_EQ(me.GetWishesManager()->GetLastNotification().param, 21);
  // The performer alone is told, not the person acted on.
  EXPECT_EQ(you.GetWishesManager()->GetNotificationCount(), 0);

  // An object interaction: the one object row sends nothing; no stack object sends nothing.
  Interaction::InitWishAndOpportunityCompletionTable();
  EXPECT_EQ(Interaction::objectCompletionList.size(), 1u);
  Interaction none(&tuk, nullptr, -1, 0);
  EXPECT_TRUE(none.WishAndOpportunityCompletion());
  EXPECT_EQ(me.GetWishesManager()->GetNotificationCount(), 2);
  int param = 0;
  // With no stack object there is nothing to look up: the type is 0 and the parameter is the
  // generic one.
  EXPECT_EQ(none.GetCompletionNotification(&param), 0);
  EXPECT_EQ(param, Wishes::kGenericParam);
}

TEST_F(InteractionTest, EachAdvertisedTraitDoublesTheScore) {
  constexpr int kOldHunger = 5;
  // Trait kinds are counted from kFirstTrait, so trait(1) is the second of them.
  const auto trait = [](int n) {
    return static_cast<Simulation::CommodityKind>(Simulation::kFirstTrait + n);
  };
  Neighbor record;
  TestPersonObject tuk(1, &record);
  sit->Advertise(kOldHunger, 30);
  Interaction eat(&tuk, &chair.object, 3, 0);
  EXPECT_EQ(eat.ScoreInteraction(&tuk, kOldHunger), 30.0f);
  EXPECT_EQ(eat.ScoreInteraction(&tuk, 7), 0.0f);  // not advertised
  ASSERT_TRUE(record.GetCommodityManager()->AddCommodity(trait(1)));
  ASSERT_TRUE(record.GetCommodityManager()->AddCommodity(trait(2)));
  ASSERT_TRUE(record.GetCommodityManager()->AddCommodity(trait(3)));
  sit->Advertise(int(trait(1)), 1);
  sit->Advertise(int(trait(2)), 1);
  // The person has three traits and the entry advertises two of them, so 30 is doubled twice: 30,
  // 60, 120. The third trait adds nothing, and the range of 1 on the trait ads does not enter the
  // result.
  EXPECT_EQ(eat.ScoreInteraction(&tuk, kOldHunger), 120.0f);
}

TEST_F(InteractionTest, AJoinTakesTheJoinEntryOfTheCurrentAction) {
  chair.table.Add(8, "Watch")->SetActionTreeID(0x2002);
  // The link is in the entry of the running action: whoever joins "Sit" gets entry 8, "Watch".
  sit->SetJoinIndex(8);
  TestPersonObject host(1), guest(2);
  Interaction current(&host, &chair.object, 3, 70);
  // These values are set to tell apart what a join inherits: the checked and auto-select flags and
  // the ID are not passed on, the cancelled flag is.
  current.SetChecked(true);
  current.SetAutoFirstSelect(true);
  current.SetCancelled(true);
  current.SetUniqueID();
  Interaction join(&guest, current);
  EXPECT_TRUE(join.IsJoin());
  EXPECT_FALSE(join.GetChecked());
  EXPECT_FALSE(join.GetAutoFirstSelect());
  EXPECT_TRUE(join.GetCancelled());
  EXPECT_EQ(join.GetPerson(), &guest);
  EXPECT_EQ(join.GetStackObject(), &chair.object);
  EXPECT_EQ(join.GetTreeTabEntryIndex(), 8);
  EXPECT_EQ(join.GetTreeID(), 0x2002);
  // The join has its own priority of 50 instead of the 70 of the action it joins.
  EXPECT_EQ(join.GetPriority(), 50);
  EXPECT_FALSE(join.HasID());
  EXPECT_EQ(join.GetName(false), Text("Watch"));

  sit->SetJoinIndex(9);  // no such entry
  Interaction lost(&guest, current);
  EXPECT_EQ(lost.GetStackObject(), nullptr);
  EXPECT_EQ(lost.GetTreeTabEntryIndex(), 3);
  EXPECT_EQ(lost.GetName(false), Text("???"));
}

TEST(InteractionListTest, RemovalRelinksAndKeepsTheTail) {
  InteractionList list;
  // The priority serves as a mark, so the order of the list can be read back as plain numbers.
  for (int i = 0; i < 4; ++i) list.push_back(Interaction(nullptr, nullptr, -1, i));
  EXPECT_EQ(list.size(), 4);
  const auto marks = [&list] {
    std::vector<int> out;
    for (InteractionList::iterator it = list.begin(); it != list.end(); it++)
      out.push_back(it->GetPriority());
    return out;
  };
  InteractionList::iterator it = list.begin();
  InteractionList::increment(it);
  list.remove(it);  // the second
  EXPECT_EQ(marks(), (std::vector<int>{0, 2, 3}));
  // The removed node is gone and the iterator with it, so the walk starts again from the head. Two
  // steps lead from 0 over 2 to 3, the tail.
  it = list.begin();
  it++;
  it++;
  list.remove(it);  // the tail
  // Appending right after the tail was removed shows that the tail moved back to 2; otherwise the
  // 9 would hang on a node that is no longer in the list. The pointer is handed over and not
  // deleted here.
  list.push_back(new Interaction(nullptr, nullptr, -1, 9));
  EXPECT_EQ(marks(), (std::vector<int>{0, 2, 9}));
  Interaction stranger;
  // An action that is not in the list is ignored. It lives on the stack, so deleting it would be
  // an error.
  list.remove(InteractionList::iterator(&stranger));
  list.remove(list.begin());
  EXPECT_EQ(marks(), (std::vector<int>{2, 9}));
  InteractionList::iterator end = list.end();
  // Stepping past the end stays at null instead of following a link from it.
  end++;
  EXPECT_EQ(static_cast<Interaction*>(end), nullptr);
  list.clear();
  EXPECT_EQ(list.size(), 0);
  // After clear both ends must be empty again for this append to start a new list.
  list.push_back(Interaction());
  EXPECT_EQ(list.size(), 1);
}

}  // namespace
