// The records of the object catalogue's build file ("allobjects.odf"), read in place from the
// relocated image (big-endian fields, relative pointers and counted vectors; see base/BE.h,
// base/RelPtr.h and base/VECTOR.h).
//
// The image's first 16 bytes are its header; the entries (`ResFile`, one per object resource file,
// or namespace) follow from offset 16, their count in the word at offset 12. An entry names the
// vectors of its object data; every vector that is searched by ID is sorted by ascending ID and
// searched with `FindRes`.
//
// Nothing of an image is read before `ResFile::CheckImage` has checked it: every vector, record and
// string an entry reaches lies inside the image, so the readers use the records without further
// bounds checks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/BE.h"
#include "base/RelPtr.h"
#include "base/VECTOR.h"

// The 196-byte object definition record. Layout: s32 at 0; twelve s16 at 4-26; s32 GUID at 28;
// fifty-four s16 at 32-138; s32 at 140 and 144; eighteen s16 at 148-182; s32 at 184; s16
// definition ID at 188; 2 bytes of padding; a pointer at 192.
struct ObjDefinition {
  BE<int32_t> word0;
  BE<int16_t> words4[12];
  BE<int32_t> guid;
  BE<int16_t> words32[54];
  BE<int32_t> word140;
  BE<int32_t> word144;
  BE<int16_t> words148[18];
  BE<int32_t> word184;
  BE<int16_t> definitionID;
  uint8_t padding[2];
  RelPtr<const unsigned char> link;

  int16_t GetID() const { return definitionID; }
};
static_assert(sizeof(ObjDefinition) == 196);

// A reference to a localised text of a resource file; its text belongs to the localisation service.
struct ELocStringRef {
  BE<uint32_t> key;
};
static_assert(sizeof(ELocStringRef) == 4);

// An animation reference of an animation table.
struct AnimRefName {
  BE<uint32_t> id;
};

struct AnimRefTable {
  VECTOR<AnimRefName> refs;
  BE<int16_t> id;
  BE<int16_t> unused;
  int16_t GetID() const { return id; }
};
static_assert(sizeof(AnimRefTable) == 8);

// A property reference: model ID, adult model ID (0: none) and a flag word.
struct PropRef {
  BE<uint32_t> id;
  BE<uint32_t> adultId;
  BE<uint32_t> flag;
};
static_assert(sizeof(PropRef) == 12);

struct PropRefTable {
  VECTOR<PropRef> refs;
  BE<int16_t> id;
  BE<int16_t> unused;
  int16_t GetID() const { return id; }
};
static_assert(sizeof(PropRefTable) == 8);

// An 8-bit string set: its strings, and its ID at offset 8.
struct AStringSet {
  VECTOR<RelPtr<const char>> strings;
  BE<uint32_t> unused;
  BE<int16_t> id;
  BE<int16_t> padding;
  int16_t GetID() const { return id; }
};
static_assert(sizeof(AStringSet) == 12);

// A 16-bit string set: localised string references, and its ID at offset 8.
struct WStringSet {
  VECTOR<ELocStringRef> strings;
  BE<uint32_t> unused;
  BE<int16_t> id;
  BE<int16_t> padding;
  int16_t GetID() const { return id; }
};
static_assert(sizeof(WStringSet) == 12);

struct SndInfo {
  BE<int32_t> id;
  BE<uint32_t> soundID;
  int32_t GetID() const { return id; }
};
static_assert(sizeof(SndInfo) == 8);

struct CatalogData {
  BE<int32_t> id;
  ELocStringRef name;
  ELocStringRef description;
  ELocStringRef shortName;
  int32_t GetID() const { return id; }
};
static_assert(sizeof(CatalogData) == 16);

// A behaviour constant: the first 16 bits are the value; the rest is not read.
struct BehaviorConstantValue {
  BE<int16_t> value;
  BE<int16_t> unused2;
  BE<uint32_t> unused4;
};
static_assert(sizeof(BehaviorConstantValue) == 8);

struct BehaviorConstants {
  BE<int32_t> id;
  VECTOR<BehaviorConstantValue> values;
  BE<uint32_t> unused[2];
  int32_t GetID() const { return id; }
};
static_assert(sizeof(BehaviorConstants) == 16);

struct TreeTableAd {
  BE<int16_t> personality;
  BE<int16_t> minimum;
  BE<int16_t> range;
  BE<int16_t> unused;
  BE<int32_t> id;
};
static_assert(sizeof(TreeTableAd) == 12);

struct TreeTableEntry {
  BE<int16_t> checkTreeID;
  BE<int16_t> actionTreeID;
  VECTOR<TreeTableAd> ads;
  BE<float> customAttenuation;
  BE<uint32_t> attenuation;
  BE<uint32_t> flags;
  BE<int16_t> index;
  BE<int16_t> autonomyThreshold;
  BE<int16_t> joinIndex;
  BE<int16_t> orderIndex;
  ELocStringRef name;
  BE<uint32_t> activation;
  int16_t GetID() const { return index; }
};
static_assert(sizeof(TreeTableEntry) == 36);

struct TreeTable {
  VECTOR<TreeTableEntry> entries;
  BE<int16_t> unused4;
  BE<int16_t> id;
  BE<int16_t> prefixCheckTreeID;
  BE<int16_t> unused10;
  int16_t GetID() const { return id; }
};
static_assert(sizeof(TreeTable) == 12);

// A slot descriptor as the build file stores it; its fields are read by the slot classes.
struct SlotDescriptorData {
  BE<uint32_t> words[19];
};
static_assert(sizeof(SlotDescriptorData) == 76);

struct SlotDescList {
  VECTOR<SlotDescriptorData> slots;
  BE<int32_t> id;
  int32_t GetID() const { return id; }
};
static_assert(sizeof(SlotDescList) == 8);

// The entry-point trees of the object definitions with one ID.
struct ObjFnData {
  BE<int32_t> id;
  BE<int16_t> actionTrees[36];
  BE<int16_t> checkTrees[36];
  int32_t GetID() const { return id; }
};
static_assert(sizeof(ObjFnData) == 148);

struct FloatConstantItem {
  BE<float> value;
  RelPtr<const char> name;
};
static_assert(sizeof(FloatConstantItem) == 8);

struct FloatConstantsData {
  VECTOR<FloatConstantItem> items;
  BE<int32_t> id;
  int32_t GetID() const { return id; }
};
static_assert(sizeof(FloatConstantsData) == 8);

// One object resource file of the build file.
struct ResFile {
  static constexpr uint32_t kSize = 76;
  // The image's header; the entries follow it.
  static constexpr uint32_t kImageHeaderSize = 16;
  static constexpr uint32_t kEntryCountOffset = 12;

  VECTOR<ObjDefinition> definitions;          // 0x00
  VECTOR<AnimRefTable> animTables;            // 0x04
  VECTOR<PropRefTable> propTables;            // 0x08
  BE<uint32_t> treeSetID;                     // 0x0C: 0 = none
  VECTOR<AStringSet> stringSets;              // 0x10
  VECTOR<WStringSet> locStringSets;           // 0x14
  VECTOR<SndInfo> sounds;                     // 0x18
  VECTOR<CatalogData> catalog;                // 0x1C
  VECTOR<BehaviorConstants> constants;        // 0x20
  VECTOR<TreeTable> treeTables;               // 0x24
  VECTOR<SlotDescList> slotLists;             // 0x28
  VECTOR<ObjFnData> functions;                // 0x2C
  VECTOR<FloatConstantsData> floatConstants;  // 0x30
  RelPtr<const ResFile> semiGlobal;           // 0x34: null = none
  RelPtr<const char> servicePersonRow;        // 0x38: null or empty = none
  BE<uint32_t> unused[3];                     // 0x3C
  RelPtr<const char> name;                    // 0x48

  // The name, "" when it has none.
  const char* GetName() const { return name ? name.get() : ""; }

  // Checks a relocated image of `size` bytes from `image`: the header, and for every entry each
  // vector, each record's own vectors and strings, the name and the service-person row, which must
  // lie whole inside the image with the records' alignment, and the semi-global pointer, which must
  // point at an entry. On success the first entry and the entry count.
  static bool CheckImage(const void* image, uint32_t size, const ResFile** entries,
                         uint32_t* count);
};
static_assert(sizeof(ResFile) == ResFile::kSize);

// The record with the key among the sorted records [first, end), or null: a binary search that
// compares the middle record (first + count / 2) and goes on above or below it.
template <typename Record, typename Key>
const Record* FindRes(const Record* first, const Record* end, Key key) {
  for (;;) {
    const ptrdiff_t count = end - first;
    if (count <= 0) return nullptr;
    if (count == 1) return first->GetID() == key ? first : nullptr;
    const Record* mid = first + count / 2;
    if (mid->GetID() == key) return mid;
    if (key > mid->GetID()) {
      first = mid + 1;
    } else {
      end = mid;
    }
  }
}

// The same over a vector.
template <typename Record, typename Key>
const Record* FindRes(const VECTOR<Record>& records, Key key) {
  return FindRes(records.begin(), records.end(), key);
}
