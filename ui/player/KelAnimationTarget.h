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

// One input event, two words. Word 0, bits 1..0: the kind, 0 a pointer position (x in bits
// 31..17, y in bits 16..2), 1 a button or key (the input type in bits 31..17, the state in bits
// 16..10, the controller class in bits 9..2). Word 1: the player (controller index).
struct KelInput {
  uint32_t words[2] = {0, 0};

  // Input states.
  static constexpr int kStateDown = 0;
  static constexpr int kStateUp = 1;
  static constexpr int kStateWheelForward = 3;
  static constexpr int kStateWheelBackward = 4;
  static constexpr int kStateMove = 5;
  // The controller class of the pointer device; a pointer position is processed as its type 200,
  // state 5.
  static constexpr int kClassPointer = 1;
  static constexpr int kTypePointerMove = 200;

  static KelInput Button(int type, int state, int controllerClass, int player) {
    KelInput in;
    in.words[0] = (uint32_t(type) << 17) | ((uint32_t(state) & 0x7F) << 10) |
                  ((uint32_t(controllerClass) & 0xFF) << 2) | 1u;
    in.words[1] = uint32_t(player);
    return in;
  }
  static KelInput Position(int x, int y, int player) {
    KelInput in;
    in.words[0] = (uint32_t(x) << 17) | ((uint32_t(y) & 0x7FFF) << 2);
    in.words[1] = uint32_t(player);
    return in;
  }
  int Kind() const { return int(words[0] & 3); }
  int X() const { return int(words[0] >> 17); }
  int Y() const { return int((words[0] >> 2) & 0x7FFF); }
  int Type() const { return int(words[0] >> 17); }
  int State() const { return int((words[0] >> 10) & 0x7F); }
  int ControllerClass() const { return int((words[0] >> 2) & 0xFF); }
  int Player() const { return int(words[1]); }
  bool operator==(const KelInput& other) const {
    return words[0] == other.words[0] && words[1] == other.words[1];
  }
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
  // Replacing the rolled-over instance lowers the old one's roll-over counter (SubRollOver),
  // unless it is the undefined value.
  void SetOnRollOverObject(KelValue* value, int player);
  // The current player's pointer position, as the input side sets it.
  int GetPointerX() const { return snXMousePos[PlayerSlot(snCurrentPlayer)]; }
  int GetPointerY() const { return snYMousePos[PlayerSlot(snCurrentPlayer)]; }

  // ---- Input ----
  // Queues an event unless the queue is full, the player is outside 0..3, or it equals the event
  // queued last in this step.
  bool AddInput(int type, int state, int controllerClass, int player);
  bool AddInput(int x, int y, int player);
  bool AddInput(KelInput input);
  void FlushInputs() { m_queuedInputs = 0; }
  int GetQueuedInputCount() const { return m_queuedInputs; }
  KelInput GetQueuedInput(int i) const { return m_inputs[i]; }
  // Once per frame step: moves dragged clips, then turns the queued events into clip events and
  // listener calls.
  void ProcessInputs();
  // Whether the event's player's pointer lies inside the instance's stage bounds (inclusive).
  bool PointHits(const KelCIH* cih, KelInput input) const;
  // True when an input mask is set and the instance is neither it nor inside it.
  bool IsInputMasked(const KelCIH* cih) const;
  void SetInputMask(KelCIH* mask) { mpInputMask = mask; }
  void DragMovieClip(int player);
  // The top-most instance with pointer events under the player's pointer, or null.
  KelCIH* GetTopMostInstance(int player) const { return m_topMost[PlayerSlot(player)]; }
  int GetXMousePos(int player) const { return snXMousePos[PlayerSlot(player)]; }
  int GetYMousePos(int player) const { return snYMousePos[PlayerSlot(player)]; }
  // The player whose input is being processed.
  static int snCurrentPlayer;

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

  // Runs queue entry i (the current entry meanwhile) unless its instance cannot run it.
  void RunQueuedEntry(int i);
  void ProcessKelInput(KelInput input, bool first);
  void ProcessInputSet(int type, int state, KelInput input, int controllerClass);
  void ProcessMouseState(bool pressSeen, bool releaseSeen, KelInput input);
  void ProcessListenerEvents(int type, int state, KelInput input, int controllerClass);
  void AddListenerToQueue(KelValue* listener, uint32_t events, KelInput input);
  void SetTopMost(int player, KelCIH* cih);

  KelInput* m_inputs = nullptr;
  int m_queuedInputs = 0;
  KelCIH* m_topMost[kPlayers] = {};  // one reference held each
  int snXMousePos[kPlayers] = {};
  int snYMousePos[kPlayers] = {};

  static int PlayerSlot(int player) { return player >= 0 && player < kPlayers ? player : 0; }
  static void Hold(KelValue*& slot, KelValue* value);
};

// The current target's stage, or null.
KelAnimationTarget* KelGetAnimationTarget();
