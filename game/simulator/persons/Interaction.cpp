/*
 * Builds, names, copies, streams and scores records that tie a person to one tree-table entry of a
 * stack object. Construction looks the entry up and caches its tree ID, attenuation and several
 * flags, while naming and scoring go back to the entry when called. Completion notifications come
 * from two static tables, one searched in place and one through a map that
 * InitWishAndOpportunityCompletionTable has to fill before object interactions can match. Unique
 * IDs come from one shared counter, which loading also raises. InteractionList chains heap records
 * through their next link and deletes them itself.
 */
#include "game/simulator/persons/Interaction.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/CommodityTuning.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

// The version from which the join bit travels only inside the flag word.
constexpr int kInteractionJoinInFlagsVersion = 116;
// Given to a join record in place of the priority of the interaction it joins.
constexpr int kJoinPriority = 50;
const unsigned short kUnknownJoinName[] = {'?', '?', '?', 0};
const unsigned short kDebugOnlyMark[] = {'*', 0};

// The tree table of an object's definition.
ITreeTable* InteractionTreeTable(const cXObject* object) {
  // GetEntry and the join constructor both come through here, so a missing object and a missing
  // table look the same to them: null.
  return object != nullptr ? object->GetTreeTab() : nullptr;
}

// Whether the person visits the object's lot; a performer that is not a person visits nowhere.
bool InteractionPersonIsVisitor(const cXObject* person, const cXObject* object) {
  // The cast also yields null for a null person, so callers may pass one and get false. The
  // const_cast is there because IsVisitor takes a non-const object.
  const auto* tuk = dynamic_cast<const cXPerson*>(person);
  return tuk != nullptr && tuk->IsVisitor(const_cast<cXObject*>(object));
}

}  // namespace

void ReconInteractionObject(ReconBuffer* stream, cXObject** object) {
  ObjectModule::DoReconObject(stream, object);
}

// SetUniqueID increments before it assigns, so the first ID is 1 and 0 stays free to mean "no ID",
// which HasID relies on.
int32_t Interaction::sLastUniqueID = 0;
std::map<std::pair<uint32_t, uint16_t>, const Interaction::CompletionEntry*>
    Interaction::objectCompletionList;
// Default-built: no person, no stack object, entry index -1 and ID 0, so GetEntry gives null and
// HasID gives false.
Interaction s_emptyCurrentInteraction;

// FindSocialCompletion does a binary search here, so a new row must go in at its sorted place,
// before the zero row, and kSocialTableRows must grow with it.
const Interaction::SocialRow Interaction::socialTable[kSocialTableRows] = {
    {5, {0, 18812}},   {11, {0, 24157}},  {22, {0, 13}},     {26, {0, 25578}},  {27, {0, 60456}},
    {37, {0, 48525}},  {38, {0, 48525}},  {46, {0, 48525}},  {47, {0, 48525}},  {51, {0, 57387}},
    {58, {0, 60968}},  {59, {0, 45485}},  {72, {0, 48568}},  {73, {0, 40167}},  {74, {0, 51568}},
    {108, {0, 38701}}, {119, {0, 14193}}, {121, {0, 26772}}, {124, {0, 43538}}, {126, {0, 6820}},
    {129, {0, 12681}}, {176, {0, 60144}}, {177, {0, 13031}}, {179, {0, 65254}}, {194, {0, 44762}},
    {201, {0, 22992}}, {203, {0, 50388}}, {205, {0, 20125}}, {207, {0, 39026}}, {208, {0, 39026}},
    {209, {0, 55742}}, {224, {0, 22394}}, {229, {0, 59667}}, {231, {0, 50008}}, {233, {0, 19220}},
    {234, {0, 19220}}, {235, {0, 19220}}, {236, {0, 19220}}, {237, {0, 19220}}, {238, {0, 19220}},
    {239, {0, 19220}}, {240, {0, 19220}}, {241, {0, 19220}}, {242, {0, 19220}}, {243, {0, 19220}},
    {244, {0, 19220}}, {245, {0, 19220}}, {246, {0, 19220}}, {253, {0, 42492}}, {260, {0, 16859}},
    {265, {0, 52585}}, {267, {0, 59256}}, {268, {0, 44042}}, {307, {0, 12021}}, {308, {0, 10286}},
    {309, {0, 59043}}, {311, {0, 37765}}, {316, {0, 46515}}, {321, {0, 64598}}, {329, {0, 54533}},
    {345, {0, 61861}}, {359, {0, 38212}}, {0, {0, 0}},
};

// New rows go before the zero row: the loop that fills the map stops at the first tree ID of 0 and
// would not see anything after it.
const Interaction::ObjectRow Interaction::objTable[] = {
    {0x75A50996u, 0x1007, {0, 0}},
    {0, 0, {0, 0}},
};

const Interaction::CompletionEntry* Interaction::FindSocialCompletion(short number) {
  // The last row is the all-zero end row, outside the sorted order: the search leaves it out.
  const SocialRow* first = socialTable;
  const SocialRow* last = socialTable + kSocialTableRows - 1;
  // upper_bound gives the first row with a larger number, so a match can only be the row just
  // before it. For 38 it stops at row 46 and the row before matches; for 39 it stops at 46 too,
  // but the row before is 38, so the result is null. For 3 it stops at the first row, which has
  // none before it, hence the check against first.
  const SocialRow* after = std::upper_bound(
      first, last, number, [](short n, const SocialRow& row) { return n < row.number; });
  return after != first && after[-1].number == number ? &after[-1].entry : nullptr;
}

void Interaction::InitWishAndOpportunityCompletionTable() {
  // The map stores pointers into the static table, which stay valid for the whole run. emplace
  // keeps an existing key, so a second call changes nothing and the first of two equal rows would
  // win.
  for (const ObjectRow* row = objTable; row->treeID != 0; ++row)
    objectCompletionList.emplace(std::make_pair(row->guid, row->treeID), &row->entry);
}

Interaction::Interaction() = default;

Interaction::Interaction(cXObject* person, cXObject* object, int entryIndex, int priority)
    : m_person(person),
      m_stackObject(object),
      m_iconObject(object),
      m_entryIndex(entryIndex),
      m_priority(priority) {
  // Without an entry the record keeps its default attenuation, tree ID and flags; person, objects,
  // index and priority are already set.
  const ITreeTableEntry* entry = GetEntry();
  if (entry == nullptr) return;
  // With no person the visitor's attenuation is taken. The helper would answer false for null, so
  // the case is decided here.
  const bool visitor = person != nullptr ? InteractionPersonIsVisitor(person, object) : true;
  m_attenuation = entry->GetAttenuationValue(visitor);
  m_treeID = entry->GetActionTreeID();
  SetAutoFirstSelect(entry->GetAutoFirstSelect());
  SetMustRun(entry->GetMustRun());
  SetShowSlidingBar(entry->GetShowSlidingBar());
  SetShowIconProgress(entry->GetShowIconProgress());
}

// Starts from the current interaction's icon, index and flags, then switches to the join entry
// that its own entry names in the same table. The stack object is set only once that join entry is
// found, so a null stack object afterwards marks a failed lookup. The unique ID, stack variables
// and locals are not taken over.
Interaction::Interaction(cXObject* joiner, const Interaction& current)
    : m_person(joiner),
      m_iconObject(current.m_iconObject),
      m_entryIndex(current.m_entryIndex),
      m_priority(kJoinPriority),
      m_flags(current.m_flags) {
  SetJoin(true);
  // Clears bits 0 to 2 (auto first select, continuation, checked), which belong to the other
  // person's run. The join bit is bit 16 and survives. Auto first select is set again below from
  // the join entry.
  m_flags &= ~7u;
  if (current.m_stackObject != nullptr) {
    ITreeTable* table = InteractionTreeTable(current.m_stackObject);
    const ITreeTableEntry* own =
        table != nullptr ? table->GetEntryByIndex(current.m_entryIndex) : nullptr;
    if (own != nullptr) {
      const int joinIndex = own->GetJoinIndex();
      const ITreeTableEntry* join = table->GetEntryByIndex(joinIndex);
      if (join != nullptr) {
        m_stackObject = current.m_stackObject;
        m_entryIndex = joinIndex;
        if (const unsigned short* name = join->GetName(false)) m_name = name;
        // Visitor status is worked out for the joiner, not for the person being joined, since the
        // two may differ on this lot.
        m_attenuation =
            join->GetAttenuationValue(InteractionPersonIsVisitor(joiner, m_stackObject));
        SetAutoFirstSelect(join->GetAutoFirstSelect());
        m_treeID = join->GetActionTreeID();
      }
    }
  }
  // Reached when the current interaction has no stack object, table, own entry or join entry. The
  // record still carries the old index, but GetEntry returns null because the stack object is
  // null.
  if (m_stackObject == nullptr) m_name = kUnknownJoinName;
}

Interaction::Interaction(const Interaction& other) { CopyFrom(other); }

Interaction& Interaction::operator=(const Interaction& other) {
  // The self check is needed: CopyFrom calls SetLocalVars, which frees the locals before it
  // copies, so a self-assignment would read freed memory.
  if (this != &other) CopyFrom(other);
  return *this;
}

Interaction::~Interaction() = default;

void Interaction::CopyFrom(const Interaction& other) {
  m_name = other.m_name;
  // The link belongs to the list that holds this record. Copying it would splice the copy into the
  // other record's list; since it is cleared instead, assigning to a record that is still in a
  // list cuts off the rest of that list.
  next = nullptr;
  m_person = other.m_person;
  m_stackObject = other.m_stackObject;
  m_iconObject = other.m_iconObject;
  m_entryIndex = other.m_entryIndex;
  std::memcpy(m_stackVars, other.m_stackVars, sizeof m_stackVars);
  m_shaderIcon = other.m_shaderIcon;
  m_customQueueIcon = other.m_customQueueIcon;
  // Makes a separate array, so the two records never share locals. A source without an array
  // passes count 0, whatever its stored count.
  SetLocalVars(other.m_locals.get(), other.m_locals != nullptr ? other.m_localCount : 0);
  m_priority = other.m_priority;
  m_attenuation = other.m_attenuation;
  // The copy keeps the same ID, so it stands for the same interaction; a fresh one needs
  // SetUniqueID.
  m_uniqueID = other.m_uniqueID;
  m_flags = other.m_flags;
  m_treeID = other.m_treeID;
}

CTilePt Interaction::GetCTilePt() const {
  if (m_stackObject == nullptr) return CTilePt();
  return CTilePt(m_stackObject->GetLocation(), m_stackObject->GetLevel());
}

ITreeTableEntry* Interaction::GetEntry() const {
  if (m_stackObject == nullptr || m_entryIndex == -1) return nullptr;
  // Looked up anew on each call, so SetTreeTabEntryIndex takes effect here at once, whereas the
  // cached tree ID, attenuation and flags stay as the constructor set them.
  ITreeTable* table = InteractionTreeTable(m_stackObject);
  return table != nullptr ? table->GetEntryByIndex(m_entryIndex) : nullptr;
}

void Interaction::BuildName(bool female) {
  const ITreeTableEntry* entry = GetEntry();
  if (entry == nullptr) return;
  // A debug-only entry named "Sit" becomes "*Sit". Both parts are appended, so the callers make
  // sure the name is empty first.
  if (entry->GetDebugOnly()) m_name += kDebugOnlyMark;
  if (const unsigned short* text = entry->GetName(female)) m_name += text;
}

const BString2& Interaction::GetName(bool female) {
  // The name is built once and kept, so a later call with the other value of female returns the
  // same text until RefreshName rebuilds it.
  if (m_name.empty()) BuildName(female);
  // Reading the name clears the bit, which allows a later unforced RefreshName to replace it.
  SetNameChanged(false);
  return m_name;
}

void Interaction::RefreshName(bool female, bool force) {
  if (GetNameChanged() && !force) return;
  // Erased before the entry is looked up, so a record without an entry ends with an empty name.
  m_name.erase();
  BuildName(female);
  SetNameChanged(true);
}

void Interaction::SetName(const BString2& name) {
  m_name = name;
  SetNameChanged(true);
}

void Interaction::SetUniqueID() { m_uniqueID = ++sLastUniqueID; }

void Interaction::SetStackVars(const short* four) {
  std::memcpy(m_stackVars, four, sizeof m_stackVars);
}

void Interaction::SetLocalVars(const short* values, int count) {
  // The old array goes first, so values must not point into this record's own locals.
  m_locals.reset();
  if (count < 0) count = 0;
  m_localCount = count;
  if (count == 0) return;
  // Rounds up to a multiple of four: 5 values get room for 8, and 8 stay at 8. The trailing ()
  // zeroes the array, so the spare slots, and all of them when values is null, read as 0.
  // m_localCount keeps the requested count.
  const int room = (count + 3) / 4 * 4;
  m_locals.reset(new short[room]());
  if (values != nullptr) std::memcpy(m_locals.get(), values, sizeof(short) * count);
}

void Interaction::SetShaderIcon(uint32_t id) {
  m_shaderIcon = id;
  // Keeps the shown bit in step with the ID, so passing 0 turns the custom icon off.
  SetCustomIconShown(id != 0);
}

void Interaction::SetCustomQueueIcon(uint32_t id) {
  m_customQueueIcon = id;
  SetUseCustomQueueIcon(id != 0);
}

// One routine both saves and loads, so the order of the calls is the format and must not change.
// The name, locals and both icon IDs are not part of it.
void Interaction::DoStream(ReconBuffer* stream, int version) {
  int join = 0;
  if (version < kInteractionJoinInFlagsVersion) {
    join = IsJoin() ? 1 : 0;
    stream->Recon32(&join);
  }
  stream->Recon32(&m_uniqueID);
  ReconInteractionObject(stream, &m_person);
  ReconInteractionObject(stream, &m_stackObject);
  ReconInteractionObject(stream, &m_iconObject);
  stream->Recon32(&m_entryIndex);
  stream->Recon16(m_stackVars, 4);
  stream->Recon32(&m_priority);
  stream->Recon16(&m_treeID);
  stream->ReconFloat(&m_attenuation);
  stream->Recon32(&m_flags);
  if (!stream->IsReading()) return;
  // Runs after the flag word has been read, because that read overwrites every bit, the join bit
  // included.
  if (version < kInteractionJoinInFlagsVersion) SetJoin(join == 1);
  // Keeps IDs handed out later above each loaded one: with the counter at 10, loading ID 40 makes
  // the next new ID 41.
  if (m_uniqueID > sLastUniqueID) sLastUniqueID = m_uniqueID;
}

// Returns 0 when the entry does not advertise the motive or is closed to a visiting person.
// Otherwise the score is the advertised maximum plus the desire curve's change from the current
// level, doubled for each trait the entry also advertises. A maximum of 40 with a curve change of
// 10 and two matching traits gives 50 * 2 * 2 = 200.
float Interaction::ScoreInteraction(cXObject* person, int motive) const {
  const ITreeTableEntry* entry = GetEntry();
  if (entry == nullptr || !entry->ContainsAd(motive)) return 0.0f;
  if (InteractionPersonIsVisitor(person, m_stackObject) && !entry->GetAvailableToVisitors())
    return 0.0f;
  Simulation::CommodityManager* motives =
      person != nullptr ? person->GetCommodityManager() : nullptr;
  float score = 0.0f;
  const Simulation::CommodityKind kind = Simulation::GetCommodityKindFromOldIndex(motive);
  // A motive index without a commodity kind leaves the score at 0, and the doubling below cannot
  // raise it.
  if (kind != 0) {
    const ITreeTableAd* ad = entry->GetAd(motive);
    const float adMax = ad != nullptr ? static_cast<float>(ad->GetMax()) : 0.0f;
    const float current = motives != nullptr ? motives->GetCommodity(kind) : 0.0f;
    const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
    const int tukType = record != nullptr ? record->GetTukType() : Neighbor::kAdult;
    const Simulation::CommodityTuningEntry* tuning =
        Simulation::CommodityTuning::GetCommodityTuningEntry(kind, tukType);
    score = adMax + (tuning != nullptr ? tuning->desireCurve.GetDYFromDX(current, adMax) : 0.0f);
  }
  if (motives != nullptr) {
    // Autonomy scores every entry of every pooled object: the list is kept, not made each time.
    static thread_local std::vector<Simulation::CommodityKind> traits;
    motives->GetTraits(traits);
    for (Simulation::CommodityKind trait : traits)
      if (entry->ContainsAd(static_cast<int>(trait))) score *= 2.0f;
  }
  return score;
}

// A person as stack object is looked up by the social number in the first stack variable, any
// other object by its definition GUID and tree ID. A social match sets param to the other person's
// neighbor ID, or 0 without a record; otherwise param stays the generic value.
uint16_t Interaction::GetCompletionNotification(int* param) const {
  *param = Wishes::kGenericParam;
  const CompletionEntry* entry = nullptr;
  if (m_stackObject != nullptr && m_stackObject->IsPerson()) {
    entry = FindSocialCompletion(m_stackVars[0]);
    if (entry != nullptr) {
      const Neighbor* other = m_stackObject->GetNeighbor();
      *param = other != nullptr ? other->GetID() : 0;
    }
  } else if (m_stackObject != nullptr && m_stackObject->GetDef() != nullptr) {
    // The tree ID is held as a signed short; the cast brings it back to the unsigned form of the
    // map's key, so IDs from 0x8000 up compare correctly.
    auto it = objectCompletionList.find(
        std::make_pair(m_stackObject->GetDefinitionGUID(), static_cast<uint16_t>(m_treeID)));
    if (it != objectCompletionList.end()) entry = it->second;
  }
  return entry != nullptr ? entry->notificationType : 0;
}

bool Interaction::WishAndOpportunityCompletion() {
  int param = 0;
  const uint16_t type = GetCompletionNotification(&param);
  // A type of 0 covers both no matching row and a row whose type is 0; neither sends anything.
  if (type == 0 || m_person == nullptr) return true;
  Neighbor* record = m_person->GetNeighbor();
  Simulation::WishesManager* wishes = record != nullptr ? record->GetWishesManager() : nullptr;
  if (wishes != nullptr) wishes->Notify(Wishes::Notification{type, param});
  return true;
}

// ---- InteractionList ----

int InteractionList::size() const {
  // Walks the whole chain, so the cost grows with the length of the list.
  int n = 0;
  for (const Interaction* at = m_head; at != nullptr; at = at->next) ++n;
  return n;
}

void InteractionList::push_back(const Interaction& record) { push_back(new Interaction(record)); }

void InteractionList::push_back(Interaction* record) {
  // The old link is overwritten, so a record must not still be in another list. It must also come
  // from new, since remove and clear delete it.
  record->next = nullptr;
  if (m_tail != nullptr)
    m_tail->next = record;
  else
    m_head = record;
  m_tail = record;
}

// The iterator and any other pointer to the record dangle afterwards, so a loop has to step on
// before it removes. A record that is not in the list is left alone and not deleted.
void InteractionList::remove(const iterator& it) {
  Interaction* record = it;
  if (record == nullptr || m_head == nullptr) return;
  if (m_head == record) {
    m_head = record->next;
    // When the only record goes, the tail must be cleared too, or the next push_back would write
    // through a deleted record.
    if (m_tail == record) m_tail = nullptr;
    delete record;
    return;
  }
  for (Interaction* before = m_head; before->next != nullptr; before = before->next) {
    if (before->next != record) continue;
    before->next = record->next;
    // Removing the last record moves the tail back to its predecessor, so that push_back keeps
    // appending at the real end.
    if (m_tail == record) m_tail = before;
    delete record;
    return;
  }
}

void InteractionList::clear() {
  while (m_head != nullptr) {
    // The link is read before the delete because it lives inside the record.
    Interaction* next = m_head->next;
    delete m_head;
    m_head = next;
  }
  m_tail = nullptr;
}
