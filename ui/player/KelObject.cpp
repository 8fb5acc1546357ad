#include "ui/player/KelObject.h"

#include "ui/player/KelGlobal.h"
#include "ui/player/KelNativeHash.h"

KelObject::KelObject(int tag, int buckets)
    : KelValueWithHash(tag, buckets), m_objectWord(0), m_hasClass(false) {}

KelValue* KelObject::objectMemberLookup(KelValue*, const QvStringC* name) {
  if (name && name->Equal("registerClass")) return gpObjRegistrationFunc;
  return nullptr;
}

void KelObject::SetImplementedObjects(KelValue* interfaces, int count) {
  if (m_hash) {
    const QvStringC key("__INTERFACEs__");
    m_hash->Set(&key, interfaces);
  }
  if (count < 0) count = 0;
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
  KelValue* p = m_hash ? m_hash->Get__Proto__() : nullptr;
  for (int steps = 0; p && steps < kMaxProtoChain; ++steps) {
    if (p == type) return true;
    KelNativeHash* hash = p->GetNativeHashVirtual();
    if (!hash) break;
    p = hash->Get__Proto__();
  }
  if (GetInterfaceCount() == 0) return false;
  // PENDING(KelArray): search the first GetInterfaceCount() elements of the interface array.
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
  if (name && name->Equal("__constructor__")) return m_superConstructor;
  return nullptr;
}

bool KelPrototype::objectMemberSet(KelValue*, const QvStringC* name, KelValue* value) {
  if (!name || !name->Equal("__constructor__")) return false;
  SetSuperConstructor(value);
  return true;
}

void KelPrototype::SetSuperConstructor(KelValue* value) {
  if (value) value->AddRef();
  KelValue* old = m_superConstructor;
  m_superConstructor = value;
  if (old) old->Release();
}

void KelPrototype::RegisterReferences() {
  KelValueWithHash::RegisterReferences();
  if (m_superConstructor && sReferenceRegistrationCb) {
    sReferenceRegistrationCb(this, m_superConstructor, "SuperConstructor", 0);
  }
}

void KelPrototype::DestroyGCPointers() {
  SetSuperConstructor(nullptr);
  KelValueWithHash::DestroyGCPointers();
}

KelNativeFunction::KelNativeFunction(KelNativeRoutine routine)
    : KelObject(kKelTypeNativeFunction, 8), m_routine(routine) {
  SetAllowDelayedDeletion(false);
}
