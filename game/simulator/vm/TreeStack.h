// Frames of the behaviour-tree interpreter and the stack that holds them. A frame is one active
// tree call: the tree, the node it runs, the object it works on, the progress of a waiting
// primitive and the call's parameters and locals. Frames come from a fixed pool of 10,500 and
// parameter or local arrays of up to eight values from a pool of 8,000 chunks, so calling a tree
// takes nothing from the heap; a larger array comes from the heap.
#pragma once

#include <cstdint>
#include <vector>

class Behavior;
class ReconBuffer;
class TreeTuk;

// Writes and reads the reference to a behaviour in the save stream (the object catalogue does it).
class BehaviorFinder {
 public:
  virtual ~BehaviorFinder() = default;
  virtual void ReconBehavior(ReconBuffer* buffer, Behavior** behavior) = 0;
};

class StackElem {
 public:
  static constexpr int kChunkValues = 8;  // values of one pooled chunk

  // The tree ID, -1 for a marker frame.
  short GetTreeID() const {
    return m_treeWord == -1 ? -1 : static_cast<short>(m_treeWord & 0x7FFF);
  }
  // Keeps the break mark.
  void SetTreeID(short id) {
    m_treeWord = static_cast<short>((m_treeWord & 0x8000) | (id & 0x7FFF));
  }
  short GetTreeWord() const { return m_treeWord; }
  void SetTreeWord(short word) { m_treeWord = word; }
  bool IsMarker() const { return m_treeWord == -1; }
  // Sets or clears the break mark; a marker frame stays as it is.
  void SetBreak(bool on);
  bool GetBreak() const { return !IsMarker() && (m_treeWord & 0x8000) != 0; }

  short GetCurNode() const { return m_curNode; }
  void SetCurNode(short node) { m_curNode = node; }
  short GetStackObject() const { return m_stackObject; }
  void SetStackObject(short id) { m_stackObject = id; }
  // The stack-object field itself, for operands that write it.
  short* GetStackObjectRef() { return &m_stackObject; }
  Behavior* GetBehavior() const { return m_behavior; }
  void SetBehavior(Behavior* behavior) { m_behavior = behavior; }
  int GetPrimState() const { return m_primState; }
  void SetPrimState(int state) { m_primState = state; }
  bool IsEntryPoint() const { return m_entryPoint; }
  void SetEntryPoint(bool on) { m_entryPoint = on; }

  int GetNumLocals() const { return m_localsCount; }
  int GetNumParams() const { return m_paramsCount; }
  // Null when the frame has none.
  short* GetLocals() const { return m_locals; }
  short* GetParams() const { return m_params; }
  // The value at the index, 0 outside the array; a set outside it does nothing.
  short GetLocal(int index) const;
  short GetParam(int index) const;
  bool SetLocal(int index, short value);
  bool SetParam(int index, short value);

  // Sizes the arrays (releasing earlier ones), zero-filled. False when a pool is exhausted; the
  // frame then has no arrays.
  bool AllocArrays(int localsCount, int paramsCount);
  void ReleaseArrays();

  // The frame record of the save stream, versions 25 and higher. False when the stream failed or
  // its counts did not fit the pools.
  bool ReconStream(ReconBuffer* buffer, int version, BehaviorFinder* finder);

 private:
  short m_treeWord = 0;
  short m_curNode = 0;
  short m_stackObject = 0;
  Behavior* m_behavior = nullptr;
  int m_primState = 0;
  int8_t m_localsCount = 0;
  int8_t m_paramsCount = 0;
  short* m_locals = nullptr;
  short* m_params = nullptr;
  bool m_entryPoint = false;
};

class TreeStack {
 public:
  static constexpr int kFramePoolSize = 10500;
  static constexpr int kChunkPoolSize = 8000;

  explicit TreeStack(TreeTuk* owner) : m_owner(owner) {}
  ~TreeStack() { Reset(); }
  TreeStack(const TreeStack&) = delete;
  TreeStack& operator=(const TreeStack&) = delete;

  // Reserves room for that many frames (not a limit).
  void Initialize(int frames);
  // A frame from the pool with the template's tree ID (without the break mark), node, stack object,
  // primitive state, behaviour and entry-point flag, its arrays sized from the template's counts
  // and its parameters the first of the `argCount` arguments (the rest 0). Null when a pool is
  // exhausted; nothing is then pushed.
  StackElem* Push(const StackElem& templ, const short* args, int argCount) {
    return Push(templ, templ.GetNumLocals(), templ.GetNumParams(), args, argCount);
  }
  // The same with the counts given apart from the template.
  StackElem* Push(const StackElem& templ, int localsCount, int paramsCount, const short* args,
                  int argCount);
  // False on an empty stack.
  bool Pop();
  void Reset();
  StackElem* GetNthFrame(int n) const;
  StackElem* Top() const { return m_frames.empty() ? nullptr : m_frames.back(); }
  int GetStackSize() const { return static_cast<int>(m_frames.size()); }
  TreeTuk* GetOwner() const { return m_owner; }

  // The stack record of the save stream. False when the stream failed or the stack did not fit
  // the pools (the stack is then empty).
  bool ReconStream(ReconBuffer* buffer, int version, BehaviorFinder* finder);

  // Elements of the pools in use (for tests and the debug display).
  static int FramesInUse();
  static int ChunksInUse();

 private:
  TreeTuk* m_owner;
  std::vector<StackElem*> m_frames;
};
