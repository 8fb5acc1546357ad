/*
 * Implements the script array: a growable buffer of reference-counted value pointers and the
 * native routines that scripts call on it. A lookup by member name yields the length, a cached
 * native method, an element or an ordinary object member. A called routine gets its receiver as
 * self and reads its arguments from the interpreter's stack, where argument 0 is stackAt(0). The
 * routines settle ranges and defaults, then leave storage to the class, whose set and Insert grow
 * the buffer through _reserve. Both sort routines pass their settings to the comparison in one
 * static state, which they save and restore around the sort.
 */
#include "ui/player/KelArray.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelString.h"
#include "ui/player/KelUserFunctions.h"

namespace {

// The methods, by member number; each value is created on first use.
enum KelArrayMethod {
  kArrayConcat,
  kArrayJoin,
  kArrayPop,
  kArrayPush,
  kArrayShift,
  kArrayUnshift,
  kArrayReverse,
  kArraySort,
  kArraySplice,
  kArraySlice,
  kArraySortOn,
  kArrayMethodCount
};
KelNativeFunction* s_arrayMethods[kArrayMethodCount] = {};

// A script can apply an array method to another kind of value through "call", so the routines test
// their receiver here and return undefined on null.
KelArray* KelAsArray(KelValue* self) {
  return self && self->isArray() ? static_cast<KelArray*>(self) : nullptr;
}

KelValue* KelArrayArgument(int i) { return gKelActionInterpreter.stackAt(i); }

// Array arguments are spread by one level only: an array inside an argument is appended as a
// single element. With a = [1] and b = [2,3], a.concat(b, 4) gives 1,2,3,4, and a itself stays as
// it was.
KelValue* KelArrayConcat(KelValue* self, int count) {
  KelArray* array = KelAsArray(self);
  if (!array) return gpUndefinedValue;
  auto* out = new KelArray();
  if (!out) return gpUndefinedValue;
  for (int i = 0; i < array->GetCount(); ++i) out->set(out->GetCount(), array->GetAt(i));
  for (int a = 0; a < count; ++a) {
    KelValue* argument = KelArrayArgument(a);
    if (KelArray* part = KelAsArray(argument)) {
      for (int i = 0; i < part->GetCount(); ++i) out->set(out->GetCount(), part->GetAt(i));
    } else {
      out->set(out->GetCount(), argument);
    }
  }
  return out;
}

// Also serves the script's "toString", since the member table maps both names to this routine.
KelValue* KelArrayJoin(KelValue* self, int count) {
  KelArray* array = KelAsArray(self);
  if (!array) return gpUndefinedValue;
  QvStringC separator(",");
  if (count > 0) KelArrayArgument(0)->toString(separator);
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
  // Stops at the first element that set refuses, for example at kMaxLength, so the returned length
  // counts what was really stored.
  for (int i = 0; i < count; ++i) {
    if (!array->set(array->GetCount(), KelArrayArgument(i))) break;
  }
  return KelInteger::Create(array->GetCount());
}

KelValue* KelArrayShift(KelValue* self, int) {
  KelArray* array = KelAsArray(self);
  return array ? array->Shift() : gpUndefinedValue;
}

KelValue* KelArrayUnshift(KelValue* self, int count) {
  KelArray* array = KelAsArray(self);
  if (!array) return gpUndefinedValue;
  // Insert is all or nothing: when the array would grow too long, no argument is added and the old
  // length is returned. The lambda captures nothing because Insert takes a plain function pointer.
  if (count > 0) array->Insert(0, count, [](int i) { return KelArrayArgument(i); });
  return KelInteger::Create(array->GetCount());
}

KelValue* KelArrayReverse(KelValue* self, int) {
  KelArray* array = KelAsArray(self);
  if (!array) return gpUndefinedValue;
  array->Reverse();
  // The result is the same array, reversed in place, not a copy.
  return array;
}

// The comparison of the running sort: by the default text order, by a script function or by a
// field.
struct KelArraySortState {
  KelValue* function = nullptr;
  // Set only for a script function that is not of the block type, from the function's owner;
  // otherwise null.
  KelValue* context = nullptr;
  // For elements that are themselves arrays, this text is read as a decimal index.
  QvStringC fieldName;
  bool byField = false;
};
// KelArray::Sort takes a plain function pointer, which carries no data of its own, so the
// comparison finds its settings here.
KelArraySortState s_arraySort;

// Orders by the bytes of the text, numbers included: 10, 9, 1 sorts to 1, 10, 9 because '1' comes
// before '9'.
int KelArrayDefaultCompare(KelValue* a, KelValue* b) {
  QvStringC x, y;
  a->toString(x);
  b->toString(y);
  return std::strcmp(x.GetBuffer(), y.GetBuffer());
}

int KelArrayScriptCompare(KelValue* a, KelValue* b) {
  KelActionInterpreter& in = gKelActionInterpreter;
  // Once the interpreter is stopping, for example after a throw in the comparison, each remaining
  // pair counts as equal, so the sort runs to its end without calling the script again.
  if (!s_arraySort.function || in.IsStopping()) return 0;
  const int base = in.stackSize();
  // The arguments go on in reverse, leaving a on top as the function's first argument.
  in.stackPush(b);
  in.stackPush(a);
  in.callFunction(s_arraySort.context, s_arraySort.function, 2);
  int order = 0;
  // A function that left nothing on the stack counts as "equal". Otherwise the top value is the
  // order, and everything above base is popped, so the stack does not grow from one comparison to
  // the next.
  if (in.stackSize() > base) {
    order = in.stackAt(0)->toInteger();
    in.stackPop(in.stackSize() - base);
  }
  return order;
}

// Pairs that cannot be compared count as equal: a missing field, an object against an array, or
// plain values. Since the merge keeps equal neighbours in order, such a pair is not swapped by its
// own comparison.
int KelArrayFieldCompare(KelValue* a, KelValue* b) {
  if (a->isObject() && b->isObject()) {
    KelValue* x = a->GetNativeHashVirtual()->Lookup(&s_arraySort.fieldName);
    KelValue* y = b->GetNativeHashVirtual()->Lookup(&s_arraySort.fieldName);
    return x && y ? KelArrayDefaultCompare(x, y) : 0;
  }
  if (a->isArray() && b->isArray()) {
    const int index = std::atoi(s_arraySort.fieldName.GetBuffer());
    return KelArrayDefaultCompare(static_cast<KelArray*>(a)->get(index),
                                  static_cast<KelArray*>(b)->get(index));
  }
  return 0;
}

int KelArraySortCompare(KelValue* a, KelValue* b) {
  if (s_arraySort.byField) return KelArrayFieldCompare(a, b);
  if (s_arraySort.function) return KelArrayScriptCompare(a, b);
  return KelArrayDefaultCompare(a, b);
}

KelValue* KelArraySort(KelValue* self, int count) {
  KelArray* array = KelAsArray(self);
  if (!array) return gpUndefinedValue;
  // A comparison function may itself sort another array, so the outer sort's settings are kept
  // here and put back afterwards.
  const KelArraySortState saved = s_arraySort;
  s_arraySort = {};
  if (count > 0) {
    KelValue* function = KelArrayArgument(0);
    s_arraySort.function = function;
    // The type test must come before the cast, as only a script function has an owner to read.
    if (function->isScriptFunction() && function->getVtblIndex() != kKelTypeScriptFunctionBlock) {
      s_arraySort.context = static_cast<KelScriptFunction*>(function)->GetOwner();
    }
    array->Sort(KelArraySortCompare);
  } else {
    array->Sort(KelArrayDefaultCompare);
  }
  s_arraySort = saved;
  return gpUndefinedValue;
}

KelValue* KelArraySortOn(KelValue* self, int count) {
  KelArray* array = KelAsArray(self);
  if (!array) return gpUndefinedValue;
  if (count < 1) return gpUndefinedValue;
  const KelArraySortState saved = s_arraySort;
  s_arraySort = {};
  s_arraySort.byField = true;
  KelArrayArgument(0)->toString(s_arraySort.fieldName);
  array->Sort(KelArraySortCompare);
  s_arraySort = saved;
  return gpUndefinedValue;
}

// All checks come before the first change, so a call that returns undefined leaves the array as it
// was. For a = [a,b,c], splice(1, 1, "x", "y") moves out b, leaving a,c, then inserts at 1 to give
// a,x,y,c.
KelValue* KelArraySplice(KelValue* self, int count) {
  KelArray* array = KelAsArray(self);
  if (!array || count < 1 || KelArrayArgument(0)->isUndefined()) return gpUndefinedValue;
  const int n = array->GetCount();
  int start = KelArrayArgument(0)->toInteger();
  // A negative start counts from the end and stops at 0: with three elements, -1 becomes 2 and -9
  // becomes 0. Comparing with -n first keeps the sum from going below zero.
  if (start < 0) {
    start = start < -n ? 0 : start + n;
  }
  if (start > n) start = n;
  // Without a second argument, everything from start on is removed.
  int remove = n - start;
  if (count >= 2) {
    KelValue* second = KelArrayArgument(1);
    if (second->isUndefined()) return gpUndefinedValue;
    remove = second->toInteger();
    if (remove > n - start) remove = n - start;
  }
  if (remove < 0) return gpUndefinedValue;
  auto* removed = new KelArray();
  if (!removed) return gpUndefinedValue;
  array->MoveOut(start, remove, removed);
  // The new elements are arguments 2 and up, hence the shift by two. start is still a valid
  // position, because MoveOut leaves at least start elements.
  if (count > 2) array->Insert(start, count - 2, [](int i) { return KelArrayArgument(i + 2); });
  return removed;
}

KelValue* KelArraySlice(KelValue* self, int count) {
  KelArray* array = KelAsArray(self);
  if (!array) return gpUndefinedValue;
  const int n = array->GetCount();
  int start = count >= 1 ? KelArrayArgument(0)->toInteger() : 0;
  // Unlike in splice, a start that is still negative after adding n is not raised to 0: with three
  // elements, -10 becomes -7 and the call returns undefined.
  if (start < 0) start += n;
  int end = count >= 2 ? KelArrayArgument(1)->toInteger() : n;
  if (end < 0) end += n;
  if (end > n) end = n;
  // Equal bounds pass and give an empty array, while a start past the end fails because end has
  // been cut to n. slice(-2, -1) on three elements becomes 1 to 2 and gives the one element at
  // index 1.
  if (end < start || start < 0 || end < 0) return gpUndefinedValue;
  auto* out = new KelArray();
  if (!out) return gpUndefinedValue;
  for (int i = start; i < end; ++i) out->set(i - start, array->GetAt(i));
  return out;
}

// Indexed by KelArrayMethod, so the entries must stay in the order of that enum; a routine out of
// place would be called under another method's name.
constexpr KelNativeRoutine kArrayRoutines[kArrayMethodCount] = {
    KelArrayConcat,  KelArrayJoin, KelArrayPop,    KelArrayPush,  KelArrayShift, KelArrayUnshift,
    KelArrayReverse, KelArraySort, KelArraySplice, KelArraySlice, KelArraySortOn};

KelValue* KelArrayMethod(int which) {
  if (KelNativeFunction* made = s_arrayMethods[which]) return made;
  return KelNativeFunction::Method(s_arrayMethods[which], kArrayRoutines[which]);
}

// A member name that is entirely a decimal number, as strtol reads it.
bool KelArrayIndexName(const char* text, int* index) {
  if (!text || !*text) return false;
  // Up to nine plain digits (the usual index) read directly; any other form as strtol reads it.
  int digits = 0;
  int value9 = 0;
  // Nine digits give at most 999999999, which fits an int, so this loop cannot overflow. A tenth
  // digit fails the end test below and goes to strtol.
  while (digits < 9 && text[digits] >= '0' && text[digits] <= '9') {
    value9 = value9 * 10 + (text[digits] - '0');
    ++digits;
  }
  if (digits <= 9 && text[digits] == '\0') {
    *index = value9 > KelArray::kMaxLength ? KelArray::kMaxLength : value9;
    return true;
  }
  // Handles signs, leading spaces and long numbers. The results are clamped to -1 and kMaxLength,
  // both outside any array, so get answers undefined: "70000" becomes 65536, one past the highest
  // possible index.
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

// The fields are cleared before the elements are released, so code reached from a release sees an
// empty array, and a second call returns at once.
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

bool KelArray::IndexName(const char* text, int* index) { return KelArrayIndexName(text, index); }

// Requires i to be inside the buffer; set reserves the room first. The new value is held before
// the old one is dropped, so storing the value already in the slot cannot lose it.
void KelArray::SetAt(int i, KelValue* value) {
  if (!value) value = gpUndefinedValue;
  value->Hold();
  KelValue* old = m_elements[i];
  m_elements[i] = value;
  if (old) old->Drop();
}

bool KelArray::set(int i, KelValue* value) {
  if (i < 0 || i >= kMaxLength || !_reserve(i + 1)) return false;
  // Setting past the end raises the count over the gap: index 3 of an empty array makes a count of
  // 4, with slots 0 to 2 reading as undefined.
  if (m_count < i + 1) m_count = i + 1;
  SetAt(i, value);
  return true;
}

// Capacities double from 8, so 9 elements get 16 slots and kMaxLength is itself the largest
// capacity. The pointers move to the new buffer with their references, so no count changes, and a
// failure leaves the old buffer in use.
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
  // The arrays being converted: an array met again inside itself gives the empty text, and the
  // walk stops when the text is full, so a script's nesting cannot make the conversion endless.
  static const KelArray* s_open[kMaxTextDepth];
  static int s_depth = 0;
  out = "";
  if (s_depth >= kMaxTextDepth) return;
  for (int i = 0; i < s_depth; ++i) {
    if (s_open[i] == this) return;
  }
  s_open[s_depth++] = this;
  for (int i = 0; i < m_count && out.GetLength() < int(QvStringC::kMaxCapacity); ++i) {
    if (i > 0) out += separator;
    QvStringC text;
    get(i)->toString(text);
    out += text;
  }
  --s_depth;
}

KelValue* KelArray::Pop() {
  if (m_count == 0) return gpUndefinedValue;
  KelValue* last = get(m_count - 1);
  KelValue* slot = m_elements[m_count - 1];
  // Slots given up at the end are set to null, as their reference is gone; get turns null into
  // undefined.
  m_elements[m_count - 1] = nullptr;
  --m_count;
  if (slot) slot->Drop();  // to the release list when nothing else holds it
  return last;
}

KelValue* KelArray::Shift() {
  if (m_count == 0) return gpUndefinedValue;
  KelValue* first = get(0);
  KelValue* slot = m_elements[0];
  std::memmove(m_elements, m_elements + 1, sizeof(KelValue*) * size_t(m_count - 1));
  m_elements[--m_count] = nullptr;
  if (slot) slot->Release();  // to the release list when nothing else holds it
  return first;
}

bool KelArray::Insert(int at, int n, KelValue* (*item)(int)) {
  // A bad position or a negative n is refused, but n = 0 counts as success. Subtracting in the
  // limit check below avoids the overflow that m_count + n could have.
  if (at < 0 || at > m_count || n <= 0) return n == 0;
  if (n > kMaxLength - m_count || !_reserve(m_count + n)) return false;
  std::memmove(m_elements + at + n, m_elements + at, sizeof(KelValue*) * size_t(m_count - at));
  for (int i = 0; i < n; ++i) {
    KelValue* value = item(i);
    if (!value) value = gpUndefinedValue;
    // SetAt must not be used here: the slots in the gap still hold the old pointers, whose
    // references moved up with the memmove, and dropping them would release elements still in the
    // array. For the same reason, item must not touch this array.
    value->AddRef();
    m_elements[at + i] = value;
  }
  m_count += n;
  return true;
}

void KelArray::MoveOut(int at, int n, KelArray* into) {
  if (at < 0 || n <= 0 || at > m_count || n > m_count - at) return;
  for (int i = 0; i < n; ++i) {
    KelValue* slot = m_elements[at + i];
    // into takes its own reference before this array gives up its one, so the element survives the
    // move.
    into->set(i, slot);
    m_elements[at + i] = nullptr;
    if (slot) slot->Release();
  }
  std::memmove(m_elements + at, m_elements + at + n, sizeof(KelValue*) * size_t(m_count - at - n));
  // The tail now repeats pointers that were moved down, so it is cleared without a release. With
  // five elements, at = 1 and n = 2, elements 3 and 4 land in slots 1 and 2, and slots 3 and 4
  // become null.
  for (int i = m_count - n; i < m_count; ++i) m_elements[i] = nullptr;
  m_count -= n;
}

void KelArray::Reverse() {
  for (int i = 0, j = m_count - 1; i < j; ++i, --j) std::swap(m_elements[i], m_elements[j]);
}

void KelArray::Sort(int (*compare)(KelValue*, KelValue*)) {
  // The elements are sorted in a copy that holds its own references: a script comparison may
  // change the array (or drop its last reference) while the sort runs. A merge sort stays inside
  // its slots whatever order the comparison claims.
  const int n = m_count;
  if (n < 2 || !gKelFuncs.allocate) return;
  // One block holds both halves of the merge. from and to trade places after each pass, so it is
  // work that must be freed at the end, not from.
  auto* work = static_cast<KelValue**>(gKelFuncs.allocate(sizeof(KelValue*) * size_t(n) * 2));
  if (!work) return;
  KelValue** from = work;
  KelValue** to = work + n;
  for (int i = 0; i < n; ++i) {
    from[i] = get(i);
    from[i]->AddRef();
  }
  AddRef();
  // Each pass merges neighbouring runs of width elements. For 10, 9, 1 in text order, width 1
  // leaves 10,9 and 1, and width 2 merges them to 1,10,9. On a tie the left element goes first, so
  // equal elements keep their order.
  for (int width = 1; width < n; width *= 2) {
    for (int lo = 0; lo < n; lo += 2 * width) {
      const int mid = lo + width < n ? lo + width : n;
      const int hi = lo + 2 * width < n ? lo + 2 * width : n;
      int a = lo, b = mid, k = lo;
      while (a < mid && b < hi) to[k++] = compare(from[b], from[a]) < 0 ? from[b++] : from[a++];
      while (a < mid) to[k++] = from[a++];
      while (b < hi) to[k++] = from[b++];
    }
    std::swap(from, to);
  }
  // The comparison may have shortened the array, so only slots still below the count are written;
  // SetAt takes the array's references before the copy gives up its own.
  for (int i = 0; i < n && i < m_count; ++i) SetAt(i, from[i]);
  for (int i = 0; i < n; ++i) from[i]->Release();
  if (gKelFuncs.free) gKelFuncs.free(work);
  Release();
}

KelValue* KelArray::objectMemberLookup(KelValue* context, const QvStringC* name) {
  const char* text = name ? name->GetBuffer() : nullptr;
  if (!text) return nullptr;
  // The member names, compared with case, grouped by first character; toString gives the join
  // function.
  static const struct {
    const char* name;
    size_t length;
    int method;
  } kMembers[] = {
      {"length", 6, -1},           {"concat", 6, kArrayConcat},   {"join", 4, kArrayJoin},
      {"pop", 3, kArrayPop},       {"push", 4, kArrayPush},       {"shift", 5, kArrayShift},
      {"sort", 4, kArraySort},     {"splice", 6, kArraySplice},   {"slice", 5, kArraySlice},
      {"sortOn", 6, kArraySortOn}, {"unshift", 7, kArrayUnshift}, {"reverse", 7, kArrayReverse},
      {"toString", 8, kArrayJoin}};
  // The ranges below are positions in kMembers, so adding or moving an entry there means adjusting
  // the cases too.
  int from = 0, to = 0;  // the entries starting with the text's first character
  switch (text[0]) {
    case 'l':
      from = 0, to = 1;
      break;
    case 'c':
      from = 1, to = 2;
      break;
    case 'j':
      from = 2, to = 3;
      break;
    case 'p':
      from = 3, to = 5;
      break;
    case 's':
      from = 5, to = 10;
      break;
    case 'u':
      from = 10, to = 11;
      break;
    case 'r':
      from = 11, to = 12;
      break;
    case 't':
      from = 12, to = 13;
      break;
    default:
      break;
  }
  const size_t length = name->GetLength();
  for (int m = from; m < to; ++m) {
    const auto& member = kMembers[m];
    // The same as comparing the C texts: the text may hold a NUL before its length.
    if (member.length > length || text[member.length] != '\0') continue;
    // Character 0 was already matched by the switch.
    size_t k = 1;
    while (k < member.length && member.name[k] == text[k]) ++k;
    if (k < member.length) continue;
    if (member.method < 0) return KelInteger::Create(m_count);
    return KelArrayMethod(member.method);
  }
  int index = 0;
  if (KelArrayIndexName(text, &index)) {
    // When the context is itself an array, the element is read from it rather than from the object
    // whose lookup is running.
    KelArray* array = KelAsArray(context);
    return (array ? array : this)->get(index);
  }
  return GetNativeHash()->Lookup(name);
}

bool KelArray::objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) {
  const char* text = name ? name->GetBuffer() : nullptr;
  if (!text) return false;
  // atoi reads leading digits, so "5abc" sets element 5 here, although a lookup demands a whole
  // number. A zero result counts only if the text starts with '0', which keeps names such as
  // "length" from writing element 0.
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
  // The destructor calls FreeElements again later and finds nothing left to release.
  FreeElements();
  KelObject::DestroyGCPointers();
}

void KelArray::CleanNativeFunctions() {
  for (KelNativeFunction*& function : s_arrayMethods) KelNativeFunction::DropMethod(function);
}
