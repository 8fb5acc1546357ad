/*
 * Serves interaction entries from two kinds of storage behind the same interfaces. The quick-data
 * classes are read-only views: a table finds its record by ID or by index, builds an entry wrapper
 * when a lookup first reaches it, and that wrapper builds its map of advertisements by commodity
 * kind in its constructor. The lookups by entry index, tree IDs or order find a stored position
 * and then go through GetNthEntry, so repeated lookups share one wrapper. The scratch entry holds
 * its own editable values and can be filled from another entry. Both kinds turn an attenuation
 * kind into a number through CalculateAttenuationValue, which reads six shared levels.
 */
#include "game/simulator/objects/TreeTable.h"

#include <algorithm>

#include "engine/utility/Localization.h"
#include "game/simulator/objects/ObjectDataFiles.h"
#include "game/simulator/objects/ResFile.h"

// The distance attenuation of interaction scores, for residents and for visitors.
// The autonomy constants overwrite these six from their named constants ("low attenuation" ...
// "visitor high attenuation") when the first person initialises.
float gLowAttenuation = 0.002f;
float gModerateAttenuation = 0.02f;
float gHighAttenuation = 0.1f;
float gVisLowAttenuation = 0.002f;
float gVisModerateAttenuation = 0.02f;
float gVisHighAttenuation = 0.1f;

namespace {

// Equal to the initial moderate level, but it stays fixed when the autonomy constants overwrite
// that one.
constexpr float kUnknownAttenuation = 0.02f;

// Host copies of an advertisement's fields for the reference getters of quick-data entries (the
// record's own fields are big-endian and read-only); 0 when the entry has no such advertisement.
short s_treeTableAdFields[3];

// Backing record of the shared zero advertisement; that wrapper keeps a pointer to it, so it must
// have static lifetime.
const TreeTableAd s_treeTableZeroAd{};

}  // namespace

// The levels are read on each call and not cached, so entries built before the autonomy constants
// were applied still give the new values.
float CalculateAttenuationValue(bool visitor, int kind, float custom) {
  switch (kind) {
    case ITreeTableEntry::kAttenuationCustom:
      return custom;
    case ITreeTableEntry::kNone:
      return 0.0f;
    case ITreeTableEntry::kLow:
      return visitor ? gVisLowAttenuation : gLowAttenuation;
    case ITreeTableEntry::kModerate:
      return visitor ? gVisModerateAttenuation : gModerateAttenuation;
    case ITreeTableEntry::kHigh:
      return visitor ? gVisHighAttenuation : gHighAttenuation;
    default:
      return kUnknownAttenuation;
  }
}

// ---- TreeTableAdQuickData ----

short TreeTableAdQuickData::GetPersonalityAd() const { return m_record->personality; }
short TreeTableAdQuickData::GetMin() const { return m_record->minimum; }
short TreeTableAdQuickData::GetRange() const { return m_record->range; }
short TreeTableAdQuickData::GetMax() const {
  // The sum is made as int and then cut to 16 bits: minimum 100 with range 50 gives 150, but 100
  // with 32700 gives -32736.
  return static_cast<short>(m_record->minimum + m_record->range);
}

// ---- TreeTableEntryQuickData ----

TreeTableEntryQuickData::CommodityKindMap TreeTableEntryQuickData::s_commodityKindMap = nullptr;
TreeTableAdQuickData* TreeTableEntryQuickData::s_zeroAdQD = nullptr;

TreeTableEntryQuickData::TreeTableEntryQuickData(const TreeTableEntry* record) : m_record(record) {
  if (s_zeroAdQD == nullptr) {
    // Kept, with its one reference, for the whole run.
    s_zeroAdQD = new TreeTableAdQuickData(&s_treeTableZeroAd);
    // The entry maps take and drop references to this one object; the extra reference keeps the
    // count above zero when the last map goes away.
    s_zeroAdQD->AddRef();
  }
  for (const TreeTableAd& ad : record->ads) {
    const int id = ad.id;
    // The translation happens once, here. A map function installed later does not change wrappers
    // that already exist, so it has to be set before the first entries are requested.
    const uint32_t kind =
        s_commodityKindMap != nullptr ? s_commodityKindMap(id) : static_cast<uint32_t>(id);
    // Kind 0 means that the ID has no commodity, so the advertisement is left out of the map,
    // though CountAds still counts it.
    if (kind == 0) continue;
    if (ad.personality == 0 && ad.minimum == 0 && ad.range == 0) {
      m_ads[kind] = s_zeroAdQD;
    } else {
      // If two stored advertisements translate to the same kind, the later one replaces the
      // earlier in the map.
      m_ads[kind] = new TreeTableAdQuickData(&ad);
    }
  }
}

short TreeTableEntryQuickData::GetOrderIndex() const { return m_record->orderIndex; }
short TreeTableEntryQuickData::GetIndex() const { return m_record->index; }
uint32_t TreeTableEntryQuickData::GetFlags() const { return m_record->flags; }
int TreeTableEntryQuickData::GetJoinIndex() const { return m_record->joinIndex; }
int TreeTableEntryQuickData::CountAds() const { return static_cast<int>(m_record->ads.size()); }
short TreeTableEntryQuickData::GetActionTreeID() const { return m_record->actionTreeID; }
short TreeTableEntryQuickData::GetCheckTreeID() const { return m_record->checkTreeID; }
int TreeTableEntryQuickData::GetAttenuation() const {
  // Only the low 16 bits count, taken without sign: a stored -1 becomes 65535, which
  // CalculateAttenuationValue treats as an unknown kind.
  return static_cast<int>(static_cast<uint32_t>(m_record->attenuation) & 0xFFFFu);
}
float TreeTableEntryQuickData::GetAttenuationValue(bool visitor) const {
  return CalculateAttenuationValue(visitor, GetAttenuation(), m_record->customAttenuation);
}
float TreeTableEntryQuickData::GetCustomAttenuationValue() const {
  return m_record->customAttenuation;
}
short TreeTableEntryQuickData::GetAutonomyThreshold() const { return m_record->autonomyThreshold; }

// The text of the name's localised string reference; a reference of 0 names nothing.
const unsigned short* TreeTableEntryQuickData::GetName(bool flag) const {
  if (!m_record || static_cast<uint32_t>(m_record->name.key) == 0) return nullptr;
  return localization::ELocStringInResfile(m_record->name.key).GetString(flag);
}

// x is in bits 0 to 3 and y in bits 4 to 7, so a word of 0x53 gives x = 3 and y = 5. Either
// pointer may be null when the caller needs just one.
void TreeTableEntryQuickData::GetActivationSubtile(uint8_t* x, uint8_t* y) const {
  const uint32_t word = m_record->activation;
  if (x != nullptr) *x = static_cast<uint8_t>(word & 0xFu);
  if (y != nullptr) *y = static_cast<uint8_t>((word >> 4) & 0xFu);
}

void TreeTableEntryQuickData::GetActivationExtents(uint8_t extents[4]) const {
  const uint32_t word = m_record->activation;
  // The extents start at bits 8, 14, 20 and 26 and so fill the word above the sub-tile byte. A
  // word of 0x10500 gives 5, 4, 0 and 0.
  for (int i = 0; i < 4; ++i) extents[i] = static_cast<uint8_t>((word >> (8 + 6 * i)) & 0x3Fu);
}

const TreeTableAd* TreeTableEntryQuickData::FindStoredAd(int id) const {
  for (const TreeTableAd& ad : m_record->ads) {
    if (ad.id == id) return &ad;
  }
  return nullptr;
}

// The result points to a shared copy, so writing through it does not change the record, and the
// next GetRangeRef on any quick-data entry overwrites it. Range, minimum and personality have
// separate slots, so one pointer of each can be held together.
short* TreeTableEntryQuickData::GetRangeRef(int id) {
  const TreeTableAd* ad = FindStoredAd(id);
  s_treeTableAdFields[0] = ad != nullptr ? static_cast<short>(ad->range) : 0;
  return &s_treeTableAdFields[0];
}

short* TreeTableEntryQuickData::GetMinRef(int id) {
  const TreeTableAd* ad = FindStoredAd(id);
  s_treeTableAdFields[1] = ad != nullptr ? static_cast<short>(ad->minimum) : 0;
  return &s_treeTableAdFields[1];
}

short* TreeTableEntryQuickData::GetPersonalityVarRef(int id) {
  const TreeTableAd* ad = FindStoredAd(id);
  s_treeTableAdFields[2] = ad != nullptr ? static_cast<short>(ad->personality) : 0;
  return &s_treeTableAdFields[2];
}

// Takes the translated kind, while the reference getters take the stored ID. If the installed map
// turns ID 12 into kind 3, use GetAd(3) but GetRangeRef(12).
const ITreeTableAd* TreeTableEntryQuickData::GetAd(int kind) const {
  auto it = m_ads.find(static_cast<uint32_t>(kind));
  return it != m_ads.end() ? it->second.get() : nullptr;
}

bool TreeTableEntryQuickData::ContainsAd(int kind) const {
  return m_ads.count(static_cast<uint32_t>(kind)) != 0;
}

// ---- TreeTableQuickData ----

bool TreeTableQuickData::LoadFromDataID(const ObjectDataID& id) {
  const ResFile* entry = GetNamespaceResFile(id.GetNamespaceID());
  const TreeTable* table =
      entry != nullptr ? FindRes(entry->treeTables, static_cast<int16_t>(id.GetResourceID()))
                       : nullptr;
  // A failed load returns before anything is changed, so the table loaded earlier stays in use.
  if (table == nullptr) return false;
  m_record = table;
  // The old wrappers point into the previous record and must not be handed out for the new one.
  m_entries.clear();
  m_id = id;
  return true;
}

bool TreeTableQuickData::LoadFromIndex(unsigned int namespaceID, int index) {
  const ResFile* entry = GetNamespaceResFile(namespaceID);
  // The test for index below 1 comes first, so the cast to unsigned never sees a negative number.
  // With three tables, 1 to 3 are valid.
  if (entry == nullptr || index < 1 || static_cast<uint32_t>(index) > entry->treeTables.size())
    return false;
  m_record = &entry->treeTables[static_cast<uint32_t>(index - 1)];
  m_entries.clear();
  // The index is only a position, so the data ID is built from the record's own resource ID.
  m_id = ObjectDataID(namespaceID, static_cast<uint16_t>(m_record->GetID()));
  return true;
}

short TreeTableQuickData::GetID() const { return m_record != nullptr ? m_record->GetID() : 0; }

int TreeTableQuickData::CountEntries() const {
  return m_record != nullptr ? static_cast<int>(m_record->entries.size()) : 0;
}

short TreeTableQuickData::GetPrefixCheckTreeID() const {
  return m_record != nullptr ? static_cast<short>(m_record->prefixCheckTreeID) : 0;
}

ITreeTableEntry* TreeTableQuickData::GetNthEntry(int n) {
  const int count = CountEntries();
  if (m_record == nullptr || n < 0 || n >= count) return nullptr;
  // The slots are all created together but start empty; a wrapper and its advertisement map are
  // made only for the entry asked for.
  if (static_cast<int>(m_entries.size()) != count) m_entries.resize(static_cast<size_t>(count));
  ConsoleAutoRefCount<TreeTableEntryQuickData>& slot = m_entries[static_cast<size_t>(n)];
  // The slot holds a reference, so later calls return the same wrapper until another load clears
  // the list.
  if (slot == nullptr) slot = new TreeTableEntryQuickData(&m_record->entries[n]);
  return slot;
}

ITreeTableEntry* TreeTableQuickData::GetEntryByIndex(int entryIndex) {
  if (m_record == nullptr) return nullptr;
  const TreeTableEntry* found = FindRes(m_record->entries, static_cast<int16_t>(entryIndex));
  // The search uses the index cut to 16 bits, so 65541 would match entry 5. Comparing with the
  // full value rejects such a match.
  if (found == nullptr || found->GetID() != entryIndex) return nullptr;
  // The distance from the start is the stored position, which is what GetNthEntry expects; the
  // entry index may differ from it.
  return GetNthEntry(static_cast<int>(found - m_record->entries.begin()));
}

ITreeTableEntry* TreeTableQuickData::GetEntryByTreeID(short check, short action) {
  if (m_record == nullptr) return nullptr;
  int n = 0;
  for (const TreeTableEntry& e : m_record->entries) {
    if (e.checkTreeID == check && e.actionTreeID == action) return GetNthEntry(n);
    ++n;
  }
  return nullptr;
}

ITreeTableEntry* TreeTableQuickData::GetNthOrderedEntry(int n) {
  if (m_record == nullptr) return nullptr;
  int k = 0;
  for (const TreeTableEntry& e : m_record->entries) {
    // Compares the stored order index and does not sort, so a gap in the numbering gives null for
    // that n.
    if (e.orderIndex == n) return GetNthEntry(k);
    ++k;
  }
  return nullptr;
}

// ---- The scratch entry ----

ITreeTableAd& TreeTableAdScratch::operator=(const ITreeTableAd& other) {
  if (&other == this) return *this;
  // Only these three values are copied. The target's reference count stays its own, which matters
  // for the advertisements embedded in a scratch entry.
  m_personality = other.GetPersonalityAd();
  m_min = other.GetMin();
  m_range = other.GetRange();
  return *this;
}

short TreeTableAdScratch::GetMax() const { return static_cast<short>(m_min + m_range); }

// The range is stored, not the maximum, so set the minimum first. With minimum 10, SetMax(60)
// stores range 50; a later SetMin(20) moves the maximum to 70.
void TreeTableAdScratch::SetMax(short value) { m_range = static_cast<short>(value - m_min); }

TTabScratchEntry::TTabScratchEntry() {
  for (TreeTableAdScratch& ad : m_ads) ad.AddRef();
}

// Here i is a slot from 0 to 15, and the pointer leads to the live field, so a write through it
// edits the entry. Other values of i give null.
short* TTabScratchEntry::GetRangeRef(int i) {
  return ContainsAd(i) ? m_ads[i].RangeRef() : nullptr;
}
short* TTabScratchEntry::GetMinRef(int i) { return ContainsAd(i) ? m_ads[i].MinRef() : nullptr; }
short* TTabScratchEntry::GetPersonalityVarRef(int i) {
  return ContainsAd(i) ? m_ads[i].PersonalityRef() : nullptr;
}
const ITreeTableAd* TTabScratchEntry::GetAd(int i) const {
  return ContainsAd(i) ? &m_ads[i] : nullptr;
}
ITreeTableAd* TTabScratchEntry::GetAd(int i) { return ContainsAd(i) ? &m_ads[i] : nullptr; }

void TTabScratchEntry::SetAd(int i, const ITreeTableAd& ad) {
  if (ContainsAd(i)) m_ads[i] = ad;
}

float TTabScratchEntry::GetAttenuationValue(bool visitor) const {
  return CalculateAttenuationValue(visitor, m_attenuation, m_customAttenuation);
}

void TTabScratchEntry::SetCustomAttenuation(float value) {
  m_customAttenuation = value;
  m_attenuation = kAttenuationCustom;
}

const unsigned short* TTabScratchEntry::GetName(bool flag) const {
  // Static, so the returned pointer stays valid after the call.
  static const unsigned short kEmpty[] = {0};
  return kEmpty;
}

void TTabScratchEntry::CopyFrom(const ITreeTableEntry* source) {
  if (source == nullptr || source == this) return;
  m_checkTreeID = source->GetCheckTreeID();
  m_actionTreeID = source->GetActionTreeID();
  const int count = std::min(kNumAds, source->CountAds());
  for (int i = 0; i < count; ++i) {
    const ITreeTableAd* ad = source->GetAd(i);
    if (ad != nullptr) m_ads[i] = *ad;
  }
  m_index = source->GetIndex();
  // Kind and custom value are assigned directly. SetCustomAttenuation would force the kind to
  // custom, and a source with kLow would lose its level.
  m_attenuation = source->GetAttenuation();
  m_customAttenuation = source->GetCustomAttenuationValue();
  m_flags = source->GetFlags();
  m_joinIndex = static_cast<short>(source->GetJoinIndex());
}
