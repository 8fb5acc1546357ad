/*
 * Checks the order, the removal rules and the capacity of the update table, and the order of the
 * draw table, through small targets that append their names to one shared log. The log's sequence
 * is what most checks compare. The fixture clears it before each test and shuts both tables down
 * afterwards, so every test starts with empty tables.
 */
#include "ui/core/UIUpdateTable.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "ui/core/UIDrawTable.h"

namespace {

std::vector<std::string> s_updateTableLog;

// A target with an update and a draw that log their name; one may remove others when it runs.
struct UpdateTestTarget {
  // The typed null pointers only tell makeFunctor which functor type to build. The functors are
  // bound to this very object, so a target has to stay at its address while it is installed.
  explicit UpdateTestTarget(std::string name) : name(std::move(name)) {
    update = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &UpdateTestTarget::Update);
    draw = makeFunctor(static_cast<CBFunctor1<ERC*>*>(nullptr), *this, &UpdateTestTarget::Draw);
  }
  // The name is logged before the removals, so a target that removes itself still appears once.
  void Update() {
    s_updateTableLog.push_back(name);
    for (UpdateTestTarget* other : removes) UIUpdateTable::Instance()->UnInstallEntry(other->update);
  }
  void Draw(ERC*) { s_updateTableLog.push_back("draw " + name); }
  std::string name;
  std::vector<UpdateTestTarget*> removes;
  CBFunctor0 update;
  CBFunctor1<ERC*> draw;
};

class UIUpdateTableTest : public ::testing::Test {
 protected:
  void SetUp() override { s_updateTableLog.clear(); }
  void TearDown() override {
    UIUpdateTable::Shutdown();
    UIDrawTable::Shutdown();
  }
};

TEST_F(UIUpdateTableTest, UpdatesAbovePriorityFiftyRunBeforeTheMovieInAscendingOrder) {
  UpdateTestTarget a("a75"), b("b60"), c("c75"), d("d50");
  UIUpdateTable* table = UIUpdateTable::Instance();
  EXPECT_TRUE(table->InstallEntry(75, a.update, "a"));
  EXPECT_TRUE(table->InstallEntry(60, b.update, "b"));
  EXPECT_TRUE(table->InstallEntry(75, c.update, "c"));
  // The functor alone decides: c is refused although this priority differs from its first one.
  EXPECT_FALSE(table->InstallEntry(40, c.update, "c")) << "the same functor twice";
  table->ExecuteUpdatesPreFlash();
  // 60 comes before 75, and the two entries at 75 keep their installation order.
  EXPECT_EQ(s_updateTableLog, (std::vector<std::string>{"b60", "a75", "c75"}));
  s_updateTableLog.clear();
  table->ExecuteUpdatesPostFlash();
  EXPECT_TRUE(s_updateTableLog.empty());
  // Exactly 50 runs after the movie.
  EXPECT_TRUE(table->InstallEntry(50, d.update, "d"));
  table->ExecuteUpdatesPostFlash();
  EXPECT_EQ(s_updateTableLog, std::vector<std::string>{"d50"});
  EXPECT_TRUE(table->UnInstallEntry(b.update));
  // The first call took the entry out, so a second one finds nothing and answers false.
  EXPECT_FALSE(table->UnInstallEntry(b.update));
}

TEST_F(UIUpdateTableTest, DrawsAtOrBelowFiftyRunAfterTheMovieHighestFirst) {
  UpdateTestTarget a("a25"), b("b40"), c("c25"), d("d50");
  UIDrawTable* table = UIDrawTable::Instance();
  table->InstallEntry(25, a.draw, "a");
  table->InstallEntry(40, b.draw, "b");
  table->InstallEntry(25, c.draw, "c");
  // All three priorities are at or below 50, so this pass must draw nothing.
  table->ExecuteDrawsPreFlash(nullptr);
  EXPECT_TRUE(s_updateTableLog.empty());
  table->ExecuteDrawsPostFlash(nullptr);
  // 40 comes before 25, the reverse of the update table's order, yet equal priorities still run as
  // installed.
  EXPECT_EQ(s_updateTableLog, (std::vector<std::string>{"draw b40", "draw a25", "draw c25"}));
  s_updateTableLog.clear();
  table->InstallEntry(50, d.draw, "d");
  table->ExecuteDrawsPostFlash(nullptr);
  EXPECT_EQ(s_updateTableLog.front(), "draw d50");
}

TEST_F(UIUpdateTableTest, ACallbackRemovingOtherEntriesLetsTheRestRunOnce) {
  UpdateTestTarget a("a"), b("b"), c("c"), d("d"), e("e");
  UIUpdateTable* table = UIUpdateTable::Instance();
  for (UpdateTestTarget* t : {&a, &b, &c, &d, &e}) table->InstallEntry(75, t->update, "t");
  // b removes its successor c (the record the pass would call next) and itself; d removes a,
  // which already ran.
  b.removes = {&c, &b};
  d.removes = {&a};
  table->ExecuteUpdatesPreFlash();
  // c was removed before its turn and never runs; the pass still goes on to d and e.
  EXPECT_EQ(s_updateTableLog, (std::vector<std::string>{"a", "b", "d", "e"}));
  s_updateTableLog.clear();
  table->ExecuteUpdatesPreFlash();
  // a, b and c are gone by now. d asks for a's removal again, which changes nothing.
  EXPECT_EQ(s_updateTableLog, (std::vector<std::string>{"d", "e"}));
  // The freed records are reusable: the table takes new entries in order.
  UpdateTestTarget f("f");
  EXPECT_TRUE(table->InstallEntry(60, f.update, "f"));
  int priorities[8];
  // The survivors d and e plus the new f make three, with f first because 60 is below 75.
  EXPECT_EQ(table->UsedEntries(priorities, nullptr, 8), 3);
  EXPECT_EQ(priorities[0], 60);
}

TEST_F(UIUpdateTableTest, TheSixtyFifthEntryIsRefused) {
  std::vector<std::unique_ptr<UpdateTestTarget>> targets;
  UIUpdateTable* table = UIUpdateTable::Instance();
  for (int i = 0; i < 65; ++i) {
    // Each target is allocated separately, so its address holds when the vector grows.
    targets.push_back(std::make_unique<UpdateTestTarget>("t"));
    EXPECT_EQ(table->InstallEntry(75, targets.back()->update, "t"), i < 64) << i;
  }
}

}  // namespace
