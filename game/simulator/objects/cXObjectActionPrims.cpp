// The named-tree call and the action primitives: calling a tree by its name, pushing an
// interaction onto a person's action queue, naming the current action or a menu item, and waking
// the stack object out of an idle wait.
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/QuickStringSet.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/NamespaceSelector.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataBehaviorTree.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// Operand words are stored high byte first, so the bytes 0x01 0x2C read as 300. Values from 0x8000
// up come out negative, which is why TryNotifyStackObject also tests its word for being below
// zero.
short ActionWord(const uint8_t* operands, int offset) {
  return static_cast<short>((operands[offset] << 8) | operands[offset + 1]);
}

// PushActionParam flags (byte 3).
enum : uint8_t {
  // The flags are separate bits and can be combined: 0x42 takes the target from a local and the
  // entry index from a temp.
  kPushUseSpecialIcon = 0x01,
  kPushUseLocal = 0x02,
  kPushContinue = 0x04,
  kPushCarryNameOver = 0x08,
  kPushToHead = 0x10,
  kPushRunAsSub = 0x20,
  kPushUseTemp = 0x40,
  kPushUseStackVars = 0x80,
};

constexpr short kActionPersonType = 2;
// These field numbers index different arrays: the priority comes from GetPersonDataArray, the
// female field from the recordPersonData hook, and the menu state from GetData.
constexpr int kActionPriorityField = 14;
constexpr int kActionFemaleField = 39;
constexpr int kActionMenuStateField = 50;
constexpr int kActionIdleOpcode = 0;
constexpr int kActionIdleInputOpcode = 17;
constexpr int kActionIdleAnimOpcode = 64;

// The tree's name: string `index` (from 1) of the string set in the namespace. False when the set
// is missing (*setMissing) or has no name there.
bool NamedTreeName(uint32_t namespaceID, short tableID, int index, const char** name,
                   bool* setMissing) {
  // A missing folder, namespace or set all end the same way, with a null set and *setMissing true.
  ObjectFolder* folder = GetObjectFolder();
  NamespaceSelector* ns = folder != nullptr ? folder->GetNamespaceSelector(namespaceID) : nullptr;
  StringSet* set = ns != nullptr ? ns->GetStringSet(tableID) : nullptr;
  *setMissing = set == nullptr;
  // Strings count from 1, so in a set of three the indexes 1 to 3 pass, while 0 and 4 fail with
  // *setMissing already false.
  if (set == nullptr || index < 1 || index > set->Count(-1)) return false;
  const char* text = set->GetString(index, -1);
  if (text == nullptr || text[0] == '\0') return false;
  *name = text;
  return true;
}

}  // namespace

// Kinds 0 and 1 answer at once through RunCheckTree. Kinds 2 and 3 take two visits: the first
// starts the tree, sets the prim state to 1 and returns kTreeContinue, and the second returns the
// last result.
int cXObject::TryCallNamedTree(StackElem* frame, const uint8_t* operands) {
  // This test has to come first, or the second visit would look the name up and start the tree
  // again.
  if (frame->GetPrimState() == 1) return GetLastResult() ? kTreeTrue : kTreeFalse;
  Behavior* source = frame->GetBehavior();
  const short tableID = ActionWord(operands, 0);
  const int index = operands[4];
  const int kind = operands[5];
  // The namespaces to look the name up in, first and second (0 for none).
  uint32_t namespaces[2] = {};
  int count = 1;
  switch (operands[2]) {
    case 1:
      namespaces[0] = Behavior::GetGlobNamespaceID();
      break;
    case 2:
      namespaces[0] = source != nullptr ? source->GetSemiGlobalNamespaceID() : 0;
      break;
    case 3:
      namespaces[0] = source != nullptr ? source->GetNamespaceID() : 0;
      break;
    default: {
      const int treeClass = Behavior::GetTreeClass(frame->GetTreeID());
      // The two-namespace search is defined only for local and semi-global callers, so a global
      // tree that uses this scope gets an error.
      if (source == nullptr ||
          (treeClass != Behavior::kLocal && treeClass != Behavior::kSemiGlobal)) {
        RaiseError(kErrBadTreeNamespace);
        return kTreeError;
      }
      // The caller's own class is searched first: a local tree tries its private namespace and
      // then the semi-global one, and a semi-global tree does the reverse.
      const bool priv = treeClass == Behavior::kLocal;
      namespaces[0] = priv ? source->GetNamespaceID() : source->GetSemiGlobalNamespaceID();
      namespaces[1] = priv ? source->GetSemiGlobalNamespaceID() : source->GetNamespaceID();
      count = 2;
      break;
    }
  }
  const char* name = nullptr;
  bool setMissing = true;
  bool named = false;
  // Each try overwrites setMissing, so after a failure it describes the last namespace tried. If
  // the first has the set but not the index, and the second lacks the set, it ends up true.
  for (int i = 0; i < count && !named; ++i)
    named = NamedTreeName(namespaces[i], tableID, index, &name, &setMissing);
  if (!named) {
    // A name that isn't found is normally a plain false. It becomes an error only when the break
    // flag is on and the last set tried was missing.
    if (sBreakOnCallTreeStringFailure && setMissing) {
      RaiseError(kErrNamedTreeStringMissing);
      return kTreeError;
    }
    return kTreeFalse;
  }
  cXObject* stackObject = GetObjectFromID(frame->GetStackObject());
  // Kind 3 finds its definition by GUID and needs no stack object. This test precedes the check of
  // the kind, so an unknown kind without a stack object reports kErrNoStackObject.
  if (kind != 3 && stackObject == nullptr) {
    RaiseError(kErrNoStackObject);
    return kTreeError;
  }
  Behavior* treeSource = nullptr;
  if (kind == 3) {
    // Temp 6 is the high word and temp 7 the low word, so 0 and 0x3002 give 0x00003002. The
    // uint16_t casts keep a negative temp 7 from sign-extending over the high word.
    const int32_t guid =
        static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(m_temps[6])) << 16) |
                             static_cast<uint16_t>(m_temps[7]));
    ObjSelector* selector = GetFolder() != nullptr ? GetFolder()->GetSelectorByGUID(guid) : nullptr;
    if (selector == nullptr) {
      RaiseError(kErrBadTreeNamespace);
      return kTreeError;
    }
    treeSource = selector->GetBehavior();
  } else if (kind <= 2) {
    treeSource = stackObject->GetBehavior();
  } else {
    RaiseError(kErrBadTreeNamespace);
    return kTreeError;
  }
  const short tree = treeSource != nullptr ? treeSource->GetTreeIDByNameFast(name) : 0;
  if (tree == 0) return kTreeFalse;
  switch (kind) {
    // Kinds 0 and 1 run the same tree but on different objects: kind 0 on this one, kind 1 on the
    // stack object, so temps the tree reads belong to whichever runs it.
    case 0:
      return RunCheckTree(treeSource, stackObject->GetObjectID(), tree, nullptr) ? kTreeTrue
                                                                                 : kTreeFalse;
    case 1:
      return stackObject->RunCheckTree(treeSource, stackObject->GetObjectID(), tree, nullptr)
                 ? kTreeTrue
                 : kTreeFalse;
    case 2:
      if (!GosubObjectTree(stackObject, nullptr, tree, false, false)) return kTreeFalse;
      break;
    default:
      if (!RunTree(treeSource, m_objectId, name, nullptr)) return kTreeFalse;
      break;
  }
  // The node runs again when the tree is done and answers from the last result.
  frame->SetPrimState(1);
  return kTreeContinue;
}

// Every error return comes before the single addAction call, so a push that fails validation
// queues nothing.
int cXObject::TryPushAction(StackElem* frame, const uint8_t* operands) {
  const uint8_t flags = operands[3];
  const uint8_t number = operands[1];
  short targetID = 0;
  if ((flags & kPushUseLocal) != 0) {
    if (number >= frame->GetNumLocals()) {
      RaiseError(kErrBadLocalIndex);
      return kTreeError;
    }
    targetID = frame->GetLocals()[number];
  } else {
    if (number >= frame->GetNumParams()) {
      RaiseError(kErrBadParamIndex);
      return kTreeError;
    }
    targetID = frame->GetParams()[number];
  }
  cXObject* target = GetObjectFromID(targetID);
  if (target == nullptr) {
    RaiseError(kErrNoTargetObject);
    return kTreeError;
  }
  // The leader replaces the target before the table lookup, so the entry index is checked against
  // the leader's table and the queued action names the leader.
  target = target->GetInteractionLeader();
  short entryIndex = operands[0];
  // With this flag byte 0 is a temp number instead of the entry: byte 2 with temp 2 holding 3
  // pushes entry 3.
  if ((flags & kPushUseTemp) != 0) {
    if (operands[0] >= kNumTemps) {
      RaiseError(kErrBadTempIndex);
      return kTreeError;
    }
    entryIndex = m_temps[operands[0]];
  }
  ITreeTable* table = target->GetTreeTab();
  if (table == nullptr) {
    RaiseError(kErrNoTreeTable);
    return kTreeError;
  }
  if (table->GetEntryByIndex(entryIndex) == nullptr) {
    RaiseError(kErrNoSuchInteraction);
    return kTreeError;
  }
  cXObject* person = GetObjectFromID(frame->GetStackObject());
  if (person == nullptr) {
    RaiseError(kErrNoStackObject);
    return kTreeError;
  }
  if (person->GetType() != kActionPersonType || !person->IsPerson()) {
    RaiseError(kErrNotAPerson);
    return kTreeError;
  }
  PrimitiveHooks::PushedAction action;
  action.person = person;
  action.target = target;
  action.entryIndex = entryIndex;
  switch (operands[2]) {
    case 0: {
      // The priority comes from the object running this node, not from the person receiving the
      // action. A non-person pushes at 1.
      short* personData = IsPerson() ? GetPersonDataArray() : nullptr;
      action.priority = personData != nullptr ? personData[kActionPriorityField] : 1;
      break;
    }
    case 1:
      action.priority = 100;
      break;
    case 2:
      action.priority = 2;
      break;
    case 3:
      action.priority = 50;
      break;
    default:
      RaiseError(kErrBadPriority);
      return kTreeError;
  }
  const PrimitiveHooks& hooks = sPrimitiveHooks;
  if ((flags & kPushUseStackVars) != 0) {
    action.useStackVars = true;
    action.stackVars[0] = hooks.isAutonomous != nullptr && hooks.isAutonomous(person) ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
      // A failed read has latched its error; the push goes on with 0.
      short value = 0;
      // Owner bytes sit at 5 to 7 and their words start at 8, so i = 1 pairs byte 6 with bytes 10
      // and 11. Results go to slots 1 to 3, after the autonomy flag in slot 0.
      InterpValue(static_cast<int8_t>(operands[5 + i]), ActionWord(operands, 8 + 2 * i), nullptr,
                  nullptr, &value, nullptr);
      action.stackVars[i + 1] = value;
    }
  }
  action.carryNameOver = (flags & kPushCarryNameOver) != 0;
  if ((flags & kPushUseSpecialIcon) != 0) {
    if (operands[4] >= frame->GetNumLocals()) {
      RaiseError(kErrBadLocalIndex);
      return kTreeError;
    }
    action.iconObject = GetObjectFromID(frame->GetLocals()[operands[4]]);
  }
  action.continuation = (flags & kPushContinue) != 0;
  action.pushToHead = (flags & kPushToHead) != 0;
  action.runAsSub = (flags & kPushRunAsSub) != 0;
  // A continuation needs a current interaction to continue. An unset hook counts as having none.
  if (action.continuation &&
      (hooks.hasCurrentInteraction == nullptr || !hooks.hasCurrentInteraction(person))) {
    RaiseError(kErrContinuationOnIdlePerson);
    return kTreeError;
  }
  // A refusal by the hook, or no hook at all, is a false result and raises no error.
  return hooks.addAction != nullptr && hooks.addAction(action) ? kTreeTrue : kTreeFalse;
}

// The text goes to one place only. While a menu is in progress it becomes a menu item and the
// current action is left alone, even if the item hook is unset.
void cXObject::MakeNewActionString(const BString2& text, const short* ids, StackElem* frame,
                                   short menuState, unsigned int shaderIcon, bool iconHidden) {
  const PrimitiveHooks& hooks = sPrimitiveHooks;
  if (hooks.menuInProgress != nullptr && hooks.menuInProgress()) {
    if (hooks.makeNewMenuItem != nullptr)
      hooks.makeNewMenuItem(text.c_str(), ids, frame, menuState, shaderIcon, iconHidden);
    return;
  }
  if (IsExecutingInMainTuk() && IsPerson() && hooks.setCurrentActionText != nullptr)
    hooks.setCurrentActionText(this, text);
}

int cXObject::TryMakeActionString(StackElem* frame, const uint8_t* operands) {
  const PrimitiveHooks& hooks = sPrimitiveHooks;
  const bool menu = hooks.menuInProgress != nullptr && hooks.menuInProgress();
  // Leaving before any operand is read means a bad operand raises nothing when the text would have
  // no use.
  if (!menu && !IsExecutingInMainTuk()) return kTreeTrue;
  int index = operands[4];
  // A computed index counts from 0 and the strings from 1, so a value of 0 selects string 1. The
  // literal index in byte 4 is used unchanged.
  if ((operands[2] & 1) != 0) {
    short value = 0;
    if (InterpValue(static_cast<int8_t>(operands[5]), ActionWord(operands, 6), nullptr, nullptr,
                    &value, nullptr) != 1)
      return kTreeError;
    index = value + 1;
  }
  Behavior* source = frame->GetBehavior();
  if (source == nullptr) source = GetBehavior();
  const short tableID = ActionWord(operands, 0);
  // The set must be given back with DestroyInstance on both paths below, the index error included.
  StringSet* set = StringSet::CreateInstance();
  if (source != nullptr) {
    set->LoadLocRes(source->GetNamespaceID(), tableID);
    // The semi-global strings are loaded only when the private load left the set empty.
    if (set->Count(-1) == 0) set->LoadLocRes(source->GetSemiGlobalNamespaceID(), tableID);
  }
  // Index 0 is let through here, unlike in NamedTreeName, and GetLocString supplies the text for
  // it.
  if (index < 0 || index > set->Count(-1)) {
    StringSet::DestroyInstance(set);
    RaiseError(kErrBadStringIndex);
    return kTreeError;
  }
  bool female = false;
  if (IsPerson() && sOperandHooks.recordPersonData != nullptr) {
    const short* record = sOperandHooks.recordPersonData(this);
    female = record != nullptr && record[kActionFemaleField] != 0;
  }
  // GetLocString needs the live set, so the text is built before the set is destroyed.
  BString2 text(set->GetLocString(index, female));
  StringSet::DestroyInstance(set);
  short ids[4] = {};
  ObjSelector* named = nullptr;
  ParseUIString(text, frame, &ids[0], &named, false, female);
  // If parsing leaves the first ID at 0, the stack object and temps 0 to 2 are used instead: stack
  // object 6 with temps 10, 11 and 12 gives 6, 10, 11, 12.
  if (ids[0] == 0) {
    ids[0] = frame->GetStackObject();
    ids[1] = m_temps[0];
    ids[2] = m_temps[1];
    ids[3] = m_temps[2];
  }
  MakeNewActionString(text, ids, frame, GetData(kActionMenuStateField), 0, false);
  return kTreeTrue;
}

// Nothing is run on the other object here. Its waiting node's state is changed in place, so the
// wait is over when that node next runs.
int cXObject::TryNotifyStackObject(StackElem* frame, const uint8_t* operands) {
  cXObject* other = GetObjectFromID(frame->GetStackObject());
  if (other == nullptr) {
    RaiseError(kErrNoStackObject);
    return kTreeError;
  }
  StackElem* main = other->GetMainTukElem();
  const BehaviorNode* node = nullptr;
  // Without a main frame, a behavior or a valid current node there is no wait to end, and that
  // counts as success.
  if (main == nullptr || main->GetBehavior() == nullptr || main->GetCurNode() > kMaxNodeTarget ||
      !main->GetBehavior()->GetNodeRef(main->GetTreeID(), main->GetCurNode(), &node))
    return kTreeTrue;
  const int code = node->GetPrimCode();
  if (code == kActionIdleOpcode || code == kActionIdleInputOpcode) {
    // The idle node's first word names the parameter that holds the wait, so it is checked against
    // the other object's frame. Errors are still raised on this object.
    const short param = ActionWord(node->operands, 0);
    if (param < 0 || param >= main->GetNumParams()) {
      RaiseError(kErrBadParamIndex);
      return kTreeError;
    }
    main->GetParams()[param] = 0;
    if (code == kActionIdleOpcode) other->SetIdleStatus(0);
  } else if (code == kActionIdleAnimOpcode) {
    if (!other->IsPerson()) {
      RaiseError(kErrNotAPerson);
      return kTreeError;
    }
    if (sPrimitiveHooks.resetIdleLoopCount != nullptr) sPrimitiveHooks.resetIdleLoopCount(other);
  }
  return kTreeTrue;
}
