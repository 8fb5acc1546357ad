// The grab tool on a generated lot: which of two highlighted objects it takes, what a clone costs
// and how it faces, cancelling a clone or a taken object, the removal offered to the screen and the
// undo steps of the three ways of destroying the object in hand.
#include "game/interactor/GrabManipulator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EEngine.h"
#include "engine/ngc/EController.h"
#include "engine/ngc/ENgcController.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/ngc/EWiiController.h"
#include "engine/ngc/EWiiControllerManager.h"
#include "game/interactor/ObjectToolTestBits.h"
#include "platform/dvd/DVDHost.h"
#include "platform/vi/VIHost.h"
#include "platform/wpad/WPADHost.h"

namespace InteractorModule {
namespace {

// The notify callback captures nothing, so its notes go to the static s_notes, which SetUp empties
// for each test.
class GrabManipulatorTest : public ObjectToolTest {
 protected:
  void SetUp() override {
    ObjectToolTest::SetUp();
    _globals.SetWin(&m_window);
    s_notes.clear();
    m_params.notifyCallback = [](Interactor::CallbackData* data) {
      // The downcast holds because these params are handed to no tool but m_tool, which reports
      // with its own CallbackData.
      auto* grab = static_cast<GrabManipulator::CallbackData*>(data);
      s_notes.push_back({int(data->state), grab->clone, grab->object});
    };
  }
  void TearDown() override {
    // Tests that stop the tool themselves reach this as a second OnStop, so stopping has to stand
    // being repeated.
    m_tool.OnStop();
    m_tool.EnableShowGrid(false);
    ObjectToolTest::TearDown();
  }
  void Start(bool clone) {
    m_params.clone = clone;
    m_tool.OnStart(&m_params);
  }
  // Puts the object in hand down for display at the tile (as the cursor would).
  void CarryTo(int x, int y) {
    // The answer of the legality test is not checked: the object is placed at the tile either way,
    // with the data that the test was given.
    PrepareHand(m_tool.GetPlacementObject());
    FTilePt at = Centre(x, y);
    PlacementData data;
    m_tool.GetPlacementObject().IsLegalToPlaceAtLocation(at, data);
    m_tool.GetPlacementObject().Place(at, data);
  }
  struct Note {
    int state;
    bool clone;
    cXObject* object;
  };
  static inline std::vector<Note> s_notes;
  E3DWindow m_window;
  GrabManipulator::GrabManipulatorParams m_params;
  GrabManipulator m_tool;
};

TEST_F(GrabManipulatorTest, OfTwoHighlightedObjectsTheOneNearerTheCursorIsGrabbed) {
  cXObject* near = MakeAt(kToolVaseGuid, 9, 9);
  cXObject* far = MakeAt(kToolVaseGuid, 5, 5);
  ASSERT_NE(near, nullptr);
  ASSERT_NE(far, nullptr);
  Start(false);
  // Both vases carry the same highlight, so it cannot decide between them. The cursor at 8.5, 8.5
  // is in tile (8, 8), one tile diagonally from the first vase and three from the second.
  for (cXObject* o : {near, far}) o->SetHighlight(cXObject::kCurPointedAt, true);
  m_tool.SnapToPos(EVec3(8.5f, 8.5f, 0.0f));
  m_tool.TryGrabbingWorldObject();
  EXPECT_EQ(m_tool.GetPlacementObject().GetObjectInHand(), near);
  ASSERT_FALSE(s_notes.empty());
  EXPECT_EQ(s_notes.back().state, GrabManipulator::kNotifyGrabbed);
  EXPECT_EQ(s_notes.back().object, near);
  EXPECT_EQ(s_sounds.back(), "UI_GRAB");
}

TEST_F(GrabManipulatorTest, ACloneCostsItsCatalogPriceAndFacesTheWayOfTheClonedObject) {
  cXObject* table = MakeAt(kToolTableGuid, 5, 5);
  ASSERT_NE(table, nullptr);
  table->SetData(kDataDirection, 4);
  struct Case {
    int funds;
    bool freeItems;
    bool cloned;
  } cases[] = {
      {kToolTablePrice - 1, false, false},  // one short of the price
      {kToolTablePrice, false, true},       // exactly the price
      {0, true, true},                      // "enable_free_items"
  };
  // The cases walk the edge of the price: one short is refused, the exact price is enough, and
  // with free items even empty funds will do.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.funds);
    m_family.SetFunds(c.funds, nullptr);
    _globals.GetCheatRecord().enable_free_items = c.freeItems;
    Start(true);
    // Cleared after Start, because the refused case compares the whole list and must see the sound
    // of the refusal alone.
    s_sounds.clear();
    m_tool.TryGrabbingWorldObjectFromId(table->GetObjectID());
    EXPECT_EQ(m_tool.HasObjectInHand(), c.cloned);
    if (c.cloned) {
      PrepareHand(m_tool.GetPlacementObject());
      cXObject* copy = m_tool.GetPlacementObject().GetObjectInHand();
      EXPECT_NE(copy, table);
      EXPECT_EQ(Direction(copy), 4);
      EXPECT_TRUE(copy->GetWasPlacedByPlayer());
      EXPECT_EQ(s_sounds.back(), "UI_CLONE");
      EXPECT_FALSE(m_tool.GetIsCursorModelEnabled());
      // Cancelling a clone deletes it; the table stays.
      const cXObject* gone = copy;
      // The copy is deleted here, so from now on its pointer serves only as an address to compare
      // with those in the world's list and must not be dereferenced.
      m_tool.CancelCurrentGrab();
      EXPECT_FALSE(m_tool.HasObjectInHand());
      EXPECT_TRUE(table->IsInWorld());
      EXPECT_EQ(s_notes.back().state, GrabManipulator::kNotifyCancelled);
      EXPECT_TRUE(s_notes.back().clone);
      for (cXObject* o : m_world->objects.GetObjects()) EXPECT_NE(o, gone);
    } else {
      EXPECT_EQ(s_sounds, std::vector<std::string>{"UI_OUT_OF_BOUNDS"});
    }
    EXPECT_EQ(m_family.GetFunds(), c.funds);  // the screen charges a clone, not the tool
    m_tool.OnStop();
  }
  // An object that forbids cloning is refused.
  table->SetData(kDataUserFlags, short(table->GetData(kDataUserFlags) | kUserFlagNoClone));
  // The last case left enable_free_items on, so the price cannot be the reason for this refusal;
  // only the flag set on the table differs.
  Start(true);
  s_sounds.clear();
  m_tool.TryGrabbingWorldObjectFromId(table->GetObjectID());
  EXPECT_FALSE(m_tool.HasObjectInHand());
  EXPECT_EQ(s_sounds, std::vector<std::string>{"UI_OUT_OF_BOUNDS"});
}

TEST_F(GrabManipulatorTest, CancellingATakenObjectPutsItBackWhereAndHowItStood) {
  cXObject* vase = MakeAt(kToolVaseGuid, 5, 5);
  ASSERT_NE(vase, nullptr);
  vase->SetData(kDataDirection, 2);
  Start(false);
  m_tool.TryGrabbingWorldObjectFromId(vase->GetObjectID());
  ASSERT_TRUE(m_tool.HasObjectInHand());
  // The vase is both turned, from 2 to 6, and carried away from (5, 5), so the cancel has to
  // restore the direction as well as the tile.
  m_tool.GetPlacementObject().SetDirection(6);
  CarryTo(12, 12);
  // Sent as a command instead of calling CancelCurrentGrab, so the test covers the mapping of
  // command 4 too.
  m_tool.OnCommandPressed(4, 1.0f);  // cancel
  EXPECT_FALSE(m_tool.HasObjectInHand());
  EXPECT_EQ(vase->GetLocation(), Centre(5, 5));
  EXPECT_EQ(Direction(vase), 2);
  EXPECT_EQ(s_sounds.back(), "UI_CANCEL");
  EXPECT_TRUE(m_tool.GetIsCursorModelEnabled());
}

TEST_F(GrabManipulatorTest, RemovalIsOfferedToTheScreenAndEachDestroyContextRecordsItsUndo) {
  // Each context must leave its own kind of undo step. Only a sale carries money, half the catalog
  // price; the other two record 0.
  struct Case {
    GrabManipulator::eDestroyObjectContext context;
    int kind;
    int amount;
  } cases[] = {
      {GrabManipulator::kDestroyRemoved, UndoRedoCommand::kObjectRemoved, 0},
      {GrabManipulator::kDestroySold, UndoRedoCommand::kObjectSold, kToolVasePrice / 2},
      {GrabManipulator::kDestroyDeleted, UndoRedoCommand::kObjectDeleted, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context);
    // Every round needs a new vase, since the previous one was destroyed in hand.
    cXObject* vase = MakeAt(kToolVaseGuid, 5, 5);
    ASSERT_NE(vase, nullptr);
    vase->SetData(kDataDirection, 2);
    Start(false);
    m_tool.TryGrabbingWorldObjectFromId(vase->GetObjectID());
    ASSERT_TRUE(m_tool.HasObjectInHand());
    // The grab has sent notes of its own; without this the count of exactly one below would fail.
    s_notes.clear();
    // This only makes the offer. The vase stays in hand until the test, in the part of the screen,
    // answers with DestroyObjectInHand.
    m_tool.TryRemoveCurrentObjectFromWorld();
    ASSERT_EQ(s_notes.size(), 1u);
    EXPECT_EQ(s_notes[0].state, GrabManipulator::kNotifyRemoveOffered);
    EXPECT_EQ(s_notes[0].object, vase);
    m_tool.DestroyObjectInHand(c.context);
    EXPECT_FALSE(m_tool.HasObjectInHand());
    // The step is a static shared by the object tools, so it is read from the class and holds the
    // latest command. Position and direction must be those from before the grab, which is what an
    // undo needs to put the vase back.
    const UndoRedoCommand& step = ObjectManipulator::m_UndoRedoCommand;
    EXPECT_EQ(step.command, c.kind);
    EXPECT_EQ(step.amount, c.amount);
    EXPECT_EQ(step.objectValue, kToolVaseGuid);
    EXPECT_EQ(step.position, Centre(5, 5));
    EXPECT_EQ(step.direction, 2);
    m_tool.OnStop();
  }
}

TEST_F(GrabManipulatorTest, AnObjectThatMayNotBeDeletedIsNotOfferedForRemoval) {
  cXObject* vase = MakeAt(kToolVaseGuid, 5, 5);
  ASSERT_NE(vase, nullptr);
  Start(false);
  m_tool.TryGrabbingWorldObjectFromId(vase->GetObjectID());
  ASSERT_TRUE(m_tool.HasObjectInHand());
  // Changed only once the vase is in hand, so the grab succeeds under the old flags and the
  // refusal can come only from the removal.
  vase->SetData(kDataUserFlags, 0x2);  // pickable, not movable
  s_notes.clear();
  s_sounds.clear();
  m_tool.TryRemoveCurrentObjectFromWorld();
  EXPECT_TRUE(s_notes.empty());
  EXPECT_EQ(s_sounds, std::vector<std::string>{"UI_OUT_OF_BOUNDS"});
  m_tool.CancelCurrentGrab();
}

TEST_F(GrabManipulatorTest, ThePadStepsOneTileOnlyInTheBlueprintView) {
  Start(false);
  for (const bool blueprint : {false, true}) {
    SCOPED_TRACE(blueprint);
    BlueprintInteractor::m_blueprintMode = blueprint;
    m_tool.ResetInputState();
    // Lowered before the command, so that a raised flag afterwards can only come from this one
    // step.
    m_tool.SetMoved(false);
    m_tool.OnCommandRepeated(12, 1.0f);
    EXPECT_EQ(m_tool.GetMoved(), blueprint);
  }
}

// Player 0's remote with the nunchuk's Z (button mask 0x400) held or not.
class GrabBlueprintButtonTest : public GrabManipulatorTest {
 protected:
  void SetUp() override {
    GrabManipulatorTest::SetUp();
    VIHostReset();
    WPADHostReset();
    DVDHostReset();
    EWiiController::bWasInError = false;
    ENgcController::bWasInError = false;
    // Saved before the test's own manager is built, so TearDown can put the global back whatever
    // building and destroying that manager does to it.
    m_savedManager = _pCtrlMan;
    EController::ResetControllerCount();
    m_controllers = std::make_unique<EWiiControllerManager>();
    ASSERT_TRUE(m_controllers->Init());
  }
  void TearDown() override {
    // The manager goes first, while the hosts it reads from are still set up; the global pointer
    // is restored after that.
    m_controllers.reset();
    _pCtrlMan = m_savedManager;
    s_bShuttingDown = false;
    DVDHostReset();
    WPADHostReset();
    VIHostReset();
    GrabManipulatorTest::TearDown();
  }
  void HoldZ(bool held) {
    std::string error;
    ASSERT_TRUE(WPADHostLoadScript(held ? "0 remote0 down Z\n" : "0 remote0 up Z\n", &error))
        << error;
    // The script only queues the button change. The host has to be advanced to a new frame, 1 on
    // the first call and 2 on the second, and the manager updated before the tool can see it.
    WPADHostAdvance(++m_frame);
    m_controllers->Update();
  }
  std::unique_ptr<EWiiControllerManager> m_controllers;
  EControllerManager* m_savedManager = nullptr;
  uint32_t m_frame = 0;
};

TEST_F(GrabBlueprintButtonTest, SelectWithTheBlueprintButtonHeldSwitchesTheViewAndGrabsNothing) {
  cXObject* vase = MakeAt(kToolVaseGuid, 5, 5);
  ASSERT_NE(vase, nullptr);
  Start(false);
  // With the vase highlighted, a plain select would grab it, so an empty hand after the first
  // press is due to the held button.
  vase->SetHighlight(cXObject::kCurPointedAt, true);
  HoldZ(true);
  s_sounds.clear();
  m_tool.OnCommandPressed(0, 1.0f);
  EXPECT_TRUE(BlueprintInteractor::GetIsBlueprintModeEnabled());
  EXPECT_FALSE(m_tool.HasObjectInHand());
  EXPECT_EQ(s_sounds, std::vector<std::string>{"UI_MODE_CHANGE"});
  // The same command with the button released now grabs the vase and leaves the view as the first
  // press set it.
  HoldZ(false);
  m_tool.OnCommandPressed(0, 1.0f);
  EXPECT_TRUE(BlueprintInteractor::GetIsBlueprintModeEnabled());
  EXPECT_EQ(m_tool.GetPlacementObject().GetObjectInHand(), vase);
}

}  // namespace
}  // namespace InteractorModule
