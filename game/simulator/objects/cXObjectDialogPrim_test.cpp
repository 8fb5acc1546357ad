/*
 * Runs the dialog primitive, opcode 36, on live objects while hooks stand in for the UI. Each test
 * builds a 16-byte operand record, passes it straight to TryElement on an object's current frame,
 * and checks the return code, the temps and what the hooks recorded. SelectionCallback plays the
 * player's answer, which a later run of the same node collects. The open-question flag, the
 * pending answer, the asker and the hooks are static, so the fixture resets them around each test.
 */
#include <array>
#include <string>
#include <vector>

#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/QueltDialogPrimitive.h"

namespace {

constexpr uint16_t kDlgMainTree = 0x1000;
// An opcode that DlgObject intercepts, so the nodes of the main tree do nothing but wait.
constexpr uint16_t kDlgHold = 80;

class DlgObject : public cXObject {
 public:
  using cXObject::cXObject;
  // Yielding on the hold code keeps the frame on its node; every other opcode, 36 included,
  // reaches the real implementation.
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kDlgHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
};

// The counters and last values record what the hooks were given; the five bools are inputs the
// hooks read. The defaults let every dialog through, and -1 buttons means no hook has reported a
// count yet.
struct DlgSeen {
  int systemMessages = 0;
  int modeless = 0;
  int balloons = 0;
  std::vector<int> notifications;
  std::string lastTitle;
  int lastButtons = -1;
  bool cinematic = false;
  bool watched = true;
  bool flowPending = false;
  bool disabled = false;
  bool slideShow = false;
};
// Global because the hook lambdas capture nothing.
DlgSeen s_dlg;

// Narrows each 16-bit unit to a char, which is only faithful for ASCII text.
std::string DlgAscii(const BString2& text) {
  std::string out;
  for (const unsigned short* c = text.c_str(); *c != 0; ++c) out += static_cast<char>(*c);
  return out;
}

class DialogPrimTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    s_dlg = DlgSeen();
    m_previousHooks = QueltDialogPrimitive::sHooks;
    QueltDialogPrimitive::Hooks& hooks = QueltDialogPrimitive::sHooks;
    hooks.spawnSystemMessage = [](QueltDialogPrimitive* d) {
      ++s_dlg.systemMessages;
      s_dlg.lastButtons = d->GetButtonCount();
    };
    hooks.spawnModeless = [](QueltDialogPrimitive* d) {
      ++s_dlg.modeless;
      s_dlg.lastTitle = DlgAscii(d->GetText(QueltDialogPrimitive::kTitle));
      s_dlg.lastButtons = d->GetButtonCount();
    };
    hooks.spawnThoughtBalloon = [](QueltDialogPrimitive*) { ++s_dlg.balloons; };
    hooks.addNotification = [](int kind, const BString2&, uint32_t) {
      s_dlg.notifications.push_back(kind);
      return true;
    };
    hooks.cinematic = [] { return s_dlg.cinematic; };
    hooks.familyMemberAwakeAndVisible = [] { return s_dlg.watched; };
    hooks.flowRequestPending = [] { return s_dlg.flowPending; };
    hooks.dialogsDisabled = [] { return s_dlg.disabled; };
    hooks.endSlideShowUp = [] { return s_dlg.slideShow; };
    // kTreeHalt in overrideDialogReturnCode means that no answer is waiting. A leftover flag or
    // answer would make the first dialog of the next test halt.
    QueltDialogPrimitive::sAsker = {};
    cXObject::sbModalDialogDisplayed = false;
    cXObject::overrideDialogReturnCode = kTreeHalt;
    ObjDbTree mainTree;
    mainTree.params = 2;
    mainTree.locals = 2;
    // Two nodes, so that a test can move the frame to node 1 and look like a different asker.
    mainTree.nodes = {ObjDbNode{.code = kDlgHold}, ObjDbNode{.code = kDlgHold}};
    Things()
        .AddObject(1, 0x3001, LiveDefinition({{18, 1}}))
        .AddFunctions(1, {0, kDlgMainTree})
        .AddStrings(QueltDialogPrimitive::kStringSet, {"a", "b", "c", "d", "e", "f", "g", "h"})
        .AddTree(kDlgMainTree, "main", mainTree);
    StartThings();
    m_me = Make<DlgObject>(1, 5);
    m_other = Make<DlgObject>(1, 6);
    m_me->Reset(false);
    m_other->Reset(false);
    ASSERT_NE(m_me->GetCurElem(), nullptr);
    ASSERT_NE(m_other->GetCurElem(), nullptr);
  }
  void TearDown() override {
    QueltDialogPrimitive::sHooks = m_previousHooks;
    QueltDialogPrimitive::sAsker = {};
    cXObject::sbModalDialogDisplayed = false;
    cXObject::overrideDialogReturnCode = kTreeHalt;
    LiveObjectTest::TearDown();
  }
  // Calls the primitive without the tree runner, so the frame stays on its node and a second call
  // is the same node running again.
  static int Run(cXObject* o, const std::array<uint8_t, 16>& ops) {
    return o->TryElement(o->GetCurElem(), 36, ops.data());
  }
  // Kind, message, first and second button, third text; the answer goes to the result temp.
  static std::array<uint8_t, 16> Dialog(uint8_t kind, uint8_t first = 1, uint8_t second = 2,
                                        uint8_t third = 254, uint8_t resultTemp = 3) {
    // Kind and result temp sit in the high halves of bytes 5 and 7: kind 4 gives 0x40, temp 3
    // gives 0x30. Text index 254 means no text.
    std::array<uint8_t, 16> b{};
    b[0] = third;
    b[2] = 1;
    b[3] = first;
    b[4] = second;
    b[5] = static_cast<uint8_t>(kind << 4);
    b[6] = 254;
    b[7] = static_cast<uint8_t>(resultTemp << 4);
    return b;
  }

  DlgObject* m_me = nullptr;
  DlgObject* m_other = nullptr;
  QueltDialogPrimitive::Hooks m_previousHooks;
};

TEST_F(DialogPrimTest, UnseenQuestionsAndMessagesGoOnAtOnce) {
  // A question in a letterboxed cutscene: temp 0 := 0, true, nothing shown.
  s_dlg.cinematic = true;
  // Starts at 5 so that the 0 below proves the skipped question wrote it.
  m_me->SetTemp(0, 5);
  EXPECT_EQ(Run(m_me, Dialog(4)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(0), 0);
  // A modeless dialog does not mind the cutscene.
  EXPECT_EQ(Run(m_me, Dialog(1)), kTreeTrue);
  EXPECT_EQ(s_dlg.modeless, 1);
  s_dlg.cinematic = false;
  // Kind 0 without first and third texts is no question; nobody watches: true, unseen.
  s_dlg.watched = false;
  // With both texts absent, kind 0 falls to the last branch, which gives up when cinematic or
  // unattended; kind 5 gives up only when unattended.
  EXPECT_EQ(Run(m_me, Dialog(0, 254, 254, 254)), kTreeTrue);
  EXPECT_EQ(Run(m_me, Dialog(5)), kTreeTrue);
  s_dlg.watched = true;
  EXPECT_EQ(s_dlg.systemMessages, 0);
  EXPECT_EQ(s_dlg.balloons, 0);
  // A flow change, the debug switch: true without a dialog; the end slide show halts.
  s_dlg.flowPending = true;
  EXPECT_EQ(Run(m_me, Dialog(4)), kTreeTrue);
  s_dlg.flowPending = false;
  s_dlg.disabled = true;
  EXPECT_EQ(Run(m_me, Dialog(4)), kTreeTrue);
  s_dlg.disabled = false;
  s_dlg.slideShow = true;
  // This hook is asked before the operands are even copied, and halting lets the node try again
  // later.
  EXPECT_EQ(Run(m_me, Dialog(4)), kTreeHalt);
  s_dlg.slideShow = false;
  EXPECT_EQ(s_dlg.systemMessages, 0);
  EXPECT_FALSE(cXObject::sbModalDialogDisplayed);
}

TEST_F(DialogPrimTest, NotificationsDeprecatedKindsAndTextIndicesFromTemps) {
  auto note = Dialog(6);
  // Byte 8 reaches the notification hook as its kind.
  note[8] = 3;
  EXPECT_EQ(Run(m_me, note), kTreeTrue);
  EXPECT_EQ(s_dlg.notifications, std::vector<int>{3});
  EXPECT_EQ(Run(m_me, Dialog(9)), kTreeTrue);
  EXPECT_EQ(s_dlg.modeless, 1);
  EXPECT_EQ(s_dlg.lastTitle, "WARNING: DEPRECATED DIALOG");
  EXPECT_EQ(s_dlg.lastButtons, 0);
  EXPECT_FALSE(cXObject::sbModalDialogDisplayed);
  // 255 takes the low byte of its temp plus 1.
  m_me->SetTemp(0, 6);
  // The low byte 0xFF plus 1 is 256, which wraps to 0 in a byte.
  m_me->SetTemp(1, 0x1FF);
  m_me->SetTemp(2, 9);
  // 253 plus 1 gives 254, so a temp can also switch a text off.
  m_me->SetTemp(3, 253);
  m_me->SetTemp(4, 0);
  DialogParam record;
  for (int i : {0, 2, 3, 4, 6}) record.bytes[i] = 255;
  record.bytes[5] = 255;
  m_me->RewriteDialogParamIndices(&record);
  EXPECT_EQ(record.GetMessageText(), 7);
  EXPECT_EQ(record.GetTitleText(), 0);
  EXPECT_EQ(record.GetFirstButtonText(), 10);
  EXPECT_EQ(record.GetSecondButtonText(), 254);
  EXPECT_EQ(record.GetThirdText(), 1);
  EXPECT_EQ(record.bytes[5], 255) << "only text indices are rewritten";
  // A failed gender operand is an error.
  auto gendered = Dialog(1);
  // Bit 0 of byte 7 turns the gender operand on and leaves the result temp in the high half
  // unchanged.
  gendered[7] |= 1;
  gendered[9] = static_cast<uint8_t>(cXObject::kOwnerTemp);
  gendered[11] = 9;
  EXPECT_EQ(Run(m_me, gendered), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrBadTempIndex);
}

TEST_F(DialogPrimTest, AModalQuestionIsShownOnceAnsweredAndStored) {
  EXPECT_EQ(Run(m_me, Dialog(4)), kTreeHalt);
  EXPECT_EQ(s_dlg.systemMessages, 1);
  EXPECT_EQ(s_dlg.lastButtons, 2);
  EXPECT_TRUE(cXObject::sbModalDialogDisplayed);
  // Run again before the answer: not shown a second time.
  EXPECT_EQ(Run(m_me, Dialog(4)), kTreeHalt);
  EXPECT_EQ(s_dlg.systemMessages, 1);
  // Dismissed: the last of two buttons.
  QueltDialogPrimitive::Get().SelectionCallback(-1);
  // The callback closes the question and posts the return code; the temp is written only when the
  // asking node runs again.
  EXPECT_FALSE(cXObject::sbModalDialogDisplayed);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeTrue);
  EXPECT_EQ(Run(m_me, Dialog(4)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(3), 1);
  m_me->SetDialogType(0);
  EXPECT_EQ(m_me->GetDialogValue(0), 1);
  // Reading the answer resets the code, which frees the dialog for the next question.
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeHalt);
  // Kind 0 with a first text: one button; answered 0.
  EXPECT_EQ(Run(m_me, Dialog(0, 1, 254)), kTreeHalt);
  EXPECT_EQ(s_dlg.lastButtons, 1);
  QueltDialogPrimitive::Get().SelectionCallback(0);
  // The record is read anew on each run, so the answer goes to temp 5 as named here, not to temp 3
  // as named when asking.
  EXPECT_EQ(Run(m_me, Dialog(0, 1, 254, 254, 5)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(5), 0);
}

TEST_F(DialogPrimTest, AnotherObjectsDialogNeitherShowsNorTakesTheAnswer) {
  EXPECT_EQ(Run(m_me, Dialog(4)), kTreeHalt);
  // While the question is open another object's dialog waits, unseen.
  EXPECT_EQ(Run(m_other, Dialog(3)), kTreeHalt);
  EXPECT_EQ(s_dlg.systemMessages, 1);
  QueltDialogPrimitive::Get().SelectionCallback(0);
  // Answered: the other object runs first and still leaves the answer alone.
  m_other->SetTemp(3, 77);
  EXPECT_EQ(Run(m_other, Dialog(3)), kTreeHalt);
  // 77 would have been overwritten had the waiting object taken the answer.
  EXPECT_EQ(m_other->GetTemp(3), 77);
  EXPECT_EQ(cXObject::overrideDialogReturnCode, kTreeTrue);
  // The same object at another node does not take it either.
  m_me->GetCurElem()->SetCurNode(1);
  EXPECT_EQ(Run(m_me, Dialog(4)), kTreeHalt);
  // The asker is matched by node as well as by object, so going back to node 0 makes the frame the
  // asker again.
  m_me->GetCurElem()->SetCurNode(0);
  m_me->SetTemp(3, 55);
  EXPECT_EQ(Run(m_me, Dialog(4)), kTreeTrue);
  EXPECT_EQ(m_me->GetTemp(3), 0);
  // Now the other object asks its own question.
  EXPECT_EQ(Run(m_other, Dialog(3)), kTreeHalt);
  EXPECT_EQ(s_dlg.systemMessages, 2);
  // Kind 3 shows one button even though the operands name two button texts.
  EXPECT_EQ(s_dlg.lastButtons, 1);
}

}  // namespace
