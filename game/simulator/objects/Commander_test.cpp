/*
 * Checks the order of a broadcast, its combined answer and the list's upkeep when commanders are
 * destroyed during or between broadcasts. Each recording commander appends its name to a shared
 * vector, which is cleared before each new expectation.
 */
#include "game/simulator/objects/Commander.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<int> g_commanderCalls;

struct RecordingCommander : Commander {
  explicit RecordingCommander(int name, bool handles = false) : name(name), handles(handles) {}
  bool DoCommand(short command, int argument) override {
    g_commanderCalls.push_back(name);
    // Copied to a local because the members are gone once the object has deleted itself.
    const bool handled = handles;
    if (command == 99 && argument == name) delete this;  // unlinks itself mid-walk
    return handled;
  }
  int name;
  bool handles;
};

TEST(CommanderTest, DispatchRunsNewestFirstAndSurvivesSelfDestruction) {
  g_commanderCalls.clear();
  EXPECT_FALSE(GlobalDispatch(1, 0));  // empty list
  auto a = std::make_unique<RecordingCommander>(1);
  auto b = std::make_unique<RecordingCommander>(2, true);
  new RecordingCommander(3);  // deletes itself on command 99
  EXPECT_TRUE(GlobalDispatch(1, 0));
  EXPECT_EQ(g_commanderCalls, (std::vector<int>{3, 2, 1}));
  g_commanderCalls.clear();
  EXPECT_TRUE(GlobalDispatch(99, 3));  // c deletes itself; a is still reached
  EXPECT_EQ(g_commanderCalls, (std::vector<int>{3, 2, 1}));
  g_commanderCalls.clear();
  // Unlinks b from the front, leaving only a, which handles nothing, so the next broadcast answers
  // false.
  b.reset();
  EXPECT_FALSE(GlobalDispatch(1, 0));
  EXPECT_EQ(g_commanderCalls, (std::vector<int>{1}));
  EXPECT_GT(a->GetCommanderId(), -1);
  a.reset();
  EXPECT_EQ(Commander::sList, nullptr);
}

}  // namespace
