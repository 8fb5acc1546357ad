// Script values: the header every value shares (class identity and one 32-bit flag word), reference
// counting with the release list, the contract with the garbage collector, the type tests and the
// conversions to integer, float, boolean and string.
//
// The flag word, from the most significant bit: the collected pool's "allocated" bit, the GC mark,
// release-at-end, a spare bit, defined, delayed-deletion-allowed, the 12-bit reference count, the
// 6-bit GC root count, count-saturated and the 7-bit type tag.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ui/player/QvStringC.h"

class KelNativeHash;
class KelValue;

// The value kinds by type tag.
enum KelVType : int {
  kKelTypeString = 1,
  kKelTypeNone = 3,
  kKelTypeRegister = 4,
  kKelTypeBoolean = 5,
  kKelTypeFloat = 6,
  kKelTypeInteger = 7,
  kKelTypeLookup = 8,
  kKelTypeNativeFunction = 9,
  kKelTypeFrameStack = 10,
  kKelTypeExtern = 11,
  kKelTypeCIH = 12,
  kKelTypeArray = 14,
  kKelTypeMath = 15,
  kKelTypeKey = 16,
  kKelTypeGlobal = 17,
  kKelTypeScriptColour = 18,
  kKelTypeObject = 19,
  kKelTypePrototype = 20,
  kKelTypeDate = 21,
  kKelTypeMovieClip = 22,
  kKelTypeMouse = 23,
  kKelTypeXmlNode = 24,
  kKelTypeXml = 25,
  kKelTypeXmlAttributes = 26,
  kKelTypeTextFormat = 28,
  kKelTypeExtObject = 29,
  kKelTypeGlobalExtension = 30,
  kKelTypeStage = 31,
  kKelTypeError = 32,
  kKelTypeStringObject = 33,
  kKelTypeScriptFunction1 = 34,
  kKelTypeScriptFunction2 = 35,
  kKelTypeScriptFunctionBlock = 36,
  kKelTypeCIHNone = 37,
  kKelTypeCount = 39,
};

// Where the flag word sits in a value: right after the class identity.
constexpr uint32_t kKelValueFlagOffset = sizeof(void*);

// Reports one reference slot of a value to the collector (or to a reference replacement):
// owner, the slot, its label and its kind (0 plain, 1 display-object slot, 2 left alone).
typedef void (*KelReferenceRegistrationCb)(const KelValue* owner, KelValue*& slot, const char* name,
                                           int kind);

class KelValue {
 public:
  static constexpr uint32_t kTagMask = 0x7F;
  static constexpr uint32_t kSaturatedBit = 1u << 7;
  static constexpr int kGCRootShift = 8;
  static constexpr uint32_t kGCRootMask = 0x3Fu << kGCRootShift;
  static constexpr int kRefCountShift = 14;
  static constexpr uint32_t kRefCountMask = 0xFFFu << kRefCountShift;
  static constexpr uint32_t kDelayedDeletionBit = 1u << 26;
  static constexpr uint32_t kDefinedBit = 1u << 27;
  static constexpr uint32_t kReleaseAtEndBit = 1u << 29;
  static constexpr uint32_t kGCMarkBit = 1u << 30;
  static constexpr uint32_t kPoolAllocatedBit = 1u << 31;
  static constexpr uint32_t kMaxRefCount = 4095;
  static constexpr uint32_t kMaxGCRoot = 63;

  explicit KelValue(int tag);
  KelValue(const KelValue&) = delete;
  KelValue& operator=(const KelValue&) = delete;

  // Virtual operations, in their slot order.
  virtual void AddRef();
  virtual void Release();
  virtual KelNativeHash* GetNativeHashVirtual() { return nullptr; }
  virtual bool ContainsNativeHashVirtual() const { return false; }
  virtual bool GetHasClass() const { return false; }
  virtual void SetHasClass(bool) {}
  virtual KelValue* objectMemberLookup(KelValue* context, const QvStringC* name);
  virtual bool objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value);
  virtual void DeleteThis();
  virtual void PreDestroy() {}
  virtual void DestroyGCPointers() {}
  virtual void ForceDelete();
  virtual bool IsGarbageCollected() const = 0;
  virtual void RegisterReferences() = 0;
  virtual ~KelValue() = default;

  // Flag word.
  int getVtblIndex() const { return int(int8_t(uint8_t((m_flags & kTagMask) << 1)) >> 1); }
  void setVtblIndex(int tag) { m_flags = (m_flags & ~kTagMask) | (uint32_t(tag) & kTagMask); }
  uint32_t getRefCount() const { return (m_flags & kRefCountMask) >> kRefCountShift; }
  void setRefCount(uint32_t n);
  bool getIsDefined() const { return (m_flags & kDefinedBit) != 0; }
  void setIsDefined(bool defined) { SetBit(kDefinedBit, defined); }
  bool getGCMark() const { return (m_flags & kGCMarkBit) != 0; }
  void setGCMark(bool mark) { SetBit(kGCMarkBit, mark); }
  uint32_t getGCRoot() const { return (m_flags & kGCRootMask) >> kGCRootShift; }
  void setGCRoot(uint32_t n);
  void incGCRoot();
  void decGCRoot();
  bool IsReleaseAtEnd() const { return (m_flags & kReleaseAtEndBit) != 0; }
  void SetReleaseAtEnd() { m_flags |= kReleaseAtEndBit; }
  void ClearReleaseAtEnd() { m_flags &= ~kReleaseAtEndBit; }
  bool GetAllowDelayedDeletion() const { return (m_flags & kDelayedDeletionBit) != 0; }
  void SetAllowDelayedDeletion(bool allow) { SetBit(kDelayedDeletionBit, allow); }
  bool GetMaxRefCountHit() const { return (m_flags & kSaturatedBit) != 0; }
  void SetMaxRefCountHit(bool hit) { SetBit(kSaturatedBit, hit); }
  uint32_t GetFlagWord() const { return m_flags; }

  // Type tests; each but isNone and isCIH is false for an undefined value.
  bool isUndefined() const { return !getIsDefined(); }
  bool isNone() const { return getVtblIndex() == kKelTypeNone; }
  bool isString() const { return Is(kKelTypeString) || Is(kKelTypeStringObject); }
  bool isBoolean() const { return Is(kKelTypeBoolean); }
  bool isFloat() const { return Is(kKelTypeFloat); }
  bool isInteger() const { return Is(kKelTypeInteger); }
  bool isRegister() const { return Is(kKelTypeRegister); }
  bool isLookup() const { return Is(kKelTypeLookup); }
  bool isNativeFunction() const { return Is(kKelTypeNativeFunction); }
  bool isExtern() const { return Is(kKelTypeExtern); }
  bool isArray() const { return Is(kKelTypeArray); }
  bool isKey() const { return Is(kKelTypeKey); }
  bool isObject() const { return Is(kKelTypeObject); }
  bool isPrototype() const { return Is(kKelTypePrototype); }
  bool isXmlNode() const { return Is(kKelTypeXmlNode); }
  bool isXml() const { return Is(kKelTypeXml); }
  bool isXmlAttributes() const { return Is(kKelTypeXmlAttributes); }
  bool isTextFormat() const { return Is(kKelTypeTextFormat); }
  bool isScriptFunction() const {
    const int tag = getVtblIndex();
    return getIsDefined() && tag >= kKelTypeScriptFunction1 && tag <= kKelTypeScriptFunctionBlock;
  }
  bool isCIH(bool allowRemoved = false) const;
  bool CanCreateScriptObject() const;

  // Conversions.
  int toInteger() const;
  float toFloat() const;
  bool toBool() const;
  void toString(QvStringC& out) const;
  // The same text into a caller's buffer of `size` bytes: never written past its end, always
  // terminated when size > 0. Gives the full length of the text.
  int toString(char* out, size_t size) const;
  QvStringC urlEncode() const;
  QvStringC urlEncodeCustomRender() const;

  // The value of a name in the scope of this value (or of `object` when given): the special names,
  // then the member tables along the __proto__ chain, the global extension object and (unless
  // `object` is this value) the global object; null when nothing has the name.
  KelValue* findChild(const QvStringC* name, KelValue* object);
  // True for the names findChild answers without looking at member tables ("this", "_root",
  // "Math", "_level3", ...).
  static bool IsSpecialName(const QvStringC* name);
  // The special names "this" and "super" seen from this value: from the this stack, the
  // class-instance stack and the __proto__ chains.
  KelValue* ThisInScope();
  KelValue* SuperInScope();
  // True when the __proto__ chain reaches the movie-clip prototype before the object prototype.
  bool isMCInParentChain() const;
  // The longest __proto__ chain followed: a script can link prototypes into a loop.
  static constexpr int kMaxProtoChain = 256;

  // The float rule of toInteger: saturating, NaN to the lowest integer, else truncation.
  static int FloatToInteger(float f);

  // AddRef and Release without the virtual call, for the interpreter's stacks, registers and member
  // tables: the same counting as AddRef and Release. The kinds whose AddRef and Release do nothing
  // (the undefined value, registers, booleans, lookups, the extern value) are known by their tag;
  // a new kind with such a pair joins kUncountedTags.
  [[gnu::always_inline]] void Hold() {
    if (!IsUncounted()) HoldCounted();
  }
  // Hold of a value known to be counted (IsUncounted() false).
  [[gnu::always_inline]] void HoldCounted() {
    if ((m_flags & kRefCountMask) != kRefCountMask) {
      m_flags += 1u << kRefCountShift;
    } else {
      m_flags |= kSaturatedBit;
    }
  }
  [[gnu::always_inline]] void Drop() {
    if (IsUncounted()) return;
    // Above one the count only drops; at one (or zero) the full rule of Release applies.
    if ((m_flags & kRefCountMask) > (1u << kRefCountShift)) {
      m_flags -= 1u << kRefCountShift;
    } else {
      KelValue::Release();
    }
  }
  static constexpr uint64_t kUncountedTags = (uint64_t(1) << 3) | (uint64_t(1) << 4) |
                                             (uint64_t(1) << 5) | (uint64_t(1) << 8) |
                                             (uint64_t(1) << 11);
  // kUncountedTags by tag, for a one-load test.
  static constexpr std::array<bool, kTagMask + 1> kUncountedByTag = [] {
    std::array<bool, kTagMask + 1> table{};
    for (uint32_t tag = 0; tag < 64; ++tag) table[tag] = ((kUncountedTags >> tag) & 1) != 0;
    return table;
  }();
  bool IsUncounted() const { return kUncountedByTag[m_flags & kTagMask]; }

  static KelReferenceRegistrationCb sReferenceRegistrationCb;
  static bool sbSuspendRefcountDeletions;

 protected:
  // Puts a new value on the release list (release-at-end set), or leaves it unlisted when full.
  void ListForRelease();

  uint32_t m_flags;

 private:
  bool Is(int tag) const { return getIsDefined() && getVtblIndex() == tag; }
  void SetBit(uint32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
};

// Values that the collector never frees: strings, numbers, booleans, the undefined value, lookups,
// registers and the extern value. They come from the non-collected pool.
class KelValueNoGC : public KelValue {
 public:
  explicit KelValueNoGC(int tag) : KelValue(tag) {}
  bool IsGarbageCollected() const override { return false; }
  void RegisterReferences() override {}
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p, size_t size);
};

// Values the collector walks: they come from the collected pool.
class KelValueGC : public KelValue {
 public:
  explicit KelValueGC(int tag);
  // The form of display objects: never delayed, never on the release list.
  struct DisplayObjectForm {};
  KelValueGC(int tag, DisplayObjectForm);
  bool IsGarbageCollected() const override { return true; }
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p, size_t size);
};

// A collected value with a member table.
class KelValueWithHash : public KelValueGC {
 public:
  KelValueWithHash(int tag, int buckets);
  ~KelValueWithHash() override;
  KelNativeHash* GetNativeHashVirtual() override { return m_hash; }
  bool ContainsNativeHashVirtual() const override { return true; }
  void RegisterReferences() override;
  void DestroyGCPointers() override;
  KelNativeHash* GetNativeHash() const { return m_hash; }

 protected:
  KelNativeHash* m_hash;
};

// The undefined value (tag 3, defined bit 0); immortal.
class KelNone : public KelValueNoGC {
 public:
  KelNone();
  void AddRef() override {}
  void Release() override {}
};

// A fixed-capacity list of value pointers: the release list.
class KelValueVector {
 public:
  explicit KelValueVector(int capacity);
  ~KelValueVector();
  // False (and the value's release-at-end flag cleared) when full.
  bool PushValue(KelValue* value);
  KelValue* PopValue();
  bool IsVectorFull() const { return m_count >= m_capacity; }
  int GetNumValues() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  // Deletes every listed value that nobody referenced meanwhile, last in first out.
  void ReleaseValues();

  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p, size_t size);

 private:
  int m_capacity;
  int m_count;
  KelValue** m_values;
};

extern KelValueVector* gpValuesToRelease;
extern KelNone* gpUndefinedValue;

// Byte sizes of the script values by type tag (0 for kinds not built), as the collected pool
// rounds them.
extern const uint16_t KelValueSizesByVType[kKelTypeCount];
uint32_t KelGetSizeOfKelValue(const KelValue* value);

// The movie format version that some conversions follow (0 until set).
void KelSetSwfVersion(int version);
extern int gKelSwfVersion;  // set through KelSetSwfVersion
inline int KelGetSwfVersion() { return gKelSwfVersion; }
