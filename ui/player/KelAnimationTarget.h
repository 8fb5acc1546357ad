// The player's stage: the root display list whose items are the loaded levels (a level's depth is
// its number), the queue of script work (frame actions, clip events, function calls), the interval
// timers, the instances created during the current step and the removed instances waiting for
// release.
#pragma once

#include <cstdint>

#include "ui/player/KelDisplayList.h"
#include "ui/player/KelTargetManagers.h"
#include "ui/player/KelValuePtrStack.h"

class KelActionImageRef;
class KelCIH;
class KelValue;
struct KelActionImage;
struct KelInitParmsT;
struct KelTargetInitParams;

// The input event that caused queued work.
// PENDING(KelInputQueue): the event's fields as the input dispatch fills them.
struct KelInput {
  uint32_t words[2] = {0, 0};
};

// A fixed-capacity set of value pointers, each holding a reference.
template <class T>
class KelValueSet : public KelNonGCObject {
 public:
  explicit KelValueSet(int capacity);
  ~KelValueSet();
  KelValueSet(const KelValueSet&) = delete;
  KelValueSet& operator=(const KelValueSet&) = delete;
  bool add(T value);
  bool has(T value) const;
  // Takes value out of the set, dropping the set's reference; false when it was not there.
  bool remove(T value);
  void clear();
  int size() const { return m_count; }
  int capacity() const { return m_capacity; }
  T at(int slot) const { return m_slots[slot]; }
  T* slots() { return m_slots; }

 private:
  uint16_t m_count = 0;
  uint16_t m_capacity = 0;
  T* m_slots = nullptr;
};

// One queued piece of work: kind 0 free, 1 a byte-code stream on an instance, 2 a function call.
struct KelActionPool {
  int32_t kind = 0;
  KelInput input;
  int32_t frameStamp = 0;
  KelActionImage* image = nullptr;  // kind 1: the stream's image and offset
  uint32_t stream = 0;
  KelCIH* pCIH = nullptr;
  KelValue* pContext = nullptr;  // kind 2
  KelValue* pFuncDef = nullptr;
  int32_t argumentCount = 0;
};

// A ring of entries; it holds at most capacity - 1.
class KelActionQueueC : public KelNonGCObject {
 public:
  explicit KelActionQueueC(int capacity);
  ~KelActionQueueC();
  bool AddActionBack(KelActionImage* image, uint32_t stream, KelCIH* cih, KelInput input);
  bool AddActionFront(KelActionImage* image, uint32_t stream, KelCIH* cih, KelInput input);
  bool AddFunctionBack(KelValue* self, KelValue* function, int argumentCount, KelInput input);
  bool AddFunctionFront(KelValue* self, KelValue* function, int argumentCount, KelInput input);
  void RemoveActionFor(KelCIH* cih);
  void ClearActions();
  int GetDequeSize() const;
  KelActionPool* GetDequeLocation(int i);
  void RegisterReferences();

  int m_first = 0;
  int m_end = 0;
  int m_current = -1;
  int m_capacity;
  KelActionPool* m_entries;

 private:
  int Next(int i) const { return i + 1 == m_capacity ? 0 : i + 1; }
  int Previous(int i) const { return i == 0 ? m_capacity - 1 : i - 1; }
  void Fill(KelActionPool& entry, KelActionImage* image, uint32_t stream, KelCIH* cih,
            KelInput input);
  void Fill(KelActionPool& entry, KelValue* self, KelValue* function, int count, KelInput input);
};

struct KelIntervalTimer {
  int32_t id = 0;
  KelValue* pCBFunction = nullptr;
  float interval = 0.0f;
  float remaining = 0.0f;
  KelValue* pContext = nullptr;
  KelValuePtrStack<KelValue>* pParams = nullptr;
  void CleanParams();
  // Releases the function and the context, empties the arguments and frees the slot.
  void Stop();
  static int GenerateId();
};

// How the dragged clip follows the pointer: its offset from the pointer and the rectangle it is
// kept in (all four -9999 when it is free).
struct KelDragRecord {
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float left = -9999.0f;
  float top = -9999.0f;
  float right = -9999.0f;
  float bottom = -9999.0f;
};

class KelAnimationTarget : public KelNonGCObject {
 public:
  explicit KelAnimationTarget(const KelTargetInitParams& params);
  ~KelAnimationTarget();
  void PreDestroy();

  static void SetupStaticData(const KelInitParmsT& params);
  static void CleanupStaticData();

  KelDisplayList* GetDisplayList() { return &m_displayList; }
  KelActionQueueC* GetActionPool() { return m_queue; }
  KelValueSet<KelValue*>* GetListenerSet() { return m_listenerSet; }
  KelValueSet<KelValue*>* GetMouseListenerSet() { return m_mouseListenerSet; }
  KelValueSet<KelCIH*>* GetInputSet() { return m_inputSet; }
  KelIntervalTimer* GetIntervalTimers() { return m_timers; }
  int GetMaxIntervalTimers() const { return m_maxIntervalTimers; }

  bool AddActionBack(KelActionImage* image, uint32_t stream, KelCIH* cih, KelInput input = {}) {
    return m_queue->AddActionBack(image, stream, cih, input);
  }
  bool AddActionFront(KelActionImage* image, uint32_t stream, KelCIH* cih, KelInput input = {}) {
    return m_queue->AddActionFront(image, stream, cih, input);
  }
  bool AddFunctionBack(KelValue* self, KelValue* f, int count, KelInput input = {}) {
    return m_queue->AddFunctionBack(self, f, count, input);
  }
  bool AddFunctionFront(KelValue* self, KelValue* f, int count, KelInput input = {}) {
    return m_queue->AddFunctionFront(self, f, count, input);
  }

  void RunActions();
  void TickIntervalTimers(int periodMs);
  static void TickNewInsts();
  // The index to store a new instance at (with a reference); -1 when the list is full.
  static int IncNewInstSize();
  static void AddNewInst(KelCIH* cih);
  int AddToRemList(KelCIH* cih);
  void CleanRemList();
  // Takes the removed instance named `name` (any case) that `parent` showed out of the
  // delayed-release list, with the list's reference; null when none waits there.
  static KelCIH* TakeFromRemList(const KelCIH* parent, const QvStringC& name);
  void RemoveTimerFunctions(KelCIH* cih);
  void RegisterReferences();
  // Reports the slots that may hold a removed instance to reference replacement.
  void RemoveCIHReferences();

  // Starts a timer calling function (null: nothing to call) every interval ms with the timer's
  // parameters; its id, or 0 when no slot is free.
  int SetInterval(KelValue* function, KelValue* context, float interval);
  // The parameter stack of timer `id` (argument 0 on top), or null.
  KelValuePtrStack<KelValue>* GetIntervalParams(int id);
  void ClearInterval(int id);
  // One player update: frame steps of the root movie while the elapsed time allows.
  void Update(uint32_t milliseconds, uint32_t levels);

  // The clip the current player drags (one reference held), or null; its drag record.
  KelValue* GetDragMC() const { return m_dragClip; }
  void SetDragMC(KelValue* clip);
  KelDragRecord& GetDragRecord() { return m_drag; }
  // The instance each of the four players pressed and the one its pointer rolled over (one
  // reference held each), or null when there is none.
  static constexpr int kPlayers = 4;
  KelValue* GetOnPressObject(int player) const { return m_pressed[PlayerSlot(player)]; }
  void SetOnPressObject(KelValue* value, int player);
  KelValue* GetOnRollOverObject(int player) const { return m_rolledOver[PlayerSlot(player)]; }
  // PENDING(KelCIH): the replaced instance's roll-over counter goes down (SubRollOver).
  void SetOnRollOverObject(KelValue* value, int player);
  // PENDING(KelInputQueue): the current player's pointer position, as the input side sets it.
  int GetPointerX() const { return 0; }
  int GetPointerY() const { return 0; }

  static int siMaxNewMovieClips;
  static KelCIH** sapNewInsts;
  static int snNewInsts;
  static KelCIH** sapDelayedReleaseList;
  static int snDelayedReleaseCount;

 private:
  KelCIH* mpInputMask = nullptr;
  int m_maxIntervalTimers;
  int m_maxQueuedInputs;
  KelActionQueueC* m_queue;
  KelValueSet<KelValue*>* m_listenerSet;
  KelValueSet<KelCIH*>* m_inputSet;
  KelDisplayList m_displayList;
  KelIntervalTimer* m_timers;
  KelValueSet<KelValue*>* m_mouseListenerSet;
  KelValue* m_dragClip = nullptr;
  KelDragRecord m_drag;
  KelValue* m_pressed[kPlayers] = {};
  KelValue* m_rolledOver[kPlayers] = {};

  static int PlayerSlot(int player) { return player >= 0 && player < kPlayers ? player : 0; }
  static void Hold(KelValue*& slot, KelValue* value);
};

// The current target's stage, or null.
KelAnimationTarget* KelGetAnimationTarget();
