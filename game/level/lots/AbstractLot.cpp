/*
 * Keeps the lots of a world as a tree nested by bounds and decides which lot a person should go to
 * for a commodity, and what to do there. m_lom, keyed by commodity, is the shared state: objects
 * on a lot add groups of ids to it, and a tuning table row per time slice adds score modifiers,
 * which parents sum from their children. The tree has to stand before BuildTreeLOMs and
 * BuildTreeModifiers walk it. FindBestLot then descends by those scores, and PoolLotInteractions
 * offers objects out of the groups. Bounds are in tile order; world positions have x and y
 * swapped.
 */
#include "game/level/lots/AbstractLot.h"

#include <cmath>
#include <cstring>

#include "engine/resource/ERQuickdata.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/lots/LotsServices.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/persons/ScoreSorter.h"
#include "game/simulator/routing/WayPoint.h"
#include "game/simulator/routing/WorldPathPlanner.h"
#include "game/simulator/routing/WorldSpacePartition.h"
#include "platform/libc/libc.h"

using Simulation::CommodityKind;

// Next index to hand out, taken by the constructor with bounds. The index selects a lot's rows in
// the tuning table, so the order in which lots are constructed must match the order of the table.
uint32_t AbstractLot::sAbstractLotIndex = 0;

namespace {

// Object data slot that receives the id of the lot the object was added to.
constexpr int kTreeObjectLotAttribute = 72;
constexpr int kTreeCategoryAttribute = 59;
// Objects whose definition has this type are refused a tree table, so they advertise nothing on a
// lot.
constexpr int16_t kTreeGlobalObjectType = 7;
constexpr short kTreeBedCategory = 4;
constexpr unsigned kTreeBestChildCount = 5;
constexpr int16_t kTreeFurnitureType = 4;
// The spawner's search for spots out of sight: lots within this distance of the selected person,
// street-side way points (mask 4), the closest among the first 25 the tree reports.
constexpr float kSpawnSearchRadius = 75.0f;
constexpr unsigned char kSpawnWaypointMask = 4;
constexpr unsigned kSpawnWaypointFilter = 25;

// Edges are inclusive, so two equal bounds lie within each other. AddChild then files the later
// lot under the earlier one.
bool TreeBoundWithin(const EBound3& inner, const EBound3& outer) {
  for (int i = 0; i < 3; ++i)
    if (inner.min[i] < outer.min[i] || inner.max[i] > outer.max[i]) return false;
  return true;
}

// Every commodity the tree table advertises, with its best advertisement (0 when every one of
// them is negative).
std::map<uint32_t, int> TreeBestAdvertisements(ITreeTable* table) {
  std::map<uint32_t, int> best;
  for (int n = table->CountEntries() - 1; n >= 0; --n) {
    const ITreeTableEntry* entry = table->GetNthOrderedEntry(n);
    if (entry == nullptr) continue;
    // The walking order goes from the motives to the traits and then the skills, whose codes lie
    // below the traits': the walk ends at the last kind, not at the first code above it.
    const CommodityKind last = Simulation::GetLastCommodity();
    // The end test stands after the body so that the last kind is handled too; a null entry was
    // skipped before this loop.
    for (CommodityKind k = Simulation::GetFirstCommodity();; ++k) {
      if (entry->ContainsAd(int(k))) {
        const ITreeTableAd* ad = entry->GetAd(int(k));
        const int v = ad != nullptr ? ad->GetMax() : 0;
        // The lookup creates the kind with 0, so a kind with nothing but negative advertisements
        // is still listed and its object still gets a group. Maxima of -5 and 30 give 30; -5 alone
        // gives 0.
        int& held = best[k];
        if (held < v) held = v;
      }
      if (k == last) break;
    }
  }
  return best;
}

const ERQuickdata* TreeObjectsDatabase() {
  ObjectFolder* folder = GetObjectFolder();
  return folder != nullptr ? folder->GetObjectsDatabase() : nullptr;
}

}  // namespace

// The box is flat, with both z values at 1, so the z test of TreeBoundWithin holds between any two
// lots made here. A name is cut to its first 31 characters, and a null name is skipped.
AbstractLot::AbstractLot(const char* name, unsigned x0, unsigned y0, unsigned x1, unsigned y1,
                         int kind)
    : m_bound(EVec3(float(x0), float(y0), 1.0f), EVec3(float(x1), float(y1), 1.0f)), m_kind(kind) {
  if (name != nullptr) m_name.assign(name, std::min<size_t>(std::strlen(name), 31));
  Init();
  m_index = sAbstractLotIndex++;
}

// Makes a lot outside the numbering: it draws nothing from sAbstractLotIndex, and GetLotID answers
// with the given id for as long as no logical lot is set.
AbstractLot::AbstractLot(short id, bool isPublic)
    : m_flags(isPublic ? kPublic : 0), m_standAloneId(id) {
  Init();
}

// A lot owns its children, so deleting the root frees the whole tree. Lots passed to AddChild must
// therefore come from new and must not be deleted elsewhere.
AbstractLot::~AbstractLot() {
  for (AbstractLot* child : m_children) delete child;
  m_children.clear();
  m_logicalLot.reset();
}

void AbstractLot::Init() {
  const CommodityKind last = Simulation::GetLastCommodity();
  for (CommodityKind k = Simulation::GetFirstCommodity(); k <= last; ++k) m_lom[k] = tLOMEntry();
}

// Sinks the lot to the deepest place that holds it. If a child encloses it, that child takes over;
// otherwise the children it encloses move below it and it becomes a child here. Lots that merely
// overlap stay siblings, so the tree comes out nested whatever the order of insertion.
void AbstractLot::AddChild(AbstractLot* lot) {
  for (AbstractLot* c : m_children) {
    if (TreeBoundWithin(lot->m_bound, c->m_bound)) {
      c->AddChild(lot);
      return;
    }
  }
  std::vector<AbstractLot*> kept;
  for (AbstractLot* c : m_children) {
    if (TreeBoundWithin(c->m_bound, lot->m_bound)) {
      c->m_parent = lot;
      lot->m_children.push_back(c);
    } else {
      kept.push_back(c);
    }
  }
  kept.push_back(lot);
  lot->m_parent = this;
  m_children.swap(kept);
}

// Takes a world position, hence the swap to tile order for ContainsTile. Returns the deepest lot
// found through the first matching child. A position outside all children yields this lot, whose
// own bounds are not tested.
AbstractLot* AbstractLot::GetLotAt(const EVec2& p) {
  for (AbstractLot* c : m_children)
    if (c->ContainsTile(p.y, p.x)) return c->GetLotAt(p);
  return this;
}

AbstractLot* AbstractLot::GetAbstractLotFromID(int index) {
  for (AbstractLot* c : m_children)
    if (AbstractLot* hit = c->GetAbstractLotFromID(index)) return hit;
  return int(m_index) == index ? this : nullptr;
}

// Takes over ownership of the logical lot. The kind of lot is recorded in one of two flags: rabbit
// hole or ordinary logical lot.
void AbstractLot::SetLogicalLot(LogicalLot* lot, bool rabbitHole) {
  m_logicalLot.reset(lot);
  if (lot != nullptr) m_flags |= rabbitHole ? kRabbitHole : kHasLogicalLot;
}

int AbstractLot::GetLogicalLotID() const {
  const LotsLayout* layout = LotsLayout::GetInstance();
  return m_logicalLot != nullptr ? layout->GetLogicalLotIDFromPtr(m_logicalLot.get()) : -1;
}

short AbstractLot::GetLotID() const {
  if (m_logicalLot != nullptr) return static_cast<short>(GetLogicalLotID());
  return m_standAloneId;
}

void AbstractLot::RegisterTuk(cXObject* person) {
  if (person == nullptr || person->IsBeingKilled()) return;
  if (std::find(m_tuks.begin(), m_tuks.end(), person) == m_tuks.end()) m_tuks.push_back(person);
}

// A person may be registered with several lots, so the pointer is dropped from this lot and then
// from the others. The walk ends at the first index without a lot, which relies on indices running
// from 0 without gaps. Dropping one match per list is enough because RegisterTuk refuses
// duplicates.
void AbstractLot::UnregisterTuk(cXObject* person) {
  auto drop = [person](std::vector<cXObject*>& tuks) {
    auto it = std::find(tuks.begin(), tuks.end(), person);
    if (it != tuks.end()) tuks.erase(it);
  };
  drop(m_tuks);
  LotsLayout* layout = LotsLayout::GetInstance();
  for (int i = 0;; ++i) {
    AbstractLot* lot = layout->GetAbstractLotFromID(i);
    if (lot == nullptr) break;
    if (lot != this) drop(lot->m_tuks);
  }
}

// The inside population counts only while the selected person stands on this lot; without such a
// person, or with one elsewhere, the answer is 0.
uint16_t AbstractLot::GetInsidePopulation() const {
  const LotsServices& s = GetLotsServices();
  EVec2 tile(0.0f, 0.0f);
  if (s.selectedPersonTile == nullptr || !s.selectedPersonTile(&tile)) return 0;
  return ContainsTile(tile.x, tile.y) ? m_insidePop : 0;
}

int AbstractLot::GetScoreModifier(CommodityKind kind) const {
  auto it = m_lom.find(kind);
  return it != m_lom.end() ? it->second.modifier : 0;
}

// An entry may exist for its modifier alone, so the groups decide. RemoveObjectFromLOM erases
// emptied groups, which makes this turn false when the last provider leaves.
bool AbstractLot::CanSolveCommodity(uint32_t kind) const {
  auto it = m_lom.find(kind);
  return it != m_lom.end() && !it->second.groups.empty();
}

void AbstractLot::BuildTreeModifiers(unsigned slice, unsigned sliceCount) {
  BuildTreeModifiers(slice, sliceCount, TreeObjectsDatabase());
}

void AbstractLot::BuildTreeModifiers(unsigned slice, unsigned sliceCount,
                                     const ERQuickdata* objects) {
  if (objects == nullptr) return;
  const ERQTable<VenuesTuningData>* table = nullptr;
  objects->GetTable<VenuesTuningData>("VenuesTuningData", &table);
  if (table == nullptr) return;
  const Simulation::QuickdataRows<VenuesTuningData> rows(*objects, table);
  // Rows come in blocks of sliceCount per lot, starting with lot 1; lot 0 reads the same rows as
  // lot 1. With 4 slices, lot 3 in slice 1 reads row 1 + 2 * 4 = 9. The sum is done in 64 bits
  // because slice 0xFFFFFFFF would wrap in 32 bits and land on a valid row.
  const uint64_t row = m_index >= 1 ? uint64_t(slice) + uint64_t(m_index - 1) * sliceCount
                                    : uint64_t(slice);
  // A slice beyond the table (no "TimeSlices": slice 0xFFFFFFFF) or a table too short for the
  // lots leaves this lot's values.
  if (row < uint64_t(rows.Count())) {
    // The target population is drawn anew on each call, both ends included: a range of 2 to 5
    // gives 2 + rand % 4.
    const VenuesTuningData& r = rows[int(row)];
    m_minPop = r.minPopulation;
    m_maxPop = r.maxPopulation;
    // A maximum below the minimum has no range to draw from: the target is the minimum.
    m_targetPop = r.maxPopulation >= r.minPopulation
                      ? uint16_t(r.minPopulation +
                                 unsigned(clib::rand()) % unsigned(r.maxPopulation -
                                                                   r.minPopulation + 1))
                      : r.minPopulation;
    m_insidePop = uint16_t(r.InsidePopulation());
    for (auto& [kind, entry] : m_lom) {
      const uint32_t index = Simulation::GetIndex(CommodityKind(kind));
      // Just the lot's own part is stored here. Kinds without an index in the table keep the value
      // they had.
      if (index < uint32_t(Simulation::kCommodityIndexCount)) entry.own = r.Modifier(index);
    }
  }
  // Starting again from the own value keeps repeated calls from piling the children's shares on
  // top of each other.
  for (auto& [kind, entry] : m_lom) entry.modifier = entry.own;
  for (AbstractLot* c : m_children) {
    // The child must be finished first, since its modifier already includes its own children. An
    // own value of 10 with children at 5 and -3 ends at 12. Children are visited even when this
    // lot had no row.
    c->BuildTreeModifiers(slice, sliceCount, objects);
    for (auto& [kind, entry] : m_lom) entry.modifier += c->GetScoreModifier(CommodityKind(kind));
  }
}

// Steps the factor down with distance, ignoring height. The distance is the longer axis plus half
// the shorter, which avoids a square root: offsets of 30 and 40 give 55 instead of 50. That is
// factor 1 on the far scale (below 80) and 0.5 on the nearby scale (below 64).
float AbstractLot::ApplyAttenuation(const EVec3& a, const EVec3& b, bool nearby) {
  const float dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
  const float d = std::max(dx, dy) + std::min(dx, dy) / 2.0f;
  const float t1 = nearby ? 16.0f : 80.0f, t2 = nearby ? 32.0f : 160.0f,
              t3 = nearby ? 64.0f : 320.0f;
  return d < t1 ? 1.0f : d < t2 ? 0.75f : d < t3 ? 0.5f : 0.25f;
}

// Takes a world position and swaps it to the tile order of the bounds. Inside or on the edge the
// result is 0. For bounds of 10 to 20 on both axes, the world point (25, 23) becomes tile (23, 25)
// and gives 9 + 25 = 34.
float AbstractLot::GetPosToBoundarySquaredDistance(const EVec2& p) const {
  const float qx = p.y, qy = p.x;
  const float dx = qx > m_bound.max.x ? qx - m_bound.max.x : qx < m_bound.min.x ? m_bound.min.x - qx : 0.0f;
  const float dy = qy > m_bound.max.y ? qy - m_bound.max.y : qy < m_bound.min.y ? m_bound.min.y - qy : 0.0f;
  return dx * dx + dy * dy;
}

// Scores the public children that have room and draws one at random from the sorter, so equal
// calls can send persons to different lots. Returns null when no child scores above 0.
AbstractLot* AbstractLot::GetBestChildren(uint32_t commodity, cXObject* person) {
  ScoreSorter<AbstractLot*, float> sorter(kTreeBestChildCount);
  const LotsServices& s = GetLotsServices();
  EVec2 selected(0.0f, 0.0f);
  const bool hasSelected = s.selectedPersonTile != nullptr && s.selectedPersonTile(&selected);
  std::vector<CommodityKind> traits;
  EVec2 own(0.0f, 0.0f);
  bool hasOwn = false;
  if (person != nullptr) {
    if (Simulation::CommodityManager* commodities = person->GetCommodityManager())
      commodities->GetTraits(traits);
    const FTilePt& at = person->GetLocation();
    own = EVec2(at.x.ToFloat(), at.y.ToFloat());
    hasOwn = true;
  }
  for (AbstractLot* c : m_children) {
    if (c->GetCurrentPopulation() >= c->GetMaxPopulation() || !c->IsPublic()) continue;
    float score = float(c->GetScoreModifier(CommodityKind(commodity)));
    // The commodity itself must score before traits are added; otherwise a lot that merely suits
    // the person's traits could be chosen for something it does not serve.
    if (score <= 0.0f) continue;
    for (CommodityKind trait : traits) score += float(c->GetScoreModifier(trait));
    if (hasSelected && c->ContainsTile(selected.x, selected.y)) score *= 1.5f;
    // Distance counts against lots the person is not on. A modifier of 20 plus a trait of 10 makes
    // 30, the selected person's presence makes it 45, and a distance of 100 leaves 45 * 0.75 =
    // 33.75.
    if (hasOwn && !c->ContainsTile(own.x, own.y)) {
      const EVec3 centre = (c->m_bound.min + c->m_bound.max) * 0.5f;
      score *= ApplyAttenuation(centre, EVec3(own.x, own.y, 0.0f), false);
    }
    // Negative trait modifiers can pull a score that passed the first test down to 0 or below.
    if (score > 0.0f) sorter.Add(c, score);
  }
  return sorter.IsEmpty() ? nullptr : sorter.GetRandom();
}

// Goes down one level per call until no child qualifies, and returns the lot reached. The result
// is never null, and the starting lot is not itself checked for room or access.
AbstractLot* AbstractLot::FindBestLot(uint32_t commodity, cXObject* person) {
  AbstractLot* child = GetBestChildren(commodity, person);
  return child != nullptr ? child->FindBestLot(commodity, person) : this;
}

void AbstractLot::BuildTreeLOMs() {
  for (AbstractLot* c : m_children) c->BuildTreeLOMs();
  if (m_logicalLot != nullptr && m_parent != nullptr) BuildLOM();
  if (m_logicalLot != nullptr) m_logicalLot->InitPortals();
}

void AbstractLot::BuildLOM() {
  // The chunks under a parent's bounds also hold the objects of its children. Adding them here
  // would overwrite the lot id the children have just stored in those objects.
  if (!m_children.empty()) return;
  std::vector<const std::vector<cXObject*>*> lists;
  GetObjects(lists);
  for (const std::vector<cXObject*>* list : lists) {
    // Works on a copy, so a change to the chunk's list during the adding cannot invalidate the
    // loop.
    const std::vector<cXObject*> objects = *list;
    for (cXObject* o : objects)
      if (o != nullptr && !o->IsBeingKilled()) AddObjectToLOM(o);
  }
}

// Null means the object offers nothing to a lot, and both callers stop on it. An object without a
// definition skips the definition tests and is asked directly.
void* AbstractLot::GetObjectTreeTab(cXObject* object) {
  if (object == nullptr || object->IsPerson() || object->IsVehicle()) return nullptr;
  if (const ObjDefinition* def = object->GetDef()) {
    if (ObjDefFields::Word(*def, ObjDefFields::kObjectType) == kTreeGlobalObjectType) return nullptr;
    if (ObjDefFields::Word(*def, ObjDefFields::kTreeTableID) == -1) return nullptr;
  }
  return object->GetTreeTab();
}

// Gathers interchangeable objects in one group, so that ten equal chairs count as one choice in
// PoolLotInteractions and not ten. The group keeps the score of the object that founded it. Ids
// are not checked for repeats: an object should be added once and removed before it is added
// again.
void AbstractLot::AddToGroups(cXObject* object, uint32_t kind, int score) {
  tLOMEntry& entry = m_lom[kind];
  const bool multi = object->IsMultiTile();
  const short id = object->GetObjectID();
  ObjectModule* module = GetObjectSimLink()->GetObjectModule();
  bool found = false;
  for (tLOData& group : entry.groups) {
    // Members of a single-tile group share one definition, so comparing the first is enough. A
    // multi-tile object may belong through its lead object instead, so all members have to be
    // looked at.
    const size_t looked = multi ? group.ids.size() : std::min<size_t>(group.ids.size(), 1);
    for (size_t i = 0; i < looked; ++i) {
      cXObject* other = module != nullptr ? module->Lookup(group.ids[i]) : nullptr;
      if (other == nullptr || other->IsMultiTile() != multi) continue;
      const bool same = other->GetDefinitionGUID() == object->GetDefinitionGUID() ||
                        (multi && (other == object->GetLeadObject() ||
                                   other->GetLeadObject() == object));
      if (!same) continue;
      group.ids.push_back(id);
      found = true;
      // Leaves this group alone; the outer loop goes on, so an object can join more than one
      // matching group.
      break;
    }
  }
  if (!found) entry.groups.push_back(tLOData{{id}, score});
}

void AbstractLot::AddObjectToLOM(cXObject* object) {
  if (object == nullptr) return;
  // The lot's object list holds the things on it, not the persons and vehicles passing by.
  if (!object->IsPerson() && !object->IsVehicle() &&
      std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end())
    m_objects.push_back(object);
  // Written before the early returns below, so that every tile of a multi-tile object carries the
  // lot id, including tiles that advertise nothing.
  object->SetData(kTreeObjectLotAttribute, GetLotID());
  if (object->IsMultiTile()) {
    const ObjDefinition* def = object->GetDef();
    // Of a multi-tile object, just the parts with a negative value in this field go on to add
    // advertisements.
    if (def == nullptr || ObjDefFields::Word(*def, ObjDefFields::kInteractionLeader) >= 0) return;
  }
  auto* table = static_cast<ITreeTable*>(GetObjectTreeTab(object));
  if (table == nullptr) return;
  for (const auto& [kind, score] : TreeBestAdvertisements(table)) AddToGroups(object, kind, score);
}

// Undoes AddObjectToLOM by walking the same advertised kinds, so the object must still have the
// tree table it was added with. All copies of its id go.
void AbstractLot::RemoveObjectFromLOM(cXObject* object) {
  if (object == nullptr) return;
  m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end());
  auto* table = static_cast<ITreeTable*>(GetObjectTreeTab(object));
  if (table == nullptr) return;
  const short id = object->GetObjectID();
  for (const auto& [kind, score] : TreeBestAdvertisements(table)) {
    (void)score;
    auto it = m_lom.find(kind);
    if (it == m_lom.end()) continue;
    auto& groups = it->second.groups;
    for (size_t g = 0; g < groups.size();) {
      auto& ids = groups[g].ids;
      ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
      if (ids.empty()) {
        // The next group slides into position g, so g advances only when nothing was erased.
        groups.erase(groups.begin() + std::ptrdiff_t(g));
      } else {
        ++g;
      }
    }
  }
}

const AbstractLot::tLOMEntry* AbstractLot::GetLOMEntry(uint32_t kind) const {
  auto it = m_lom.find(kind);
  return it != m_lom.end() ? &it->second : nullptr;
}

// Offers one random object from each group and reports whether any offer was accepted.
bool AbstractLot::PoolLotInteractions(cXObject* person, uint32_t commodity, cXObject* homeBed,
                                      const std::function<bool(cXObject*)>& offer) const {
  auto it = m_lom.find(commodity);
  if (it == m_lom.end()) return false;
  ObjectModule* module = GetObjectSimLink()->GetObjectModule();
  if (module == nullptr) return false;
  bool added = false;
  // The groups are copied because offer runs the caller's code, which may add or remove objects on
  // this lot meanwhile.
  const std::vector<tLOData> groups = it->second.groups;
  for (const tLOData& group : groups) {
    if (group.ids.empty()) continue;
    const short id = group.ids[size_t(unsigned(clib::rand()) % unsigned(group.ids.size()))];
    cXObject* object = module->Lookup(id);
    if (object == nullptr) continue;
    // Any bed is swapped for the person's own when one is given. This comes before the
    // reachability test, so the test applies to the bed that will actually be offered.
    if (homeBed != nullptr && object->GetData(kTreeCategoryAttribute) == kTreeBedCategory) object = homeBed;
    if (m_logicalLot != nullptr && !m_logicalLot->IsObjectReachable(person, object)) continue;
    if (offer(object)) added = true;
  }
  return added;
}

// Hands out pointers to the chunks' own lists, not copies; they must not be kept past a change to
// the chunks. Objects are not tested against the bounds here.
void AbstractLot::GetObjects(std::vector<const std::vector<cXObject*>*>& lists) const {
  std::vector<ELotChunk*> chunks;
  WorldLayout::GetInstance()->GetLotChunks(chunks, m_bound);
  for (ELotChunk* chunk : chunks) lists.push_back(&chunk->GetObjects());
}

void AbstractLot::GetObjectsByGUID(std::vector<cXObject*>& out, uint32_t guid) const {
  std::vector<const std::vector<cXObject*>*> lists;
  GetObjects(lists);
  for (const auto* list : lists)
    for (cXObject* o : *list)
      if (o != nullptr && o->GetDefinitionGUID() == guid) out.push_back(o);
}

// A test of 0 counts the whole category, 1 the dirty objects and 2 the broken ones.
uint16_t AbstractLot::CountUnder(int category, int test) const {
  std::vector<const std::vector<cXObject*>*> lists;
  GetObjects(lists);
  unsigned count = 0;
  for (const auto* list : lists)
    for (cXObject* o : *list) {
      if (o == nullptr || o->GetData(kTreeCategoryAttribute) != category) continue;
      if ((test == 1 && !o->IsDirty()) || (test == 2 && !o->IsBroken())) continue;
      ++count;
    }
  return uint16_t(count);
}

uint16_t AbstractLot::CountObjectsInCategory(int category) const { return CountUnder(category, 0); }
uint16_t AbstractLot::CountDirtyObjectsInCategory(int category) const {
  return CountUnder(category, 1);
}
uint16_t AbstractLot::CountBrokenObjectsInCategory(int category) const {
  return CountUnder(category, 2);
}

// Takes a world position and tests a square, not a circle. A lot spanning tile x 10 to 20 passes
// on that axis for a centre at 90 and a radius of 75, since 90 - 75 = 15. Children are searched
// even if this lot is out of range, and come first in the list; the root is never listed.
void AbstractLot::GetLotsInRadius(std::vector<AbstractLot*>& out, const EVec2& c, float r,
                                  bool plainLotsToo) {
  for (AbstractLot* child : m_children) child->GetLotsInRadius(out, c, r, plainLotsToo);
  if (m_parent == nullptr || !(IsLogicalLot() || plainLotsToo)) return;
  const float x0 = c.y - r, y0 = c.x - r, x1 = c.y + r, y1 = c.x + r;
  if (m_bound.max.x >= x0 && m_bound.min.x <= x1 && m_bound.max.y >= y0 && m_bound.min.y <= y1)
    out.push_back(this);
}

bool AbstractLot::IsObjectValidFurniture(cXObject* object) {
  if (object == nullptr || object->GetType() != kTreeFurnitureType) return false;
  // Just the lead tile counts, so a sofa of several tiles is one piece of furniture.
  if (object->IsMultiTile() && object->GetLeadObject() != object) return false;
  const ObjSelector* selector = object->GetSelector();
  return selector != nullptr && selector->IsDeletedByEvict();
}

int AbstractLot::GetCountOfFurnitureObjectsFromGroup(short group) const {
  std::vector<const std::vector<cXObject*>*> lists;
  GetObjects(lists);
  int count = 0;
  for (const auto* list : lists)
    for (cXObject* o : *list)
      if (IsObjectValidFurniture(o) && o->GetData(kTreeCategoryAttribute) == group) ++count;
  return count;
}

// Returns the first visible match in chunk order, not the nearest. Puddles, ash piles and trash
// piles pass alongside furniture, and an empty test lets everything through to the sight check.
cXObject* AbstractLot::CanSeeObject(const Neighbor* neighbor,
                                    const std::function<bool(cXObject*)>& test) const {
  if (neighbor == nullptr) return nullptr;
  std::vector<const std::vector<cXObject*>*> lists;
  GetObjects(lists);
  for (const auto* list : lists)
    for (cXObject* o : *list) {
      if (o == nullptr) continue;
      if (!IsObjectValidFurniture(o) && !o->IsPuddleOrAshPileObject() && !o->IsTrashPile()) continue;
      if (test && !test(o)) continue;
      if (neighbor->CanSeeObject(o)) return o;
    }
  return nullptr;
}

// Appends at most one off-screen position per nearby lot, in world order; without a selected
// person nothing is added.
void AbstractLot::FindWaypointsOutsideScreen(std::vector<EVec3>& out) {
  const LotsServices& s = GetLotsServices();
  EVec2 tile(0.0f, 0.0f);
  if (s.selectedPersonTile == nullptr || !s.selectedPersonTile(&tile)) return;
  const EVec2 centre(tile.y, tile.x);  // world order
  std::vector<AbstractLot*> lots;
  GetLotsInRadius(lots, centre, kSpawnSearchRadius, false);
  WorldSpacePartition* partition = WorldPathPlanner::GetInstance()->GetSpacePartition();
  for (AbstractLot* lot : lots) {
    const float u = Simulation::RandomUtil::RandomFloat();
    const float v = Simulation::RandomUtil::RandomFloat();
    const EVec3& a = lot->m_bound.min;
    const EVec3& b = lot->m_bound.max;
    // A random point within the lot varies which way point is closest from call to call. It is in
    // tile order like the bounds.
    const EVec3 point(a.x + u * (b.x - a.x), a.y + v * (b.y - a.y), 0.0f);
    const WayPoint* found =
        partition != nullptr
            ? partition->GetClosestWayPoint(point, false, kSpawnWaypointMask,
                                            WorldSpacePartition::kRTREE_QUERY_SQUARE_LENGTH,
                                            nullptr, kSpawnWaypointFilter)
            : nullptr;
    EVec3 position(0.0f, 0.0f, 0.0f);
    if (found != nullptr) {
      // Way point and entrance positions are in tile order, so both uses below swap x and y. If
      // neither is available the lot is skipped.
      position = found->GetPosition();
    } else if (lot->m_logicalLot == nullptr ||
               !lot->m_logicalLot->GetMainEntrancePoint(&position)) {
      continue;
    }
    if (s.projectsOnScreen != nullptr && s.projectsOnScreen(EVec3(position.y, position.x, position.z)))
      continue;
    out.push_back(EVec3(position.y, position.x, position.z));
  }
}

// The result tells whether the lot has a logical lot, not whether an object was placed: it stays
// true when creation or placement fails.
bool AbstractLot::AddInvitationObject() {
  LogicalLot* logical = m_logicalLot.get();
  if (logical == nullptr) return false;
  // An object that already serves the invitation commodity makes a second one unnecessary.
  if (CanSolveCommodity(kLotInvitationCommodity)) return true;
  ObjectFolder* folder = GetObjectFolder();
  ObjectModule* module = GetObjectSimLink()->GetObjectModule();
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByGUID(int(kInvitationObjectGuid)) : nullptr;
  if (selector == nullptr || module == nullptr) return true;
  const short id = module->MakeNewOutOfWorldObject(selector, nullptr);
  cXObject* object = id != 0 ? module->Lookup(id) : nullptr;
  if (object == nullptr) return true;
  FTilePt spot;
  spot.SetFromWorldSpace(logical->GetEntrancePosition());
  if (object->CanPlace(spot, 1, nullptr, -1)) {
    object->Place(spot, 1, nullptr, -1);
  } else {
    // The object was created outside the world just to test the spot, so it has to be destroyed
    // when it does not fit, or it would linger unplaced.
    module->KillObject(id);
  }
  return true;
}
