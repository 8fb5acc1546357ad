/*
 * Keeps the call frames of running behaviour trees in two fixed pools shared by all stacks, one
 * for frames and one for small value arrays. Push takes a frame, copies the template's fields into
 * it and has it allocate arrays of its own; Pop gives back the arrays first and then the frame. A
 * stack holds only pointers, so a frame pointer is dead once its frame is popped. The same
 * streaming code saves and loads, the version chooses the record layout, and a failed load leaves
 * the stack empty.
 */
#include "game/simulator/vm/TreeStack.h"

#include <cstring>
#include <new>

#include "base/memory/TFixedPool.h"
#include "game/simulator/files/ReconBuffer.h"

namespace {

struct StdPrmChunk {
  short values[StackElem::kChunkValues];
};

TFixedPool<StackElem, TreeStack::kFramePoolSize> s_framePool;
TFixedPool<StdPrmChunk, TreeStack::kChunkPoolSize> s_chunkPool;

// A zero-filled array of count values: a pooled chunk for 1 to 8, the heap above. Null for none
// and when the pool is exhausted (*failed is then set).
short* AllocValues(int count, bool* failed) {
  // A count of none is no failure: the flag stays clear, so AllocArrays can tell it from an
  // exhausted pool.
  if (count <= 0) return nullptr;
  short* values = nullptr;
  if (count <= StackElem::kChunkValues) {
    values = static_cast<short*>(s_chunkPool.Alloc());
    if (values == nullptr) {
      *failed = true;
      return nullptr;
    }
    // A reused chunk may still hold its last user's values, and parameters without an argument
    // must read as 0.
    std::memset(values, 0, sizeof(StdPrmChunk));
  } else {
    values = new short[count]();
  }
  return values;
}

// Returned by the count the array has now.
void FreeValues(short* values, int count) {
  if (values == nullptr) return;
  // The count alone tells where the array came from: 8 goes back to the pool, 9 to the heap. It
  // must be the count used for the allocation.
  if (count <= StackElem::kChunkValues) {
    s_chunkPool.Free(values);
  } else {
    delete[] values;
  }
}

}  // namespace

void StackElem::SetBreak(bool on) {
  // A marker's word is -1, with the top bit already set; clearing that bit would leave 0x7FFF, an
  // ordinary tree ID.
  if (IsMarker()) return;
  m_treeWord =
      on ? static_cast<short>(m_treeWord | 0x8000) : static_cast<short>(m_treeWord & 0x7FFF);
}

short StackElem::GetLocal(int index) const {
  return index >= 0 && index < m_localsCount ? m_locals[index] : 0;
}

short StackElem::GetParam(int index) const {
  return index >= 0 && index < m_paramsCount ? m_params[index] : 0;
}

bool StackElem::SetLocal(int index, short value) {
  if (index < 0 || index >= m_localsCount) return false;
  m_locals[index] = value;
  return true;
}

bool StackElem::SetParam(int index, short value) {
  if (index < 0 || index >= m_paramsCount) return false;
  m_params[index] = value;
  return true;
}

bool StackElem::AllocArrays(int localsCount, int paramsCount) {
  ReleaseArrays();
  bool failed = false;
  const auto locals = static_cast<int8_t>(localsCount);
  const auto params = static_cast<int8_t>(paramsCount);
  m_locals = AllocValues(locals, &failed);
  m_params = AllocValues(params, &failed);
  // A null array gets count 0, so pointer and count agree even after a half failure. With 3 locals
  // allocated and the pool then empty for 2 parameters, ReleaseArrays below returns the locals'
  // chunk and skips the parameters.
  m_localsCount = m_locals != nullptr ? locals : 0;
  m_paramsCount = m_params != nullptr ? params : 0;
  if (failed) ReleaseArrays();
  return !failed;
}

void StackElem::ReleaseArrays() {
  FreeValues(m_locals, m_localsCount);
  FreeValues(m_params, m_paramsCount);
  m_locals = nullptr;
  m_params = nullptr;
  m_localsCount = 0;
  m_paramsCount = 0;
}

bool StackElem::ReconStream(ReconBuffer* buffer, int version, BehaviorFinder* finder) {
  if (version > 25) buffer->Recon16(&m_stackObject);
  buffer->Recon16(&m_treeWord);
  buffer->Recon16(&m_curNode);
  // The counts are read into copies because AllocArrays first frees the old arrays by the member
  // counts; overwriting those early could send an array to the wrong allocator.
  int8_t locals = m_localsCount;
  int8_t params = m_paramsCount;
  buffer->Recon8(reinterpret_cast<signed char*>(&locals));
  buffer->Recon8(reinterpret_cast<signed char*>(&params));
  if (buffer->IsReading()) {
    if (buffer->Failed()) return false;
    // Each value takes two bytes: counts the rest of the stream cannot hold are refused.
    if (!buffer->CountFits(2 * ((locals > 0 ? locals : 0) + (params > 0 ? params : 0))))
      return false;
    if (!AllocArrays(locals, params)) return false;
  }
  // Parameters come first here although the locals' count came first above. This order is the
  // stream format, so it must not change.
  if (m_paramsCount > 0) buffer->Recon16(m_params, m_paramsCount);
  if (m_localsCount > 0) buffer->Recon16(m_locals, m_localsCount);
  buffer->Recon32(&m_primState);
  if (finder != nullptr) finder->ReconBehavior(buffer, &m_behavior);
  if (version >= 207) buffer->ReconBool(&m_entryPoint);
  return !buffer->Failed();
}

void TreeStack::Initialize(int frames) {
  if (frames > 0) m_frames.reserve(static_cast<size_t>(frames));
}

StackElem* TreeStack::Push(const StackElem& templ, int localsCount, int paramsCount,
                           const short* args, int argCount) {
  void* storage = s_framePool.Alloc();
  if (storage == nullptr) return nullptr;
  auto* frame = new (storage) StackElem;
  // GetTreeID drops the break mark: a template word of 0x8005 gives a frame with word 5. A marker
  // keeps -1.
  frame->SetTreeWord(templ.IsMarker() ? templ.GetTreeWord() : templ.GetTreeID());
  frame->SetCurNode(templ.GetCurNode());
  frame->SetStackObject(templ.GetStackObject());
  frame->SetPrimState(templ.GetPrimState());
  frame->SetBehavior(templ.GetBehavior());
  frame->SetEntryPoint(templ.IsEntryPoint());
  // A failed AllocArrays has already released its arrays, and the frame is not yet in m_frames, so
  // only the frame itself must go back.
  if (!frame->AllocArrays(localsCount, paramsCount)) {
    frame->~StackElem();
    s_framePool.Free(frame);
    return nullptr;
  }
  const int params = frame->GetNumParams();
  if (args != nullptr && params >= 1 && params <= 254) {
    // With 4 arguments and 2 parameters the first two are copied; with 2 arguments and 4
    // parameters the last two keep the 0 from the allocation.
    const int count = argCount < params ? argCount : params;
    for (int i = 0; i < count; ++i) frame->SetParam(i, args[i]);
  }
  m_frames.push_back(frame);
  return frame;
}

bool TreeStack::Pop() {
  if (m_frames.empty()) return false;
  StackElem* frame = m_frames.back();
  m_frames.pop_back();
  // StackElem has no destructor that frees its arrays, so they must be released before the frame
  // goes back.
  frame->ReleaseArrays();
  frame->~StackElem();
  s_framePool.Free(frame);
  return true;
}

void TreeStack::Reset() {
  while (Pop()) {
  }
}

// Frame 0 is the oldest, at the bottom of the stack.
StackElem* TreeStack::GetNthFrame(int n) const {
  if (n < 0 || n >= GetStackSize()) return nullptr;
  return m_frames[static_cast<size_t>(n)];
}

bool TreeStack::ReconStream(ReconBuffer* buffer, int version, BehaviorFinder* finder) {
  if (version <= 10) return true;
  if (version < 25) {
    if (!buffer->IsReading()) return false;  // the old record is only read
    Reset();
    short count = 0;
    buffer->Recon16(&count);
    if (!buffer->CountFits(count)) return false;
    for (int i = 0; i < count && !buffer->Failed(); ++i) {
      StackElem templ;
      short tree = 0, node = 0, object = 0, dropped = 0;
      int state = 0;
      short params[4] = {};
      buffer->Recon16(&tree);
      buffer->Recon16(&node);
      buffer->Recon16(&object);
      buffer->Recon32(&state);
      // Read only to keep the stream position; the value is not used.
      buffer->Recon16(&dropped);
      buffer->Recon16(params, 4);
      Behavior* behavior = nullptr;
      if (finder != nullptr) finder->ReconBehavior(buffer, &behavior);
      // Stops before a half-read record is pushed; the Reset after the loop then drops the earlier
      // frames too.
      if (buffer->Failed()) break;
      templ.SetTreeWord(tree);
      templ.SetCurNode(node);
      templ.SetStackObject(object);
      templ.SetPrimState(state);
      templ.SetBehavior(behavior);
      StackElem* frame = Push(templ, 0, 4, params, 4);
      if (frame == nullptr) {
        Reset();
        return false;
      }
    }
    if (buffer->Failed()) Reset();
    return !buffer->Failed();
  }
  int count = GetStackSize();
  int zero = 0;
  buffer->Recon32(&count);
  // A second word that is saved as 0 and ignored on loading.
  buffer->Recon32(&zero);
  if (buffer->IsReading()) {
    Reset();
    if (!buffer->CountFits(count)) return false;
    for (int i = 0; i < count && !buffer->Failed(); ++i) {
      // The frame is pushed empty and fills itself from its record, which also sizes its arrays.
      // If that fails it is already on the stack, so Reset frees it with the others.
      StackElem* frame = Push(StackElem(), nullptr, 0);
      if (frame == nullptr || !frame->ReconStream(buffer, version, finder)) {
        Reset();
        // An exhausted pool leaves the rest of the record unread, so the stream itself is marked
        // as failed.
        buffer->Fail();
        return false;
      }
    }
    if (buffer->Failed()) Reset();
    return !buffer->Failed();
  }
  // Saved from the bottom up, so that pushing in reading order rebuilds the same stack.
  for (StackElem* frame : m_frames) frame->ReconStream(buffer, version, finder);
  return !buffer->Failed();
}

int TreeStack::FramesInUse() { return s_framePool.InUse(); }
int TreeStack::ChunksInUse() { return s_chunkPool.InUse(); }
