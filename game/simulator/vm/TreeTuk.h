// The behaviour-tree interpreter. Every world object and person is its own interpreter with its own
// frame stack: once per tick `Simulate` steps nodes until a primitive yields, an error is latched
// or the per-tick step limit is reached. A node runs one primitive (the object's `TryElement`) or
// calls another tree, then branches to its true or false target or returns from its tree. Check
// trees run to completion inside one call, on top of the object's current stack.
#pragma once

#include <cstdint>

#include "game/simulator/vm/TreeStack.h"

struct BehaviorNode;
class IBaseTukInstance;

// What a primitive tells the interpreter.
enum TreeReturnCode {
  kTreeError = -1,    // the tick ends as failed
  kTreeFalse = 0,     // branch to the false target
  kTreeTrue = 1,      // branch to the true target
  kTreeYield = 2,     // the tick ends; the node runs again next tick
  kTreeContinue = 3,  // step on at once without branching
  kTreeHalt = 4,      // the tick ends as failed without an error; the node runs again next tick
};

// Error codes the interpreter latches.
enum TreeError : short {
  kErrTreeCallFailed = 1000,     // the called tree exists but cannot be entered
  kErrStackUnderflow = 1001,     // a return or pop without a caller
  kErrBadTransition = 1100,      // a branch to 253, or a frame at node 251-253
  kErrTooManyIterations = 1101,  // the step limit of the tick was reached
  kErrNodeNotFound = 1102,       // the node or the called tree cannot be found
  kErrCheckTreeYielded = 1103,   // a check tree's primitive yielded
};

// Branch targets above the node range.
enum : int {
  kMaxNodeTarget = 250,
  kTargetError = 253,
  kTargetReturnTrue = 254,
  kTargetReturnFalse = 255,
};

// Set whenever an error is raised; nothing here clears it.
extern uint8_t g_bTreeAssert;

class TreeTuk {
 public:
  static constexpr int kDefaultArgs = 8;             // values a call without arguments passes
  static constexpr uint8_t kTreeTypeStartAtArg = 4;  // a tree of this type starts at its 1st arg

  static short sMaxIterations;  // steps of one tick before error 1101
  // The primitive profiling options the debug-option registry edits by address: profiling on, the
  // milliseconds a primitive and a tick may take before a trace, and whether a break only traces.
  static bool sTestingTooLongInPrim;
  static float sTooLongInPrimTime;
  static float sTooLongInTickTime;
  static bool sTraceOnlyOnPrimBreak;
  static bool sInMainTuk;       // false while a check tree runs
  // A named tree call whose name is missing raises an error (else it fails); always set.
  static bool sBreakOnCallTreeStringFailure;
  static bool IsExecutingInMainTuk() { return sInMainTuk; }

  TreeTuk();
  virtual ~TreeTuk();
  TreeTuk(const TreeTuk&) = delete;
  TreeTuk& operator=(const TreeTuk&) = delete;

  // The primitive dispatch: runs the primitive of the code with the node's 16 operand bytes.
  virtual int TryElement(StackElem* frame, int code, const uint8_t* operands) = 0;
  // Told an error code after it was latched.
  virtual void Error(short code) = 0;
  // Handles a latched error at once (a check tree that yielded after latching one); the world
  // object resets its stack. Nothing here.
  virtual void HandleError() {}
  // Hooks around every pop.
  virtual void StackJustPopped() {}
  virtual void PrePop(StackElem* frame) {}
  // Resolves an (owner, data) operand of the top frame: 1 with the value (and references to its
  // storage), or -1 after raising an error. Here it always fails with -1 (the world object
  // resolves operands).
  virtual int InterpValue(short owner, short data, const short** ref, float** floatRef,
                          short* value, short** spare) {
    return -1;
  }
  // Clears the frame's break mark and performs one step of that frame.
  virtual bool HandleBreakpoint(StackElem* frame, const BehaviorNode* node);
  // Runs the tree to completion now on top of the stack; its result. False when an error is
  // latched, the tree cannot be entered, it fails or it yields. `args` holds `argCount` values
  // (null: the default arguments).
  virtual bool RunCheckTree(Behavior* source, short stackObject, short treeID, short* args,
                            int argCount = kDefaultArgs);
  // Reserves room for frames and takes the default arguments (kDefaultArgs values, kept).
  virtual void Initialize(int frames, short* defaultArgs);
  // One tick; true when it ended normally (a yield, or an empty stack without main tree).
  virtual bool Simulate(int tick);
  virtual StackElem* GetHighLevelAction();
  virtual StackElem* GetCurElem() { return m_stack.Top(); }
  virtual StackElem* GetMainTukElem();
  virtual StackElem* GetNthElem(short n) { return m_stack.GetNthFrame(n); }
  virtual int GetStackSize() { return m_stack.GetStackSize(); }
  virtual int GetCurrentPrimitive();
  virtual int GetIterations() { return m_iterations; }
  virtual bool GetLastTransition() { return m_lastTransition == kTargetReturnTrue; }
  virtual bool GetLastResult() { return m_lastResult; }
  virtual void* GetITukInstance() { return m_renderInstance; }
  virtual bool HasMainTreeTuk() { return !m_noMainTree; }
  virtual void SetNoMainTreeTuk(bool on) { m_noMainTree = on; }

  bool RunOneTickTree(Behavior* source, short stackObject, short treeID, short* args,
                      int argCount = kDefaultArgs) {
    return RunCheckTree(source, stackObject, treeID, args, argCount);
  }
  // Pushes a frame for the tree (null source: the top frame's; null args: the default arguments,
  // else `argCount` values). False when it cannot be entered; raises nothing, except when a pool is
  // exhausted (see PoolExhausted).
  bool Gosub(Behavior* source, const short* args, short treeID, bool entryPoint,
             int argCount = kDefaultArgs);
  // Clears the stack and the latched error; a main tree ID other than 0 is then called with four
  // zero arguments.
  void Reset(Behavior* source, short mainTreeID);
  void PopStackElement();

  short GetError() const { return m_error; }
  void SetError(short code) { m_error = code; }
  void ClearError() { m_error = 0; }
  // Latches the code, sets g_bTreeAssert and tells Error().
  void RaiseError(short code);

  // The render instance as the level knows it (an ITukInstance), and its simulation interface.
  void* GetBaseITukInstance() const { return m_renderInstance; }
  void SetBaseITukInstance(void* instance) {
    m_renderInstance = instance;
    m_baseInstance = nullptr;
  }
  IBaseTukInstance* GetBaseTukInstance() const { return m_baseInstance; }
  // Installs a render instance (null: none); the instance pointer is the interface's own instance.
  void SetBaseTukInstance(IBaseTukInstance* instance);
  void* GetETukPerson() const { return m_personInstance; }
  void SetETukPerson(void* person) { m_personInstance = person; }
  const short* GetDefaultArgs() const { return m_defaultArgs; }
  TreeStack& GetStack() { return m_stack; }

 private:
  enum StepOutcome { kStepContinue, kStepDone, kStepFailed };

  StepOutcome DoNodeAction(StackElem* frame);
  StepOutcome DoReturn(StackElem* frame);
  StepOutcome DoTreeCall(StackElem* frame, const BehaviorNode& node);
  // Takes the branch of the frame's node; fails on target 253.
  StepOutcome Branch(StackElem* frame, int target, bool result);
  // A pool ran out: latch kErrTreeCallFailed and empty the stack.
  StepOutcome FailExhausted();

  void* m_renderInstance = nullptr;
  IBaseTukInstance* m_baseInstance = nullptr;
  void* m_personInstance = nullptr;
  int m_iterations = 0;
  float m_tickFloat = 0.0f;
  TreeStack m_stack;
  int m_lastTransition = kTargetError;
  bool m_lastResult = false;
  short* m_defaultArgs = nullptr;
  short m_error = 0;
  bool m_noMainTree = false;
  bool m_poolExhausted = false;  // set by Gosub when a pool ran out
};
