/*
 * Runs behaviour trees node by node on a stack of frames. Simulate keeps giving the top frame to
 * DoNodeAction, which runs a primitive, enters a tree through DoTreeCall and Gosub, or leaves one
 * through DoReturn. Branch only stores the next node in the frame; a return target is stored the
 * same way and acted on in the next step. RunCheckTree runs the same loop nested above a marker
 * frame until that marker is on top again. Nodes live in a shared tree cache, so what is needed
 * later is copied before other trees can be fetched.
 */
#include "game/simulator/vm/TreeTuk.h"

#include <cstring>

#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/IBaseTukInstance.h"
#include "game/simulator/objects/ObjectDataBehaviorTree.h"

uint8_t g_bTreeAssert = 0;
short TreeTuk::sMaxIterations = 25000;
bool TreeTuk::sTestingTooLongInPrim = false;
float TreeTuk::sTooLongInPrimTime = 20.0f;
float TreeTuk::sTooLongInTickTime = 50.0f;
bool TreeTuk::sTraceOnlyOnPrimBreak = true;
bool TreeTuk::sInMainTuk = true;
bool TreeTuk::sBreakOnCallTreeStringFailure = true;

namespace {

// Operand block of a tree-call node: four 16-bit words, four owner bytes, a flags byte.
constexpr int kCallOwnerOffset = 8;
constexpr int kCallFlagsOffset = 12;
constexpr uint8_t kCallArgsAreOperands = 0x04;
constexpr int kCallArgs = 4;

// The high byte comes first: bytes 0x01 0x02 give 258.
short ReadCallWord(const uint8_t* operands, int index) {
  return static_cast<short>((operands[2 * index] << 8) | operands[2 * index + 1]);
}

}  // namespace

TreeTuk::TreeTuk() : m_stack(this) {}

TreeTuk::~TreeTuk() = default;

void TreeTuk::RaiseError(short code) {
  // Stored before Error is called, so an override already sees the code in GetError.
  m_error = code;
  g_bTreeAssert = 1;
  Error(code);
}

void TreeTuk::Initialize(int frames, short* defaultArgs) {
  m_stack.Initialize(frames);
  m_defaultArgs = defaultArgs;
}

bool TreeTuk::Gosub(Behavior* source, const short* args, short treeID, bool entryPoint,
                    int argCount) {
  StackElem* top = m_stack.Top();
  // A marker has no behaviour, so right above one the source must be given.
  if (source == nullptr && top != nullptr) source = top->GetBehavior();
  if (source == nullptr) return false;
  if (args == nullptr) {
    args = m_defaultArgs;
    argCount = args != nullptr ? kDefaultArgs : 0;
  }
  // Fetching a node brings the tree to the front of the shared cache.
  const BehaviorNode* first = nullptr;
  if (!source->GetNodeRef(treeID, 0, &first)) return false;
  const ObjectDataBehaviorTree* tree = Behavior::GetCachedTrees().front();
  const int nodes = tree->GetNumNodes();
  int start = 0;
  if (tree->GetType() == kTreeTypeStartAtArg) {
    // The first argument is the start node, capped at the last one: with 5 nodes, 9 starts at node
    // 4. A negative start is refused below.
    start = argCount > 0 ? args[0] : 0;
    if (start >= nodes) start = nodes - 1;
  }
  if (start < 0 || start >= nodes) return false;

  StackElem templ;
  templ.SetTreeWord(treeID);
  templ.SetCurNode(static_cast<short>(start));
  // The called tree starts on the caller's stack object, or on 0 when the stack is empty.
  templ.SetStackObject(top != nullptr ? top->GetStackObject() : 0);
  templ.SetBehavior(source);
  templ.SetEntryPoint(entryPoint);
  StackElem* frame =
      m_stack.Push(templ, tree->GetNumLocals(), tree->GetNumParams(), args, argCount);
  if (frame == nullptr) {
    // Tells an exhausted pool from a tree that cannot be entered; the callers answer it with
    // FailExhausted.
    m_poolExhausted = true;
    return false;
  }
  return true;
}

void TreeTuk::PopStackElement() {
  // The hook runs while the frame is still valid; on an empty stack it gets null.
  PrePop(m_stack.Top());
  if (!m_stack.Pop()) RaiseError(kErrStackUnderflow);
  StackJustPopped();
}

void TreeTuk::Reset(Behavior* source, short mainTreeID) {
  m_stack.Reset();
  m_poolExhausted = false;
  // The latched error goes on every reset: an object without a main tree must be able to run
  // check trees again.
  ClearError();
  if (mainTreeID != 0) {
    const short zeros[kCallArgs] = {};
    Gosub(source, zeros, mainTreeID, false, kCallArgs);
    // Any other refusal raises nothing here and leaves the stack empty. The next step then raises
    // kErrNodeNotFound if HasMainTreeTuk is true.
    if (m_poolExhausted) FailExhausted();
  }
}

TreeTuk::StepOutcome TreeTuk::FailExhausted() {
  m_poolExhausted = false;
  // Gives the frames back to the shared pools at once, without the PrePop and StackJustPopped
  // hooks.
  m_stack.Reset();
  RaiseError(kErrTreeCallFailed);
  return kStepFailed;
}

TreeTuk::StepOutcome TreeTuk::Branch(StackElem* frame, int target, bool result) {
  if (target == kTargetError) {
    RaiseError(kErrBadTransition);
    return kStepFailed;
  }
  // Targets 254 and 255 are stored like nodes, and DoReturn handles them in the next step. So are
  // 251 and 252, which DoReturn rejects.
  frame->SetCurNode(static_cast<short>(target));
  m_lastTransition = target;
  m_lastResult = result;
  // The next node must not find the progress value of the one just finished.
  frame->SetPrimState(0);
  return kStepContinue;
}

TreeTuk::StepOutcome TreeTuk::DoReturn(StackElem* frame) {
  const int node = frame->GetCurNode();
  if (node != kTargetReturnTrue && node != kTargetReturnFalse) {
    RaiseError(kErrBadTransition);
    return kStepFailed;
  }
  // The bottom frame has no caller to take the result, so a main tree that returns is an error.
  if (m_stack.GetStackSize() < 2) {
    RaiseError(kErrStackUnderflow);
    return kStepFailed;
  }
  // Read before the pop, which gives the frame back to the pool.
  const bool result = node == kTargetReturnTrue;
  PopStackElement();
  m_lastResult = result;
  StackElem* caller = m_stack.Top();
  // A marker has primitive state 1 and leaves here too, so RunCheckTree finds it on top and no
  // branch is looked up for it.
  if (caller->GetPrimState() != 0) return kStepContinue;  // its node runs again
  const BehaviorNode* callNode = nullptr;
  if (caller->GetBehavior() == nullptr ||
      !caller->GetBehavior()->GetNodeRef(caller->GetTreeID(), caller->GetCurNode(), &callNode)) {
    RaiseError(kErrNodeNotFound);
    return kStepFailed;
  }
  // The caller still stands on its call node, because DoTreeCall does not move it; the result now
  // picks that node's target.
  return Branch(caller, result ? callNode->trueTarget : callNode->falseTarget, result);
}

TreeTuk::StepOutcome TreeTuk::DoTreeCall(StackElem* frame, const BehaviorNode& node) {
  const uint8_t* operands = node.operands;
  short args[kDefaultArgs] = {};
  const short* passed = args;
  int count = kDefaultArgs;
  const uint8_t flags = operands[kCallFlagsOffset];
  bool allFF = true;
  for (int i = 0; i < 16; ++i) allFF = allFF && operands[i] == 0xFF;
  // A flags byte of 0xFF also has the operand bit set, so it is excluded here; otherwise a block
  // of all 0xFF would never reach the default arguments.
  if ((flags & kCallArgsAreOperands) != 0 && flags != 0xFF) {
    count = kCallArgs;
    for (int i = 0; i < kCallArgs; ++i) {
      const auto owner = static_cast<int8_t>(operands[kCallOwnerOffset + i]);
      short value = 0;
      // A failed operand has latched its error; the call still goes ahead.
      if (InterpValue(owner, ReadCallWord(operands, i), nullptr, nullptr, &value, nullptr) == 1)
        args[i] = value;
    }
  } else if (allFF) {
    passed = nullptr;  // the default arguments
  } else {
    // In this form all 16 bytes are eight literal arguments, and the owner and flags bytes are
    // part of the last four.
    for (int i = 0; i < kDefaultArgs; ++i) args[i] = ReadCallWord(operands, i);
  }
  const short treeID = static_cast<short>(node.GetTreeID());
  Behavior* source = frame->GetBehavior();
  if (Gosub(nullptr, passed, treeID, false, count)) return kStepContinue;
  if (m_poolExhausted) return FailExhausted();
  ObjectDataBehaviorTree* tree = nullptr;
  // The tree is fetched only to choose the error code and is released at once.
  const bool exists = source->GetTree(treeID, &tree, true);
  if (tree != nullptr) tree->Release();
  RaiseError(exists ? kErrTreeCallFailed : kErrNodeNotFound);
  return kStepFailed;
}

TreeTuk::StepOutcome TreeTuk::DoNodeAction(StackElem* frame) {
  if (frame == nullptr) {
    if (!HasMainTreeTuk()) return kStepDone;
    RaiseError(kErrNodeNotFound);
    return kStepFailed;
  }
  // A frame without a behaviour has no node to run, so it is dropped and the frame below goes on.
  if (frame->GetBehavior() == nullptr) {
    if (m_stack.GetStackSize() < 2) {
      RaiseError(kErrStackUnderflow);
      return kStepFailed;
    }
    PopStackElement();
    return kStepContinue;
  }
  if (frame->GetCurNode() > kMaxNodeTarget) return DoReturn(frame);
  const BehaviorNode* node = nullptr;
  if (!frame->GetBehavior()->GetNodeRef(frame->GetTreeID(), frame->GetCurNode(), &node)) {
    RaiseError(kErrNodeNotFound);
    return kStepFailed;
  }
  // Counts primitives and tree calls but not returns. With the limit at 25000, 24,999 nodes run
  // and the next one raises the error. This also ends trees that loop without yielding.
  if (++m_iterations >= sMaxIterations) {
    RaiseError(kErrTooManyIterations);
    return kStepFailed;
  }
  // Codes below 256 are primitives; from 256 on the code is the ID of the tree to call.
  const int code = node->GetPrimCode();
  if (code >= 256) {
    const BehaviorNode call = *node;  // the tree cache may reuse the node's tree during the call
    return DoTreeCall(frame, call);
  }
  // The primitive may fetch other trees: keep the targets first.
  const int trueTarget = node->trueTarget;
  const int falseTarget = node->falseTarget;
  uint8_t operands[16];
  std::memcpy(operands, node->operands, sizeof(operands));
  switch (TryElement(frame, code, operands)) {
    case kTreeTrue:
      // The frame must still be on the stack when a primitive reports true or false, because
      // Branch writes to it.
      return Branch(frame, trueTarget, true);
    case kTreeFalse:
      return Branch(frame, falseTarget, false);
    case kTreeYield:
      // Node and primitive state stay as they are, so the next tick resumes the same node.
      return kStepDone;
    case kTreeContinue:
      return kStepContinue;
    default:
      return kStepFailed;
  }
}

bool TreeTuk::Simulate(int tick) {
  m_iterations = 0;
  m_tickFloat = 0.0f;
  for (;;) {
    // The top is fetched anew for each step, since a step may push or pop frames.
    const StepOutcome outcome = DoNodeAction(m_stack.Top());
    if (outcome == kStepDone) return true;
    if (outcome == kStepFailed) return false;
  }
}

bool TreeTuk::HandleBreakpoint(StackElem* frame, const BehaviorNode* node) {
  if (frame == nullptr) return false;
  frame->SetBreak(false);
  return DoNodeAction(frame) != kStepFailed;
}

bool TreeTuk::RunCheckTree(Behavior* source, short stackObject, short treeID, short* args,
                           int argCount) {
  if (m_error != 0) return false;
  StackElem markerTemplate;
  markerTemplate.SetTreeWord(-1);
  // Any value but 0 makes DoReturn stop at the marker instead of looking for a call node.
  markerTemplate.SetPrimState(1);
  StackElem* marker = m_stack.Push(markerTemplate, nullptr, 0);
  if (marker == nullptr) {
    FailExhausted();
    return false;
  }
  if (!Gosub(source, args, treeID, false, argCount)) {
    if (m_poolExhausted) {
      FailExhausted();
      return false;
    }
    PopStackElement();
    return false;
  }
  // Replaces the 0 that Gosub took over from the marker.
  m_stack.Top()->SetStackObject(stackObject);
  const bool savedInMain = sInMainTuk;
  const int savedIterations = m_iterations;
  const float savedTickFloat = m_tickFloat;
  sInMainTuk = false;
  // The check tree gets a step budget of its own; the interrupted tick's count is put back
  // afterwards.
  m_iterations = 0;
  m_tickFloat = 0.0f;
  for (;;) {
    StackElem* top = m_stack.Top();
    // Compared by address, so the marker of a check tree nested inside this one does not end the
    // loop.
    if (top == marker) {
      PopStackElement();
      // The last branch of the check tree is its return target, so 254 means true.
      const bool result = GetLastTransition();
      m_iterations = savedIterations;
      m_tickFloat = savedTickFloat;
      sInMainTuk = savedInMain;
      return result;
    }
    const StepOutcome outcome = DoNodeAction(top);
    if (outcome == kStepContinue) continue;
    sInMainTuk = savedInMain;
    if (outcome == kStepDone && m_error == 0) {
      RaiseError(kErrCheckTreeYielded);
      return false;
    }
    if (outcome == kStepDone) HandleError();
    m_iterations = savedIterations;
    m_tickFloat = savedTickFloat;
    return false;
  }
}

StackElem* TreeTuk::GetMainTukElem() {
  const int size = m_stack.GetStackSize();
  if (size == 0 || m_stack.GetNthFrame(0)->IsMarker()) return nullptr;
  // The main tree's frames lie below the first marker: in main, sub, marker, check the answer is
  // sub, at index 1.
  for (int i = 1; i < size; ++i) {
    if (m_stack.GetNthFrame(i)->IsMarker()) return m_stack.GetNthFrame(i - 1);
  }
  return m_stack.Top();
}

StackElem* TreeTuk::GetHighLevelAction() {
  const int size = m_stack.GetStackSize();
  if (size == 0) return nullptr;
  Behavior* source = m_stack.Top()->GetBehavior();
  // Walks down while the frame below has the same behaviour as the top one. For behaviours X, Y, Y
  // from the bottom it stops at index 1, where Y was entered.
  int i = size - 1;
  while (i > 0 && m_stack.GetNthFrame(i - 1)->GetBehavior() == source) --i;
  return m_stack.GetNthFrame(i);
}

int TreeTuk::GetCurrentPrimitive() {
  StackElem* top = m_stack.Top();
  const BehaviorNode* node = nullptr;
  if (top == nullptr || top->GetBehavior() == nullptr ||
      !top->GetBehavior()->GetNodeRef(top->GetTreeID(), top->GetCurNode(), &node)) {
    return -1;
  }
  // On a tree-call node this is the called tree's ID, 256 or higher.
  return node->GetPrimCode();
}

void TreeTuk::SetBaseTukInstance(IBaseTukInstance* instance) {
  m_baseInstance = instance;
  m_renderInstance = instance != nullptr ? static_cast<void*>(instance->GetTukInstance()) : nullptr;
}
