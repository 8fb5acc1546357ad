/*
 * Provides the small values that are reused instead of collected. Floats and integers go back to a
 * free list of their kind when destroyed and are taken from it again by Create. Booleans, lookups
 * and registers are made once by Initialize with the maximum reference count, handed out as shared
 * pointers by Create and removed by Shutdown. Create gives null for these three before Initialize
 * has succeeded.
 */
#include "ui/player/KelNumberValues.h"

#include <new>

#include "ui/player/KelInitParmsT.h"
#include "ui/player/TAVRA_PoolManager.h"

KelBoolean* KelBoolean::spBooleanFalse = nullptr;
KelBoolean* KelBoolean::spBooleanTrue = nullptr;
KelLookup* KelLookup::s_LookupArray = nullptr;
int KelLookup::s_nMaxLookups = 0;
KelRegister* KelRegister::s_RegisterArray = nullptr;
int KelRegister::s_nMaxRegisters = 0;

template <class Derived, class Number, int kTag>
Derived* KelRecycledNumber<Derived, Number, kTag>::Create(Number value) {
  if (Derived* record = spFirstFree) {
    // The link and the number share one union, so the link must be read before the number
    // overwrites it. No constructor runs for a recycled record, which is why it is put on the
    // release list by hand.
    spFirstFree = record->m_payload.nextFree;
    record->m_payload.number = value;
    record->ListForRelease();
    return record;
  }
  return new Derived(value);
}

template <class Derived, class Number, int kTag>
void KelRecycledNumber<Derived, Number, kTag>::Destroy() {
  // No destructor runs; the link overwrites the number. The list is last in, first out: after A
  // and then B are destroyed, Create gives B first. A record may be destroyed only once per
  // Create, as a second push would link it to itself.
  m_payload.nextFree = spFirstFree;
  spFirstFree = static_cast<Derived*>(this);
}

template <class Derived, class Number, int kTag>
void KelRecycledNumber<Derived, Number, kTag>::ClearPool() {
  while (Derived* record = spFirstFree) {
    // The head moves on before the record is deleted, because the link lives inside the record.
    // Numbers still in use are not on the list and stay as they are.
    spFirstFree = record->m_payload.nextFree;
    record->DestroyGCPointers();
    delete record;
  }
}

template <class Derived, class Number, int kTag>
int KelRecycledNumber<Derived, Number, kTag>::FreeCount() {
  int n = 0;
  for (Derived* record = spFirstFree; record; record = record->m_payload.nextFree) ++n;
  return n;
}

// The member bodies are visible only in this source file, so each kind of number needs its
// explicit instantiation here for other files to link.
template class KelRecycledNumber<KelFloat, float, kKelTypeFloat>;
template class KelRecycledNumber<KelInteger, int, kKelTypeInteger>;

KelBoolean::KelBoolean(bool value) : KelValueNoGC(kKelTypeBoolean), m_value(value) {
  setRefCount(kMaxRefCount);
}

void KelBoolean::Initialize() {
  if (spBooleanFalse && spBooleanTrue) return;
  // Reached when at least one of the pair is missing; a leftover single value is dropped so that
  // both are made anew.
  Shutdown();
  spBooleanFalse = new KelBoolean(false);
  spBooleanTrue = new KelBoolean(true);
}

void KelBoolean::Shutdown() {
  if (spBooleanFalse) spBooleanFalse->KelValue::ForceDelete();
  spBooleanFalse = nullptr;
  if (spBooleanTrue) spBooleanTrue->KelValue::ForceDelete();
  spBooleanTrue = nullptr;
}

namespace {
// The arrays of immortal operand values: one pool block with the count in front.
template <class T>
T* MakeOperandArray(int count) {
  // Null here makes Initialize record a count of 0, so that Create answers null for every index.
  if (count <= 0 || !gpNonGCPoolManager) return nullptr;
  void* memory = gpNonGCPoolManager->Allocate(uint32_t(count) * sizeof(T));
  if (!memory) return nullptr;
  T* array = static_cast<T*>(memory);
  // Constructs each element in place in the pool's memory; FreeOperandArray must therefore call
  // the destructors itself and be given the same count.
  for (int i = 0; i < count; ++i) ::new (&array[i]) T();
  return array;
}

template <class T>
void FreeOperandArray(T* array, int count) {
  if (!array) return;
  for (int i = 0; i < count; ++i) array[i].~T();
  if (gpNonGCPoolManager) gpNonGCPoolManager->Deallocate(array, uint32_t(count) * sizeof(T));
}
}  // namespace

KelLookup::KelLookup() : KelValueNoGC(kKelTypeLookup), m_index(0) { setRefCount(kMaxRefCount); }

void KelLookup::Initialize() {
  if (s_LookupArray) return;
  const int count = gKelInitParms.words[KelInitParmsT::kLookups];
  s_LookupArray = MakeOperandArray<KelLookup>(count);
  s_nMaxLookups = s_LookupArray ? count : 0;
  // The constructor leaves every index at 0, so each element gets its position here: a count of 3
  // gives 0, 1 and 2.
  for (int i = 0; i < s_nMaxLookups; ++i) s_LookupArray[i].m_index = i;
}

void KelLookup::Shutdown() {
  FreeOperandArray(s_LookupArray, s_nMaxLookups);
  s_LookupArray = nullptr;
  s_nMaxLookups = 0;
}

KelLookup* KelLookup::Create(int i) {
  if (!s_LookupArray || i < 0 || i >= s_nMaxLookups) return nullptr;
  return &s_LookupArray[i];
}

KelRegister::KelRegister() : KelValueNoGC(kKelTypeRegister), m_register(0) {
  setRefCount(kMaxRefCount);
}

void KelRegister::Initialize() {
  if (s_RegisterArray) return;
  const int count = gKelInitParms.words[KelInitParmsT::kRegisters];
  s_RegisterArray = MakeOperandArray<KelRegister>(count);
  s_nMaxRegisters = s_RegisterArray ? count : 0;
  for (int i = 0; i < s_nMaxRegisters; ++i) s_RegisterArray[i].m_register = i;
}

void KelRegister::Shutdown() {
  FreeOperandArray(s_RegisterArray, s_nMaxRegisters);
  s_RegisterArray = nullptr;
  s_nMaxRegisters = 0;
}

KelRegister* KelRegister::Create(int i) {
  if (!s_RegisterArray || i < 0 || i >= s_nMaxRegisters) return nullptr;
  return &s_RegisterArray[i];
}
