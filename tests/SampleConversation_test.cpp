// The Larkspur adults talk, headless, over the sample's own social tables: twenty sessions of its
// Friendly chat, Funny joke and Insulting jab, the two taking turns. The table of what each
// session left (response, short-term context, liking, long-term state, chances and recharges,
// feedback, jealousy broadcast) is the record of the run; a visitor's reservation is handed over
// in the middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/ObjectDataTestSupport.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/social/Conversation.h"
#include "game/simulator/social/NameToIdTables.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialCallbacks.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialManagerData.h"
#include "game/simulator/social/SocialRuleManager.h"
#include "game/simulator/social/SocialTests.h"
#include "platform/libc/libc.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/quickdata/SocialTablesWriter.h"
#include "tools/sampledata/SampleHousehold.h"

namespace {

using namespace Simulation::Socializing;

const char* STCName(int stc) {
  for (const auto& row : STC::kNameToIdTable)
    if (row.id == stc) return row.name;
  return "?";
}

const char* LTRName(int ltr) {
  for (const auto& row : LTR::kNameToIdTable)
    if (row.id == ltr) return row.name;
  return "?";
}

class SampleConversationTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    SampleHousehold::WriteCatalogue(m_db);
    ASSERT_TRUE(Start(m_db));
    const ERQuickdata* objects = m_databases[0];
    Simulation::Moodlets::MoodletManager::CreateMoodletTable(objects);
    Simulation::Skills::SkillManager::CreateSkillTable(objects);
    m_data = std::make_unique<SocialManagerData>(objects);
    Globs::pSocialManagerData = m_data.get();
    relationships.CreateDataStructures(objects);
    SocialRuleManager::CreateDataStructures(objects);
  }
  void TearDown() override {
    conversations.Clear();
    town.GetNeighborList().DeleteAll();
    SocialRuleManager::DestroyDataStructures();
    Globs::pSocialManagerData = nullptr;
    m_data.reset();
    Simulation::Skills::SkillManager::DestroySkillTable();
    Simulation::Moodlets::MoodletManager::DestroyMoodletTable();
    ObjectDataTest::TearDown();
  }
  Neighbor* Adult(int32_t guid, bool female) {
    auto* person = new Neighbor(Neighbor::kAdult);
    person->SetGUID(guid);
    person->SetID(short(guid & 0x7FFF));
    if (female) person->SetNeighborPersonData(PersistentData::kGender, 1);
    town.GetNeighborList().Slots().push_back(person);
    return person;
  }

  ObjectDatabaseWriter m_db;
  SimulatorTestWorld world;
  RelationshipManager relationships;
  ConversationManager conversations;
  Neighborhood town;
  std::unique_ptr<SocialManagerData> m_data;
};

TEST_F(SampleConversationTest, TheLarkspurAdultsTalkTwentySessions) {
  world.simulator.SetGameTime(2010, 1, 1, 9, 0, 0);
  clib::srand(2010);
  Neighbor* first = Adult(0x1001, false);
  Neighbor* second = Adult(0x1002, true);
  Neighbor* visitor = Adult(0x1003, false);
  SocialManager& one = *first->GetSocialManager();
  SocialManager& two = *second->GetSocialManager();
  SocialManager& guest = *visitor->GetSocialManager();
  // The two are spouses, as the sample's save makes them.
  ASSERT_TRUE(
      relationships.GetRelationship(first, second, true)->TryForceChangeState(LTR::kSpouse));
  using SocialTables::kSampleChat, SocialTables::kSampleJab, SocialTables::kSampleJoke;
  const int plan[20] = {kSampleChat, kSampleChat, kSampleJoke, kSampleChat, kSampleChat,
                        kSampleJoke, kSampleJoke, kSampleChat, kSampleJab,  kSampleChat,
                        kSampleJoke, kSampleJab,  kSampleJab,  kSampleChat, kSampleJoke,
                        kSampleChat, kSampleJab,  kSampleChat, kSampleJoke, kSampleChat};
  std::ostringstream table;
  // Per session: the actor (A the first Tuk), the action, the response commodity, the
  // short-term context and its value, the liking, the long-term state, the actor's chances and
  // recharges left of the action, the feedback, and the second of the day of the last jealousy
  // broadcast.
  table << " # A act r stc                 value liking ltr      c r f   jeal\n";
  for (int i = 0; i < 20; ++i) {
    const bool firstActs = i % 2 == 0;
    Neighbor* actor = firstActs ? first : second;
    Neighbor* audience = firstActs ? second : first;
    SocialManager& social = *actor->GetSocialManager();
    const int action = plan[i];
    ASSERT_TRUE(social.StartSocializingWith(audience, action, 0, 0, 0)) << i;
    Conversation* talk = social.GetConversation();
    ASSERT_NE(talk, nullptr);
    const int response = talk->GetCurrentEffect().GetLHS()->responseCommodity;
    ASSERT_TRUE(social.PreActionUpdate(audience)) << i;
    if (i == 10) {
      // The visitor wants the first Tuk while its session animates: a reservation only.
      ASSERT_TRUE(guest.StartSocializingWith(first, kSampleChat, 0, 0, 0));
      EXPECT_EQ(guest.GetConversation(), nullptr);
      EXPECT_EQ(guest.GetReservationContext(), kReservingOther);
      EXPECT_EQ(one.GetReservationContext(), kReservedByOther);
    }
    ASSERT_TRUE(social.PostActionUpdate(audience)) << i;
    const int feedback = talk->GetFeedbackAfterInteraction();
    const int32_t jealousy = talk->GetJealousyTime();
    social.SocialActionDone(audience, 0);
    audience->GetSocialManager()->SocialActionDone(actor, 0);
    Relationship* r = relationships.GetRelationship(first, second, false);
    ASSERT_NE(r, nullptr);
    char row[128];
    std::snprintf(row, sizeof row, "%2d %s %3d %d %-17s %5d %6.1f %-8s %d %d %d %6d\n", i + 1,
                  firstActs ? "A" : "B", action, response,
                  STCName(r->GetSTC()->GetCurrentSTC()),
                  int(r->GetSTC()->GetCurrentCommodityValue()), r->GetLTR()->GetLiking(),
                  LTRName(r->GetLTR()->GetCurrentLTR()), social.GetNumChancesLeft(action),
                  social.GetNumRechargesLeft(action), feedback, int(jealousy % 86400));
    table << row;
    if (i == 10) {
      // The first Tuk's action ended well: the visitor may start, and takes it over.
      EXPECT_EQ(guest.GetReservationContext(), kMayStartWithReserved);
      ASSERT_TRUE(guest.StartSocializingWith(first, kSampleChat, 0, 0, 0));
      EXPECT_TRUE(guest.GetConversation()->IsInProgressWith(first));
      EXPECT_EQ(two.GetConversation(), nullptr) << "the second Tuk was left";
      guest.SocialActionDone(first, 6);
      guest.LeaveConversation(true);
      EXPECT_FALSE(one.HasConversationReservation());
    }
    world.simulator.SetGameTime(GameTime::Now().GetSecondsSinceEpoch() + 60);
  }
  RecordProperty("sessions", table.str());
  const char* const kSessions =
      " # A act r stc                 value liking ltr      c r f   jeal\n"
      " 1 A  12 5 Friendly             41   78.3 Spouse   2 1 1   9000\n"
      " 2 B  12 5 Friendly             41   80.3 Spouse   2 1 1   9060\n"
      " 3 A  31 6 Amusing              41   82.3 Spouse   1 1 1   9120\n"
      " 4 B  12 5 Friendly             41   84.3 Spouse   1 1 1   9180\n"
      " 5 A  12 5 Friendly             41   86.3 Spouse   2 0 1   9240\n"
      " 6 B  31 6 Amusing              41   88.3 Spouse   1 1 1   9300\n"
      " 7 A  31 6 Amusing              41   90.3 Spouse   1 0 1   9360\n"
      " 8 B  12 5 Friendly             41   92.3 Spouse   1 0 1   9420\n"
      " 9 A  41 4 Impolite             41   89.3 Spouse   1 0 8   9480\n"
      "10 B  12 5 Friendly             41   91.3 Spouse   0 0 1   9540\n"
      "11 A  31 6 Amusing              41   93.3 Spouse   0 0 1   9600\n"
      "12 B  41 4 Impolite             41   90.3 Spouse   1 0 8   9660\n"
      "13 A  41 4 Impolite             41   87.3 Spouse   1 0 8   9720\n"
      "14 B  12 5 Friendly             41   89.3 Spouse   2 1 1   9780\n"
      "15 A  31 6 Amusing              41   91.3 Spouse   1 1 1   9840\n"
      "16 B  12 5 Friendly             41   93.3 Spouse   1 1 1   9900\n"
      "17 A  41 4 Impolite             41   90.3 Spouse   0 0 8   9960\n"
      "18 B  12 5 Friendly             41   92.3 Spouse   0 1 1  10020\n"
      "19 A  31 6 Amusing              41   94.3 Spouse   1 0 1  10080\n"
      "20 B  12 2 Dull                 11   93.3 Spouse   0 1 5  10140\n";
  EXPECT_EQ(table.str(), kSessions);
  const Relationship* r = relationships.GetRelationship(first, second, false);
  EXPECT_TRUE(r->GetLTR()->HasInteractionFlag(LongTermRelationship::kFlagAcquainted));
  EXPECT_EQ(one.GetConversation(), two.GetConversation());
  EXPECT_EQ(conversations.GetConversationCount(), 1u);
}

// A household Tuk and a visitor it has never met talk over the sample's tables. Every friendly
// chat and funny joke answered in kind raises their liking; a chat used past its chances is
// answered dully and lowers it. Whatever the context their
// talk is in, the actions a Tuk acting on its own may choose are the chat and the joke, never
// the jab, which only the player offers.
TEST_F(SampleConversationTest, FriendlyTalkWithAVisitorRaisesLikingAndTukOnItsOwnNeverJabs) {
  world.simulator.SetGameTime(2010, 1, 1, 9, 0, 0);
  clib::srand(146);
  Neighbor* host = Adult(0x1001, false);
  Neighbor* visitor = Adult(0x1003, true);
  using SocialTables::kSampleChat, SocialTables::kSampleJab, SocialTables::kSampleJoke;
  auto autonomousActions = [](Neighbor* actor, Neighbor* target) {
    std::vector<SocialActionCandidate> candidates;
    actor->GetSocialManager()->GetAllInteractionsForAutonomy(target, candidates);
    std::vector<int> actions;
    for (const SocialActionCandidate& c : candidates) actions.push_back(c.GetAction());
    return actions;
  };
  const std::vector<int> kChatAndJoke = {kSampleChat, kSampleJoke};
  EXPECT_EQ(autonomousActions(host, visitor), kChatAndJoke) << "strangers";
  struct Session {
    bool hostActs;
    int action;
    int response;    // the answer's commodity
    float change;    // of the liking
    const char* stc;  // the context the talk is in after it
  };
  // The Dull context takes 1 from the liking, Friendly and Amusing give 2, Very Friendly 3 (the
  // host's third chat in a row). The host's chat has three chances, and one recharge that the
  // joke between its first two chats brings back: its fifth chat is one too many.
  const Session kSessions[] = {
      {true, kSampleChat, 5, 2.0f, "Friendly"}, {false, kSampleJoke, 6, 2.0f, "Amusing"},
      {true, kSampleJoke, 6, 2.0f, "Amusing"},  {false, kSampleChat, 5, 2.0f, "Friendly"},
      {true, kSampleChat, 5, 2.0f, "Friendly"}, {true, kSampleChat, 5, 2.0f, "Friendly"},
      {true, kSampleChat, 5, 3.0f, "Very Friendly"}, {true, kSampleChat, 2, -1.0f, "Dull"},
  };
  float liking = 0.0f;
  int i = 0;
  for (const Session& s : kSessions) {
    Neighbor* actor = s.hostActs ? host : visitor;
    Neighbor* audience = s.hostActs ? visitor : host;
    SocialManager& social = *actor->GetSocialManager();
    ASSERT_TRUE(social.StartSocializingWith(audience, s.action, 0, 0, 0)) << i;
    Conversation* talk = social.GetConversation();
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->GetCurrentEffect().GetLHS()->responseCommodity, s.response) << i;
    ASSERT_TRUE(social.PreActionUpdate(audience)) << i;
    ASSERT_TRUE(social.PostActionUpdate(audience)) << i;
    social.SocialActionDone(audience, 0);
    audience->GetSocialManager()->SocialActionDone(actor, 0);
    const Relationship* r = relationships.GetRelationship(host, visitor, false);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->GetLTR()->GetLiking() - liking, s.change) << i;
    liking = r->GetLTR()->GetLiking();
    EXPECT_STREQ(STCName(r->GetSTC()->GetCurrentSTC()), s.stc) << i;
    EXPECT_EQ(autonomousActions(host, visitor), kChatAndJoke) << i;
    EXPECT_EQ(autonomousActions(visitor, host), kChatAndJoke) << i;
    world.simulator.SetGameTime(GameTime::Now().GetSecondsSinceEpoch() + 120);
    ++i;
  }
  EXPECT_FLOAT_EQ(liking, 14.0f);
  // The choice of a Tuk on its own, many times over, in the dull talk: never the jab.
  for (int draw = 0; draw < 40; ++draw) {
    SocialActionCandidate picked;
    ASSERT_TRUE(visitor->GetSocialManager()->GetHighestScoringInteractionForAutonomy(host, picked));
    EXPECT_NE(picked.GetAction(), kSampleJab) << draw;
  }
}

// The sample's rows name tests and callbacks by their exact names, and every name is one the game
// registers: a name it does not know would pass, or do nothing, without a word.
TEST(SampleSocialRowsTest, NameOnlyRegisteredTestsAndCallbacks) {
  const SocialTables::Set set = SocialTables::SampleSocialSet();
  const SocialTests tests;
  const SocialCallbacks callbacks;
  std::vector<std::string> named;
  for (const SocialTables::ActionRow& row : set.actions) {
    if (row.testName.empty()) continue;
    named.push_back(row.testName);
    EXPECT_TRUE(tests.IsRegistered(row.testName.c_str())) << row.testName;
  }
  for (const SocialTables::RHSRow& row : set.rhs)
    for (const std::string* name : {&row.beforeCallback, &row.afterCallback}) {
      if (name->empty()) continue;
      named.push_back(*name);
      EXPECT_TRUE(callbacks.IsRegistered(name->c_str())) << *name;
    }
  for (const char* name : {"TestFirstKiss", "OnKiss", "Goodbye"})
    EXPECT_NE(std::find(named.begin(), named.end(), name), named.end()) << name;
}

}  // namespace
