#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/persons/cXPersonTreeTestBits.h"
#include "game/simulator/vm/TreeStack.h"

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

// The behaviour machine's primitives call another object's tree through the object's call
// (the functional-tree call, the tree-source call); for a person that call is the person's own,
// which remembers the object it entered and counts it as a user until the tree returns.
TEST_F(PersonRunTest, AnObjectsTreeEnteredThroughTheObjectCallIsRememberedByThePerson) {
  for (int t = 1; t <= 2; ++t) ASSERT_TRUE(tuk->Simulate(t)) << tuk->GetTreeError();
  cXObject* asObject = tuk;
  const int depth = tuk->GetStackSize();
  ASSERT_TRUE(asObject->GosubObjectTree(lamp, nullptr, PersonTreeWorld::kSwitchTree, true, false));
  ASSERT_EQ(tuk->GetObjectRecords().size(), 1u);
  EXPECT_EQ(tuk->GetObjectRecords()[0].object, lamp);
  EXPECT_EQ(tuk->GetObjectRecords()[0].stackLevel, depth + 1);
  EXPECT_TRUE(tuk->GetObjectRecords()[0].setIcon);
  EXPECT_EQ(lamp->GetData(62), 1) << "the person uses the lamp";
  ASSERT_TRUE(tuk->Simulate(3)) << tuk->GetTreeError();
  EXPECT_EQ(lamp->GetAttr(0), 1) << "the lamp's tree ran";
  EXPECT_TRUE(tuk->GetObjectRecords().empty());
  EXPECT_EQ(lamp->GetData(62), 0) << "the lamp's user count is back";
}

// A queued action (the player's pick) that the idle primitive starts reports its start, as one
// that autonomy sets does, so that its reported end has a start.
std::vector<std::string> g_runReportLines;
TEST_F(PersonRunTest, AQueuedActionReportsItsStartAndEnd) {
  g_runReportLines.clear();
  SetInteractionReporter([](const char* line) { g_runReportLines.push_back(line); });
  Interaction a = Switch(20);
  ASSERT_TRUE(tuk->AddAction(&a, false));
  ASSERT_TRUE(tuk->Simulate(1)) << tuk->GetTreeError();
  SetInteractionReporter(nullptr);
  ASSERT_EQ(g_runReportLines.size(), 2u);
  EXPECT_NE(g_runReportLines[0].find(" start Tuk "), std::string::npos) << g_runReportLines[0];
  EXPECT_NE(g_runReportLines[1].find(" end Tuk "), std::string::npos) << g_runReportLines[1];
  // The same Tuk, object and entry.
  auto what = [](const std::string& line) {
    const size_t from = line.find("Tuk ");
    return line.substr(from, line.find(" need") - from);
  };
  EXPECT_EQ(what(g_runReportLines[0]), what(g_runReportLines[1]));
}

TEST_F(PersonRunTest, AnActionWhoseObjectVanishedIsSkipped) {
  Interaction a = Switch(20);
  ASSERT_TRUE(tuk->AddAction(&a, false));
  tuk->GetActionQueue().PeekNC(0).SetDisabled(true);  // no longer available
  ASSERT_TRUE(tuk->Simulate(1));
  EXPECT_EQ(lamp->GetAttr(0), 0);
  EXPECT_EQ(tuk->GetActionQueue().Count(), 0u);
}

// The found-action gosub runs the loaded entry of the frame's stack object as the current action.
TEST_F(PersonRunTest, TheFoundActionGosubRunsTheLoadedEntry) {
  StackElem frame;
  ASSERT_TRUE(frame.AllocArrays(0, 4));
  // No stack object: error 21.
  EXPECT_EQ(tuk->TryElement(&frame, 30, nullptr), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), cXPerson::kErrNoFoundObject);
  tuk->SetTreeError(0);
  // An object that is gone: the false branch, no error.
  frame.SetStackObject(77);
  EXPECT_EQ(tuk->TryElement(&frame, 30, nullptr), kTreeFalse);
  EXPECT_EQ(tuk->GetTreeError(), 0);
  // No entry at the loaded index: error 22.
  frame.SetStackObject(lamp->GetObjectID());
  tuk->SetData(FBA::kFoundEntryAttribute, 9);
  EXPECT_EQ(tuk->TryElement(&frame, 30, nullptr), kTreeError);
  EXPECT_EQ(tuk->GetTreeError(), cXPerson::kErrNoFoundEntry);
  tuk->SetTreeError(0);
  // The loaded entry: its tree is pushed on the lamp with the frame's parameters, and the
  // interaction (priority 2) is the running action until the tree returns.
  tuk->SetData(FBA::kFoundEntryAttribute, 0);
  frame.SetParam(1, 6);
  const int before = tuk->GetStackSize();
  EXPECT_EQ(tuk->TryElement(&frame, 30, nullptr), kTreeContinue);
  EXPECT_EQ(tuk->GetStackSize(), before + 1);
  EXPECT_EQ(tuk->GetCurElem()->GetStackObject(), lamp->GetObjectID());
  EXPECT_EQ(tuk->GetCurElem()->GetParam(1), 6);
  EXPECT_FALSE(tuk->IsIdle());
  const Interaction& running = tuk->GetCurrentAction();
  EXPECT_EQ(running.GetStackObject(), lamp);
  EXPECT_EQ(running.GetPriority(), 2);
  EXPECT_EQ(running.GetStackVars()[1], 6);
  frame.ReleaseArrays();
}

// A motive in failure makes the idle primitive answer true at once on every visit while the
// queue is empty: a tree that only waits then loops within the tick until the step limit stops it.
// The game's idle tree looks for an action between its waits, and that ends the loop.
TEST_F(PersonRunTest, AFailingMotiveWithNothingToDoLoopsAWaitOnlyTreeToTheStepLimit) {
  auto* commodities = record.GetCommodityManager();
  const auto bladder = static_cast<Simulation::CommodityKind>(0x01000000);
  if (!commodities->HasCommodity(bladder)) commodities->AddCommodity(bladder);
  commodities->SetCommodity(bladder, -100.0f);
  EXPECT_FALSE(tuk->Simulate(1));
  EXPECT_EQ(tuk->GetTreeError(), kErrTooManyIterations);
}

// The selected Tuk's tick shows the camera director's letterbox bars while the Tuk is in motive
// failure and takes them away once it is out of it; another Tuk's tick leaves them as they are.
TEST_F(PersonRunTest, TheSelectedTuksMotiveFailureLetterboxesTheCamera) {
  const PresentationHooks savedHooks = cXObject::sPresentationHooks;
  static CameraDirector* s_director = nullptr;
  CameraDirector director;
  s_director = &director;
  cXObject::sPresentationHooks.cameraDirector = [] { return s_director; };
  const struct {
    bool selected, failing, bars;
  } ticks[] = {{true, true, true}, {false, false, true}, {true, false, false}, {false, true, false}};
  int now = 1;
  for (const auto& t : ticks) {
    SCOPED_TRACE(testing::Message() << "selected " << t.selected << ", failing " << t.failing);
    tuk->SetHilite(t.selected ? 2 : 0);
    record.SetNeighborPersonData(PersistentData::kFlags, t.failing ? 16 : 0);
    ASSERT_EQ(record.IsInMotiveFailure(), t.failing);
    ASSERT_TRUE(tuk->Simulate(now++)) << tuk->GetTreeError();
    EXPECT_EQ(director.GetLetterBox(), t.bars);
  }
  tuk->SetHilite(0);
  record.SetNeighborPersonData(PersistentData::kFlags, 0);
  cXObject::sPresentationHooks = savedHooks;
}

}  // namespace
