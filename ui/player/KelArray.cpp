#include "ui/player/KelArray.h"

#include <cstdlib>
#include <cstring>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelString.h"
#include "ui/player/KelUserFunctions.h"

namespace {

// The methods built so far, by member name; the value is created on first use.
// PENDING(KelArray): concat, shift, unshift, reverse, sort, sortOn, splice, slice.
enum KelArrayMethod { kArrayJoin, kArrayPop, kArrayPush, kArrayMethodCount };
KelNativeFunction* s_arrayMethods[kArrayMethodCount] = {};

KelArray* KelAsArray(KelValue* self) {
  return self && self->isArray() ? static_cast<KelArray*>(self) : nullptr;
}

KelValue* KelArrayJoin(KelValue* self, int count) {
  KelArray* array = KelAsArray(self);
  if (!array) return gpUndefinedValue;
  QvStringC separator(",");
  if (count > 0) gKelActionInterpreter.stackAt(0)->toString(separator);
  QvStringC out;
  array->toString(out, separator.GetBuffer());
  return KelString::Create(out.GetBuffer());
}

KelValue* KelArrayPop(KelValue* self, int) {
  KelArray* array = KelAsArray(self);
  return array ? array->Pop() : gpUndefinedValue;
}

KelValue* KelArrayPush(KelValue* self, int count) {
  KelArray* array = KelAsArray(self);
  if (!array) return gpUndefinedValue;
  for (int i = 0; i < count; ++i) {
    if (!array->set(array->GetCount(), gKelActionInterpreter.stackAt(i))) break;
  }
  return KelInteger::Create(array->GetCount());
}

constexpr KelNativeRoutine kArrayRoutines[kArrayMethodCount] = {KelArrayJoin, KelArrayPop,
                                                                KelArrayPush};

KelValue* KelArrayMethod(int which) {
  if (!s_arrayMethods[which]) {
    auto* function = new KelNativeFunction(kArrayRoutines[which]);
    if (!function) return nullptr;
    function->setGCRoot(1);
    function->AddRef();
    s_arrayMethods[which] = function;
  }
  return s_arrayMethods[which];
}

// A member name that is entirely a decimal number, as strtol reads it.
bool KelArrayIndexName(const char* text, int* index) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (!end || *end != '\0') return false;
  *index = value < -1 ? -1 : value > KelArray::kMaxLength ? KelArray::kMaxLength : int(value);
  return true;
}

}  // namespace

KelArray::KelArray()
    : KelObject(kKelTypeArray, KelObject::kBuckets),
      m_elements(nullptr),
      m_capacity(0),
      m_count(0) {}

KelArray::~KelArray() { FreeElements(); }

void KelArray::FreeElements() {
  KelValue** elements = m_elements;
  const int capacity = m_capacity;
  m_elements = nullptr;
  m_capacity = m_count = 0;
  if (!elements) return;
  for (int i = 0; i < capacity; ++i) {
    if (elements[i] && elements[i] != gpUndefinedValue) elements[i]->Release();
  }
  if (gKelFuncs.free) gKelFuncs.free(elements);
}

KelValue* KelArray::GetAt(int i) const { return i < m_count ? m_elements[i] : gpUndefinedValue; }

KelValue* KelArray::get(int i) const {
  if (i < 0 || i >= m_count || !m_elements[i]) return gpUndefinedValue;
  return m_elements[i];
}

void KelArray::SetAt(int i, KelValue* value) {
  if (!value) value = gpUndefinedValue;
  value->AddRef();
  KelValue* old = m_elements[i];
  m_elements[i] = value;
  if (old) old->Release();
}

bool KelArray::set(int i, KelValue* value) {
  if (i < 0 || i >= kMaxLength || !_reserve(i + 1)) return false;
  if (m_count < i + 1) m_count = i + 1;
  SetAt(i, value);
  return true;
}

bool KelArray::_reserve(int n) {
  if (n <= m_capacity) return true;
  if (n > kMaxLength || !gKelFuncs.allocate) return false;
  int capacity = 8;
  while (capacity < n) capacity *= 2;
  auto* elements = static_cast<KelValue**>(gKelFuncs.allocate(sizeof(KelValue*) * capacity));
  if (!elements) return false;
  for (int i = 0; i < capacity; ++i)
    elements[i] = i < m_capacity ? m_elements[i] : gpUndefinedValue;
  if (m_elements && gKelFuncs.free) gKelFuncs.free(m_elements);
  m_elements = elements;
  m_capacity = capacity;
  return true;
}

void KelArray::toString(QvStringC& out, const char* separator) const {
  out = "";
  for (int i = 0; i < m_count; ++i) {
    if (i > 0) out += separator;
    QvStringC text;
    get(i)->toString(text);
    out += text;
  }
}

KelValue* KelArray::Pop() {
  if (m_count == 0) return gpUndefinedValue;
  KelValue* last = get(m_count - 1);
  KelValue* slot = m_elements[m_count - 1];
  m_elements[m_count - 1] = nullptr;
  --m_count;
  if (slot) slot->Release();  // to the release list when nothing else holds it
  return last;
}

KelValue* KelArray::objectMemberLookup(KelValue* context, const QvStringC* name) {
  const char* text = name ? name->GetBuffer() : nullptr;
  if (!text) return nullptr;
  if (std::strcmp(text, "length") == 0) return KelInteger::Create(m_count);
  if (std::strcmp(text, "join") == 0 || std::strcmp(text, "toString") == 0) {
    return KelArrayMethod(kArrayJoin);
  }
  if (std::strcmp(text, "pop") == 0) return KelArrayMethod(kArrayPop);
  if (std::strcmp(text, "push") == 0) return KelArrayMethod(kArrayPush);
  int index = 0;
  if (KelArrayIndexName(text, &index)) return get(index);
  return GetNativeHash()->Lookup(name);
}

bool KelArray::objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) {
  const char* text = name ? name->GetBuffer() : nullptr;
  if (!text) return false;
  const int index = std::atoi(text);
  if (index == 0 && text[0] != '0') return false;
  set(index, value ? value : gpUndefinedValue);
  return true;
}

void KelArray::RegisterReferences() {
  KelObject::RegisterReferences();
  if (!sReferenceRegistrationCb) return;
  for (int i = 0; i < m_count; ++i) {
    if (m_elements[i] && m_elements[i] != gpUndefinedValue) {
      sReferenceRegistrationCb(this, m_elements[i], "Element", 0);
    }
  }
}

void KelArray::DestroyGCPointers() {
  FreeElements();
  KelObject::DestroyGCPointers();
}

void KelArray::CleanNativeFunctions() {
  for (KelNativeFunction*& function : s_arrayMethods) {
    if (!function) continue;
    function->setGCRoot(0);
    KelNativeFunction* released = function;
    function = nullptr;
    released->Release();
  }
}
