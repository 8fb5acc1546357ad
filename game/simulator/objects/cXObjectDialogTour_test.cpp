#include <gtest/gtest.h>

#include <algorithm>

#include "game/simulator/objects/GenericCallTestSupport.h"
#include "game/simulator/objects/QueltDialogPrimitive.h"

namespace {

std::vector<int> gTourSpawned;

// A dialog node of the kind with message text `message` and title `title`, in the object's own
// strings; it goes on to `next`.
ObjDbNode TourDialog(int kind, uint8_t message, uint8_t title, uint8_t next) {
  ObjDbNode node;
  node.code = 36;
  node.trueTarget = next;
  node.falseTarget = next;
  node.operands[2] = message;
  node.operands[5] = static_cast<uint8_t>(kind * 16);
  node.operands[6] = title;
  return node;
}

class DialogTourTest : public GenericCallTest {
 protected:
  void SetUp() override {
    GenericCallTest::SetUp();
    m_previousDialogHooks = QueltDialogPrimitive::sHooks;
    gTourSpawned.clear();
    QueltDialogPrimitive::Hooks& hooks = QueltDialogPrimitive::sHooks;
    hooks = QueltDialogPrimitive::Hooks();
    // The dialogs are shown and answered at once: the tour goes on.
    hooks.spawnSystemMessage = [](QueltDialogPrimitive* d) {
      gTourSpawned.push_back(d->GetKind());
    };
    hooks.spawnModeless = [](QueltDialogPrimitive* d) { gTourSpawned.push_back(d->GetKind()); };
    cXObject::sbModalDialogDisplayed = false;
    QueltDialogPrimitive::sAsker = {};

    ObjDbTree main;
    main.nodes = {ObjDbNode{.code = 80}};
    // Node 0 leads to the dialogs; node 1 is modal, node 2 of kind 7, node 3 modeless, node 4
    // modal again but with message text 0, node 5 the same text as node 1.
    ObjDbTree talk;
    talk.locals = 1;
    talk.nodes = {ObjDbNode{.code = 80, .trueTarget = 1, .falseTarget = 1},
                  TourDialog(0, 3, 1, 2),
                  TourDialog(7, 4, 1, 3),
                  TourDialog(1, 5, 1, 4),
                  TourDialog(0, 0, 1, 5),
                  TourDialog(3, 3, 1, 254)};
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}}))
        .AddFunctions(1, {0, 0x1000})
        .AddTree(0x1000, "main", main)
        .AddTree(0x1001, "talk", talk)
        .AddStrings(301, {"a", "b", "c", "d", "e"});
    StartThings();
  }
  void TearDown() override {
    QueltDialogPrimitive::sHooks = m_previousDialogHooks;
    cXObject::sbModalDialogDisplayed = false;
    QueltDialogPrimitive::sAsker = {};
    GenericCallTest::TearDown();
  }
  static bool Seen(uint32_t key) {
    const auto& keys = cXObject::sDialogTour.alreadyDisplayed;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }
  QueltDialogPrimitive::Hooks m_previousDialogHooks;
};

TEST_F(DialogTourTest, ModalDialogsFirstThenModelessAndKindSevenNever) {
  cXObject* me = Make<GcObject>(1, 5);
  me->Reset(false);
  // Until the tour completes it halts; a modal dialog that waits halts it on that node.
  std::vector<int> answers;
  for (int i = 0; i < 20 && (answers.empty() || answers.back() != kTreeTrue); ++i) {
    answers.push_back(Call(me, 33));
    EXPECT_FALSE(Seen(0x20000 | (4 << 8) | 1)) << "the kind-7 dialog was taken up";
    // A waiting question is answered before the next tick.
    cXObject::sbModalDialogDisplayed = false;
    QueltDialogPrimitive::sAsker = {};
  }
  ASSERT_EQ(answers.back(), kTreeTrue);
  for (size_t i = 0; i + 1 < answers.size(); ++i) EXPECT_EQ(answers[i], kTreeHalt) << i;
  // Node 1 (kind 0) in the first pass, node 3 (kind 1) in the second; node 5 repeats node 1's
  // text and node 4 has none; kind 7 is never shown.
  EXPECT_EQ(gTourSpawned, (std::vector<int>{0, 1}));
  // The completed second pass forgets the texts shown.
  EXPECT_TRUE(cXObject::sDialogTour.alreadyDisplayed.empty());
  EXPECT_TRUE(cXObject::sDialogTour.doingModeless);
}

TEST_F(DialogTourTest, TheTourResumesWhereItStopped) {
  cXObject* me = Make<GcObject>(1, 5);
  me->Reset(false);
  // The tour passes over the live-object slots before this object until it shows a dialog.
  int halts = 0;
  while (gTourSpawned.empty() && halts < 10) {
    ASSERT_EQ(Call(me, 33), kTreeHalt);
    ++halts;
  }
  ASSERT_EQ(gTourSpawned, std::vector<int>{0});  // node 1's modal dialog waits
  const int index = cXObject::sDialogTour.objIndex;
  EXPECT_EQ(cXObject::sDialogTour.curDialogDisplayed, 0);
  EXPECT_TRUE(Seen(0x20000 | (3 << 8) | 1));
  EXPECT_FALSE(Seen(0x20000 | (4 << 8) | 1));
  // Next tick the same node: its text was shown, so the walk goes on to the object's end.
  cXObject::sbModalDialogDisplayed = false;
  QueltDialogPrimitive::sAsker = {};
  EXPECT_EQ(Call(me, 33), kTreeHalt);
  EXPECT_EQ(gTourSpawned, std::vector<int>{0});
  EXPECT_EQ(cXObject::sDialogTour.objIndex, index + 1);
  EXPECT_EQ(cXObject::sDialogTour.curDialogDisplayed, 0);
}

}  // namespace
