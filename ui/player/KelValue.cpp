/*
 * Implements what script values have in common: their lifetime, their conversions to numbers,
 * booleans and text, and the lookup of names in a script's scope. Most kinds start on the shared
 * list gpValuesToRelease with a count of zero; AddRef and Release then move the count, and
 * ReleaseValues deletes the listed values whose count is zero when it runs. The conversions branch
 * on the type tag and, for strings and undefined values, on the version set through
 * KelSetSwfVersion. findChild answers special names first and then follows __proto__ links, a walk
 * bounded by kMaxProtoChain. The pools must exist before values are made, because operator new
 * gives null without them.
 */
#include "ui/player/KelValue.h"

#include "ui/player/KelArray.h"

#include "ui/player/KelActionInterpreter.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/Printf.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelString.h"
#include "ui/player/KelValueGC_PoolManager.h"
#include "ui/player/StringPool.h"

KelReferenceRegistrationCb KelValue::sReferenceRegistrationCb = nullptr;
// While this is set, a collected value whose count falls to zero stays allocated; values that are
// not collected are still deleted by Release.
bool KelValue::sbSuspendRefcountDeletions = false;
// May be null: new values then stay unlisted, and a count that falls to zero leads to deletion at
// once instead of a delayed one.
KelValueVector* gpValuesToRelease = nullptr;
KelNone* gpUndefinedValue = nullptr;

// The conversions compare this for equality with 7, so 0, 6 and 8 all take the other branch.
int gKelSwfVersion = 0;

namespace {

// The console's C library has a 32-bit long: its strtol saturates there.
int ClampLong(long value) {
  // Needed where long has 64 bits: "3000000000" parses in full there and is cut to 2147483647
  // here, as a 32-bit strtol would do.
  if (value > 2147483647L) return 2147483647;
  if (value < -2147483647L - 1) return -2147483647 - 1;
  return int(value);
}

int TextToInteger(const char* s) {
  // Only a lower-case "0x" at the very start, with at least one character after it, selects base
  // 16: "0x1F" gives 31. "010" is decimal 10, not octal, and "0X1F" stops at the X and gives 0.
  if (std::strlen(s) >= 3 && s[0] == '0' && s[1] == 'x')
    return ClampLong(std::strtol(s, nullptr, 16));
  return ClampLong(std::strtol(s, nullptr, 10));
}

bool HasHexPrefix(const char* s) { return std::strlen(s) >= 3 && s[0] == '0' && s[1] == 'x'; }

// The console C library's atof: a leading decimal number (the host's also reads hexadecimal
// floats, which the console's does not: "0x10" is the number 0 followed by other text).
double DecimalAtof(const char* s) {
  const char* p = s;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  // The sign is stepped over only to look for a hexadecimal prefix; strtod gets the whole text
  // again and handles spaces and sign itself.
  const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return *p == '-' ? -0.0 : 0.0;
  return std::strtod(s, nullptr);
}

// Gives "" rather than null for a wrapper without a string and for other kinds, so the number
// parsers can use the result untested.
const char* StringText(const KelValue* value) {
  // A string object gives the text of the string value it wraps.
  if (value->getVtblIndex() == kKelTypeStringObject) {
    value = static_cast<const KelStringObject*>(value)->GetString();
    if (!value) return "";
  }
  if (value->getVtblIndex() == kKelTypeString) {
    return static_cast<const KelString*>(value)->GetInternalString().GetBuffer();
  }
  return "";
}
}  // namespace

void KelSetSwfVersion(int version) { gKelSwfVersion = version; }

KelValue::KelValue(int tag)
    : m_flags(kDefinedBit | kDelayedDeletionBit | (uint32_t(tag) & kTagMask)) {
  // The kinds named here start unlisted, so one that is never referenced is not deleted by
  // ReleaseValues. Any other kind is listed at birth with count zero, which is how temporaries
  // that nobody holds get freed.
  switch (tag) {
    case kKelTypeNativeFunction:
    case kKelTypePrototype:
    case kKelTypeExtObject:
    case kKelTypeScriptFunction1:
    case kKelTypeScriptFunction2:
      break;
    default:
      ListForRelease();
      break;
  }
}

void KelValue::ListForRelease() {
  // The flag goes on before the push because a full list clears it again inside PushValue; with no
  // list at all it is cleared here. Either way the flag ends up set only if the value is really
  // listed.
  SetReleaseAtEnd();
  if (!gpValuesToRelease || !gpValuesToRelease->PushValue(this)) ClearReleaseAtEnd();
}

void KelValue::setRefCount(uint32_t n) {
  // Clamping keeps the count inside its 12 bits. AddRef at 4095 asks for 4096, which stores 4095
  // and marks the value as saturated, since its true count is no longer known.
  if (n > kMaxRefCount) {
    n = kMaxRefCount;
    SetMaxRefCountHit(true);
  }
  m_flags = (m_flags & ~kRefCountMask) | (n << kRefCountShift);
}

void KelValue::setGCRoot(uint32_t n) {
  // Clamped to 63 so that the number can't spill into the reference count, which starts at the
  // next bit.
  if (n > kMaxGCRoot) n = kMaxGCRoot;
  m_flags = (m_flags & ~kGCRootMask) | (n << kGCRootShift);
}

void KelValue::incGCRoot() {
  if (getGCRoot() < kMaxGCRoot) setGCRoot(getGCRoot() + 1);
}

void KelValue::decGCRoot() {
  if (getGCRoot() > 0) setGCRoot(getGCRoot() - 1);
}

void KelValue::AddRef() { setRefCount(getRefCount() + 1); }

// Lowers the count and, at zero, picks one of several outcomes. The order of the tests matters:
// suspended deletion and saturation must both be ruled out before the value is listed or
// destroyed.
void KelValue::Release() {
  const uint32_t count = getRefCount();
  if (count == 0) return;  // an unbalanced release never wraps the count
  setRefCount(count - 1);
  if (count - 1 > 0) return;
  if (sbSuspendRefcountDeletions && IsGarbageCollected()) return;
  // A saturated count has lost track of some references, so reaching zero proves nothing. The
  // count goes back to 4095 and the value is never deleted from here.
  if (GetMaxRefCountHit()) {
    setRefCount(kMaxRefCount);
    return;
  }
  if (GetAllowDelayedDeletion()) {
    // Already listed, usually since construction: ReleaseValues will find the zero count and
    // delete it. Pushing it again would put the same pointer on the list twice and lead to a
    // double delete.
    if (IsReleaseAtEnd()) return;
    // The room is tested first because a full list falls through to immediate deletion below.
    if (gpValuesToRelease && !gpValuesToRelease->IsVectorFull()) {
      SetReleaseAtEnd();
      gpValuesToRelease->PushValue(this);
      return;
    }
  }
  ForceDelete();
}

KelValue* KelValue::objectMemberLookup(KelValue*, const QvStringC*) { return nullptr; }

bool KelValue::objectMemberSet(KelValue*, const QvStringC*, KelValue*) { return false; }

void KelValue::DeleteThis() { delete this; }

// The two hooks are virtual and must run before delete: once the destructors have started, a call
// would no longer reach the override of a derived class. DeleteThis skips both hooks.
void KelValue::ForceDelete() {
  PreDestroy();
  DestroyGCPointers();
  delete this;
}

// A clip whose defined bit is cleared counts only with allowRemoved, while the kKelTypeCIHNone tag
// counts whatever its defined bit says.
bool KelValue::isCIH(bool allowRemoved) const {
  const int tag = getVtblIndex();
  if (tag == kKelTypeCIHNone) return true;
  return tag == kKelTypeCIH && (getIsDefined() || allowRemoved);
}

bool KelValue::CanCreateScriptObject() const {
  // The numbers are KelVType tags, for example 14 for arrays and 19 for objects. The defined bit
  // is not looked at, and 36, the function block, is left out although isScriptFunction accepts
  // it.
  switch (getVtblIndex()) {
    case 1:
    case 9:
    case 14:
    case 18:
    case 19:
    case 21:
    case 22:
    case 25:
    case 28:
    case 32:
    case 33:
    case 34:
    case 35:
      return true;
    default:
      return false;
  }
}

int KelValue::FloatToInteger(float f) {
  if (std::isnan(f)) return -2147483647 - 1;
  if (f >= 2147483648.0f) return 2147483647;
  if (f < -2147483648.0f) return -2147483647 - 1;
  return int(f);
}

int KelValue::toInteger() const {
  if (isUndefined()) return 0;
  switch (getVtblIndex()) {
    case kKelTypeString:
    case kKelTypeStringObject:
      return TextToInteger(StringText(this));
    case kKelTypeBoolean:
      return static_cast<const KelBoolean*>(this)->GetBool() ? 1 : 0;
    case kKelTypeInteger:
      return static_cast<const KelInteger*>(this)->GetInt();
    case kKelTypeFloat:
      return FloatToInteger(static_cast<const KelFloat*>(this)->GetFloat());
    default:
      // Any other defined value, such as an object or a function, counts as 1, matching toFloat
      // and the true of toBool.
      return 1;
  }
}

float KelValue::toFloat() const {
  if (isUndefined()) return 0.0f;
  switch (getVtblIndex()) {
    case kKelTypeString:
    case kKelTypeStringObject:
      // Text is read as decimal only, so "0x10" gives 0 here although toInteger gives 16 for it.
      return float(DecimalAtof(StringText(this)));
    case kKelTypeBoolean:
      return static_cast<const KelBoolean*>(this)->GetBool() ? 1.0f : 0.0f;
    case kKelTypeInteger:
      // Integers beyond 24 bits are rounded: 16777217 becomes 16777216.
      return float(static_cast<const KelInteger*>(this)->GetInt());
    case kKelTypeFloat:
      return static_cast<const KelFloat*>(this)->GetFloat();
    default:
      return 1.0f;
  }
}

bool KelValue::toBool() const {
  switch (getVtblIndex()) {
    case kKelTypeString:
    case kKelTypeStringObject: {
      const char* s = StringText(this);
      // In version 7 any non-empty text is true, even "0" or "false". Otherwise the text is judged
      // as a number: "0" and "abc" are false, "0.5" is true, and "0x10" needs its own test because
      // DecimalAtof reads it as 0.
      if (KelGetSwfVersion() == 7) return s[0] != 0;
      if (HasHexPrefix(s)) return std::strtol(s, nullptr, 16) != 0;
      const double d = DecimalAtof(s);
      return d != 0.0 || std::isnan(d);
    }
    case kKelTypeBoolean:
      return static_cast<const KelBoolean*>(this)->GetBool();
    case kKelTypeInteger:
      return static_cast<const KelInteger*>(this)->GetInt() != 0;
    case kKelTypeFloat: {
      const float f = static_cast<const KelFloat*>(this)->GetFloat();
      return f != 0.0f || std::isnan(f);
    }
    default:
      return !isUndefined();
  }
}

void KelValue::toString(QvStringC& out) const {
  // Tested before the tag, so a clip or any other value whose defined bit is cleared also ends
  // here.
  if (isUndefined()) {
    if (KelGetSwfVersion() == 7) {
      out = "undefined";
    } else {
      out.Clear();
    }
    return;
  }
  const int tag = getVtblIndex();
  switch (tag) {
    case kKelTypeString:
      out = static_cast<const KelString*>(this)->GetInternalString();
      return;
    case kKelTypeRegister:
      out = "[Register]";
      return;
    case kKelTypeBoolean:
      out = *StringPool::GetString(
          static_cast<const KelBoolean*>(this)->GetBool() ? StringPool::kTrue : StringPool::kFalse);
      return;
    case kKelTypeInteger:
      out.Format("%d", static_cast<const KelInteger*>(this)->GetInt());
      return;
    case kKelTypeFloat: {
      const float f = static_cast<const KelFloat*>(this)->GetFloat();
      // Whole numbers print without a fraction: 3.0 gives "3", while 0.5 gives "0.500000". The
      // remainder of an infinity or NaN is NaN, which equals nothing, so both go on to the last
      // branch.
      if (std::fmod(f, 1.0f) == 0.0f) {
        out.Format("%d", FloatToInteger(f));
      } else if (std::isfinite(f)) {
        out.Format("%f", double(f));
      } else {
        // The C library's "%f" of the infinities and NaN.
        out = std::isnan(f) ? (std::signbit(f) ? "-nan" : "nan") : (f < 0 ? "-inf" : "inf");
      }
      return;
    }
    case kKelTypeLookup:
      out = "[Lookup]";
      return;
    case kKelTypeNativeFunction:
      // The address in hexadecimal after the "0x" (the C library's "%p" brings its own prefix).
      out.Format(
          "[native function 0x%" PRIxPTR "]",
          reinterpret_cast<uintptr_t>(static_cast<const KelNativeFunction*>(this)->GetRoutine()));
      return;
    case kKelTypeFrameStack:
      out = "[FrameStack]";
      return;
    case kKelTypeExtern:
      out = "[Extern]";
      return;
    case kKelTypeCIH: {
      auto* clip = const_cast<KelCIH*>(static_cast<const KelCIH*>(this));
      const KelCharacterInst* instance = clip->GetCharacterInst();
      if (!instance) {
        out = clip->GetInstanceName();
        return;
      }
      // Only sprites, levels and the two text kinds go through KelGetClipName; the remaining kinds
      // get a fixed label.
      const int type = instance->GetCharacterType();
      if (clip->IsSpriteInstBase() || clip->IsLevelInst() || type == kKelCharDynamicText ||
          type == kKelCharStaticText) {
        KelGetClipName(clip, out);
      } else {
        out = type == kKelCharShape ? "Shape Instance" : "No Instance Name";
      }
      return;
    }
    case kKelTypeArray:
      static_cast<const KelArray*>(this)->toString(out, ",");
      return;
    case kKelTypeMath:
    case kKelTypeKey:
    case kKelTypeGlobal:
    case kKelTypeScriptColour:
    case kKelTypeObject:
    case kKelTypeMouse:
    case kKelTypeTextFormat:
    case kKelTypeStage:
      out = "[object Object]";
      return;
    case kKelTypePrototype:
      out = "[object (prototype)]";
      return;
    case kKelTypeDate:
      out = "[object Date]";
      return;
    case kKelTypeMovieClip:
      out = "[MovieClip]";
      return;
    case kKelTypeXmlNode:
    case kKelTypeXml:
    case kKelTypeXmlAttributes:
      out = "[object]";
      return;
    case kKelTypeExtObject:
      out = "[Extension]";
      return;
    case kKelTypeGlobalExtension:
      out = "[GlobalExtension]";
      return;
    case kKelTypeError:
      out = static_cast<const KelError*>(this)->GetMessage();
      return;
    case kKelTypeStringObject:
      out = StringText(this);
      return;
    case kKelTypeScriptFunction1:
    case kKelTypeScriptFunction2:
    case kKelTypeScriptFunctionBlock:
      out = "[function]";
      return;
    default:
      // Tags without a case show their number: a defined value with tag 37 gives "[Type=0x25]".
      out.Format("[Type=0x%X]", unsigned(tag));
      return;
  }
}

// Works like snprintf: "abcdef" into 4 bytes writes "abc" and returns 6, so a result of size or
// more means the text was cut. A null buffer or size 0 only measures.
int KelValue::toString(char* out, size_t size) const {
  QvStringC text;
  toString(text);
  const size_t length = size_t(text.GetLength());
  if (out && size > 0) {
    const size_t n = length < size - 1 ? length : size - 1;
    std::memcpy(out, text.GetBuffer(), n);
    out[n] = 0;
  }
  return int(length);
}

namespace {
template <class Keep>
QvStringC UrlEncodeItems(const KelValue* value, Keep keep) {
  // Builds "a=1&b=2" in the order of the member table, with keys and texts written as they are. An
  // item with a null value gives "key=". Each kept item adds a "&", so the last one is removed at
  // the end, and an empty result must skip that step.
  QvStringC out;
  if (value->isUndefined()) return out;
  KelNativeHash* hash = const_cast<KelValue*>(value)->GetNativeHashVirtual();
  if (!hash) return out;
  QvStringC text;
  for (KelHashItem* item = hash->GetFirstItem(); item; item = hash->GetNextItem(item)) {
    if (!keep(item)) continue;
    out += item->key;
    out += "=";
    if (item->value) {
      item->value->toString(text);
      out += text;
    }
    out += "&";
  }
  if (!out.IsEmpty()) out.Delete(out.GetLength() - 1, 1);
  return out;
}
}  // namespace

QvStringC KelValue::urlEncode() const {
  // Leaves out the prototype links in any letter case, so that only the value's own data is sent.
  return UrlEncodeItems(this, [](const KelHashItem* item) {
    return !item->key.EqualNoCase("__proto__") && !item->key.EqualNoCase("prototype");
  });
}

QvStringC KelValue::urlEncodeCustomRender() const {
  // The reverse choice to urlEncode: only names that start with an underscore are kept, minus
  // "__proto__", "_type" and native functions. An empty name fails the first test, because its
  // first character is the terminator.
  return UrlEncodeItems(this, [](const KelHashItem* item) {
    const char* name = item->key.GetBuffer();
    if (name[0] != '_') return false;
    if (item->key.Equal("__proto__") || item->key.Equal("_type")) return false;
    return !(item->value && item->value->isNativeFunction());
  });
}

// Being noexcept, a null result makes the whole new expression give null without running the
// constructor, so callers can test for it.
void* KelValueNoGC::operator new(size_t size) noexcept {
  return gpNonGCPoolManager ? gpNonGCPoolManager->Allocate(uint32_t(size)) : nullptr;
}

// The virtual destructor makes the compiler pass the size of the actual derived class, so the pool
// gets back the size it handed out.
void KelValueNoGC::operator delete(void* p, size_t size) {
  if (gpNonGCPoolManager) gpNonGCPoolManager->Deallocate(p, uint32_t(size));
}

// The base constructor writes the whole flag word, so the pool bit has to be put in after it.
KelValueGC::KelValueGC(int tag) : KelValue(tag) { m_flags |= kPoolAllocatedBit; }

KelValueGC::KelValueGC(int tag, DisplayObjectForm) : KelValue(tag) {
  m_flags |= kPoolAllocatedBit;
  // The flag is set only if the push succeeded, and nothing was pushed since, so the last entry is
  // this very value. With delayed deletion off as well, Release never lists it later.
  if (IsReleaseAtEnd()) {
    // The base constructor listed it: take it off again.
    if (gpValuesToRelease && gpValuesToRelease->GetNumValues() > 0) gpValuesToRelease->PopValue();
    ClearReleaseAtEnd();
  }
  SetAllowDelayedDeletion(false);
}

void* KelValueGC::operator new(size_t size) noexcept {
  return gpGCPoolManager ? gpGCPoolManager->AllocateKelValueGC(uint32_t(size)) : nullptr;
}

void KelValueGC::operator delete(void* p, size_t size) {
  if (gpGCPoolManager) gpGCPoolManager->DeallocateKelValueGC(p, uint32_t(size));
}

// The table belongs to this value: the destructor deletes it, and ForceDelete calls
// DestroyGCPointers on it first.
KelValueWithHash::KelValueWithHash(int tag, int buckets)
    : KelValueGC(tag), m_hash(new KelNativeHash(buckets)) {}

KelValueWithHash::~KelValueWithHash() { delete m_hash; }

void KelValueWithHash::RegisterReferences() {
  if (m_hash) m_hash->RegisterReferences(this);
}

void KelValueWithHash::DestroyGCPointers() {
  if (m_hash) m_hash->DestroyGCPointers();
}

KelNone::KelNone() : KelValueNoGC(kKelTypeNone) {
  setIsDefined(false);
  // The base constructor may have put this value on the release list; a non-zero count makes
  // ReleaseValues pass over it instead of deleting it.
  setRefCount(kMaxRefCount);
}

KelValueVector::KelValueVector(int capacity)
    : m_capacity(capacity > 0 ? capacity : 0), m_count(0), m_values(nullptr) {
  if (m_capacity > 0 && gpNonGCPoolManager) {
    m_values = static_cast<KelValue**>(
        gpNonGCPoolManager->Allocate(uint32_t(m_capacity) * sizeof(KelValue*)));
  }
  // Without storage the capacity drops to 0, so IsVectorFull is true from the start and PushValue
  // never writes through the null array.
  if (!m_values) m_capacity = 0;
}

KelValueVector::~KelValueVector() {
  if (m_values && gpNonGCPoolManager) {
    gpNonGCPoolManager->Deallocate(m_values, uint32_t(m_capacity) * sizeof(KelValue*));
  }
}

bool KelValueVector::PushValue(KelValue* value) {
  if (IsVectorFull()) {
    value->ClearReleaseAtEnd();
    return false;
  }
  m_values[m_count++] = value;
  return true;
}

// Leaves the release-at-end flag of the popped value alone; the caller has to clear it.
KelValue* KelValueVector::PopValue() { return m_count > 0 ? m_values[--m_count] : nullptr; }

void KelValueVector::ReleaseValues() {
  // Each entry leaves the list before it is deleted, and the count is read again on each round, so
  // values that get listed while another is destroyed are handled in the same call.
  while (m_count > 0) {
    KelValue* value = m_values[--m_count];
    if (value->getRefCount() > 0) {
      // A value still in use only leaves the list. With its flag cleared, Release can list it
      // again when its count later falls to zero.
      value->ClearReleaseAtEnd();
    } else {
      value->ClearReleaseAtEnd();
      value->ForceDelete();
    }
  }
}

void* KelValueVector::operator new(size_t size) noexcept {
  return gpNonGCPoolManager ? gpNonGCPoolManager->Allocate(uint32_t(size)) : nullptr;
}

void KelValueVector::operator delete(void* p, size_t size) {
  if (gpNonGCPoolManager) gpNonGCPoolManager->Deallocate(p, uint32_t(size));
}

uint32_t KelGetSizeOfKelValue(const KelValue* value) {
  const int tag = value->getVtblIndex();
  // getVtblIndex sign-extends the 7-bit tag, so tags from 64 up come out negative and need the
  // lower bound too.
  if (tag < 0 || tag >= kKelTypeCount) return 0;
  // PENDING(KelExtObject): extension objects report their own size.
  return KelValueSizesByVType[tag];
}

namespace {
// A value without a member table ends the chain, the same as one without a __proto__.
KelValue* NextProto(const KelValue* value) {
  KelNativeHash* hash = const_cast<KelValue*>(value)->GetNativeHashVirtual();
  return hash ? hash->Get__Proto__() : nullptr;
}
}  // namespace

namespace {

// True when `target` is on the __proto__ chain of `value`'s member tables.
bool KelProtoChainHas(const KelValue* value, const KelValue* target) {
  // The search starts at the parent, so a value is not on its own chain unless its links form a
  // loop.
  const KelValue* p = NextProto(value);
  for (int steps = 0; p && steps < KelValue::kMaxProtoChain; ++steps) {
    if (p == target) return true;
    p = NextProto(p);
  }
  return false;
}

}  // namespace

// Prefers the most derived object over the one on top of the this stack. If top is a prototype of
// the running class instance, that instance is the answer; failing that, this value is, if it
// inherits from top. In all other cases top stands, and it may be null.
KelValue* KelValue::ThisInScope() {
  KelValue* top = gKelActionInterpreter.GetThis();
  if (!top || top == this) return top;
  KelValue* instance = gKelActionInterpreter.ClassInstanceTop();
  if (instance && !instance->isUndefined()) {
    if (instance == top) return top;
    if (KelProtoChainHas(instance, top)) return instance;
  }
  if (KelProtoChainHas(this, top)) return this;
  return top;
}

// Picks between the first prototype of the current this (p) and the one beyond it (above). Which
// one is right depends on whether top is itself a prototype, a clip or a class-made object, so the
// order of the tests decides the result. A missing link gives the undefined value, not null.
KelValue* KelValue::SuperInScope() {
  KelValue* top = gKelActionInterpreter.GetThis();
  KelValue* p = top ? NextProto(top) : nullptr;
  if (!p) return gpUndefinedValue;
  KelValue* above = NextProto(p);
  if (!above) above = gpUndefinedValue;
  // Script objects that inherit from the movie clip without being clips: p is the answer, unless
  // the object is flagged as in its main instance and p has a member table, when the search moves
  // one step up.
  if (top != this && !top->isCIH() && top->isMCInParentChain()) {
    const bool mainInstance = top->isObject() && static_cast<KelObject*>(top)->getInMainInst();
    return mainInstance && p->GetNativeHashVirtual() ? above : p;
  }
  if (top->isPrototype()) return p;
  if (p->isPrototype() && static_cast<KelPrototype*>(p)->GetSuperConstructor()) {
    // When top is not the innermost class instance, one step up is enough. The return below groups
    // as (a || b) ? above : p.
    if (gKelActionInterpreter.ClassInstanceTop() != top) return p;
    // A clip whose class constructor is not running, or an object made by a class.
    const bool clipOutsideCtor =
        top->getVtblIndex() == kKelTypeCIH && !static_cast<KelCIH*>(top)->IsInCtor();
    return clipOutsideCtor || (top->isObject() && top->GetHasClass()) ? above : p;
  }
  return above;
}

bool KelValue::isMCInParentChain() const {
  // The movie-clip prototype counts as being in its own chain. Below, meeting the object prototype
  // first settles the answer as false.
  if (gpGlobalMovieclipPrototype && this == gpGlobalMovieclipPrototype) return true;
  const KelValue* p = NextProto(this);
  for (int steps = 0; p && steps < kMaxProtoChain; ++steps) {
    if (p == gpGlobalMovieclipPrototype) return true;
    if (p == gpObjectPrototype) return false;
    p = NextProto(p);
  }
  return false;
}

namespace {

// The names the scope search answers itself, in the order they are tested.
enum KelSpecialName {
  kKelNameTarget,
  kKelNameAlternateInput,
  kKelNameKey,
  kKelNameMath,
  kKelNameMouse,
  kKelNameStage,
  kKelNameExtern,
  kKelNameGlobal,
  kKelNameString,
  kKelNameParent,
  kKelNameThis,
  kKelNameSuper,
  kKelNameRoot,
  kKelNameLevel,  // "_level0" to "_level24"
  kKelNameNone,
};

// True for "_level0" to "_level24" exactly (no sign, no leading zero).
bool KelIsLevelName(const char* text) {
  // "_level3" and "_level24" pass; "_level03", "_level25" and "_level100" don't. A lone digit is
  // accepted before digits[2] is read, which keeps the reads inside the text.
  if (std::strncmp(text, "_level", 6) != 0) return false;
  const char* digits = text + 6;
  if (digits[0] < '0' || digits[0] > '9') return false;
  if (digits[1] == 0) return true;
  if (digits[0] == '0' || digits[1] < '0' || digits[1] > '9' || digits[2] != 0) return false;
  return (digits[0] - '0') * 10 + (digits[1] - '0') <= 24;
}

KelSpecialName KelSpecialNameOf(const char* text) {
  // The order must match KelSpecialName up to kKelNameRoot, because the index found is cast
  // straight to that enum.
  static const char* const kSpecialNames[] = {
      "_target", "AlternateInput", "Key",     "Math", "Mouse", "Stage", "extern",
      "_global", "String",         "_parent", "this", "super", "_root",
  };
  // Most names start with none of their first characters.
  switch (text[0]) {
    // These are the first characters of all the special names; a new name with another first
    // letter needs a case here or it will never be found.
    case '_':
    case 'A':
    case 'K':
    case 'M':
    case 'S':
    case 'e':
    case 't':
    case 's':
      break;
    default:
      return kKelNameNone;
  }
  for (int i = 0; i < int(sizeof kSpecialNames / sizeof kSpecialNames[0]); ++i) {
    if (text[0] == kSpecialNames[i][0] && std::strcmp(text, kSpecialNames[i]) == 0) {
      return KelSpecialName(i);
    }
  }
  return text[0] == '_' && KelIsLevelName(text) ? kKelNameLevel : kKelNameNone;
}

}  // namespace

bool KelValue::IsSpecialName(const QvStringC* name) {
  return KelSpecialNameOf(name->GetBuffer()) != kKelNameNone;
}

// Special names win over members of the same name, and they are answered even when the value
// searched is undefined.
KelValue* KelValue::findChild(const QvStringC* name, KelValue* object) {
  if (!name) return nullptr;
  KelValue* w = object ? object : this;
  switch (KelSpecialNameOf(name->GetBuffer())) {
    case kKelNameNone:
      break;
    case kKelNameKey:
      return gpGlobalKeyObject;
    case kKelNameMath:
      return gpGlobalMathObject;
    case kKelNameMouse:
      return gpGlobalMouseObject;
    case kKelNameStage:
      return gpGlobalStageObject;
    case kKelNameExtern:
      return gpExternValue;
    case kKelNameGlobal:
      return gpGlobalGlobalObject;
    case kKelNameString:
      return gpGlobalStringObject;
    case kKelNameThis:
      return ThisInScope();
    case kKelNameSuper:
      return SuperInScope();
    case kKelNameRoot:
    case kKelNameParent:
    case kKelNameLevel:
      // The clips these name, seen from w (the running function's clip for "_root" when w is no
      // clip; the movie at level 0 when neither is).
      return KelFindClipName(w, name);
    // "_target" and "AlternateInput" end here: they give null and are not looked up as members.
    default:
      return nullptr;
  }
  if (w->isUndefined()) return nullptr;
  const KelValue* v = w;
  for (int steps = 0; v && steps < kMaxProtoChain; ++steps) {
    KelNativeHash* hash = const_cast<KelValue*>(v)->GetNativeHashVirtual();
    if (!hash) break;
    if (KelValue* hit = hash->Lookup(name)) return hit;
    v = hash->Get__Proto__();
  }
  if (gpGlobalExtensionObject) {
    if (KelValue* hit = gpGlobalExtensionObject->Lookup(name)) return hit;
  }
  // A null object differs from this, so a plain scope search reaches the global object. Passing
  // the value itself as object keeps the search to its own chain and the extension object.
  if (object != this && gpGlobalGlobalObject) return gpGlobalGlobalObject->Lookup(name);
  return nullptr;
}
