/*
 * Exercises the get and set tables with small targets whose functors answer or log what reaches
 * them. Used reads the list from head to tail, which shows what a hit, an install or a removal did
 * to the order. The fixture shuts both tables down after each test, so every test starts from
 * empty ones.
 */
#include "ui/core/UICommandTables.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

namespace {

// A target answering get requests with "<tag>:<name>" and recording set requests.
struct CommandTestTarget {
  // Both functors are bound to this object, so it has to stay where it was made while a table
  // holds them. The null pointers only carry the functor type to build.
  explicit CommandTestTarget(const char* tag) : tag(tag) {
    get = makeFunctor(static_cast<CBFunctor1wRet<const char*, char*>*>(nullptr), *this,
                      &CommandTestTarget::Get);
    set = makeFunctor(static_cast<CBFunctor2<const char*, const char*>*>(nullptr), *this,
                      &CommandTestTarget::Set);
  }
  char* Get(const char* name) {
    // Kept in a member so that the returned pointer is still good after the call.
    answer = std::string(tag) + ":" + name;
    // Runs inside the table's call to the functor, which lets a test change the table at that
    // moment.
    if (onGet) onGet();
    return answer.data();
  }
  void Set(const char* name, const char* value) { log.push_back(std::string(name) + "=" + value); }

  const char* tag;
  std::string answer;
  std::vector<std::string> log;
  void (*onGet)() = nullptr;
  CBFunctor1wRet<const char*, char*> get;
  CBFunctor2<const char*, const char*> set;
};

class UICommandTablesTest : public ::testing::Test {
 protected:
  // The targets are locals of the test body and already gone; Shutdown deletes the records without
  // calling their functors.
  void TearDown() override {
    GetVariableCommandTable::Shutdown();
    SetVariableCommandTable::Shutdown();
  }
  static std::vector<std::string> Used() {
    const char* names[8] = {};
    const int count = GetVariableCommandTable::Instance()->UsedNames(names, 8);
    std::vector<std::string> out;
    // The count may exceed 8 while only 8 names are written, hence both bounds.
    for (int i = 0; i < count && i < 8; ++i) out.push_back(names[i]);
    return out;
  }
};

TEST_F(UICommandTablesTest, TheFirstRegistrationKeepsItsNameAndHitsMoveToTheFront) {
  CommandTestTarget hud("hud"), menu("menu");
  GetVariableCommandTable* table = GetVariableCommandTable::Instance();
  EXPECT_TRUE(table->InstallCommand("tuk_mood", hud.get));
  EXPECT_TRUE(table->InstallCommand("tuk_money", hud.get));
  EXPECT_FALSE(table->InstallCommand("tuk_mood", menu.get)) << "a second target cannot take it";
  EXPECT_EQ(std::string(table->ExecuteCommand("tuk_mood", "tuk_mood")), "hud:tuk_mood");
  EXPECT_EQ(table->ExecuteCommand("tuk_nobody", "tuk_nobody"), nullptr);
  // The hit was on the head and the miss moved nothing, so the order is still that of installing.
  EXPECT_EQ(Used(), (std::vector<std::string>{"tuk_mood", "tuk_money"}));
  table->ExecuteCommand("tuk_money", "tuk_money");
  EXPECT_EQ(Used(), (std::vector<std::string>{"tuk_money", "tuk_mood"}));
  // The refused install above left no record for this functor.
  EXPECT_FALSE(table->UnInstallAllCommands(menu.get)) << "registered nothing";
  EXPECT_TRUE(table->UnInstallAllCommands(hud.get));
  EXPECT_TRUE(Used().empty());
}

TEST_F(UICommandTablesTest, TheTwoHundredAndFirstInstallIsRefused) {
  CommandTestTarget hud("hud");
  GetVariableCommandTable* table = GetVariableCommandTable::Instance();
  // Names are kept by pointer, so each needs storage of its own that outlasts the table's use of
  // it.
  static char names[201][16];
  for (int i = 0; i < 200; ++i) {
    std::snprintf(names[i], sizeof names[i], "tuk_%d", i);
    ASSERT_TRUE(table->InstallCommand(names[i], hud.get)) << i;
  }
  std::snprintf(names[200], sizeof names[200], "tuk_new");
  EXPECT_FALSE(table->InstallCommand(names[200], hud.get));
  // A removed record is free again, and the last one is still reachable.
  EXPECT_EQ(std::string(table->ExecuteCommand("tuk_199", "tuk_199")), "hud:tuk_199");
  // Frees exactly one record, which the last install then takes.
  EXPECT_TRUE(table->UnInstallCommand("tuk_0"));
  EXPECT_FALSE(table->UnInstallCommand("tuk_0"));
  EXPECT_TRUE(table->InstallCommand(names[200], hud.get));
}

TEST_F(UICommandTablesTest, AFunctorInstallingAndRemovingDuringItsCallCompletes) {
  // Static because onGet is a plain function pointer, and a lambda that captures cannot become
  // one.
  static CommandTestTarget* s_target;
  CommandTestTarget hud("hud");
  s_target = &hud;
  GetVariableCommandTable* table = GetVariableCommandTable::Instance();
  table->InstallCommand("tuk_a", hud.get);
  table->InstallCommand("tuk_b", hud.get);
  hud.onGet = [] {
    GetVariableCommandTable::Instance()->UnInstallCommand("tuk_a");
    GetVariableCommandTable::Instance()->InstallCommand("tuk_c", s_target->get);
  };
  EXPECT_EQ(std::string(table->ExecuteCommand("tuk_b", "tuk_b")), "hud:tuk_b");
  // The hit turns a, b into b, a; the callback then removes a and appends c, which leaves b, c.
  EXPECT_EQ(Used(), (std::vector<std::string>{"tuk_b", "tuk_c"}));
}

TEST_F(UICommandTablesTest, SetsReachTheTargetWithTheFullName) {
  CommandTestTarget db("uidb");
  SetVariableCommandTable* table = SetVariableCommandTable::Instance();
  ASSERT_TRUE(table->InstallCommand("uidb:", db.set));
  // The prefix is the key, while the functor receives the whole name.
  table->ExecuteCommand("uidb:", "uidb:i:hours", "7");
  table->ExecuteCommand("qd:", "qd:x", "1");  // nobody: dropped
  EXPECT_EQ(db.log, std::vector<std::string>{"uidb:i:hours=7"});
}

}  // namespace
