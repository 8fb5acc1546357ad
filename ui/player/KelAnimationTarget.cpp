/*
 * Drives a movie stage through time and owns the references that keep its clips, listeners and
 * callbacks alive. Update cuts elapsed milliseconds into frame periods; each period fires the
 * interval timers, ticks the display list, runs the queued actions and then handles input. Ticks
 * and scripts put work into a ring queue, which RunActions drains, ticking freshly made clips as
 * it goes. Removed clips wait in a delayed release list and are torn down before and after the
 * queue runs. That list and the list of new clips are static, so SetupStaticData must run before
 * either accepts a clip.
 */
#include "ui/player/KelAnimationTarget.h"

#include <new>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelGC.h"
#include "ui/player/KelInitParmsT.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelSavedInputs.h"
#include "ui/player/KelTarget.h"
#include "ui/player/TAVRA_PoolManager.h"

// The limit sizes both static lists below, so it has to keep the value they were allocated with
// until they are freed.
int KelAnimationTarget::siMaxNewMovieClips = 0;
KelCIH** KelAnimationTarget::sapNewInsts = nullptr;
int KelAnimationTarget::snNewInsts = 0;
KelCIH** KelAnimationTarget::sapDelayedReleaseList = nullptr;
int KelAnimationTarget::snDelayedReleaseCount = 0;

// Gives null when there is no current target, so callers have to check.
KelAnimationTarget* KelGetAnimationTarget() {
  KelTarget* target = GetTarget();
  return target ? target->GetAnimationTarget() : nullptr;
}

namespace {

// Gives null for a count of zero or less, without a pool manager, or when the pool is out of room.
// Elements are value-initialised, so an array of pointers starts out all null, which the sets and
// lists here read as free slots.
template <class T>
T* KelPoolArray(int count) {
  if (count <= 0 || !gpNonGCPoolManager) return nullptr;
  void* block = gpNonGCPoolManager->Allocate(uint32_t(sizeof(T)) * uint32_t(count));
  if (!block) return nullptr;
  T* array = static_cast<T*>(block);
  for (int i = 0; i < count; ++i) new (&array[i]) T();
  return array;
}

// The count must be the one the array was allocated with, since it sets both how many destructors
// run and the size handed back to the pool. The caller's pointer is nulled, so a second call does
// nothing.
template <class T>
void KelFreePoolArray(T*& array, int count) {
  if (!array) return;
  for (int i = 0; i < count; ++i) array[i].~T();
  if (gpNonGCPoolManager)
    gpNonGCPoolManager->Deallocate(array, uint32_t(sizeof(T)) * uint32_t(count));
  array = nullptr;
}

// Instance slots are reported as kind 2 (left alone by reference replacement): they are typed
// instance pointers, reported through a copy.
void KelReport(const KelValue* owner, KelValue*& slot, const char* label, int kind) {
  if (slot && KelValue::sReferenceRegistrationCb) {
    KelValue::sReferenceRegistrationCb(owner, slot, label, kind);
  }
}

// One counter for all targets, so ids from different targets do not collide while it counts up.
int s_timerIds = 0;

// Used both as the size of a timer's argument stack in SetInterval and as the size of the local
// arrays below, so the two stay in step.
constexpr int kKelTimerParams = 6;

// Reports a timer's arguments to reference replacement. The callback moves the references of the
// copies it is shown, so the stack is rebuilt holding what the copies now hold (an argument the
// callback cleared holds the undefined value).
void KelReportTimerParams(KelValuePtrStack<KelValue>* params) {
  if (!params) return;
  const int count = params->size() < kKelTimerParams ? params->size() : kKelTimerParams;
  KelValue* was[kKelTimerParams];
  KelValue* now[kKelTimerParams];
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    was[i] = now[i] = params->at(i);
    KelReport(nullptr, now[i], "IntervalTimerParam", 0);
    if (!now[i] && was[i]) {
      now[i] = gpUndefinedValue;
      // Stands in for the reference the callback would have taken on a replacement; the Release in
      // the rebuild loop drops it.
      now[i]->AddRef();
    }
    changed |= now[i] != was[i];
  }
  if (!changed) return;
  for (int i = 0; i < count; ++i) {
    if (now[i] != was[i] && was[i]) was[i]->AddRef();  // the pop below releases it once more
    params->pop();
  }
  // Pushed from the last argument down so that argument 0 ends on top again, where at(0) finds it.
  for (int i = count - 1; i >= 0; --i) {
    params->push(now[i]);
    if (now[i] != was[i] && now[i]) now[i]->Release();  // the callback took this reference
  }
}

}  // namespace

// ---- KelValueSet ----

template <class T>
KelValueSet<T>::KelValueSet(int capacity) {
  // The capacity is stored in 16 bits, so a larger request leaves the set empty with capacity 0,
  // and then every add is refused.
  if (capacity > 0 && capacity <= 0xFFFF) {
    m_slots = KelPoolArray<T>(capacity);
    if (m_slots) m_capacity = uint16_t(capacity);
  }
}

// The set owns one reference for each filled slot. Slots can have gaps after removals, so the walk
// stops once m_count values are released and not at the first null.
template <class T>
KelValueSet<T>::~KelValueSet() {
  int released = 0;
  for (int i = 0; i < m_capacity && released < m_count; ++i) {
    if (m_slots[i]) {
      m_slots[i]->Release();
      ++released;
    }
  }
  KelFreePoolArray(m_slots, m_capacity);
}

// Takes the first free slot and one reference. Duplicates are not looked for: adding a value twice
// fills two slots and needs two removals, so callers wanting uniqueness ask has first. The value
// must not be null; false means the set is full.
template <class T>
bool KelValueSet<T>::add(T value) {
  for (int i = 0; i < m_capacity; ++i) {
    if (!m_slots[i]) {
      value->AddRef();
      m_slots[i] = value;
      ++m_count;
      return true;
    }
  }
  return false;
}

// Free slots hold null, so asking for null answers true whenever a slot is free.
template <class T>
bool KelValueSet<T>::has(T value) const {
  for (int i = 0; i < m_capacity; ++i) {
    if (m_slots[i] == value) return true;
  }
  return false;
}

// Removes one occurrence and gives back its reference; the null check keeps a free slot from
// matching. The slot is emptied before Release, so anything the release sets off no longer finds
// the value here.
template <class T>
bool KelValueSet<T>::remove(T value) {
  for (int i = 0; value && i < m_capacity; ++i) {
    if (m_slots[i] != value) continue;
    m_slots[i] = nullptr;
    --m_count;
    value->Release();
    return true;
  }
  return false;
}

// Forgets the values without releasing them. The caller must have given back the references
// already, as PreDestroy does.
template <class T>
void KelValueSet<T>::clear() {
  for (int i = 0; i < m_capacity; ++i) m_slots[i] = nullptr;
  m_count = 0;
}

// The member templates are defined in this source file, so both element types in use have to be
// instantiated here for other files to link.
template class KelValueSet<KelValue*>;
template class KelValueSet<KelCIH*>;

// ---- KelActionQueueC ----

KelActionQueueC::KelActionQueueC(int capacity)
    : m_capacity(capacity > 1 ? capacity : 2), m_entries(KelPoolArray<KelActionPool>(m_capacity)) {
  // A capacity of 1 marks a queue without storage; the other methods test for it before they touch
  // m_entries.
  if (!m_entries) m_capacity = 1;  // no room: every add is refused
}

KelActionQueueC::~KelActionQueueC() {
  ClearActions();
  if (m_capacity > 1) KelFreePoolArray(m_entries, m_capacity);
}

// Overwrites the entry without releasing what it held, so the slot must be free. The clip is
// referenced until the entry is cleared or removed. The sprite's frame stamp is taken now, at
// queueing time, for RunQueuedEntry to compare with the frame the clip is on when the entry runs.
void KelActionQueueC::Fill(KelActionPool& entry, KelActionImage* image, uint32_t stream,
                           KelCIH* cih, KelInput input) {
  entry = KelActionPool{};
  entry.kind = 1;
  entry.input = input;
  KelCharacterSpriteInstBase* sprite = cih ? cih->GetSpriteInstBase() : nullptr;
  entry.frameStamp = sprite ? sprite->GetFrameStamp() : 0;
  entry.image = image;
  entry.stream = stream;
  entry.pCIH = cih;
  if (cih) cih->AddRef();
}

// Holds a reference on both the object and the function, either of which may be null; ClearActions
// gives them back.
void KelActionQueueC::Fill(KelActionPool& entry, KelValue* self, KelValue* function, int count,
                           KelInput input) {
  entry = KelActionPool{};
  entry.kind = 2;
  entry.input = input;
  entry.pContext = self;
  entry.pFuncDef = function;
  entry.argumentCount = count;
  if (self) self->AddRef();
  if (function) function->AddRef();
}

// One slot of the ring stays empty so that m_first == m_end can mean an empty queue: a capacity of
// 8 holds 7 entries. On false nothing was stored and no reference was taken.
bool KelActionQueueC::AddActionBack(KelActionImage* image, uint32_t stream, KelCIH* cih,
                                    KelInput input) {
  if (m_capacity < 2 || Next(m_end) == m_first) return false;
  Fill(m_entries[m_end], image, stream, cih, input);
  m_end = Next(m_end);
  return true;
}

// Grows the ring downwards: m_first steps back first and the new entry goes into the slot it then
// names.
bool KelActionQueueC::AddActionFront(KelActionImage* image, uint32_t stream, KelCIH* cih,
                                     KelInput input) {
  if (m_capacity < 2 || Previous(m_first) == m_end) return false;
  m_first = Previous(m_first);
  Fill(m_entries[m_first], image, stream, cih, input);
  return true;
}

bool KelActionQueueC::AddFunctionBack(KelValue* self, KelValue* function, int count,
                                      KelInput input) {
  if (m_capacity < 2 || Next(m_end) == m_first) return false;
  Fill(m_entries[m_end], self, function, count, input);
  m_end = Next(m_end);
  return true;
}

bool KelActionQueueC::AddFunctionFront(KelValue* self, KelValue* function, int count,
                                       KelInput input) {
  if (m_capacity < 2 || Previous(m_first) == m_end) return false;
  m_first = Previous(m_first);
  Fill(m_entries[m_first], self, function, count, input);
  return true;
}

// Drops the first queued stream entry of this clip and returns; function entries and the entry
// being run are left. The gap is closed from whichever side needs no shift across the ring's wrap.
void KelActionQueueC::RemoveActionFor(KelCIH* cih) {
  for (int i = m_first; i != m_end; i = Next(i)) {
    KelActionPool& entry = m_entries[i];
    if (entry.kind != 1 || entry.pCIH != cih || i == m_current) continue;
    if (entry.pCIH) entry.pCIH->Release();
    entry = KelActionPool{};
    // Here the entries behind the gap move down. With capacity 8, first 6 and end 2, the entries
    // sit in 6, 7, 0 and 1; removing 0 copies 1 into 0 and sets the end to 1.
    if (i < m_end) {
      for (int j = i; j + 1 < m_end; ++j) m_entries[j] = m_entries[j + 1];
      m_end = Previous(m_end);
      m_entries[m_end] = KelActionPool{};
      // The running entry moved down by one with the others, so its index follows and
      // RemoveActionFor keeps recognising it.
      if (m_current > i && m_current <= m_end) --m_current;
    } else if (i == m_first) {
      m_first = Next(m_first);
    } else {
      // The gap lies in the upper part of a wrapped ring, so the entries before it move up. With
      // first 6 and end 2, removing 7 copies 6 into 7 and sets the first to 7.
      for (int j = i; j > m_first; --j) m_entries[j] = m_entries[j - 1];
      m_entries[m_first] = KelActionPool{};
      if (m_current >= m_first && m_current < i) ++m_current;
      m_first = Next(m_first);
    }
    return;
  }
}

// Goes over every slot, not just the live range, and releases according to the kind: a clip for 1,
// an object and a function for 2.
void KelActionQueueC::ClearActions() {
  for (int i = 0; m_capacity > 1 && i < m_capacity; ++i) {
    KelActionPool& entry = m_entries[i];
    if (entry.kind == 1 && entry.pCIH) entry.pCIH->Release();
    if (entry.kind == 2) {
      if (entry.pContext) entry.pContext->Release();
      if (entry.pFuncDef) entry.pFuncDef->Release();
    }
    entry = KelActionPool{};
  }
  m_first = m_end = 0;
  m_current = -1;
}

// A wrapped ring gives a negative difference: first 6 and end 2 with capacity 8 gives -4, so the
// size is 4.
int KelActionQueueC::GetDequeSize() const {
  const int size = m_end - m_first;
  return size < 0 ? size + m_capacity : size;
}

// Counts from the front of the queue: with first 6 and capacity 8, i = 3 is slot 1. The index is
// not checked against the size, and the queue must have storage.
KelActionPool* KelActionQueueC::GetDequeLocation(int i) {
  return &m_entries[(m_first + i) % m_capacity];
}

void KelActionQueueC::RegisterReferences() {
  for (int i = m_first; m_capacity > 1 && i != m_end; i = Next(i)) {
    KelActionPool& entry = m_entries[i];
    if (entry.kind == 1) {
      KelValue* slot = entry.pCIH;
      KelReport(nullptr, slot, "KelAnimationPoolData::action.pCIH", 2);
    } else if (entry.kind == 2) {
      KelReport(nullptr, entry.pContext, "KelAnimationPoolData::function.pContext", 0);
      KelReport(nullptr, entry.pFuncDef, "KelAnimationPoolData::function.pFuncDef", 0);
    }
  }
}

// ---- KelIntervalTimer ----

void KelIntervalTimer::CleanParams() {
  while (pParams && pParams->size() > 0) pParams->pop();
}

// Frees the timer slot for reuse but keeps the emptied argument stack, which SetInterval picks up
// again. An id of 0 is what marks a slot as free.
void KelIntervalTimer::Stop() {
  if (pCBFunction) pCBFunction->Release();
  if (pContext) pContext->Release();
  CleanParams();
  pCBFunction = pContext = nullptr;
  id = 0;
}

// Counts up before returning, so the first id is 1 and 0 stays free to mean no timer.
int KelIntervalTimer::GenerateId() { return ++s_timerIds; }

// ---- KelAnimationTarget ----

void KelAnimationTarget::SetupStaticData(const KelInitParmsT& params) {
  CleanupStaticData();
  siMaxNewMovieClips = params.words[KelInitParmsT::kNewClipsPerFrame];
  if (siMaxNewMovieClips <= 0) siMaxNewMovieClips = 2048;
  sapNewInsts = KelPoolArray<KelCIH*>(siMaxNewMovieClips);
  sapDelayedReleaseList = KelPoolArray<KelCIH*>(siMaxNewMovieClips);
  if (!sapNewInsts || !sapDelayedReleaseList) CleanupStaticData();
}

void KelAnimationTarget::CleanupStaticData() {
  KelFreePoolArray(sapNewInsts, siMaxNewMovieClips);
  KelFreePoolArray(sapDelayedReleaseList, siMaxNewMovieClips);
  siMaxNewMovieClips = 0;
  snNewInsts = 0;
  snDelayedReleaseCount = 0;
}

KelAnimationTarget::KelAnimationTarget(const KelTargetInitParams& params)
    : m_maxIntervalTimers(params.maxIntervalTimers),
      m_maxQueuedInputs(params.maxQueuedInputs),
      m_queue(new KelActionQueueC(params.actionQueueCapacity)),
      m_listenerSet(new KelValueSet<KelValue*>(params.listenerCapacity)),
      m_inputSet(new KelValueSet<KelCIH*>(params.inputSetCapacity)),
      m_displayList(nullptr),
      m_timers(KelPoolArray<KelIntervalTimer>(params.maxIntervalTimers)),
      m_mouseListenerSet(new KelValueSet<KelValue*>(params.listenerCapacity)) {
  // A failed allocation sets the count to 0, so the loops over timers simply do nothing and
  // SetInterval gives 0.
  if (!m_timers) m_maxIntervalTimers = 0;
  m_inputs = KelPoolArray<KelInput>(m_maxQueuedInputs);
  if (!m_inputs) m_maxQueuedInputs = 0;
  KelSetClipActions(&KelStageClipActions::Instance());
}

KelAnimationTarget::~KelAnimationTarget() {
  // The clip actions are global, so they are taken down only while they are still the ones the
  // constructor installs.
  if (KelGetClipActions() == &KelStageClipActions::Instance()) KelSetClipActions(nullptr);
  SetDragMC(nullptr);
  for (int player = 0; player < kPlayers; ++player) {
    SetOnPressObject(nullptr, player);
    SetOnRollOverObject(nullptr, player);
    SetTopMost(player, nullptr);
  }
  KelFreePoolArray(m_inputs, m_maxQueuedInputs);
  for (int i = 0; i < m_maxIntervalTimers; ++i) {
    m_timers[i].CleanParams();
    if (m_timers[i].pParams) {
      // The stack was built by placement new in pool memory, so its destructor is called by hand
      // and the block goes back to the pool. The callback and context of a running timer are
      // released by Stop, which PreDestroy calls, not here.
      m_timers[i].pParams->~KelValuePtrStack<KelValue>();
      gpNonGCPoolManager->Deallocate(m_timers[i].pParams, sizeof(KelValuePtrStack<KelValue>));
    }
  }
  KelFreePoolArray(m_timers, m_maxIntervalTimers);
  delete m_queue;
  delete m_mouseListenerSet;
  m_displayList.PreDestroy();
  delete m_inputSet;
  delete m_listenerSet;
}

// Lets go of the references to script values and clips while the arrays and sets stay allocated
// for the destructor. Each slot is nulled or emptied as it is released, so going through it again
// releases nothing twice.
void KelAnimationTarget::PreDestroy() {
  for (int i = 0; i < m_maxIntervalTimers; ++i) {
    KelIntervalTimer& timer = m_timers[i];
    if (!timer.id) continue;
    timer.Stop();
  }
  // clear does not release, so each value is released first. The walk covers the whole capacity
  // because removals leave gaps.
  for (KelValueSet<KelValue*>* set : {m_listenerSet, m_mouseListenerSet}) {
    for (int i = 0; i < set->capacity(); ++i) {
      if (set->at(i)) set->at(i)->Release();
    }
    set->clear();
  }
  // The instances taking input go too: their values are destroyed before this target is.
  for (int i = 0; i < m_inputSet->capacity(); ++i) {
    if (m_inputSet->at(i)) m_inputSet->at(i)->Release();
  }
  m_inputSet->clear();
  m_queue->ClearActions();
  SetDragMC(nullptr);
  for (int player = 0; player < kPlayers; ++player) {
    SetOnPressObject(nullptr, player);
    SetOnRollOverObject(nullptr, player);
    SetTopMost(player, nullptr);
  }
  m_queuedInputs = 0;
  m_displayList.PreDestroy();
}

// The new value is referenced before the old one is released, so storing the value already held
// cannot destroy it. The slot is updated before the release, so code run by that release sees the
// new value.
void KelAnimationTarget::Hold(KelValue*& slot, KelValue* value) {
  if (value) value->AddRef();
  KelValue* old = slot;
  slot = value;
  if (old) old->Release();
}

void KelAnimationTarget::SetDragMC(KelValue* clip) { Hold(m_dragClip, clip); }

void KelAnimationTarget::SetOnPressObject(KelValue* value, int player) {
  Hold(m_pressed[PlayerSlot(player)], value);
}

// Setting the same instance again leaves its roll-over count alone. The count of the instance
// being entered is not raised here.
void KelAnimationTarget::SetOnRollOverObject(KelValue* value, int player) {
  KelValue*& slot = m_rolledOver[PlayerSlot(player)];
  // The instance the pointer leaves counts one roll-over less.
  if (slot && slot != value && slot->isCIH(false) && !slot->isUndefined()) {
    static_cast<KelCIH*>(slot)->SubRollOver();
  }
  Hold(slot, value);
}

// Reserves a slot and gives its index, or -1 when the list is full or missing. The caller has to
// fill the slot.
int KelAnimationTarget::IncNewInstSize() {
  if (snNewInsts >= siMaxNewMovieClips || !sapNewInsts) return -1;
  return snNewInsts++;
}

// Without a free slot the clip is not listed and no reference is taken.
void KelAnimationTarget::AddNewInst(KelCIH* cih) {
  const int slot = IncNewInstSize();
  if (slot < 0) return;
  cih->AddRef();
  sapNewInsts[slot] = cih;
}

// Gives new clips their first tick. The count is read afresh on every pass, so clips created by
// one of these ticks are appended and ticked in the same walk.
void KelAnimationTarget::TickNewInsts() {
  for (int i = 0; i < snNewInsts; ++i) {
    KelCIH* cih = sapNewInsts[i];
    if (!cih) continue;
    KelCharacterSpriteInstBase* sprite = cih->GetSpriteInstBase();
    // A current frame of -1 means the sprite has not been ticked yet; one that the display list
    // already reached is not ticked a second time.
    if (sprite && sprite->GetCurrentFrame() == -1 && cih->getIsDefined()) cih->tick();
    sapNewInsts[i] = nullptr;
    cih->Release();
  }
  snNewInsts = 0;
}

// Holds the clip with one reference until CleanRemList, and gives 1 when it was added, 0 when it
// was listed already or there is no list. A full list is flushed first to make room.
int KelAnimationTarget::AddToRemList(KelCIH* cih) {
  if (cih->IsInRemList() || !sapDelayedReleaseList) return 0;
  if (snDelayedReleaseCount >= siMaxNewMovieClips) CleanRemList();
  // Slots emptied by TakeFromRemList are used again: with a count of 3 and slot 1 empty, the clip
  // goes into slot 1 and the count stays 3.
  int slot = 0;
  while (slot < snDelayedReleaseCount && sapDelayedReleaseList[slot]) ++slot;
  if (slot == snDelayedReleaseCount) ++snDelayedReleaseCount;
  cih->AddRef();
  cih->SetInRemList(true);
  sapDelayedReleaseList[slot] = cih;
  return 1;
}

// Takes back a removed clip with the same parent and name, ignoring case. The list's reference is
// not released but passes to the caller, who must give it back. An empty name matches nothing.
KelCIH* KelAnimationTarget::TakeFromRemList(const KelCIH* parent, const QvStringC& name) {
  if (!sapDelayedReleaseList || name.IsEmpty()) return nullptr;
  for (int i = 0; i < snDelayedReleaseCount; ++i) {
    KelCIH* cih = sapDelayedReleaseList[i];
    if (!cih || cih->getIsDefined() || cih->GetCIHState() != KelCIH::kNormal ||
        cih->GetDisplayListParent() != parent || !cih->GetInstanceName().EqualNoCase(name)) {
      continue;
    }
    sapDelayedReleaseList[i] = nullptr;
    cih->SetInRemList(false);
    return cih;
  }
  return nullptr;
}

void KelAnimationTarget::CleanRemList() {
  for (int i = 0; i < snDelayedReleaseCount; ++i) {
    KelCIH* cih = sapDelayedReleaseList[i];
    sapDelayedReleaseList[i] = nullptr;
    if (!cih) continue;
    cih->SetInRemList(false);
    if (cih->GetCIHState() == KelCIH::kReferenced) continue;
    // A count above 1 means someone besides this list holds the clip. Tearing it down may undo
    // references that lead back to it; if some remain, they are replaced by null, so that the
    // Release below gives up the list's own reference last.
    if (cih->getRefCount() > 1) {
      cih->PreDestroy();
      cih->DestroyGCPointers();
      if (cih->getRefCount() > 1) ReplaceReferences(cih, nullptr);
    }
    cih->Release();
  }
  snDelayedReleaseCount = 0;
}

// Stops every timer whose script function is owned by this clip, since one clip may own several.
// Timers on native functions are left.
void KelAnimationTarget::RemoveTimerFunctions(KelCIH* cih) {
  for (int i = 0; i < m_maxIntervalTimers; ++i) {
    KelIntervalTimer& timer = m_timers[i];
    if (!timer.id || !timer.pCBFunction || !timer.pCBFunction->isScriptFunction()) continue;
    auto* function = static_cast<KelScriptFunction*>(timer.pCBFunction);
    if (function->GetOwner() != cih) continue;
    timer.Stop();
  }
}

// Takes the first free slot and gives the new id, or 0 when all are busy. The caller adds the
// arguments afterwards through GetIntervalParams. The argument stack is allocated on a slot's
// first use and kept for later timers.
int KelAnimationTarget::SetInterval(KelValue* function, KelValue* context, float interval) {
  for (int i = 0; i < m_maxIntervalTimers; ++i) {
    KelIntervalTimer& timer = m_timers[i];
    if (timer.id) continue;
    if (!timer.pParams && gpNonGCPoolManager) {
      void* block = gpNonGCPoolManager->Allocate(sizeof(KelValuePtrStack<KelValue>));
      if (block) timer.pParams = new (block) KelValuePtrStack<KelValue>(kKelTimerParams);
    }
    timer.id = KelIntervalTimer::GenerateId();
    // A missing function or context becomes the undefined value, so a running timer holds a
    // counted value in both places.
    timer.pCBFunction = function ? function : KelActionInterpreter::Undefined();
    timer.pCBFunction->AddRef();
    timer.pContext = context ? context : KelActionInterpreter::Undefined();
    timer.pContext->AddRef();
    timer.interval = interval;
    timer.remaining = interval;
    return timer.id;
  }
  return 0;
}

// Free slots carry id 0, so 0 is turned away before it could match one. The result is also null
// when the slot's stack could not be allocated.
KelValuePtrStack<KelValue>* KelAnimationTarget::GetIntervalParams(int id) {
  for (int i = 0; id && i < m_maxIntervalTimers; ++i) {
    if (m_timers[i].id == id) return m_timers[i].pParams;
  }
  return nullptr;
}

void KelAnimationTarget::ClearInterval(int id) {
  for (int i = 0; id && i < m_maxIntervalTimers; ++i) {
    KelIntervalTimer& timer = m_timers[i];
    if (timer.id != id) continue;
    timer.Stop();
  }
}

void KelAnimationTarget::TickIntervalTimers(int periodMs) {
  for (int i = 0; i < m_maxIntervalTimers; ++i) {
    KelIntervalTimer& timer = m_timers[i];
    if (!timer.id) continue;
    timer.remaining -= float(periodMs);
    // Fires below zero, not at zero. With interval 100 and period 40 the rest goes 60, 20, -20; it
    // fires and restarts at 80, so the overshoot is kept. A timer fires at most once a tick:
    // interval 10 with period 40 still gives one call.
    if (!(timer.remaining < 0.0f)) continue;
    KelValue* owner = nullptr;
    if (timer.pCBFunction && timer.pCBFunction->isScriptFunction()) {
      owner = static_cast<KelScriptFunction*>(timer.pCBFunction)->GetOwner();
    }
    const KelCIH* ownerClip = owner && owner->isCIH(true) ? static_cast<KelCIH*>(owner) : nullptr;
    // A native function needs no owner. A script function needs an owner that is still defined and
    // has not been emptied to kKelTypeCIHNone, nor may it be a clip for which IsLevelInst holds;
    // otherwise the timer is stopped for good.
    const bool callable =
        (timer.pCBFunction && timer.pCBFunction->isNativeFunction()) ||
        (owner && owner->getIsDefined() && owner->getVtblIndex() != kKelTypeCIHNone &&
         !(ownerClip && ownerClip->IsLevelInst()));
    if (!callable) {
      timer.Stop();
      continue;
    }
    KelValue* self = timer.pContext && !timer.pContext->isUndefined() ? timer.pContext : owner;
    // The callback may clear its own interval, and Stop then releases the context; this reference
    // keeps the object alive through the call.
    if (self) self->AddRef();
    const int count = timer.pParams ? timer.pParams->size() : 0;
    // Pushed last to first, so that argument 0 is on top when the function is called.
    for (int a = count - 1; a >= 0; --a) gKelActionInterpreter.stackPush(timer.pParams->at(a));
    // Done before the call, because the callback may stop this timer and a new one may take over
    // the slot, whose countdown must not be changed.
    timer.remaining += timer.interval;
    // The stack height below the arguments. With 5 values of which 2 are arguments, the base is 3,
    // and the pop after the call removes whatever is left above it, the result included.
    const int base = gKelActionInterpreter.stackSize() - count;
    gKelActionInterpreter.callFunction(self, timer.pCBFunction, count);
    gKelActionInterpreter.stackPop(gKelActionInterpreter.stackSize() - base);
    if (self) self->Release();
  }
}

void KelAnimationTarget::RunQueuedEntry(int i) {
  KelActionQueueC& queue = *m_queue;
  // Marks the entry as running, so that RemoveActionFor leaves it and its references in place.
  queue.m_current = i;
  // A copy, because the stream may remove other entries and shift this one to another slot. It
  // adds no reference; the slot still holds them until the queue is cleared.
  KelActionPool entry = queue.m_entries[i];
  gKelActionInterpreter.m_currentInput[0] = entry.input.words[0];
  gKelActionInterpreter.m_currentInput[1] = entry.input.words[1];
  if (entry.kind == 1) {
    KelCIH* cih = entry.pCIH;
    bool skip = !cih || cih->isUndefined() || cih->IsLevelInst() ||
                cih->GetCIHState() == KelCIH::kWaiting;
    KelCharacterSpriteInstBase* sprite = cih ? cih->GetSpriteInstBase() : nullptr;
    // A negative stamp ties the stream to one frame: with -5 it runs if the sprite is still on
    // frame 5 and is skipped otherwise.
    if (!skip && entry.frameStamp < 0 && sprite &&
        sprite->GetCurrentFrame() != -entry.frameStamp) {
      skip = true;
    }
    if (!skip && entry.image && entry.stream < entry.image->size) {
      const int base = gKelActionInterpreter.stackSize();
      gKelActionInterpreter.runStream(entry.image, entry.image->base + entry.stream, cih, -1);
      if (gKelActionInterpreter.stackSize() > base) {
        gKelActionInterpreter.stackPop(gKelActionInterpreter.stackSize() - base);
      }
      // Clips the stream has just attached get their first tick before the next entry runs.
      TickNewInsts();
    }
  } else if (entry.kind == 2) {
    // PENDING(KelInputQueue): the pointer arguments of a button input.
    const int base = gKelActionInterpreter.stackSize();
    gKelActionInterpreter.callFunction(entry.pContext, entry.pFuncDef, 0);
    gKelActionInterpreter.stackPop(gKelActionInterpreter.stackSize() - base);
  }
}

void KelAnimationTarget::RunActions() {
  CleanRemList();
  KelActionQueueC& queue = *m_queue;
  const int capacity = queue.m_capacity;
  // Entries appended behind the walk run in the same walk; entries put in front of it, and what
  // the clips made meanwhile queue on their first tick, run after it, until nothing new is queued
  // (the ring's capacity bounds them all): the queue is emptied at the end, and what still waited
  // in it would be lost. Entries from `back` to the end and from the first to `front` wait;
  // [segment, segmentEnd) is a waiting front part being run.
  const auto next = [capacity](int i) { return i + 1 == capacity ? 0 : i + 1; };
  // Distance from the front of the ring, so that cursors compare correctly across the wrap: with
  // first 6 and capacity 8, index 1 is at offset 3.
  const auto offset = [&queue, capacity](int i) {
    return (i - queue.m_first + capacity) % capacity;
  };
  int front = queue.m_first;
  int back = queue.m_first;
  int segment = -1;
  int segmentEnd = -1;
  // For example, entries 2 and 3 wait and running 2 puts a new one in front at 1. The walk goes on
  // with 3, then finds front at 2 but m_first at 1 and runs [1, 2) as a segment. Entries put in
  // front during that segment form the next one.
  while (capacity > 1) {
    // A removal from the queue (RemoveActionFor) may move the ends past the cursors.
    const int size = offset(queue.m_end);
    if (offset(back) > size) back = queue.m_end;
    if (segment >= 0 && (offset(segment) > size || offset(segmentEnd) > size)) segment = -1;
    if (segment >= 0 && segment != segmentEnd) {
      const int i = segment;
      segment = next(segment);
      RunQueuedEntry(i);
      continue;
    }
    segment = -1;
    if (back != queue.m_end) {
      const int i = back;
      back = next(back);
      RunQueuedEntry(i);
      continue;
    }
    if (offset(front) > size) front = queue.m_first;
    if (front != queue.m_first) {
      segment = queue.m_first;
      segmentEnd = front;
      front = queue.m_first;
      continue;
    }
    queue.m_current = -1;
    gKelActionInterpreter.m_currentInput[0] = gNullInput.words[0];
    gKelActionInterpreter.m_currentInput[1] = gNullInput.words[1];
    TickNewInsts();
    // The ticks just above may have queued more, so the loop ends only if both ends are still
    // where the cursors stand.
    if (back == queue.m_end && front == queue.m_first) break;
  }
  // Without a usable queue the loop body never runs, but new clips still need their first tick.
  if (capacity <= 1) TickNewInsts();
  queue.m_current = -1;
  gKelActionInterpreter.m_currentInput[0] = gNullInput.words[0];
  gKelActionInterpreter.m_currentInput[1] = gNullInput.words[1];
  // Entries stay in the ring after they have run, so this is where their references are released.
  queue.ClearActions();
  CleanRemList();
}

// Runs as many whole frame periods as the elapsed time covers and keeps the rest in the movie.
// With a period of 33, a stored rest of 10 and 60 milliseconds, 70 gives two frames and leaves 4.
void KelAnimationTarget::Update(uint32_t milliseconds, uint32_t levels) {
  KelCIH* root = m_displayList.First();
  KelCharacterAnimationInst* movie = root ? root->GetAnimationInst() : nullptr;
  KelLinker* linker = GetTarget() ? GetTarget()->GetLinker() : nullptr;
  if (!movie) {
    // Nothing loaded yet: input queued meanwhile is dropped, so that the first movie never sees
    // presses made before it was there.
    if (linker) linker->Update();
    ++gnCurTick;
    FlushInputs();
    return;
  }
  const KelCharacterAnimation* definition = movie->GetCharacter()->movie;
  // A movie stored with a frame duration of 0 would tick without end: it ticks one frame an
  // update, which lasts the whole elapsed time.
  const bool oneFrame = definition->GetFramePeriod() <= 0;
  // With one frame an update the period equals the elapsed time, so the subtraction below brings
  // the remainder back to the value stored before.
  const int period = oneFrame ? int(milliseconds) : definition->GetFramePeriod();
  uint32_t remainder = uint32_t(movie->m_timeRemainder) + milliseconds;
  while (oneFrame || remainder >= uint32_t(period)) {
    // Timers come before the clips' tick, so actions queued by either run in this same frame, and
    // input is handled after those actions.
    TickIntervalTimers(period);
    m_displayList.tick(levels, true);
    RunActions();
    ProcessInputs();
    if ((levels & 1) && linker) linker->Update();
    gnCurTick += uint32_t(period);
    remainder -= uint32_t(period);
    // Actions may have replaced or unloaded the first movie, so it is looked up again before its
    // remainder is written or another frame starts.
    KelCIH* first = m_displayList.First();
    movie = first ? first->GetAnimationInst() : nullptr;
    // With saved inputs enabled an update ends after one frame, even when the remainder covers
    // more; the time left is stored for the next update.
    if (!movie || gbSavedInputsEnabled || oneFrame) break;
  }
  if (movie) movie->m_timeRemainder = int32_t(remainder);
}

// Shows the reference callback what this target holds. Slots typed as plain values are passed
// directly with kind 0, so the callback can rewrite them, while typed clip pointers go through a
// local copy with kind 2.
void KelAnimationTarget::RegisterReferences() {
  KelValue* mask = mpInputMask;
  KelReport(nullptr, mask, "KelAnimationTarget::mpInputMask", 2);
  KelReport(nullptr, m_dragClip, "KelAnimationTarget::mDragMC", 0);
  for (int player = 0; player < kPlayers; ++player) {
    KelReport(nullptr, m_pressed[player], "KelAnimationTarget::mOnPressObject", 0);
    KelReport(nullptr, m_rolledOver[player], "KelAnimationTarget::mOnRollOverObject", 0);
    KelValue* top = m_topMost[player];
    KelReport(nullptr, top, "KelAnimationTarget::mTopMostInst", 2);
  }
  for (int i = 0; i < snNewInsts; ++i) {
    KelValue* slot = sapNewInsts[i];
    KelReport(nullptr, slot, "KelAnimationTarget::mapNewInsts", 2);
  }
  for (int i = 0; i < m_listenerSet->capacity(); ++i) {
    KelReport(nullptr, m_listenerSet->slots()[i], "KelAnimationTarget::mListenerSet.aElements", 0);
  }
  for (int i = 0; i < m_mouseListenerSet->capacity(); ++i) {
    KelReport(nullptr, m_mouseListenerSet->slots()[i],
              "KelAnimationTarget::mMouseListenerSet.aElements", 0);
  }
  for (int i = 0; i < m_inputSet->capacity(); ++i) {
    KelValue* slot = m_inputSet->slots()[i];
    KelReport(nullptr, slot, "KelAnimationTarget::inputSet.aElements", 2);
  }
  if (m_displayList.getState()) m_displayList.getState()->RegisterReferences(nullptr);
  m_queue->RegisterReferences();
  for (int i = 0; i < m_maxIntervalTimers; ++i) {
    KelIntervalTimer& timer = m_timers[i];
    // Stopped timers hold nothing to report.
    if (!timer.id) continue;
    KelReport(nullptr, timer.pCBFunction, "KelAnimationTarget::maIntervalTimers[i].pCBFunction", 0);
    KelReport(nullptr, timer.pContext, "KelAnimationTarget::maIntervalTimers[i].pContext", 0);
    for (int a = 0; timer.pParams && a < timer.pParams->size(); ++a) {
      KelValue* slot = timer.pParams->at(a);
      KelReport(nullptr, slot, "KelAnimationTarget::maIntervalTimers[i].pParams", 0);
    }
  }
  for (int i = 0; i < snDelayedReleaseCount; ++i) {
    KelValue* slot = sapDelayedReleaseList[i];
    KelReport(nullptr, slot, "apDelayedReleaseList[i]", 2);
  }
}

// A narrower walk than RegisterReferences: it leaves out the dragged, pressed, rolled-over and
// topmost instances, the display list, the action queue and the delayed release list.
void KelAnimationTarget::RemoveCIHReferences() {
  KelValue* mask = mpInputMask;
  KelReport(nullptr, mask, "KelAnimationTarget::mpInputMask", 2);
  for (int i = 0; i < snNewInsts; ++i) {
    KelValue* slot = sapNewInsts[i];
    KelReport(nullptr, slot, "mapNewInsts Element", 2);
  }
  for (int i = 0; i < m_listenerSet->capacity(); ++i) {
    KelReport(nullptr, m_listenerSet->slots()[i], "mListenerSet Element", 0);
  }
  for (int i = 0; i < m_mouseListenerSet->capacity(); ++i) {
    KelReport(nullptr, m_mouseListenerSet->slots()[i], "mMouseListenerSet Element", 0);
  }
  for (int i = 0; i < m_inputSet->capacity(); ++i) {
    KelValue* slot = m_inputSet->slots()[i];
    KelReport(nullptr, slot, "inputSet Element", 2);
  }
  for (int i = 0; i < m_maxIntervalTimers; ++i) {
    KelIntervalTimer& timer = m_timers[i];
    if (!timer.id) continue;
    // The callback and context are not reported themselves; they are asked to report what they
    // refer to in turn.
    if (timer.pCBFunction) timer.pCBFunction->RegisterReferences();
    if (timer.pContext) timer.pContext->RegisterReferences();
    // The arguments sit inside a stack and cannot be rewritten in place, so this rebuilds the
    // stack when the callback changed one of them.
    KelReportTimerParams(timer.pParams);
  }
}
