#include "game/simulator/social/ActiveTopics.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/social/ActiveTopicTests.h"
#include "game/simulator/social/SocialCallbacks.h"
#include "game/simulator/social/SocialTopicTestBits.h"

namespace {

using namespace Simulation::Socializing;

class ActiveTopicsTest : public SocialTopicTestBase {
 protected:
  void SetUp() override {
    Set set = SessionSet();
    // Topic 5 lives two hours; topics 10 to 19 are forgettable, 10 the least important.
    set.topics.push_back({5, 2, 50});
    for (uint16_t t = 10; t < 20; ++t) {
      SocialTables::TopicRow row{t, 0, uint32_t(t == 10 ? 1 : 100 + t)};
      row.forgettable = 1;
      set.topics.push_back(row);
    }
    set.topics.push_back({30, 0, 7, 0, 0, 0, "TopicNeedsHolder"});
    set.topics.push_back({50, 0, 7, 0, 1});  // shareable
    Load(set);
    a = Person(100);
    b = Person(200);
    At(10 * 3600);
  }
  // The kinds of the topics a assembles for the target.
  std::vector<int> TopicsFor(Neighbor* target) {
    ActiveTopicList out;
    Of(a).GetTukActiveTopics()->GetActiveTopics(target, nullptr, out);
    std::vector<int> kinds;
    for (const ActiveTopicPtr& topic : out) kinds.push_back(topic->GetActiveTopicType());
    return kinds;
  }
  Neighbor* a = nullptr;
  Neighbor* b = nullptr;
};

// A lifetime of 2 hours: a topic made at 10:00 passes at 12:59 and fails from 13:00.
TEST_F(ActiveTopicsTest, ALifetimeEndsAfterItsWholeHours) {
  ActiveTopic topic(5, a->GetGUID(), a->GetGUID());
  At(12 * 3600 + 59 * 60 + 59);
  EXPECT_TRUE(topic.PassesTestFunction());
  At(13 * 3600);
  EXPECT_FALSE(topic.PassesTestFunction());
  ActiveTopic forever(12, a->GetGUID(), a->GetGUID());
  At(1000 * 3600);
  EXPECT_TRUE(forever.PassesTestFunction()) << "no lifetime";
}

// The same topic twice is refreshed, not doubled; a tenth forgettable topic pushes out the least
// important of those within an hour of the oldest; unforgettable topics have no bound.
TEST_F(ActiveTopicsTest, TheForgettableListHoldsNineAndDropsTheLeastImportant) {
  SocialManager& s = Of(a);
  s.AddTopic(10, b);
  At(Now() + 600);
  s.AddTopic(10, b);
  ASSERT_EQ(s.GetTukActiveTopics()->GetForgettableTopics().size(), 1u);
  EXPECT_EQ(s.GetTukActiveTopics()->GetForgettableTopics()[0]->GetRecency(), Now());
  for (uint16_t t = 11; t < 19; ++t) s.AddTopic(t);
  ASSERT_EQ(s.GetTukActiveTopics()->GetForgettableTopics().size(), 9u);
  s.AddTopic(19);
  const ActiveTopicList& kept = s.GetTukActiveTopics()->GetForgettableTopics();
  ASSERT_EQ(kept.size(), 9u);
  for (const ActiveTopicPtr& t : kept) EXPECT_NE(t->GetActiveTopicType(), 10);
  for (int i = 0; i < 20; ++i) s.AddTopic(uint16_t(40 + i));
  EXPECT_EQ(s.GetTukActiveTopics()->GetUnforgettableTopics().size(), 20u);
  s.RemoveEventTopic(45);
  EXPECT_EQ(s.GetTukActiveTopics()->GetUnforgettableTopics().size(), 19u);
  s.AddTopic(0);
  s.AddTopic(255);
  EXPECT_EQ(s.GetTukActiveTopics()->GetUnforgettableTopics().size(), 19u) << "codes 1 to 254";
}

// Named tests and callbacks: unknown names pass or do nothing; registered ones decide or run.
TEST_F(ActiveTopicsTest, RegisteredTestsDecideAndCallbacksRun) {
  ActiveTopicTests tests;
  SocialCallbacks callbacks;
  Globs::pActiveTopicTests = &tests;
  ActiveTopic topic(30, a->GetGUID(), 0);
  EXPECT_TRUE(topic.PassesTestFunction()) << "not registered yet";
  tests.Register("TopicNeedsHolder", [](Neighbor*, Neighbor* holder) { return holder != nullptr; });
  EXPECT_FALSE(topic.PassesTestFunction());
  EXPECT_TRUE(ActiveTopic(30, a->GetGUID(), b->GetGUID()).PassesTestFunction());
  Globs::pActiveTopicTests = nullptr;
  int runs = 0;
  EXPECT_FALSE(callbacks.ActionCallback("Cheer", a, b, nullptr));
  EXPECT_FALSE(callbacks.ActionCallback("", a, b, nullptr));
  callbacks.Register("Cheer", [&](Neighbor*, Neighbor*, const ActiveTopicPtr&) { ++runs; });
  EXPECT_TRUE(callbacks.ActionCallback("Cheer", a, b, nullptr));
  EXPECT_FALSE(callbacks.ActionCallback("cheer", a, b, nullptr)) << "names keep their case";
  EXPECT_EQ(runs, 1);
}

// The store's stream: three lists, each a count and the topics; nothing of a topic before 161; a
// count beyond the data fails.
TEST_F(ActiveTopicsTest, TheStoreStreamsItsThreeLists) {
  TukActiveTopics store(a);
  store.AddEventTopic(std::make_shared<ActiveTopic>(11, 100, 200));
  store.AddEventTopic(std::make_shared<ActiveTopic>(40, 300, 100));
  ReconBuffer counter;
  store.DoStream(&counter, 226);
  EXPECT_EQ(counter.GetPosition(), 3 * 4 + 2 * 16);
  std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  store.DoStream(&writer, 226);
  TukActiveTopics copy(b);
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  copy.DoStream(&reader, 226);
  ASSERT_FALSE(reader.Failed());
  ASSERT_EQ(copy.GetForgettableTopics().size(), 1u);
  ASSERT_EQ(copy.GetUnforgettableTopics().size(), 1u);
  EXPECT_EQ(copy.GetUnforgettableTopics()[0]->GetParameterGUID(), 300);
  EXPECT_EQ(copy.GetUnforgettableTopics()[0]->GetActiveGUID(), 100);
  ReconBuffer old;
  ActiveTopic(11, 1, 2).DoStream(&old, 160);
  EXPECT_EQ(old.GetPosition(), 0);
  std::vector<uint8_t> huge = {0, 0, 0, 0, 0xFF, 0xFF, 0, 0};
  ReconBuffer bad(huge.data(), int(huge.size()), ReconBuffer::kRead);
  TukActiveTopics none(a);
  none.DoStream(&bad, 226);
  EXPECT_TRUE(bad.Failed());
}

// The topics of a pair, in their order: the target's shareable topics, the topic that is always
// there, the owner's own event topics, age, home and small talk.
TEST_F(ActiveTopicsTest, APairsTopicsComeInOrder) {
  Of(b).AddTopic(50);
  Of(b).AddTopic(51);
  Of(a).AddTopic(40);
  EXPECT_EQ(TopicsFor(b), (std::vector<int>{50, 254, 40, 248, 185}));
  Neighbor* kid = Person(300, Neighbor::kChild);
  Household({a, kid});
  EXPECT_EQ(TopicsFor(kid), (std::vector<int>{254, 40, 206, 249, 248, 185}));
  EXPECT_EQ(TopicsFor(nullptr), (std::vector<int>{248, 185})) << "small talk without a target";
}

// A service person offers its own topic only, or none for an unlisted type.
TEST_F(ActiveTopicsTest, AServicePersonOffersOnlyItsTopic) {
  b->SetServiceNPCType(5);
  b->SetRestrictedLotStatus(1);
  EXPECT_EQ(TopicsFor(b), (std::vector<int>{197}));
  b->SetServiceNPCType(3);
  EXPECT_TRUE(TopicsFor(b).empty());
  EXPECT_EQ(GetServiceTopic(6), 117);
  EXPECT_EQ(GetServiceTopic(0), 0);
}

// Work topics: the same career in any held job, the target as boss.
TEST_F(ActiveTopicsTest, WorkTopicsCompareHeldJobs) {
  auto has = [&](int kind) {
    const std::vector<int> kinds = TopicsFor(b);
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
  };
  Job(a, 3, 1);
  Job(b, 5, 1);
  EXPECT_FALSE(has(113)) << "different full-time careers";
  Job(a, 5, 1, true);
  EXPECT_TRUE(has(113)) << "part-time equals the other's full-time";
  EXPECT_FALSE(has(114));
  b->GetCareerManager()->SetBossOf(a->GetGUID(), true, false);
  EXPECT_TRUE(has(114));
}

// A recent amorous exchange with someone else gives topic 31 about that person, a recent negative
// one topic 32; both end after 6 whole hours, and the target itself gives neither.
TEST_F(ActiveTopicsTest, RecentExchangesWithOthersGiveTopics) {
  Neighbor* c = Person(300);
  Neighbor* d = Person(400);
  auto about = [&](int kind) {
    ActiveTopicList out;
    Of(a).GetTukActiveTopics()->GetActiveTopics(b, nullptr, out);
    std::vector<int32_t> subjects;
    for (const ActiveTopicPtr& topic : out)
      if (topic->GetActiveTopicType() == kind) subjects.push_back(topic->GetParameterGUID());
    return subjects;
  };
  struct Exchange {
    Neighbor* with;
    int commodity;
  };
  for (const Exchange& e : {Exchange{c, 7}, Exchange{d, 4}, Exchange{b, 7}}) {
    Relationship* rel = Rel(a, e.with);
    rel->GetSTC()->Update(a, e.with, Commodity::Names(e.commodity), 500.0f);
    ASSERT_EQ(rel->GetSTC()->GetCurrentCommodity(), e.commodity);
    rel->SetWhenLastTalked(Now());
  }
  EXPECT_EQ(about(31), (std::vector<int32_t>{300}));
  EXPECT_EQ(about(32), (std::vector<int32_t>{400}));
  const int32_t start = Now();
  At(start + 6 * 3600 - 1);
  EXPECT_EQ(about(31).size(), 1u);
  At(start + 6 * 3600);
  EXPECT_TRUE(about(31).empty());
  EXPECT_TRUE(about(32).empty());
}

// Reading drops topics of kinds outside 1 to 254.
TEST_F(ActiveTopicsTest, ReadingDropsTopicsOfUnknownKinds) {
  TukActiveTopics store(a);
  store.AddEventTopic(std::make_shared<ActiveTopic>(40, 1, 2));
  std::vector<uint8_t> bytes(3 * 4 + 16);
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  store.DoStream(&writer, 226);
  bytes[3 * 4 + 4 + 3] = 0xFF;  // the kind's high byte: a negative kind
  TukActiveTopics copy(b);
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  copy.DoStream(&reader, 226);
  EXPECT_FALSE(reader.Failed());
  EXPECT_TRUE(copy.GetUnforgettableTopics().empty());
}

}  // namespace
