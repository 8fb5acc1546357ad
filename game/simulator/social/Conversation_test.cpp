#include "game/simulator/social/Conversation.h"

#include <gtest/gtest.h>

#include "engine/resource/EResourceManager.h"
#include "game/animation/AnimParams.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodletSocialKinds.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/social/SocialSessionTestBits.h"

namespace {

using namespace Simulation::Socializing;

constexpr uint32_t kTraitMild = 0x11000004;

class ConversationTest : public SocialSessionTestBase {
 protected:
  void SetUp() override {
    Load(WithTenseContext(SessionSet()));
    a = Person(100);
    b = Person(200, Neighbor::kAdult, true);
    c = Person(300, Neighbor::kAdult, true);
    At(10 * 86400);
  }
  // The set with an Insulting context whose liking change is -4 at any liking.
  static Set WithTenseContext(Set set) {
    SocialTables::STCRow tense{"Impolite", "Insulting", 2, 100};
    tense.likingChangeLow = tense.likingChangeMid = tense.likingChangeHigh = -4.0f;
    tense.likingThresholdLow = -100;
    tense.likingThresholdHigh = 100;
    set.stc.push_back(tense);
    return set;
  }
  void AddTrait(Neighbor* person, uint32_t trait) {
    ASSERT_TRUE(person->GetCommodityManager()->AddCommodity(Simulation::CommodityKind(trait)));
  }
  // The conversation manager's bytes at the version.
  std::vector<uint8_t> Saved(ConversationManager& manager, int version = 226) {
    ReconBuffer counter;
    manager.DoStream(&counter, version);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
    manager.DoStream(&writer, version);
    EXPECT_FALSE(writer.Failed());
    return bytes;
  }
  bool Read(ConversationManager& manager, std::vector<uint8_t> bytes, int version = 226) {
    ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
    manager.DoStream(&reader, version);
    return !reader.Failed();
  }
  Neighbor* a = nullptr;
  Neighbor* b = nullptr;
  Neighbor* c = nullptr;
};

TEST_F(ConversationTest, ABusyPersonIsRefusedAndANewConversationClearsBothMemories) {
  Of(a).RegisterActionPerformed(kFriendly);
  Of(b).RegisterActionPerformed(kJoke);
  ASSERT_TRUE(conversations.CreateConversation(a, b));
  EXPECT_EQ(Of(a).GetNbActionsPerformed(), 0);
  EXPECT_EQ(Of(b).HowRecently(kJoke), 2147483647);
  EXPECT_EQ(Of(a).GetConversation(), Of(b).GetConversation());
  EXPECT_FALSE(conversations.CreateConversation(c, b)) << "b is busy";
  EXPECT_FALSE(conversations.CreateConversation(a, a));
  EXPECT_FALSE(conversations.CreateConversation(nullptr, c));
  EXPECT_EQ(conversations.GetConversationCount(), 1u);
  EXPECT_EQ(Of(c).GetConversation(), nullptr);
  // Leaving clears the memory and the topical socials too.
  Of(a).RegisterActionPerformed(kFriendly);
  Of(a).AddUsedTopicalSocial(kFriendly);
  Of(b).LeaveConversation(true);
  EXPECT_EQ(Of(a).GetNbActionsPerformed(), 0);
  EXPECT_FALSE(Of(a).HasTopicalSocialAlreadyBeenUsed(kFriendly));
  EXPECT_EQ(Of(a).GetConversation(), nullptr);
}

// Loops: an accepted action of 2 to 5 loops loops 2, 3 or 4 times; a rejected one, or one whose
// loop bounds are equal, once.
TEST_F(ConversationTest, LoopCountsComeFromTheActionsBoundsWhenAccepted) {
  std::set<int> seen;
  for (int i = 0; i < 64; ++i) {
    ASSERT_TRUE(Of(a).StartSocializingWith(b, kFriendly, 0, 0, 0));
    const int loops = Of(a).GetConversation()->GetAnimLoopCount();
    EXPECT_GE(loops, 2);
    EXPECT_LE(loops, 4);
    seen.insert(loops);
    EXPECT_LT(Of(a).GetConversation()->GetAnimLoopIndex(), 3) << "three loop animations";
    Of(a).SocialActionDone(b, 0);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
  Set set = WithTenseContext(SessionSet());
  set.lhs[0].responseCommodity = 4;  // rejected
  set.rhs.push_back(Reaction(kFriendly, 4));
  set.actions[1].minLoops = set.actions[1].maxLoops = 3;
  Load(set);
  for (int action : {kFriendly, kInsult}) {
    ASSERT_TRUE(Of(a).StartSocializingWith(b, action, 0, 0, 0));
    EXPECT_EQ(Of(a).GetConversation()->GetAnimLoopCount(), 1) << action;
    Of(a).SocialActionDone(b, 0);
  }
}

// A jealous social broadcasts before its action and again once 180 game seconds have passed.
TEST_F(ConversationTest, JealousyIsBroadcastAgainAfter180Seconds) {
  Live(a, 5);
  Live(b, 6);
  Live(c, 8);
  Relationship* lovers = Rel(c, a);
  ASSERT_TRUE(lovers->TryForceChangeState(LTR::kPartner));
  const float before = lovers->GetLTR()->GetLiking();
  const int32_t start = Now();
  ASSERT_TRUE(Of(a).StartSocializingWith(b, kJealousInsult, 0, 0, 0));
  ASSERT_TRUE(Of(a).PreActionUpdate(b));
  EXPECT_FLOAT_EQ(lovers->GetLTR()->GetLiking(), before - 10.0f) << "level 1 before the action";
  EXPECT_EQ(Of(a).GetConversation()->GetJealousyTime(), start);
  At(start + 179);
  conversations.UpdateConversations();
  EXPECT_FLOAT_EQ(lovers->GetLTR()->GetLiking(), before - 10.0f);
  At(start + 180);
  conversations.UpdateConversations();
  EXPECT_FLOAT_EQ(lovers->GetLTR()->GetLiking(), before - 20.0f);
  EXPECT_EQ(Of(a).GetConversation()->GetJealousyTime(), start + 180);
  // Far away (10 or more) nobody sees it.
  c->GetPersonObject()->SetLocation(FTilePt(FInt(15 * 16), FInt(10 * 16)), 1);
  At(start + 360);
  conversations.UpdateConversations();
  EXPECT_FLOAT_EQ(lovers->GetLTR()->GetLiking(), before - 20.0f);
}

// The romantic observer of the actor reacts to the actor; one of the audience is asked about the
// audience only when the actor's did not react and the social was accepted.
TEST_F(ConversationTest, TheActorsLoverReactsFirstAndTheAudiencesOnlyToAnAcceptedSocial) {
  Neighbor* d = Person(400, Neighbor::kAdult);
  Live(a, 5);
  Live(b, 6);
  Live(c, 7);
  Live(d, 7);
  ASSERT_TRUE(Rel(c, a)->TryForceChangeState(LTR::kPartner));
  ASSERT_TRUE(Rel(d, b)->TryForceChangeState(LTR::kPartner));
  ASSERT_TRUE(Of(a).StartSocializingWith(b, kKiss, 0, 0, 0));
  ASSERT_TRUE(Of(a).PreActionUpdate(b));
  auto betrayer = [](Neighbor* person) {
    auto* betrayed = dynamic_cast<Simulation::Moodlets::MoodletBetrayed::MoodletInstanceBetrayed*>(
        person->GetMoodletManager()->GetElement(Simulation::Moodlets::kMoodletBetrayed));
    return betrayed != nullptr ? betrayed->GetBetrayingTukGuid() : 0;
  };
  EXPECT_EQ(betrayer(c), a->GetGUID());
  EXPECT_EQ(betrayer(d), b->GetGUID());
  Of(a).LeaveConversation(true);
  d->GetMoodletManager()->RemoveElement(Simulation::Moodlets::kMoodletBetrayed);
  Set set = WithTenseContext(SessionSet());
  set.lhs[3].responseCommodity = 4;  // the kiss rejected
  set.rhs.push_back(Reaction(kKiss, 4));
  Load(set);
  ASSERT_TRUE(Of(a).StartSocializingWith(b, kKiss, 0, 0, 0));
  ASSERT_TRUE(Of(a).PreActionUpdate(b));
  EXPECT_EQ(betrayer(d), 0) << "a rejected kiss does not betray the audience's partner";
}

// A fixed liking change of the rule replaces the change the short-term context gives.
TEST_F(ConversationTest, ARulesLikingChangeReplacesTheContextsChange) {
  Relationship* ab = Rel(a, b);
  ASSERT_TRUE(Session(a, b, kFriendly));
  const float fromContext = ab->GetLTR()->GetLiking();
  EXPECT_NE(fromContext, 0.0f);
  Set set = WithTenseContext(SessionSet());
  set.lhs[0].likingChange = 7;
  Load(set);
  const float before = ab->GetLTR()->GetLiking();
  ASSERT_TRUE(Session(a, b, kFriendly));
  EXPECT_FLOAT_EQ(ab->GetLTR()->GetLiking(), before + 7.0f);
}

std::vector<std::string> g_socialLines;
void KeepSocialLine(const char* line) { g_socialLines.push_back(line); }

// Each social interaction is one line of the game's report, with the actor's liking of the other
// before and after it (whole points); without a reporter nothing is reported.
TEST_F(ConversationTest, EachSocialIsReportedWithTheLikingBeforeAndAfter) {
  Relationship* ab = Rel(a, b);
  g_socialLines.clear();
  SetInteractionReporter(&KeepSocialLine);
  ASSERT_TRUE(Session(a, b, kFriendly));
  const int first = int(ab->GetLTR()->GetLiking());
  ASSERT_TRUE(Session(a, b, kFriendly));
  const int second = int(ab->GetLTR()->GetLiking());
  SetInteractionReporter(nullptr);
  ASSERT_TRUE(Session(a, b, kFriendly));
  ASSERT_EQ(g_socialLines.size(), 2u);
  const std::string action = " action " + std::to_string(int(kFriendly));
  for (size_t i = 0; i < 2; ++i) {
    const std::string& line = g_socialLines[i];
    EXPECT_NE(line.find(" social Tuk "), std::string::npos) << line;
    EXPECT_NE(line.find(" with Tuk "), std::string::npos) << line;
    EXPECT_NE(line.find(action + " liking "), std::string::npos) << line;
  }
  EXPECT_NE(g_socialLines[0].find(" liking 0 -> " + std::to_string(first)), std::string::npos)
      << g_socialLines[0];
  EXPECT_NE(g_socialLines[1].find(" liking " + std::to_string(first) + " -> " +
                                  std::to_string(second)),
            std::string::npos)
      << g_socialLines[1];
}

// Outcome 3 (meant well, taken badly) with the mild trait on either person: at most 0.75 of the
// context's change.
TEST_F(ConversationTest, TheMildTraitCapsABadOutcomeAtThreeQuarters) {
  Set set = WithTenseContext(SessionSet());
  set.lhs[0].responseCommodity = 4;
  set.rhs.push_back(Reaction(kFriendly, 4));
  Load(set);
  Relationship* ab = Rel(a, b);
  ASSERT_TRUE(Session(a, b, kFriendly));
  EXPECT_FLOAT_EQ(ab->GetLTR()->GetLiking(), -4.0f);
  EXPECT_EQ(Of(a).GetConversation(), Of(b).GetConversation());
  AddTrait(b, kTraitMild);
  ASSERT_TRUE(Session(a, b, kFriendly));
  EXPECT_FLOAT_EQ(ab->GetLTR()->GetLiking(), -4.0f - 3.0f);
}

// Feedback: the response's group plus the offset of its liking change.
TEST_F(ConversationTest, FeedbackIsTheResponsesGroupAndOffset) {
  struct Case {
    int action;
    uint8_t response;
    int8_t likingChange;
    int feedback;
  };
  for (const Case& k : {Case{kInsult, 4, 0, 8}, Case{kFriendly, 5, 0, 1}, Case{kFriendly, 5, 3, 2},
                        Case{kKiss, 7, 0, 3}, Case{kFriendly, 8, 0, 5}, Case{kFriendly, 8, -2, 6},
                        Case{kFriendly, 1, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << k.action << " " << int(k.response));
    Set set = WithTenseContext(SessionSet());
    for (auto& rule : set.lhs)
      if (rule.action == k.action) rule.responseCommodity = k.response, rule.likingChange = k.likingChange;
    set.rhs.push_back(Reaction(uint16_t(k.action), k.response));
    Load(set);
    ASSERT_TRUE(Of(a).StartSocializingWith(b, k.action, 0, 0, 0));
    EXPECT_EQ(Of(a).GetConversation()->GetFeedbackAfterInteraction(), k.feedback);
    EXPECT_EQ(Of(a).GetSocialFeedback(b), k.feedback);
    ASSERT_TRUE(Of(a).PreActionUpdate(b));
    ASSERT_TRUE(Of(a).PostActionUpdate(b));
    EXPECT_EQ(Of(b).GetLastFeedbackShown(), k.feedback);
    Of(a).SocialActionDone(b, 0);
  }
}

// Saved and loaded: the conversation finds its persons again and its rule; one whose audience
// moved out of the neighbourhood is dropped.
TEST_F(ConversationTest, ALoadedConversationIsDroppedWhenItsAudienceMovedOut) {
  Live(a, 5);
  Live(b, 6);
  ASSERT_TRUE(Of(a).StartSocializingWith(b, kFriendly, 0, 0, 0));
  Of(a).GetConversation()->AddEventTopic(40, b, a);
  const std::vector<uint8_t> bytes = Saved(conversations);
  {
    conversations.Clear();
    ASSERT_TRUE(Read(conversations, bytes));
    conversations.OnLoadFixUp();
    ASSERT_EQ(conversations.GetConversationCount(), 1u);
    Conversation* loaded = conversations.GetConversation(0);
    EXPECT_EQ(Of(a).GetConversation(), loaded);
    EXPECT_EQ(Of(b).GetConversation(), loaded);
    EXPECT_TRUE(loaded->IsActor(a));
    EXPECT_EQ(loaded->GetCurrentAction(), kFriendly);
    EXPECT_TRUE(loaded->HasValidEffect());
    EXPECT_EQ(loaded->GetActiveTopics().size(), 1u);
    EXPECT_EQ(Saved(conversations), bytes);
  }
  // b moves out.
  conversations.Clear();
  auto& slots = town.GetNeighborList().Slots();
  slots.erase(std::find(slots.begin(), slots.end(), b));
  ASSERT_TRUE(Read(conversations, bytes));
  conversations.OnLoadFixUp();
  EXPECT_EQ(conversations.GetConversationCount(), 0u);
  EXPECT_EQ(Of(a).GetConversation(), nullptr);
  slots.push_back(b);
}

// Faults of the stream: an absent slot holds nothing (it was a null conversation the update and
// fix-up would use); a person listed in two conversations keeps the first; a count beyond the data
// fails the stream.
TEST_F(ConversationTest, AbsentSlotsAndASecondConversationOfAPersonAreDropped) {
  Live(a, 5);
  Live(b, 6);
  Live(c, 7);
  ASSERT_TRUE(conversations.CreateConversation(a, b));
  std::vector<uint8_t> one = Saved(conversations);
  // count 3: absent, (a, b), (c, a).
  std::vector<uint8_t> bytes = {3, 0, 0, 0, 0, 0, 0, 0};
  bytes.insert(bytes.end(), one.begin() + 4, one.end());
  conversations.Clear();
  ASSERT_TRUE(conversations.CreateConversation(c, a));
  std::vector<uint8_t> other = Saved(conversations);
  bytes.insert(bytes.end(), other.begin() + 4, other.end());
  conversations.Clear();
  ASSERT_TRUE(Read(conversations, bytes));
  EXPECT_EQ(conversations.GetConversationCount(), 2u) << "the absent slot is not kept";
  conversations.UpdateConversations();
  conversations.OnLoadFixUp();
  ASSERT_EQ(conversations.GetConversationCount(), 1u);
  EXPECT_TRUE(conversations.GetConversation(0)->ContainTuk(b));
  EXPECT_EQ(Of(a).GetConversation(), conversations.GetConversation(0));
  EXPECT_EQ(Of(c).GetConversation(), nullptr);
  // A count the data cannot hold.
  std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0};
  EXPECT_FALSE(Read(conversations, huge));
}

// A loop index saved past the loop lists reads no loop animation; the opening and closing ones
// are unaffected, and a name too short for a prefix falls back to the greeting.
TEST_F(ConversationTest, ALoopIndexPastTheListReadsNoAnimation) {
  Live(a, 5);
  Live(b, 6);
  ASSERT_TRUE(Of(a).StartSocializingWith(b, kJoke, 0, 0, 0));
  std::vector<uint8_t> bytes = Saved(conversations);
  // state(1) actor(4) audience(4) action(2) topic flag(1) topics(4): the loop index follows.
  const size_t loopIndex = 8 + 1 + 4 + 4 + 2 + 1 + 4;
  ASSERT_EQ(bytes[loopIndex], 0);
  bytes[loopIndex] = 5;
  conversations.Clear();
  ASSERT_TRUE(Read(conversations, bytes));
  conversations.OnLoadFixUp();
  ASSERT_EQ(conversations.GetConversationCount(), 1u);
  EXPECT_EQ(Of(a).GetConversation()->GetAnimLoopIndex(), 5);
  uint32_t anim = 123;
  EXPECT_FALSE(Of(a).GetSocialAnimRef(1, anim));
  EXPECT_EQ(anim, 0u);
  const uint32_t greet = EResourceManager::CalcId("a2a_soc_neutral_greet_x", true);
  const Conversation& talk = *Of(a).GetConversation();
  for (const char* name : {"ab", "a2a", "a2a_soc friendly", ""})
    EXPECT_EQ(talk.CalcSocialAnimId(name, true, false, false), greet) << name;
}

// An animate node marked social plays the conversation's animation of the kind its index names:
// none without a conversation, the loop animation (here the greeting, as the sample has no
// animation of the loop's name) once the session is chosen.
TEST_F(ConversationTest, ASocialAnimateNodeAsksTheSocialManager) {
  cXPerson* own = Live(a, 5);
  Live(b, 6);
  SAnimator2 animator;
  animator.Initialize(own);
  AnimateNewParam loop;
  loop.bytes[1] = 1;  // kind 1, the loop
  loop.bytes[8] = 255;
  loop.bytes[9] = 1;  // social
  AnimRef out;
  EXPECT_EQ(animator.resolveSkillForPrimitive(nullptr, &loop, out), 0) << "no conversation";
  EXPECT_EQ(out.id, 0u);
  ASSERT_TRUE(Of(a).StartSocializingWith(b, kFriendly, 0, 0, 0));
  EXPECT_EQ(animator.resolveSkillForPrimitive(nullptr, &loop, out), 1);
  EXPECT_EQ(out.id, EResourceManager::CalcId("a2a_soc_neutral_greet_x", true));
  AnimateNewParam opening = loop;
  opening.bytes[1] = 0;  // the reaction has no opening animation
  EXPECT_EQ(animator.resolveSkillForPrimitive(nullptr, &opening, out), 0);
  EXPECT_EQ(out.id, 0u);
}

}  // namespace
