/*
 * Keeps script values under case-insensitive names, with the two prototype links held beside the
 * table. Set, Unset and Lookup choose between links and table; HashSet creates the table on the
 * first write, probes the window around the key's home slot and doubles the table through Expand
 * when that window is full. HashFindKey walks the slots in the same order as HashSet, which is
 * what lets it stop at the first free one. Changes to where keys sit advance sKeyLayout, so a
 * remembered slot can be checked cheaply. Teardown detaches the table before it releases values,
 * because a release can run script.
 */
#include "ui/player/KelNativeHash.h"

#include <cstring>
#include <new>

#include "ui/player/KelUserFunctions.h"
#include "ui/player/KelValue.h"
#include "ui/player/TAVRA_PoolManager.h"

namespace {
// The member-table hash of a text (the same as QvStringC::CalculateHashValue), for the constants.
constexpr uint16_t ConstantHash(const char* text) {
  // Letters are folded to lower case and each byte is sign-extended before the xor. For "_" the
  // first step gives 0x9DC5 ^ 0x5F = 0x9D9A, and multiplying by 0x0193 leaves 0x196E in 16 bits.
  uint16_t hash = 0x9DC5;
  for (const char* p = text; *p; ++p) {
    int8_t byte = int8_t(*p);
    if (byte >= 'A' && byte <= 'Z') byte = int8_t(byte + 32);
    hash = uint16_t(uint16_t(hash ^ uint16_t(int16_t(byte))) * 0x0193u);
  }
  return hash == 0 ? uint16_t(0x4567) : hash;
}
}  // namespace

uint64_t KelNativeHash::sKeyLayout = 0;
// Computed at compile time, so the link names are recognised even before InitHashConstants runs.
uint16_t KelNativeHash::HASH_VALUE_PROTO = ConstantHash("__proto__");
uint16_t KelNativeHash::HASH_VALUE_PROTOTYPE = ConstantHash("prototype");

const int aSpriteGperfToActionFlag[19] = {
    0x100, 0x10000, 0x8000, 0x2,    0x40,   0x80,   -1, 0x1, 0x10,    0x8,
    0x20,  0x400,   0x800,  0x1000, 0x4000, 0x2000, -1, 0x4, 0x80000,
};

namespace {
// A name's position is its code minus 200 and also its index in aSpriteGperfToActionFlag, so both
// arrays must keep the same order.
constexpr const char* kSpriteEventNames[19] = {
    "onData",     "onDragOut",   "onDragOver", "onEnterFrame",     "onKeyDown",
    "onKeyUp",    "onKillFocus", "onLoad",     "onMouseDown",      "onMouseMove",
    "onMouseUp",  "onPress",     "onRelease",  "onReleaseOutside", "onRollOut",
    "onRollOver", "onSetFocus",  "onUnload",   "onMouseWheel",
};

// Rounds up by doubling, so 5 gives 8. The 1 << 30 limit stops the shift before it overflows an
// int.
int RoundUpToPowerOfTwo(int n) {
  int capacity = 1;
  while (capacity < n && capacity < (1 << 30)) capacity <<= 1;
  return capacity;
}

void ReportSlot(const KelValue* owner, KelValue*& slot, const char* name) {
  if (slot && KelValue::sReferenceRegistrationCb) {
    KelValue::sReferenceRegistrationCb(owner, slot, name, 0);
  }
}
}  // namespace

// Exact case, unlike member keys: "onLoad" gives 207, "onload" gives -1.
int KelSpriteEventMemberCode(const char* name) {
  for (int i = 0; i < 19; ++i) {
    if (std::strcmp(name, kSpriteEventNames[i]) == 0) return 200 + i;
  }
  return -1;
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor, so callers must check for it.
void* KelNativeHash::operator new(size_t size) noexcept {
  return gpNonGCPoolManager ? gpNonGCPoolManager->Allocate(uint32_t(size)) : nullptr;
}

void KelNativeHash::operator delete(void* p, size_t size) {
  if (gpNonGCPoolManager) gpNonGCPoolManager->Deallocate(p, uint32_t(size));
}

void KelNativeHash::InitHashConstants() {
  HASH_VALUE_PROTO = QvStringC::CalculateHashValue("__proto__");
  HASH_VALUE_PROTOTYPE = QvStringC::CalculateHashValue("prototype");
}

// The capacity must be a power of two because home slots are found by masking the hash. No table
// is allocated until the first write.
KelNativeHash::KelNativeHash(int capacity)
    : m_capacity(RoundUpToPowerOfTwo(capacity < 1 ? 1 : capacity)),
      m_table(nullptr),
      m_proto(nullptr),
      m_prototype(nullptr),
      m_eventMask(0) {}

KelNativeHash::~KelNativeHash() {
  if (m_table) DestroyGCPointers();
}

// The 16-bit hash rules out nearly all other keys cheaply; the text comparison settles collisions.
bool KelNativeHash::IsProtoKey(const QvStringC* key) {
  return key->GetHashValue() == HASH_VALUE_PROTO && key->EqualNoCase("__proto__");
}

bool KelNativeHash::IsPrototypeKey(const QvStringC* key) {
  return key->GetHashValue() == HASH_VALUE_PROTOTYPE && key->EqualNoCase("prototype");
}

// With capacity 64, home 20 gives 12 to 28, home 3 gives 0 to 16 and home 60 gives 47 to 63: near
// an edge the window shifts inwards and keeps its 17 slots.
void KelNativeHash::ProbeWindow(int home, int capacity, int* first, int* last) {
  if (home >= kWindowHalf) {
    *first = home - kWindowHalf;
    *last = home + kWindowHalf;
    if (*last > capacity - 1) {
      *last = capacity - 1;
      *first = capacity - 1 - 2 * kWindowHalf;
      // Tables of 16 slots or fewer are narrower than the window: at capacity 16, 15 - 16 is -1,
      // so the whole table is probed.
      if (*first < 0) *first = 0;
    }
  } else {
    *first = 0;
    *last = capacity <= 2 * kWindowHalf ? capacity - 1 : 2 * kWindowHalf;
  }
}

void KelNativeHash::Set(const QvStringC* key, KelValue* value) {
  if (!value) {
    Unset(key);
    return;
  }
  if (!key || key->IsEmpty()) return;
  // The link names are caught before the table, so Set never stores them as ordinary members.
  if (IsPrototypeKey(key)) {
    SetPrototype(value);
  } else if (IsProtoKey(key)) {
    Set__Proto__(value);
  } else {
    HashSet(key, value);
  }
}

void KelNativeHash::Unset(const QvStringC* key) {
  if (!key || key->IsEmpty()) return;
  if (KelHashItem* item = HashFindKey(key)) {
    // Marking the slot free would cut off keys further along the probe path. If two keys share
    // home 5 and the second sits in slot 6, its lookup must still pass slot 5. The key goes before
    // the value, so code run by the drop no longer finds the member.
    item->key.Clear();  // a valid empty key: a tombstone
    ++sKeyLayout;
    UnsetAt(item);
  } else if (IsPrototypeKey(key)) {
    UnsetPrototype();
  } else if (IsProtoKey(key)) {
    Unset__Proto__();
  }
}

// The table is asked before the links, as in Unset. The result is the stored pointer, with no
// reference added for the caller.
KelValue* KelNativeHash::Lookup(const QvStringC* key) const {
  if (!key || key->IsEmpty()) return nullptr;
  if (KelHashItem* item = HashFindKey(key)) return item->value;
  if (IsPrototypeKey(key)) return m_prototype;
  if (IsProtoKey(key)) return m_proto;
  return nullptr;
}

namespace {
// Holding the new value before dropping the old one keeps a value alive when it replaces itself,
// and the link is already updated if the drop runs other code.
void ReplaceLink(KelValue*& link, KelValue* value) {
  if (value) value->Hold();
  KelValue* old = link;
  link = value;
  if (old) old->Drop();
}
}  // namespace

void KelNativeHash::SetPrototype(KelValue* value) { ReplaceLink(m_prototype, value); }
void KelNativeHash::UnsetPrototype() { ReplaceLink(m_prototype, nullptr); }
void KelNativeHash::Set__Proto__(KelValue* value) { ReplaceLink(m_proto, value); }
void KelNativeHash::Unset__Proto__() { ReplaceLink(m_proto, nullptr); }

void KelNativeHash::SetAt(int slot, KelValue* value) { ReplaceLink(m_table[slot].value, value); }

// Does not release what the slot held, so it is only for free slots and tombstones, whose value is
// null. SetAt is the one for occupied slots.
void KelNativeHash::OverwriteAt(int slot, KelValue* value) {
  if (value) value->AddRef();
  m_table[slot].value = value;
}

void KelNativeHash::UnsetAt(KelHashItem* item) { ReplaceLink(item->value, nullptr); }

void KelNativeHash::TakeKey(KelHashItem* item, const QvStringC* key) {
  ++sKeyLayout;
  item->key = *key;
  item->key.UpdateHashValue();
}

// Does nothing when a table exists. On failure m_table stays null, which callers must test.
void KelNativeHash::FirstAllocation() {
  if (m_table || !gpNonGCPoolManager) return;
  const uint32_t bytes = uint32_t(m_capacity) * sizeof(KelHashItem);
  void* memory = gpNonGCPoolManager->Allocate(bytes);
  if (!memory) return;
  std::memset(memory, 0, bytes);
  m_table = static_cast<KelHashItem*>(memory);
  ++sKeyLayout;
  for (int i = 0; i < m_capacity; ++i) new (&m_table[i]) KelHashItem();
}

// Destroys the keys but releases no values; ReleaseTable has to empty the slots first. m_capacity
// must still match the table, since it gives the size handed back to the pool.
void KelNativeHash::FreeTable() {
  KelHashItem* table = m_table;
  const int capacity = m_capacity;
  m_table = nullptr;
  ++sKeyLayout;
  for (int i = 0; i < capacity; ++i) table[i].~KelHashItem();
  if (gpNonGCPoolManager) {
    gpNonGCPoolManager->Deallocate(table, uint32_t(capacity) * sizeof(KelHashItem));
  }
}

namespace {
// A write the table has no room for is dropped; the host's trace hears of it.
void KelReportUnstoredMember(const QvStringC* key) {
  if (gKelFuncs.trace) {
    gKelFuncs.trace("KelError: no memory for the member \"%s\"; not stored\n", key->GetBuffer());
  }
}
}  // namespace

void KelNativeHash::HashSet(const QvStringC* key, KelValue* value) {
  const uint16_t hash = key->GetHashValue();
  for (;;) {
    if (!m_table) FirstAllocation();
    if (!m_table) return KelReportUnstoredMember(key);  // no memory: nothing is stored
    // The mask keeps the low bits: hash 0x1234 in a table of 16 has home slot 4. It is recomputed
    // on each round because Expand changes the capacity.
    const int home = hash & (m_capacity - 1);
    KelHashItem* item = &m_table[home];
    if (item->IsFree()) {
      TakeKey(item, key);
      OverwriteAt(home, value);
      return;
    }
    if (item->IsOccupied() && item->key.EqualNoCaseHash(*key)) {
      SetAt(home, value);
      return;
    }
    // A tombstone is only remembered here. The key may still sit further along the window, and
    // reusing the slot at once would store it twice.
    int reusable = item->IsDeleted() ? home : -1;
    int first, last;
    ProbeWindow(home, m_capacity, &first, &last);
    auto probe = [&](int slot) -> int {  // 1 done, 0 go on
      KelHashItem* at = &m_table[slot];
      if (at->IsFree()) {
        TakeKey(at, key);
        OverwriteAt(slot, value);
        return 1;
      }
      if (at->IsOccupied()) {
        if (at->key.EqualNoCaseHash(*key)) {
          SetAt(slot, value);
          return 1;
        }
      } else if (reusable < 0) {
        reusable = slot;
      }
      return 0;
    };
    // Upwards first, then downwards, exactly as HashFindKey searches. The first free slot met must
    // be taken, since a lookup gives up there.
    for (int slot = home + 1; slot <= last; ++slot) {
      if (probe(slot)) return;
    }
    for (int slot = home - 1; slot >= first; --slot) {
      if (probe(slot)) return;
    }
    if (reusable >= 0) {
      TakeKey(&m_table[reusable], key);
      OverwriteAt(reusable, value);
      return;
    }
    // A table that cannot grow leaves the key's window full: the write fails instead of trying
    // again for ever.
    if (!Expand()) return KelReportUnstoredMember(key);
  }
}

namespace {

// The slot's key names the key looked for: the same record (names from the byte-code share their
// record with the keys stored from them) or the same text without regard to case.
bool KelKeyMatches(const KelHashItem* at, const QvStringC* key) {
  if (at->key.GetData() == key->GetData()) return true;
  return at->IsOccupied() && at->key.EqualNoCaseHash(*key);
}

}  // namespace

// A free slot ends the search, whereas tombstones are stepped over. The item points into the table
// and is valid only until the table is replaced or freed.
KelHashItem* KelNativeHash::HashFindKey(const QvStringC* key) const {
  if (!m_table || !key || key->IsEmpty()) return nullptr;
  const int home = key->GetHashValue() & (m_capacity - 1);
  KelHashItem* item = &m_table[home];
  if (item->IsFree()) return nullptr;
  if (KelKeyMatches(item, key)) return item;
  int first, last;
  ProbeWindow(home, m_capacity, &first, &last);
  for (int slot = home + 1; slot <= last; ++slot) {
    KelHashItem* at = &m_table[slot];
    if (at->IsFree()) return nullptr;
    if (KelKeyMatches(at, key)) return at;
  }
  for (int slot = home - 1; slot >= first; --slot) {
    KelHashItem* at = &m_table[slot];
    if (at->IsFree()) return nullptr;
    if (KelKeyMatches(at, key)) return at;
  }
  return nullptr;
}

bool KelNativeHash::Expand() {
  if (m_capacity >= (1 << 24)) return false;  // a table this large means the keys are not spread
  KelNativeHash grown(m_capacity * 2);
  grown.FirstAllocation();
  if (!grown.m_table) return false;
  for (int i = 0; i < m_capacity; ++i) {
    // Tombstones are left behind. Each value gains a reference for the new table, and this
    // insertion may itself double the new table again if a window fills up.
    if (m_table[i].IsOccupied()) grown.HashSet(&m_table[i].key, m_table[i].value);
  }
  KelHashItem* table = m_table;
  const int capacity = m_capacity;
  m_table = grown.m_table;
  m_capacity = grown.m_capacity;
  // The old table moves into the temporary, which drops its references and frees it. By then this
  // object already has the complete new table.
  grown.m_table = table;
  grown.m_capacity = capacity;
  grown.DestroyGCPointers();
  return true;
}

KelHashItem* KelNativeHash::GetFirstItem() const {
  if (!m_table) return nullptr;
  for (int i = 0; i < m_capacity; ++i) {
    if (m_table[i].IsOccupied()) return &m_table[i];
  }
  return nullptr;
}

// The position comes from the item's address, so it must belong to the current table; a write that
// expands the table in between invalidates it. Unsetting the item leaves its slot in place, so
// iteration can go on.
KelHashItem* KelNativeHash::GetNextItem(KelHashItem* item) const {
  if (!m_table || !item) return nullptr;
  for (int i = SlotOf(item) + 1; i < m_capacity; ++i) {
    if (m_table[i].IsOccupied()) return &m_table[i];
  }
  return nullptr;
}

void KelNativeHash::ReleaseTable() {
  // Detach the table first: a release may delete a value whose own table refers back here (and
  // run script that must not find a slot of this table again).
  ++sKeyLayout;
  KelHashItem* table = m_table;
  const int capacity = m_capacity;
  m_table = nullptr;
  for (int i = 0; i < capacity; ++i) {
    KelValue* value = table[i].value;
    table[i].value = nullptr;
    if (value) value->Release();
  }
  // Put back only so that FreeTable can destroy the keys and return the memory.
  m_table = table;
  m_capacity = capacity;
  FreeTable();
}

// The object stays usable: the capacity is kept, and the next write allocates a table of that
// size.
void KelNativeHash::ClearData() {
  UnsetPrototype();
  Unset__Proto__();
  m_eventMask = 0;
  if (m_table) ReleaseTable();
}

void KelNativeHash::DestroyGCPointers() {
  UnsetPrototype();
  Unset__Proto__();
  if (!m_table) return;
  m_eventMask = 0;
  ReleaseTable();
}

void KelNativeHash::RegisterReferences(const KelValue* owner) {
  ReportSlot(owner, m_proto, "__proto__");
  ReportSlot(owner, m_prototype, "prototype");
  if (!m_table) return;
  for (int i = 0; i < m_capacity; ++i) {
    // Testing the value is enough, since free slots and tombstones hold null.
    if (m_table[i].value) ReportSlot(owner, m_table[i].value, m_table[i].key.GetBuffer());
  }
}

// Keeps the clip-event mask in step with handler members: "onEnterFrame" has code 203, so entry 3
// gives bit 0x2. Owners for which isCIH(true) holds are left out.
void KelNativeHash::UpdateObjectMethods(KelValue* owner, const QvStringC* name, int removing) {
  if (!owner || owner->isCIH(true) || !name) return;
  const int code = KelSpriteEventMemberCode(name->GetBuffer());
  if (code < 200) return;
  const int bit = aSpriteGperfToActionFlag[code - 200];
  // onKillFocus and onSetFocus have no bit; used as a mask, -1 would set or clear all of them.
  if (bit == -1) return;
  if (removing) {
    RemoveEventHandler(bit);
  } else {
    SetEventHandler(bit);
  }
}
