/*
 * Implements script objects, prototypes, native functions and several built-in classes. Each class
 * answers its built-in names in objectMemberLookup, where null means that the name is not one of
 * its own, and some take writes in objectMemberSet, where false means the same. Built-in methods
 * are created on first lookup, kept in a static slot and dropped by CleanNativeFunctions. Pointers
 * to other values are held through AddRef and Release, so every setter and teardown path has to
 * keep those counts balanced.
 */
#include "ui/player/KelObject.h"

#include <cstring>

#include "ui/player/KelArray.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelString.h"
#include "ui/player/KelUserFunctions.h"

KelObject::KelObject(int tag, int buckets)
    : KelValueWithHash(tag, buckets), m_objectWord(0), m_hasClass(false) {}

KelValue* KelObject::objectMemberLookup(KelValue*, const QvStringC* name) {
  if (name && name->GetLength() == 13 && name->Equal("registerClass")) return gpObjRegistrationFunc;
  return nullptr;
}

void KelObject::SetImplementedObjects(KelValue* interfaces, int count) {
  if (m_hash) {
    // This spelling differs from the one in GetImplementedObjects only in case, and the member
    // table matches keys without regard to case, so both reach the same entry.
    const QvStringC key("__INTERFACEs__");
    m_hash->Set(&key, interfaces);
  }
  if (count < 0) count = 0;
  // The count has only the top byte of m_objectWord, so 300 is stored as 255. The mask keeps the
  // low 24 bits, which include the main-instance flag; a count of 3 adds 0x03000000.
  if (count > 255) count = 255;
  m_objectWord = (m_objectWord & 0x00FFFFFFu) | (uint32_t(count) << 24);
}

KelValue* KelObject::GetImplementedObjects(int* count) const {
  if (count) *count = GetInterfaceCount();
  if (GetInterfaceCount() <= 0 || !m_hash) return nullptr;
  const QvStringC key("__INTERFACES__");
  return m_hash->Lookup(&key);
}

bool KelObject::DoesImplementObject(const KelValue* type) const {
  // The walk starts at the object's __proto__, so the object itself is not compared. The step
  // limit ends the walk when the links form a loop.
  KelValue* p = m_hash ? m_hash->Get__Proto__() : nullptr;
  for (int steps = 0; p && steps < kMaxProtoChain; ++steps) {
    if (p == type) return true;
    KelNativeHash* hash = p->GetNativeHashVirtual();
    if (!hash) break;
    p = hash->Get__Proto__();
  }
  int count = 0;
  KelValue* interfaces = GetImplementedObjects(&count);
  if (!interfaces || !interfaces->isArray()) return false;
  const auto* list = static_cast<const KelArray*>(interfaces);
  // Stops at the smaller of the stored count and the array's length: with a count of 3 and two
  // elements, two are compared. The match is by identity, and the prototype chains of the
  // interfaces are not followed.
  for (int i = 0; i < count && i < list->GetCount(); ++i) {
    if (list->GetAt(i) == type) return true;
  }
  return false;
}

KelPrototype::KelPrototype()
    : KelValueWithHash(kKelTypePrototype, kBuckets), m_superConstructor(nullptr) {
  SetAllowDelayedDeletion(false);
}

KelPrototype::~KelPrototype() {
  if (m_superConstructor) m_superConstructor->Release();
}

KelValue* KelPrototype::objectMemberLookup(KelValue*, const QvStringC* name) {
  // The pointer is returned without an added reference. A prototype with no super constructor
  // gives null, the same answer as for an unknown name.
  if (name && name->Equal("__constructor__")) return m_superConstructor;
  return nullptr;
}

bool KelPrototype::objectMemberSet(KelValue*, const QvStringC* name, KelValue* value) {
  if (!name || !name->Equal("__constructor__")) return false;
  // A null value clears the link and still counts as a write that was taken.
  SetSuperConstructor(value);
  return true;
}

void KelPrototype::SetSuperConstructor(KelValue* value) {
  // The new value is referenced before the old one is released, so setting the same value again
  // cannot drop its last reference. The field already holds the new value when Release runs.
  if (value) value->AddRef();
  KelValue* old = m_superConstructor;
  m_superConstructor = value;
  if (old) old->Release();
}

void KelPrototype::RegisterReferences() {
  KelValueWithHash::RegisterReferences();
  if (m_superConstructor && sReferenceRegistrationCb) {
    // The callback takes the pointer by reference, so it is given the field itself and not a copy.
    sReferenceRegistrationCb(this, m_superConstructor, "SuperConstructor", 0);
  }
}

void KelPrototype::DestroyGCPointers() {
  // Leaves the field null, so the destructor does not release the constructor a second time.
  SetSuperConstructor(nullptr);
  KelValueWithHash::DestroyGCPointers();
}

KelNativeFunction::KelNativeFunction(KelNativeRoutine routine)
    : KelObject(kKelTypeNativeFunction, 8), m_routine(routine) {
  SetAllowDelayedDeletion(false);
}

KelNativeFunction* KelNativeFunction::Method(KelNativeFunction*& slot, KelNativeRoutine routine) {
  // Later calls return the value already in the slot and ignore the routine argument, so a slot
  // must be used for one routine only.
  if (!slot) {
    slot = new KelNativeFunction(routine);
    if (!slot) return nullptr;
    slot->setGCRoot(1);
    slot->AddRef();
  }
  return slot;
}

void KelNativeFunction::DropMethod(KelNativeFunction*& slot) {
  if (KelNativeFunction* function = slot) {
    // The slot is emptied first, so a second call does nothing and the next Method call makes a
    // new function. The root count and the reference taken by Method are then both given back.
    slot = nullptr;
    function->setGCRoot(0);
    function->Release();
  }
}

namespace {
KelNativeFunction* s_errorToString = nullptr;

// The error's own members as name=value pairs.
KelValue* KelErrorToString(KelValue* self, int) {
  // One function value serves all errors, so the routine depends on self and answers undefined
  // when that is not an error object.
  if (!self || self->getVtblIndex() != kKelTypeError) return gpUndefinedValue;
  return KelString::Create(self->urlEncode().GetBuffer());
}
}  // namespace

KelError::KelError(const char* message)
    : KelObject(kKelTypeError), m_message(message ? message : "Error"), m_name("Error") {}

KelValue* KelError::objectMemberLookup(KelValue*, const QvStringC* name) {
  if (!name) return nullptr;
  if (name->Equal("message")) return KelString::Create(m_message.GetBuffer());
  if (name->Equal("name")) return KelString::Create(m_name.GetBuffer());
  if (!name->Equal("toString")) return nullptr;
  return KelNativeFunction::Method(s_errorToString, KelErrorToString);
}

bool KelError::objectMemberSet(KelValue*, const QvStringC* name, KelValue* value) {
  if (!name) return false;
  QvStringC* field = name->Equal("message") ? &m_message : name->Equal("name") ? &m_name : nullptr;
  if (!field) return false;
  // The value is stored as its text, not as a reference; a null value empties the field. Writes to
  // other names, toString included, are not taken here.
  if (value)
    value->toString(*field);
  else
    field->Clear();
  return true;
}

void KelError::CleanNativeFunctions() { KelNativeFunction::DropMethod(s_errorToString); }

namespace {
// The Stage's listener methods: kept like every built-in method, but no lookup makes them.
KelNativeFunction* s_stageAddListener = nullptr;
KelNativeFunction* s_stageRemoveListener = nullptr;
}  // namespace

int KelStage::StageMembersIndex(const QvStringC& name) {
  static const struct {
    const char* name;
    int id;
  } kMembers[] = {{"align", 1},     {"height", 2},        {"width", 3},
                  {"scaleMode", 4}, {"addListener", 100}, {"removeListener", 101}};
  for (const auto& member : kMembers) {
    // Length and text must both match: "widths" has 6 letters against the 5 of "width" and fails
    // before the text is compared.
    if (size_t(name.GetLength()) == std::strlen(member.name) && name.Equal(member.name)) {
      return member.id;
    }
  }
  return 0;
}

KelValue* KelStage::objectMemberLookup(KelValue* context, const QvStringC* name) {
  if (!context || !name) return nullptr;
  switch (StageMembersIndex(*name)) {
    case 1:
    case 4:
      return gpUndefinedValue;
    case 2:
      // The host is asked on every lookup, so a script sees the current size. The listener names
      // have ids of their own but reach the default case and give null.
      return KelFloat::Create(gKelFuncs.stageHeight ? gKelFuncs.stageHeight() : 0.0f);
    case 3:
      return KelFloat::Create(gKelFuncs.stageWidth ? gKelFuncs.stageWidth() : 0.0f);
    default:
      return nullptr;
  }
}

void KelStage::CleanNativeFunctions() {
  KelNativeFunction::DropMethod(s_stageAddListener);
  KelNativeFunction::DropMethod(s_stageRemoveListener);
}

KelStringObject::~KelStringObject() {
  if (m_string) m_string->Release();
}

void KelStringObject::setString(KelValue* string) {
  // Referencing the new string before releasing the old one keeps it alive when both are the same
  // value.
  if (string) string->AddRef();
  if (m_string) m_string->Release();
  m_string = string;
}

KelValue* KelStringObject::objectMemberLookup(KelValue* context, const QvStringC* name) {
  if (m_string) {
    // A null answer from the wrapped string passes the name on to KelObject, so registerClass can
    // still be found.
    if (KelValue* hit = m_string->objectMemberLookup(context, name)) return hit;
  }
  return KelObject::objectMemberLookup(context, name);
}
