/*
 * Keeps an object's numbered values in three places: a small cache, the object's own map and a map
 * of defaults shared by its category. Initialize fills the maps and then the cache from them. From
 * then on a cached slot is read and written in the cache alone, so its map entry may be out of
 * date until ReconStream pushes the cache back before writing a record. Loading goes the other
 * way: the record is applied to the maps, then the cache is refilled. A static flag, held for a
 * scope, sends reads and writes past the cache during these steps.
 */
#include "game/simulator/objects/QueltVariableSet.h"

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/cXObject.h"

QueltVariableSet::CategoryMapSet QueltVariableSet::s_CategoryVariableMapSet;
bool QueltVariableSet::s_serializing = false;
short QueltVariableSet::s_gameStartHour = 6;

// Every slot but 22, 44 and 57.
const uint8_t QueltVariableSet::s_VariablesUsed[kNumVariables] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Slots 1, 3, 4, 8, 11, 13, 14, 27, 28, 29, 34, 40, 41, 42, 43, 55, 59, 63, 69 and 72.
const uint8_t QueltVariableSet::s_IsForcedInstanceVariable[kNumVariables] = {
    0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0};

// The cache position of slots 8, 25, 29, 34, 1, 0, 66, 39, 69 and 72.
const int8_t QueltVariableSet::s_indexLookup[kNumVariables] = {
    5,  4,  -1, -1, -1, -1, -1, -1, 0,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, 1,  -1, -1, -1, 2,  -1, -1, -1, -1, 3,  -1, -1, -1,
    -1, 7,  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, 6,  -1, -1, 8,  -1, -1, 9,  -1};

namespace {

// Sets the store's serializing flag for a scope.
class QueltSerializing {
 public:
  // Restores the earlier value rather than false, because scopes nest: ReconStream and Initialize
  // hold the flag while FillCache sets it again, and it must still be set when FillCache returns.
  explicit QueltSerializing(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
  ~QueltSerializing() { m_flag = m_was; }
  QueltSerializing(const QueltSerializing&) = delete;
  QueltSerializing& operator=(const QueltSerializing&) = delete;

 private:
  bool& m_flag;
  bool m_was;
};

bool QueltInRange(int slot) { return slot >= 0 && slot < QueltVariableSet::kNumVariables; }

}  // namespace

bool QueltVariableSet::IsUsed(int slot) { return QueltInRange(slot) && s_VariablesUsed[slot]; }

bool QueltVariableSet::IsForcedInstanceVariable(int slot) {
  return QueltInRange(slot) && s_IsForcedInstanceVariable[slot];
}

QueltVariableSet::VariableMap* QueltVariableSet::GetCategoryVariableMap(unsigned short category) {
  return s_CategoryVariableMapSet.get(category);
}

QueltVariableSet::VariableMap* QueltVariableSet::CreateCategoryVariableMap(
    unsigned short category) {
  if (VariableMap* map = GetCategoryVariableMap(category)) return map;
  const auto [it, inserted] = s_CategoryVariableMapSet.insert({category, VariableMap()});
  return inserted ? &it.value() : nullptr;
}

void QueltVariableSet::Initialize(cXObject* object) {
  Initialize(object->GetType(), object->GetID(), object->GetNumObjectSlots());
}

void QueltVariableSet::Initialize(int typeCode, short objectID, int numObjectSlots) {
  QueltSerializing serializing(s_serializing);
  s_CategoryVariableMapSet.reserve(kNumCategories);
  // Only the low byte counts: type code 0x103 gives category 3, and 0x113 gives 19, which has no
  // category map.
  m_category = static_cast<uint8_t>(typeCode & 0xFF);
  VariableMap* category = GetCategoryVariableMap(m_category);
  if (category == nullptr) {
    category = CreateCategoryVariableMap(m_category);
    if (category != nullptr) category->reserve(51);
  }
  m_instance.reserve(20);
  for (int slot = 0; slot < kNumVariables; ++slot) {
    if (!s_VariablesUsed[slot]) continue;
    short value = 0;
    // Forced slots go into the object's own map even at their default. With slot 67 that makes 21
    // own entries, and leaves 50 of the 71 used slots to the category.
    bool own = s_IsForcedInstanceVariable[slot] != 0;
    switch (slot) {
      case 3:
      case 14:
      case 70:
      case 71:
        value = -1;
        break;
      case 11:
        value = objectID;
        break;
      case 23:
        value = 2;
        break;
      case 24:
        value = s_gameStartHour;
        break;
      case 45:
        value = kStartYear;
        break;
      case 46:
        value = kStartMonth;
        break;
      case 47:
        value = kStartDay;
        break;
      case 49:
        value = 50;
        break;
      case 67:
        // Differs from object to object, so it cannot be a shared default although the slot is not
        // forced: 4 object slots give 3.
        value = static_cast<short>(numObjectSlots - 1);
        own = true;
        break;
      default:
        break;
    }
    // A type code without a category map (19 or more) keeps every default itself.
    if (own || category == nullptr) {
      m_instance.insert({static_cast<size_t>(slot), value});
    } else {
      category->insert({static_cast<size_t>(slot), value});
    }
  }
  FillCache();
}

short QueltVariableSet::operator[](int slot) const {
  if (!QueltInRange(slot)) return 0;
  // The cache wins over both maps, whose values for these slots may be stale. Slot 39, for
  // example, has position 7 and reads m_cache[7].
  if (!s_serializing && s_indexLookup[slot] >= 0) return m_cache[s_indexLookup[slot]];
  if (const short* own = m_instance.get(slot)) return *own;
  if (const VariableMap* category = Category()) {
    if (const short* shared = category->get(slot)) return *shared;
  }
  return 0;
}

void QueltVariableSet::StoreInstance(int slot, short value) {
  m_instance.insert({static_cast<size_t>(slot), value});
}

bool QueltVariableSet::WriteVar(int slot, short value) {
  if (!IsUsed(slot)) return false;
  // A cached write succeeds without looking at the maps; the forced and default rules below reach
  // these slots only when the cache is pushed back.
  if (!s_serializing && s_indexLookup[slot] >= 0) {
    m_cache[s_indexLookup[slot]] = value;
    return true;
  }
  short* own = m_instance.get(slot);
  const VariableMap* category = Category();
  const short* shared = category != nullptr ? category->get(slot) : nullptr;
  // A forced slot, or one the category has no value for, is written only where the object holds
  // it (slot 67 and every slot of a type code without category map).
  if (s_IsForcedInstanceVariable[slot] || shared == nullptr) {
    if (own == nullptr) return false;
    *own = value;
    return true;
  }
  // Slot 23 has the default 2: writing 4 gives the object its own entry, and writing 2 afterwards
  // removes it.
  if (value == *shared) {
    // The object shares the default again.
    RemoveInstanceVariable(static_cast<unsigned char>(slot));
  } else {
    StoreInstance(slot, value);
  }
  return true;
}

void QueltVariableSet::Insert(int slot, short value) {
  if (!IsUsed(slot)) return;
  const bool forced = s_IsForcedInstanceVariable[slot] != 0;
  VariableMap* category = Category();
  const short* shared = category != nullptr ? category->get(slot) : nullptr;
  // A non-forced slot that neither map holds becomes the category's default, and so is seen by
  // every object of the category. Unlike WriteVar, a forced slot the object lacks is stored, and
  // the cache is never touched.
  if (!forced && category != nullptr && shared == nullptr && m_instance.get(slot) == nullptr) {
    category->insert({static_cast<size_t>(slot), value});
  } else if (!forced && shared != nullptr && *shared == value) {
    RemoveInstanceVariable(static_cast<unsigned char>(slot));
  } else {
    StoreInstance(slot, value);
  }
}

bool QueltVariableSet::Contains(int slot) const {
  if (!QueltInRange(slot)) return false;
  if (m_instance.test(slot)) return true;
  const VariableMap* category = Category();
  return category != nullptr && category->test(slot);
}

void QueltVariableSet::Reset() {
  // The entries stay in place, so uncached slots held here read 0 instead of falling back to the
  // category's default.
  for (auto it = m_instance.begin(); it != m_instance.end(); ++it) it.value() = 0;
}

bool QueltVariableSet::RemoveInstanceVariable(unsigned char slot) {
  if (!m_instance.erase(slot)) return false;
  // Replaces the map's storage when there is spare capacity, so pointers obtained from get() must
  // not be used after this call.
  ShrinkToExactSize(m_instance);
  return true;
}

void QueltVariableSet::ShrinkToExactSize(VariableMap& map) {
  if (map.capacity() <= map.size()) return;
  VariableMap exact;
  exact.reserve(map.size());
  for (auto it = map.begin(); it != map.end(); ++it) exact.insert({it.key(), it.value()});
  map.swap(exact);
}

void QueltVariableSet::FillCache() {
  // Without the flag, operator[] would answer from the cache and each value would be copied onto
  // itself.
  QueltSerializing serializing(s_serializing);
  for (int i = 0; i < kCacheSize; ++i) m_cache[i] = (*this)[kCachedSlots[i]];
}

int QueltVariableSet::ReconKeyBitSet(ReconBuffer* buffer, int version, uint32_t bits[3]) {
  if (buffer->IsReading()) bits[0] = bits[1] = bits[2] = 0;
  unsigned int low = bits[0];
  unsigned int middle = bits[1];
  buffer->Recon32(&low);
  buffer->Recon32(&middle);
  bits[0] = low;
  bits[1] = middle;
  if (version >= kWideKeysVersion) {
    unsigned short high = static_cast<unsigned short>(bits[2] & 0xFFFF);
    buffer->Recon16(&high);
    bits[2] = high;
  } else {
    // The older form holds keys 64 to 71 only. Storing the narrowed word back also drops keys 72
    // and 73 from the caller's bits, so the count and the values written agree with the saved
    // keys.
    unsigned char high = static_cast<unsigned char>(bits[2] & 0xFF);
    buffer->Recon8(&high);
    bits[2] = high;
  }
  int count = 0;
  for (int w = 0; w < 3; ++w) {
    // Each round clears the lowest set bit, so the loop runs once per key.
    for (uint32_t v = bits[w]; v != 0; v &= v - 1) ++count;
  }
  return count;
}

bool QueltVariableSet::ReconStream(ReconBuffer* buffer, int version) {
  QueltSerializing serializing(s_serializing);
  if (!buffer->IsReading()) {
    // Values equal to their category's default leave the object's map here.
    for (int i = 0; i < kCacheSize; ++i) WriteVar(kCachedSlots[i], m_cache[i]);
  }
  uint32_t bits[3] = {m_instance.bits()[0], m_instance.bits()[1], m_instance.bits()[2]};
  const int count = ReconKeyBitSet(buffer, version, bits);
  // Up to 80 keys: the third word holds at most 16 bits.
  short values[96] = {};
  int keys[96] = {};
  int n = 0;
  // Values carry no slot number: they follow in ascending key order, so both directions must walk
  // the bits alike. Key 41 is bit 9 of the second word.
  for (int key = 0; key < 96 && n < count; ++key) {
    if ((bits[key / 32] & (1u << (key % 32))) == 0) continue;
    keys[n] = key;
    if (!buffer->IsReading()) values[n] = *m_instance.get(key);
    buffer->Recon16(&values[n]);
    ++n;
  }
  if (!buffer->IsReading()) return !buffer->Failed();
  // Up to here a load has filled only local arrays, so a record cut short leaves the store
  // unchanged.
  if (buffer->Failed()) return false;
  // The record leaves out every value equal to its category's default: a non-forced slot the
  // object holds from its set-up but the record does not goes back to that default, so a loaded
  // object reads the values it was saved with (slots 72 and 73 are not in older records).
  const int streamedSlots = version >= kWideKeysVersion ? kNumVariables : 72;
  if (const VariableMap* category = Category()) {
    for (int slot = 0; slot < streamedSlots; ++slot) {
      if (s_IsForcedInstanceVariable[slot] != 0 || !m_instance.test(slot)) continue;
      // Slot 67 normally has no category default to go back to, so it keeps its value when the
      // record lacks it.
      if ((bits[slot / 32] & (1u << (slot % 32))) != 0 || category->get(slot) == nullptr) continue;
      m_instance.erase(static_cast<size_t>(slot));
    }
  }
  // Insert ignores keys that are not in use or lie beyond slot 73; their values were still read,
  // which keeps the buffer in step.
  for (int i = 0; i < n; ++i) Insert(keys[i], values[i]);
  ShrinkToExactSize(m_instance);
  // Insert changed the maps only; without this, cached slots would still read their values from
  // before the load.
  FillCache();
  return true;
}
