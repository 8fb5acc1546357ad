// The test fixture over LiveHousehold shared by the live-mode tests: the household's flow started
// for each case (with what the case adds to the sample catalogue) and stopped after it, and the
// calls the cases make of it. A fixture with its own set-up calls these SetUp and TearDown inside
// its own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/live/LiveHousehold.h"
#include "tools/objdb/ObjectDatabaseWriter.h"

class cXPerson;

class LiveHouseholdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(m_home.Start(
        &error, [this](ObjectDatabaseWriter& db) { AddToCatalogue(db); }, WithCareers()))
        << error;
  }
  void TearDown() override { m_home.Stop(); }
  // Tables a case adds to the sample catalogue's objects database before it is installed.
  virtual void AddToCatalogue(ObjectDatabaseWriter& db) { (void)db; }
  // Whether the game has the sample disc's careers (LiveHousehold::Start).
  virtual bool WithCareers() const { return false; }

  void Run(const std::function<void()>& body) { EXPECT_EQ(m_home.Run(body), 0); }
  void Frame() { m_home.Frame(); }
  bool FramesUntil(const std::function<bool()>& done, int limit) {
    return m_home.FramesUntil(done, limit);
  }
  void LoadSlotFromTheMainMenu() {
    std::string error;
    ASSERT_TRUE(m_home.LoadSlotFromTheMainMenu(&error)) << error;
  }
  std::vector<cXPerson*> LiveTuks() const { return m_home.LiveTuks(); }

  LiveHousehold m_home;
};
