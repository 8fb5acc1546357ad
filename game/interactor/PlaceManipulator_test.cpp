// The place tool on a generated lot: a placement buys the object (the funds never below 0), a new
// copy follows while the household can afford one and the fire code stays below 0.98, a
// restricted placement leaves nothing to undo, and cancelling deletes the object in hand; and the
// build/buy default cursor, which reads only the second stick.
#include "game/interactor/PlaceManipulator.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/interactor/BuildBuyDefaultManipulator.h"
#include "game/interactor/ObjectToolTestBits.h"
#include "game/simulator/objects/IBaseTukInstance.h"
#include "game/simulator/persons/InventoryItems.h"

namespace InteractorModule {
namespace {

// A render instance as the place tool needs one: it only has to exist.
class PlaceTestInstance : public IBaseTukInstance {
 public:
  void SetObjOrient() override {}
  void SetCursFlags(unsigned short flags) override { m_flags = flags; }
  unsigned short GetCursFlags() override { return m_flags; }
  // Null sends PutArrowOnObject down its (0, 0) path. The tool's placement check looks only at the
  // base instance, so this is enough to buy an object.
  ITukInstance* GetTukInstance() override { return nullptr; }

 private:
  unsigned short m_flags = 0;
};

class PlaceManipulatorTest : public ObjectToolTest {
 protected:
  void SetUp() override {
    ObjectToolTest::SetUp();
    s_notes.clear();
    m_params.guid = kToolTableGuid;
    // The lambda captures nothing and so can write only to static state, which is why s_notes is
    // static. The downcast holds because the place tool passes its own CallbackData to Notify.
    m_params.notifyCallback = [](Interactor::CallbackData* data) {
      auto* place = static_cast<PlaceManipulator::CallbackData*>(data);
      s_notes.push_back({int(data->state), place->couldAfford, place->canAffordAnother,
                         place->fireCodeAllowsAnother});
    };
  }
  void TearDown() override {
    // The tool is stopped and its grid switched off before the base fixture tears down what they
    // were using.
    m_tool.OnStop();
    m_tool.EnableShowGrid(false);
    ObjectToolTest::TearDown();
  }
  // The object in hand, given an instance, put down at the tile and placed.
  cXObject* PlaceAt(int x, int y) {
    // Returns the object even when the drop is refused, so callers check IsInWorld themselves;
    // null means only that the hand was empty.
    PlacementObject& hand = m_tool.GetPlacementObject();
    cXObject* object = hand.GetObjectInHand();
    if (object == nullptr) return nullptr;
    PrepareHand(hand);
    // Without an instance TryPlacingCurrentObject would stop at kNotifyNoInstance and buy nothing.
    object->SetBaseTukInstance(new PlaceTestInstance);  // the object owns its instance
    FTilePt at = Centre(x, y);
    PlacementData data;
    // The legality check comes first because Place takes the same data that it was given.
    hand.IsLegalToPlaceAtLocation(at, data);
    hand.Place(at, data);
    m_tool.TryPlacingCurrentObject();
    return object;
  }
  struct Note {
    int state;
    bool couldAfford;
    bool canAffordAnother;
    bool fireAllowsAnother;
  };
  static inline std::vector<Note> s_notes;
  PlaceManipulator::PlaceManipulatorParams m_params;
  PlaceManipulator m_tool;
};

// The rows sit on both sides of two limits: funds of twice the price decide whether a copy
// follows, and funds of once the price decide whether this one could be paid. An object that
// cannot be paid in full is still placed.
TEST_F(PlaceManipulatorTest, APurchaseChargesTheHouseholdAndAnotherCopyFollowsWhileItCanPay) {
  struct Case {
    int funds;
    int fundsAfter;
    bool couldAfford;
    bool another;
  } cases[] = {
      {2 * kToolTablePrice, kToolTablePrice, true, true},  // exactly the price left
      {2 * kToolTablePrice - 1, kToolTablePrice - 1, true, false},
      {kToolTablePrice, 0, true, false},
      {kToolTablePrice - 1, 0, false, false},  // never below 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.funds);
    m_family.SetFunds(c.funds, nullptr);
    s_notes.clear();
    m_tool.OnStart(&m_params);
    ASSERT_TRUE(m_tool.HasObjectInHand());
    EXPECT_EQ(s_notes.front().state, PlaceManipulator::kNotifyStarted);
    // Set straight on the object in hand, so the check on the next copy shows that StartPlacement
    // turned it to match.
    m_tool.GetPlacementObject().GetObjectInHand()->SetData(kDataDirection, 4);
    // The rows use x = 5, 8, 11 and 14, because the tables placed earlier stay on the lot.
    cXObject* placed = PlaceAt(5 + 3 * int(&c - cases), 5);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->IsInWorld());
    EXPECT_TRUE(placed->GetWasPlacedByPlayer());
    EXPECT_EQ(m_family.GetFunds(), c.fundsAfter);
    ASSERT_EQ(s_notes.back().state, PlaceManipulator::kNotifyPlaced);
    EXPECT_EQ(s_notes.back().couldAfford, c.couldAfford);
    EXPECT_EQ(s_notes.back().canAffordAnother, c.another);
    EXPECT_EQ(m_tool.HasObjectInHand(), c.another);
    if (c.another) {
      cXObject* next = m_tool.GetPlacementObject().GetObjectInHand();
      EXPECT_NE(next, placed);
      EXPECT_EQ(Direction(next), 4);  // facing the way the last one was placed
      // Cancelling removes the copy but leaves the undo record alone, so the checks below still
      // see the purchase.
      m_tool.CancelSession();
    }
    EXPECT_EQ(ObjectManipulator::m_UndoRedoCommand.command, UndoRedoCommand::kObjectBought);
    EXPECT_EQ(ObjectManipulator::m_UndoRedoCommand.amount, kToolTablePrice);
    m_tool.OnStop();
  }
}

TEST_F(PlaceManipulatorTest, AnotherCopyFollowsOnlyBelowTheFireCodesLimit) {
  struct Case {
    float fire;
    bool another;
  } cases[] = {{0.979f, true}, {0.98f, false}};
  // 0.979 is just under the limit and 0.98 is the limit itself, which must already stop the
  // copies.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fire);
    s_fireValue = c.fire;
    m_tool.OnStart(&m_params);
    ASSERT_TRUE(m_tool.HasObjectInHand());
    // The second table goes to x = 9, clear of the first one, which is still standing at 5.
    PlaceAt(c.another ? 5 : 9, 5);
    EXPECT_EQ(s_notes.back().fireAllowsAnother, c.another);
    EXPECT_EQ(m_tool.HasObjectInHand(), c.another);
    // In the second case the hand is already empty, so this only notifies and resets the cursor
    // and mode.
    m_tool.CancelSession();
    m_tool.OnStop();
  }
}

TEST_F(PlaceManipulatorTest, PlacingFromTheInventoryCostsNothingRemovesTheItemAndNeverRepeats) {
  InventoryItems* inventory = m_family.GetInventory();
  ASSERT_GE(inventory->AddObjectItem(kToolVaseGuid, kQuality_Normal), 0);
  // Two items, so that one remains after the placement: the missing copy then comes from the
  // inventory rule and not from an empty inventory.
  ASSERT_GE(inventory->AddObjectItem(kToolVaseGuid, kQuality_Normal), 0);
  ASSERT_EQ(inventory->CountItems(), 2);
  m_params.inventoryIndex = 0;
  m_tool.OnStart(&m_params);
  ASSERT_TRUE(m_tool.HasObjectInHand());
  EXPECT_EQ(m_tool.GetPlacementObject().GetObjectInHand()->GetDefinitionGUID(),
            uint32_t(kToolVaseGuid));
  cXObject* placed = PlaceAt(5, 5);
  ASSERT_NE(placed, nullptr);
  EXPECT_TRUE(placed->IsInWorld());
  EXPECT_EQ(m_family.GetFunds(), kToolFunds);
  EXPECT_EQ(inventory->CountItems(), 1);
  EXPECT_FALSE(m_tool.HasObjectInHand());  // another item is left, but no copy follows
  ASSERT_EQ(s_notes.back().state, PlaceManipulator::kNotifyPlaced);
  // The inventory path never writes these flags, so they keep their defaults. A client cannot tell
  // from them that no copy will follow.
  EXPECT_TRUE(s_notes.back().couldAfford);
  EXPECT_TRUE(s_notes.back().canAffordAnother);
  EXPECT_TRUE(s_notes.back().fireAllowsAnother);
}

TEST_F(PlaceManipulatorTest, ARestrictedPlacementLeavesAnUndoThatChangesNothing) {
  m_params.restricted = true;
  // Exactly one price, so the placement leaves 0 and no copy follows. Any refund by the undo would
  // show in the last check.
  m_family.SetFunds(kToolTablePrice, nullptr);
  m_tool.OnStart(&m_params);
  cXObject* placed = PlaceAt(5, 5);
  ASSERT_NE(placed, nullptr);
  ASSERT_EQ(ObjectManipulator::m_UndoRedoCommand.command, UndoRedoCommand::kObjectRestricted);
  s_sounds.clear();
  // The undo reports success and plays its sound, yet the object stays and no money comes back.
  EXPECT_TRUE(m_tool.OnUndoButton());
  EXPECT_EQ(s_sounds, std::vector<std::string>{"UI_CANCEL"});
  EXPECT_TRUE(placed->IsInWorld());
  EXPECT_EQ(m_family.GetFunds(), 0);
}

TEST_F(PlaceManipulatorTest, AnObjectWithoutARenderInstanceIsReportedAndKept) {
  m_tool.OnStart(&m_params);
  ASSERT_TRUE(m_tool.HasObjectInHand());
  // Drops the note from OnStart, so the count below covers the placement attempt alone.
  s_notes.clear();
  // Called directly instead of through PlaceAt, which would give the object an instance.
  m_tool.TryPlacingCurrentObject();
  ASSERT_EQ(s_notes.size(), 1u);
  EXPECT_EQ(s_notes[0].state, PlaceManipulator::kNotifyNoInstance);
  EXPECT_TRUE(m_tool.HasObjectInHand());
  EXPECT_EQ(m_family.GetFunds(), kToolFunds);
}

TEST_F(PlaceManipulatorTest, CancelDeletesTheObjectInHandThenEndsTheTool) {
  m_tool.OnStart(&m_params);
  cXObject* object = m_tool.GetPlacementObject().GetObjectInHand();
  ASSERT_NE(object, nullptr);
  PrepareHand(m_tool.GetPlacementObject());
  s_notes.clear();
  // cancelAllowed is true by default, so command 4 cancels here; the same command on an empty hand
  // is passed on as 24.
  m_tool.OnCommandPressed(4, 1.0f);
  EXPECT_FALSE(m_tool.HasObjectInHand());
  // The object has been deleted, so its old pointer is only compared and must not be followed.
  for (cXObject* o : m_world->objects.GetObjects()) EXPECT_NE(o, object);
  m_tool.OnCommandPressed(4, 1.0f);  // nothing in hand: the tool asks to end
  std::vector<int> states;
  for (const Note& n : s_notes) states.push_back(n.state);
  EXPECT_EQ(states, (std::vector<int>{PlaceManipulator::kNotifyCancelled,
                                      PlaceManipulator::kNotifyFinished}));
  EXPECT_EQ(m_family.GetFunds(), kToolFunds);
}

// The default cursor with its sticks shown.
class DefaultCursorProbe : public BuildBuyDefaultManipulator {
 public:
  const EVec2& Stick0() const { return m_stick0; }
  const EVec2& Stick1() const { return m_stick1; }
};

using BuildBuyDefaultManipulatorTest = ObjectToolTest;

TEST_F(BuildBuyDefaultManipulatorTest, OnlyTheSecondStickReachesItAndTheGridFollowsItsStart) {
  DefaultCursorProbe cursor;
  // None of these commands may move the first stick or the pointer, although the value of 0.5 is
  // well away from zero.
  for (int command : {7, 8, 29, 30}) cursor.OnCommandUpdate(command, 0.5f);
  EXPECT_EQ(cursor.Stick0().x, 0.0f);
  EXPECT_EQ(cursor.Stick0().y, 0.0f);
  EXPECT_EQ(cursor.GetPointer().x, 0.0f);
  // 17 drives x and 18 drives y. The different values would reveal swapped axes, and each release
  // must bring its own axis back to zero.
  cursor.OnCommandUpdate(17, 0.5f);
  cursor.OnCommandUpdate(18, -0.25f);
  EXPECT_EQ(cursor.Stick1().x, 0.5f);
  EXPECT_EQ(cursor.Stick1().y, -0.25f);
  cursor.OnCommandReleased(17);
  cursor.OnCommandReleased(18);
  EXPECT_EQ(cursor.Stick1().x, 0.0f);
  EXPECT_EQ(cursor.Stick1().y, 0.0f);
  BuildBuyDefaultManipulator::BuildBuyDefaultManipulatorParams params;
  // Going on, off and on again shows that each start sets the grid both ways, and that no earlier
  // state carries over.
  for (const bool grid : {true, false, true}) {
    SCOPED_TRACE(grid);
    params.showGrid = grid;
    cursor.OnStart(&params);
    EXPECT_EQ(cursor.IsGridShowing(), grid);
    EXPECT_EQ(cursor.GetActualStory(), 1);
    cursor.OnStop();
  }
  // The last round started with the grid on, so it is switched off explicitly before the cursor
  // goes away.
  cursor.EnableShowGrid(false);
}

}  // namespace
}  // namespace InteractorModule
