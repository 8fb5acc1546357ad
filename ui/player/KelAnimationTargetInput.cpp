// The input side of the stage: the host queues controller, key and pointer events between updates;
// once per frame step they become clip events (press, release, roll-over, key down ...) on the
// instances of the input set and calls of the key and pointer listeners, placed on the action
// queue, and a dragged clip follows its pointer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelRenderItem.h"
#include "ui/player/KelSavedInputs.h"
#include "ui/player/KelTarget.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/player/QvStringC.h"
#include "ui/player/StringPool.h"

// The record handed to the host while saved-input recording is on: the player tick and the
// input word in little-endian byte order.
struct KelSavedInputRecord {
  uint32_t tick;
  // Holds word 0 of the event alone; the player index in word 1 has no place in the record. For a
  // button of type 0, state 1, class 1, word 0 is 0x405 and the bytes are 05 04 00 00.
  uint8_t word[4];
};

// ProcessKelInput sets this before it handles an event, through PlayerSlot, so it stores an index
// in 0..3. It keeps the last event's player after the step's events are done.
int KelAnimationTarget::snCurrentPlayer = 0;

namespace {

// Clip events of the input side.
enum : uint32_t {
  // Each event is one bit, so events can be joined into a mask. The pointer mask below is the
  // union of the values listed here except key down (0x40) and key up (0x80), so an instance with
  // key handlers alone is not hit-tested.
  kInputMouseMove = 0x8,
  kInputMouseDown = 0x10,
  kInputMouseUp = 0x20,
  kInputKeyDown = 0x40,
  kInputKeyUp = 0x80,
  kInputPress = 0x400,
  kInputRelease = 0x800,
  kInputReleaseOutside = 0x1000,
  kInputRollOver = 0x2000,
  kInputRollOut = 0x4000,
  kInputDragOver = 0x8000,
  kInputDragOut = 0x10000,
  kInputMouseWheel = 0x80000,
  // An instance with a handler for any of these takes part in the pointer's hit test.
  kInputPointerEvents = 0x9FC38,
};

// Marks a side of the drag rectangle as unlimited. It must equal the defaults in KelDragRecord,
// because the sides are compared with it exactly.
constexpr float kUnbounded = -9999.0f;

// The listener event table, searched in this order, with the string-pool codes of the names.
struct KelListenerEvent {
  uint32_t event;
  int nameCode;
};
constexpr KelListenerEvent kKelListenerEvents[] = {
    {kInputKeyUp, 58},   {kInputKeyDown, 57},  {kInputMouseDown, 60},
    {kInputMouseUp, 62}, {kInputMouseMove, 61}, {kInputMouseWheel, 63}};

bool InputDefined(const KelValue* value) { return value && !value->isUndefined(); }

// A text field takes part in the hit test while its mouse wheel is on (it handles the wheel);
// other instances by their handlers.
bool InputHasPointerEvents(KelCIH* cih) {
  // The wheel flag lives on the render item, so a text field that has none yet takes no part in
  // the hit test.
  if (cih->IsDynamicTextInst()) {
    const auto* field = static_cast<const KelRenderItemDynamicText*>(cih->GetRenderItem());
    return field && (field->m_borderWord & 0x40u) != 0;
  }
  return cih->HasEvent(kInputPointerEvents);
}

// Gives null both for a null value and for a value that is not an instance, so callers need a
// single test before using the pointer.
KelCIH* InputInstance(KelValue* value) {
  return value && value->isCIH(false) ? static_cast<KelCIH*>(value) : nullptr;
}

}  // namespace

// ---- Queueing ----

bool KelAnimationTarget::AddInput(int type, int state, int controllerClass, int player) {
  return AddInput(KelInput::Button(type, state, controllerClass, player));
}

bool KelAnimationTarget::AddInput(int x, int y, int player) {
  // Each coordinate has 15 bits in the packed word, so it must lie in 0..32767 to come back
  // unchanged.
  return AddInput(KelInput::Position(x, y, player));
}

bool KelAnimationTarget::AddInput(KelInput input) {
  // A negative player passes through the unsigned word and comes back negative, so this test
  // catches it too.
  if (input.Player() < 0 || input.Player() >= kPlayers) return false;
  // A full queue refuses the new event and keeps the older ones.
  if (!m_inputs || m_queuedInputs >= m_maxQueuedInputs) return false;
  // Only an event queued in this step is compared: a stale one from an earlier step must not
  // swallow a held direction's repeat.
  if (m_queuedInputs > 0 && m_inputs[m_queuedInputs - 1] == input) return false;
  // The comparison above covers both words and the last entry alone: down, down queues one event,
  // while down, up, down queues three, and the same button from two players queues two.
  m_inputs[m_queuedInputs++] = input;
  // Recording comes after the checks, so an event that was refused is not reported to the host.
  if (gbSavedInputsEnabled && gKelFuncs.recordSavedInput) {
    KelSavedInputRecord record{gnCurTick, {}};
    for (int i = 0; i < 4; ++i) record.word[i] = uint8_t(input.words[0] >> (8 * i));
    // The size is that of the record: four bytes of tick and four bytes of input word.
    gKelFuncs.recordSavedInput(&record, 8);
  }
  return true;
}

// ---- Processing ----

void KelAnimationTarget::ProcessInputs() {
  // This runs before the step's events, so the clip follows the pointer as the earlier events left
  // it; a move waiting in the queue shows in the clip one step later. The drag follows player 0's
  // pointer.
  if (InputDefined(m_dragClip)) DragMovieClip(0);
  // Events queued while these run wait for the next step.
  const int count = m_queuedInputs;
  // The second test stops the loop if FlushInputs empties the queue while an event is being
  // handled.
  for (int i = 0; i < count && i < m_queuedInputs; ++i) ProcessKelInput(m_inputs[i], i == 0);
  m_queuedInputs = 0;
}

// Places the clip at the pointer minus the stored offset, then limits each side on its own. With
// the pointer at x 100, an offset of 10 and a left side of 120, x becomes 90 and then 120. The
// right and bottom sides are tested last, so they win if the rectangle is inverted.
void KelAnimationTarget::DragMovieClip(int player) {
  KelCIH* clip = InputInstance(m_dragClip);
  if (!clip) return;
  const int c = PlayerSlot(player);
  float x = float(snXMousePos[c]) - m_drag.offsetX;
  float y = float(snYMousePos[c]) - m_drag.offsetY;
  if (m_drag.left != kUnbounded && x < m_drag.left) x = m_drag.left;
  if (m_drag.top != kUnbounded && y < m_drag.top) y = m_drag.top;
  if (m_drag.right != kUnbounded && x > m_drag.right) x = m_drag.right;
  if (m_drag.bottom != kUnbounded && y > m_drag.bottom) y = m_drag.bottom;
  clip->SetProceduralProperty(KelCIH::kPropertyX, x, true);
  clip->SetProceduralProperty(KelCIH::kPropertyY, y, true);
}

// Brings both kinds of event to one type, state and class, then passes them to the input set and
// the listeners. Script is queued by these steps, to run later from the action queue.
void KelAnimationTarget::ProcessKelInput(KelInput input, bool) {
  snCurrentPlayer = PlayerSlot(input.Player());
  int type, state, controllerClass;
  // The kind must be tested first, because x and the input type share bits 31..17. The position is
  // stored before any hit test, since PointHits reads the stored position and not the event.
  if (input.Kind() == 0) {
    snXMousePos[snCurrentPlayer] = input.X();
    snYMousePos[snCurrentPlayer] = input.Y();
    type = KelInput::kTypePointerMove;
    state = KelInput::kStateMove;
    controllerClass = KelInput::kClassPointer;
  } else {
    type = input.Type();
    state = input.State();
    controllerClass = input.ControllerClass();
  }
  // The input set goes first: it refreshes the top-most instance, which the wheel handling for
  // listeners reads.
  ProcessInputSet(type, state, input, controllerClass);
  ProcessListenerEvents(type, state, input, controllerClass);
}

// Tests the bounding rectangle, not the drawn shape. Button events carry no coordinates, so the
// player's last stored position is used for them.
bool KelAnimationTarget::PointHits(const KelCIH* cih, KelInput input) const {
  if (!cih) return false;
  const int c = PlayerSlot(input.Player());
  KelRect rect;
  cih->GetGlobalBoundingRect(&rect);
  const float x = float(snXMousePos[c]);
  const float y = float(snYMousePos[c]);
  return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

bool KelAnimationTarget::IsInputMasked(const KelCIH* cih) const {
  if (!mpInputMask || cih == mpInputMask) return false;
  return !cih->IsParent(mpInputMask);
}

void KelAnimationTarget::SetTopMost(int player, KelCIH* cih) {
  KelCIH*& slot = m_topMost[PlayerSlot(player)];
  // The new reference is taken before the old one is released, so setting the same instance again
  // cannot free it in between.
  if (cih) cih->AddRef();
  KelCIH* old = slot;
  slot = cih;
  if (old) old->Release();
}

// In one pass over the set, finds the top-most instance under the pointer and queues the events
// that go out regardless of position. Press, release and roll-over need the final candidate, so
// they are left to ProcessMouseState after the loop.
void KelAnimationTarget::ProcessInputSet(int type, int state, KelInput input,
                                         int controllerClass) {
  const bool pointer = controllerClass == KelInput::kClassPointer;
  bool pressSeen = false;
  bool releaseSeen = false;
  KelCIH* candidate = nullptr;
  KelValueSet<KelCIH*>& set = *m_inputSet;
  const int count = set.size();
  int visited = 0;
  // The set can have empty slots between used ones, so the scan goes by slot and ends early once
  // the number of members counted at the start has been visited.
  for (int i = 0; i < set.capacity() && visited < count; ++i) {
    KelCIH* cih = set.at(i);
    if (!cih) continue;
    ++visited;
    // A masked instance can neither become the candidate nor receive mouse or key events.
    if (IsInputMasked(cih)) continue;
    if (pointer) {
      if (cih->IsVisible() && InputHasPointerEvents(cih) && PointHits(cih, input)) {
        // An instance inside the candidate never replaces it.
        if (!candidate || (!cih->IsParent(candidate) && cih->CheckIfHigher(candidate))) {
          candidate = cih;
        }
      }
      // Mouse down, up and move are queued without regard to the hit test or visibility. The two
      // flags are set here, so they stay false when no unmasked instance was visited.
      if (state == KelInput::kStateDown) {
        cih->queueClipEvents(kInputMouseDown, input, 1);
        pressSeen = true;
      } else if (state == KelInput::kStateUp) {
        cih->queueClipEvents(kInputMouseUp, input, 1);
        releaseSeen = true;
      } else if (state == KelInput::kStateMove && !cih->IsDynamicTextInst()) {
        cih->queueClipEvents(kInputMouseMove, input, 1);
      }
    } else if (input.Kind() == 1) {
      if (state == KelInput::kStateDown) {
        cih->queueClipEvents(kInputKeyDown, input, 0);
        // For other types a key down queues the key-up event right behind it; types 501 and 502
        // get key up from the up state alone.
        if (type != 501 && type != 502) cih->queueClipEvents(kInputKeyUp, input, 0);
      } else if (state == KelInput::kStateUp) {
        cih->queueClipEvents(kInputKeyUp, input, 0);
      }
    }
  }
  if (pointer) {
    // A null candidate is stored as well, which clears the old top-most instance. This must
    // precede ProcessMouseState, which reads it.
    SetTopMost(input.Player(), candidate);
    ProcessMouseState(pressSeen, releaseSeen, input);
  }
}

// Keeps each player's pressed and rolled-over instances and derives the events from their changes.
// Press on A, move off it and let go gives press, drag-out, then release-outside. Wheel events set
// neither flag and take the same path as a move.
void KelAnimationTarget::ProcessMouseState(bool pressSeen, bool releaseSeen, KelInput input) {
  const int c = PlayerSlot(input.Player());
  KelCIH* pressed = InputInstance(m_pressed[c]);
  KelCIH* rolled = InputInstance(m_rolledOver[c]);
  KelCIH* top = m_topMost[c] && !m_topMost[c]->isUndefined() ? m_topMost[c] : nullptr;
  KelCIH* dragged = InputInstance(m_dragClip);
  if (releaseSeen) {
    // A release with no pressed instance has nobody to go to.
    if (!pressed) return;
    bool release;
    // While a clip is dragged, the pointer position does not matter: the pressed instance gets a
    // release if it is the dragged clip. Otherwise it must be both under the pointer and top-most,
    // or it gets release-outside.
    if (dragged) {
      release = pressed == dragged;
    } else {
      release = PointHits(pressed, input) && pressed == top;
    }
    pressed->queueClipEvents(release ? kInputRelease : kInputReleaseOutside, input, 1);
    Hold(m_pressed[c], nullptr);
    return;
  }
  if (pressSeen) {
    if (!top) return;
    top->queueClipEvents(kInputPress, input, 1);
    Hold(m_pressed[c], top);
    return;
  }
  // While an instance is held down, the top-most one is ignored: the pressed instance gets
  // drag-out and drag-over, and others get no roll-over.
  if (pressed) {
    const bool hits = PointHits(pressed, input);
    if (rolled && !hits) {
      rolled->SubRollOver();
      pressed->queueClipEvents(kInputDragOut, input, 1);
      Hold(m_rolledOver[c], nullptr);
    } else if (!rolled && hits) {
      pressed->queueClipEvents(kInputDragOver, input, 1);
      Hold(m_rolledOver[c], pressed);
      pressed->AddRollOver();
    }
    return;
  }
  // The old instance's roll-out is queued before the new one's roll-over. The counters exist
  // because several players can be over one instance, so each event depends on the result of the
  // counter call. Hold does not stand in for SetOnRollOverObject here: that setter lowers the old
  // counter too, which would count it twice.
  if (top && top != rolled) {
    if (rolled && rolled->SubRollOver()) rolled->queueClipEvents(kInputRollOut, input, 1);
    Hold(m_rolledOver[c], top);
    if (top->AddRollOver()) top->queueClipEvents(kInputRollOver, input, 1);
  } else if (!top && rolled && !PointHits(rolled, input)) {
    // Reached when nothing is top-most and the pointer has left the old instance's bounds. While
    // it is still inside them, the instance stays rolled over.
    if (rolled->SubRollOver()) rolled->queueClipEvents(kInputRollOut, input, 1);
    Hold(m_rolledOver[c], nullptr);
  }
}

void KelAnimationTarget::ProcessListenerEvents(int type, int state, KelInput input,
                                               int controllerClass) {
  const bool pointer = controllerClass == KelInput::kClassPointer;
  const bool wheel =
      state == KelInput::kStateWheelForward || state == KelInput::kStateWheelBackward;
  // Wheel events and type 0 buttons go to the pointer listeners. Other pointer buttons fall
  // through to the key listeners, and moves end at the state test below.
  if (pointer && ((type == 0 && (state == KelInput::kStateDown || state == KelInput::kStateUp)) ||
                  wheel)) {
    KelValueSet<KelValue*>& set = *m_mouseListenerSet;
    for (int i = 0; i < set.capacity(); ++i) {
      KelValue* listener = set.at(i);
      if (!listener) continue;
      if (state == KelInput::kStateDown) {
        AddListenerToQueue(listener, kInputMouseDown, input);
      } else if (state == KelInput::kStateUp) {
        AddListenerToQueue(listener, kInputMouseUp, input);
      } else if (KelCIH* field = InputInstance(listener); field && field->IsDynamicTextInst()) {
        // A text field scrolls only under the pointer, to the signed wheel amount.
        if (field == m_topMost[PlayerSlot(input.Player())]) {
          // The type field carries the wheel amount: type 3 gives 3 for forward and -3 for
          // backward.
          const int amount = state == KelInput::kStateWheelBackward ? -type : type;
          const QvStringC name("scroll");
          KelValue* value = KelInteger::Create(amount);
          // The reference held across the member call keeps the new number alive until the call
          // returns.
          value->AddRef();
          field->objectMemberSet(field, &name, value);
          value->Release();
        }
      } else {
        AddListenerToQueue(listener, kInputMouseWheel, input);
      }
    }
    return;
  }
  if (state != KelInput::kStateDown && state != KelInput::kStateUp) return;
  KelValueSet<KelValue*>& set = *m_listenerSet;
  for (int i = 0; i < set.capacity(); ++i) {
    KelValue* listener = set.at(i);
    if (!listener) continue;
    AddListenerToQueue(listener, state == KelInput::kStateDown ? kInputKeyDown : kInputKeyUp,
                       input);
  }
}

// Looks up the listener's method for the event and queues a call to it. Listeners without a
// matching script function are passed over.
void KelAnimationTarget::AddListenerToQueue(KelValue* listener, uint32_t events, KelInput input) {
  // An instance is asked for a handler first; other objects go straight to the lookup by name.
  if (KelCIH* cih = InputInstance(listener); cih && !cih->HasEvent(events)) return;
  for (const KelListenerEvent& row : kKelListenerEvents) {
    if (!(row.event & events)) continue;
    const QvStringC* name = StringPool::GetString(row.nameCode);
    KelValue* found = name ? listener->findChild(name, listener) : nullptr;
    if (!found || found->isUndefined() || !found->isScriptFunction()) continue;
    auto* function = static_cast<KelScriptFunction*>(found);
    KelValue* call = function;
    KelScriptFunction* duplicate = nullptr;
    if (function->GetOwner() != listener) {
      // A function of another object runs as the listener's own: a duplicate bound to the
      // listener that keeps the first function's movie alive, and a collection root.
      duplicate = function->Duplicate(listener);
      if (duplicate) {
        duplicate->SetRootAnimation(function->GetRootAnimation());
        duplicate->setGCRoot(1);
        call = duplicate;
      }
    }
    // Asks for as many arguments as the function declares, or none when it has no record. If
    // duplication gave null, the original function is queued.
    m_queue->AddFunctionBack(listener, call,
                             function->GetRecord() ? int(function->GetParameterCount()) : 0, input);
    // Must follow the queue call, which still receives the duplicate.
    if (duplicate) duplicate->Release();
  }
}

// ---- The player's entry points ----

void KelAddToInputQueue(int type, int state, int controllerClass, int player) {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  // Live host events are dropped before start-up and during saved-input playback, so they do not
  // mix with the replayed ones.
  if (!gbKelUpdateInitialized || gbSavedInputsPlayback || !stage) return;
  stage->AddInput(type, state, controllerClass, player);
}

void KelSetMousePosition(int x, int y, int player) {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  if (!gbKelUpdateInitialized || gbSavedInputsPlayback || !stage) return;
  stage->AddInput(x, y, player);
}

void KelFlushInputQueue() {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  if (gbSavedInputsPlayback || !stage) return;
  stage->FlushInputs();
}

int KelGetCurrentPlayer() { return KelAnimationTarget::snCurrentPlayer; }

int KelGetXMousePos(int player) {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  // Without a stage the result is 0, the same as a pointer at the edge. A player outside 0..3
  // reads slot 0.
  return stage ? stage->GetXMousePos(player) : 0;
}

int KelGetYMousePos(int player) {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  return stage ? stage->GetYMousePos(player) : 0;
}

void KelGetMouseOverSpriteName(char* buffer, size_t size, int player) {
  if (!buffer || size == 0) return;
  // Cleared first, so each early return below leaves an empty string.
  buffer[0] = 0;
  KelAnimationTarget* stage = KelGetAnimationTarget();
  KelCIH* top = stage ? stage->GetTopMostInstance(player) : nullptr;
  if (!top || top->isUndefined() || !top->IsSpriteInstBase()) return;
  const QvStringC& name = top->GetInstanceName();
  const size_t length = std::strlen(name.c_str());
  // Leaves room for the terminator: with size 4, a six-letter name keeps three letters, while a
  // three-letter name fits whole.
  const size_t kept = length < size ? length : size - 1;
  std::memcpy(buffer, name.c_str(), kept);
  buffer[kept] = 0;
}

void KelGetAnimationSize(int* width, int* height) {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  // Without a stage the outputs are left untouched; with a stage but no loaded movie they become
  // 0.
  if (!stage) return;
  int w = 0, h = 0;
  KelCIH* root = stage->GetDisplayList()->First();
  KelCharacterAnimationInst* movie = root ? root->GetAnimationInst() : nullptr;
  if (movie && movie->GetCharacter() && movie->GetCharacter()->movie) {
    w = movie->GetCharacter()->movie->GetStageWidth();
    h = movie->GetCharacter()->movie->GetStageHeight();
  }
  // Either pointer may be null when the caller wants one dimension.
  if (width) *width = w;
  if (height) *height = h;
}
