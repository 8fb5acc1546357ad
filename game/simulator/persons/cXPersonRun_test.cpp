#include <gtest/gtest.h>

#include "game/simulator/persons/cXPersonTreeTestBits.h"

namespace {

class PersonRunTest : public ObjectDataTest {
 protected:
  void SetUp() override {
    AddRequiredNamespaces(m_db);
    g_bTreeAssert = 0;
    m_world = std::make_unique<SimulatorTestWorld>();
    PersonTreeWorld::Write(m_db);
    ASSERT_TRUE(Start(m_db));
    m_lot = std::make_unique<PersonTreeWorld>(m_folder.get(), m_world.get());
    tuk = m_lot->MakeTuk(1, &record);
    lamp = m_lot->MakeLamp(2);
  }
  void TearDown() override {
    m_lot.reset();
    m_world.reset();
    ObjectDataTest::TearDown();
    TreeTuk::sInMainTuk = true;
  }
  Interaction Switch(int priority) {
    Interaction a(tuk, lamp, 0, priority);
    a.SetIconObject(lamp);
    return a;
  }

  ObjectDatabaseWriter m_db;
  std::unique_ptr<SimulatorTestWorld> m_world;
  std::unique_ptr<PersonTreeWorld> m_lot;
  Neighbor record;
  cXPerson* tuk = nullptr;
  cXObject* lamp = nullptr;
};

TEST_F(PersonRunTest, TheIdlePrimitiveRunsTheQueuedActionAndItLeavesTheQueue) {
  for (int t = 1; t <= 4; ++t) ASSERT_TRUE(tuk->Simulate(t)) << tuk->GetTreeError();
  EXPECT_EQ(lamp->GetAttr(0), 0);
  Interaction a = Switch(20);
  ASSERT_TRUE(tuk->AddAction(&a, false));
  ASSERT_TRUE(tuk->Simulate(5)) << tuk->GetTreeError();
  EXPECT_EQ(tuk->GetTreeError(), 0);
  EXPECT_EQ(lamp->GetAttr(0), 1);
  EXPECT_EQ(tuk->GetActionQueue().Count(), 0u);
  EXPECT_TRUE(tuk->IsIdle());
  EXPECT_TRUE(tuk->GetObjectRecords().empty());
  EXPECT_EQ(lamp->GetData(62), 0) << "the lamp's user count is back";
  // The same action again, queued after the first ran, runs on a later tick.
  Interaction b = Switch(20);
  ASSERT_TRUE(tuk->AddAction(&b, false));
  Interaction again = Switch(20);
  EXPECT_FALSE(tuk->AddAction(&again, false)) << "the same action twice in a row";
  for (int t = 6; t < 20; ++t) ASSERT_TRUE(tuk->Simulate(t)) << tuk->GetTreeError();
  EXPECT_EQ(lamp->GetAttr(0), 2);
  EXPECT_EQ(tuk->GetActionQueue().Count(), 0u);
}

TEST_F(PersonRunTest, AnActionWhoseObjectVanishedIsSkipped) {
  Interaction a = Switch(20);
  ASSERT_TRUE(tuk->AddAction(&a, false));
  tuk->GetActionQueue().PeekNC(0).SetDisabled(true);  // no longer available
  ASSERT_TRUE(tuk->Simulate(1));
  EXPECT_EQ(lamp->GetAttr(0), 0);
  EXPECT_EQ(tuk->GetActionQueue().Count(), 0u);
}

}  // namespace
