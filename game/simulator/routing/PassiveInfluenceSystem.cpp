/*
 * Owns the influences of sources in three lists and the reacting objects in a fourth, and mirrors
 * person and object items onto the passive influence map when there is one. Registration fills the
 * source lists; the location hook then places a source's items again and makes, moves or drops its
 * target; the tick check lets targets react. Persons are served by a separate path that joins the
 * items on their tile with the movables in reach. The map holds plain pointers to the owned items,
 * so an item has to leave the map before it is freed.
 */
#include "game/simulator/routing/PassiveInfluenceSystem.h"

#include <algorithm>

#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/PassiveInfluenceMap.h"

namespace {

constexpr int8_t kPiNoShape = 5;
// The low bits 0x01 and 0x02 stay outside the mask because they are the held-source flags: 0x81
// still gives 0x80, a template.
constexpr uint8_t kPiKindBits = 0x8C;
constexpr uint8_t kPiCustomKind = 0x00;
constexpr uint8_t kPiTemplateKind = 0x80;
constexpr uint8_t kPiObjectKind = 0x04;
// The object data slot that keeps a source's influences from persons, and the one that holds an
// object's kind (the kinds 35, 110 and 111 react to object influences).
constexpr int kPiSilencedSlot = 34;
constexpr int kPiObjectKindSlot = 59;

// Shared by the movables, so the reference one of them returns is the same list another one
// returns.
std::vector<TilePt> s_piMovableTiles;

PassiveInfluenceMap* PiMap() { return PassiveInfluenceMap::s_passiveInfluenceMap; }

// The objects' hook for location changes: the published system follows the object.
void PiMoveInfluence(cXObject* object) {
  // The published pointer is read at each call, so a location change without a system does
  // nothing.
  if (PassiveInfluenceSystem* system = PassiveInfluenceSystem::s_passiveInfluenceSystem)
    system->MoveObjectInWorld(object);
}

bool PiReactingKind(short kind) { return kind == 35 || kind == 110 || kind == 111; }

template <typename T>
void PiAppendOnce(std::vector<T>& to, const std::vector<T>& from) {
  // Checks against what the list already holds, so repeats from earlier items collapse too.
  // Moodlets are equal by name and origin together: {4, 1} and {4, 2} both stay.
  for (const T& value : from)
    if (std::find(to.begin(), to.end(), value) == to.end()) to.push_back(value);
}

}  // namespace

InfluenceEffect PassiveInfluenceTemplate::GetEffect(uint32_t trait) const {
  InfluenceEffect effect;
  PassiveInfluenceServices* services = PassiveInfluenceSystem::GetServices();
  // A failed lookup returns a fresh effect, so nothing the service may have written before
  // answering false gets through.
  if (services == nullptr || !services->GetTemplateEffect(m_entry, trait, &effect))
    return InfluenceEffect();
  return effect;
}

std::vector<TilePt>& PassiveInfluenceMovable::GetTileVector() {
  // Cleared at each access for writing, so tiles written through an earlier reference do not stay
  // behind for the next movable.
  s_piMovableTiles.clear();
  return s_piMovableTiles;
}

const std::vector<TilePt>& PassiveInfluenceMovable::GetTileVector() const {
  return s_piMovableTiles;
}

InfluenceEffect PassiveInfluencePersonCustom::GetEffect(uint32_t) const {
  InfluenceEffect effect;
  // Topics and skill keep their defaults; the default skill is kNoSkill, so HandlePersonInfluences
  // adds no skill points for it.
  effect.animation = m_animation;
  effect.moodlets = m_moodlets;
  return effect;
}

bool PassiveInfluenceTarget::WasApplied(const cXObject* source) const {
  for (const AppliedSource& applied : m_applied)
    if (applied.source == source) return true;
  return false;
}

PassiveInfluenceSystem::PassiveInfluenceSystem() {
  // A second system made while one is published neither replaces it nor touches the hook.
  if (s_passiveInfluenceSystem == nullptr) {
    s_passiveInfluenceSystem = this;
    cXObject::sWorldHooks.moveInfluence = &PiMoveInfluence;
  }
}

PassiveInfluenceSystem::~PassiveInfluenceSystem() {
  if (s_passiveInfluenceSystem != this) return;
  s_passiveInfluenceSystem = nullptr;
  // A hook that something else has installed in the meantime is left alone.
  if (cXObject::sWorldHooks.moveInfluence == &PiMoveInfluence)
    cXObject::sWorldHooks.moveInfluence = nullptr;
  // Runs before the member lists are destroyed, while the items the map points to still exist.
  if (PassiveInfluenceMap* map = PiMap()) map->EmptyMap();
}

template <typename T>
const T* PassiveInfluenceSystem::Find(const std::vector<std::unique_ptr<T>>& list,
                                      const cXObject* source) {
  for (const auto& item : list)
    if (item->GetSourceObject() == source) return item.get();
  return nullptr;
}

// remove_if asks the predicate once per element and overwrites or erases a match only afterwards,
// so the item leaves the map while it is still alive.
template <typename T>
void PassiveInfluenceSystem::Remove(std::vector<std::unique_ptr<T>>& list, const cXObject* source) {
  PassiveInfluenceMap* map = PiMap();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const auto& item) {
                              if (item->GetSourceObject() != source) return false;
                              if (map != nullptr) map->RemoveItemFromMap(item.get());
                              return true;
                            }),
             list.end());
}

const PassiveInfluencePerson* PassiveInfluenceSystem::GetPersonItem(const cXObject* source) const {
  return Find(m_persons, source);
}

const PassiveInfluenceObject* PassiveInfluenceSystem::GetObjectItem(const cXObject* source) const {
  return Find(m_objects, source);
}

const PassiveInfluenceMovable* PassiveInfluenceSystem::GetMovable(const cXObject* source) const {
  return Find(m_movables, source);
}

const PassiveInfluenceTarget* PassiveInfluenceSystem::GetTarget(const cXObject* object) const {
  return Find(m_targets, object);
}

bool PassiveInfluenceSystem::AddObjectToMap(cXObject* source, int8_t animation, int8_t shape,
                                            int8_t radius, int8_t flags, short trigger,
                                            short lockout, InfluenceMoodlet moodlet, uint16_t entry,
                                            PassiveInfluencePerson::RoomLotLimitation limitation) {
  (void)trigger, (void)lockout;
  if (source == nullptr || radius < 1 || shape == kPiNoShape) return false;
  // The signed argument is turned back into plain bits: the template flag 0x80 arrives as -128.
  const uint8_t bits = static_cast<uint8_t>(flags);
  PassiveInfluenceItem* placed = nullptr;
  switch (bits & kPiKindBits) {
    case kPiCustomKind:
      // Custom and template items share one list, so a source with either is refused; an object
      // item of the same source does not count.
      if (source->IsPerson() || GetPersonItem(source) != nullptr) return false;
      m_persons.push_back(std::make_unique<PassiveInfluencePersonCustom>(
          source, animation, shape, radius, bits, moodlet, limitation));
      placed = m_persons.back().get();
      break;
    case kPiTemplateKind:
      if (source->IsPerson()) {
        if (GetMovable(source) != nullptr) return false;
        m_movables.push_back(std::make_unique<PassiveInfluenceMovable>(source, shape, radius, bits,
                                                                       limitation, entry));
        // Returns before the placing step, because a movable has no tiles; HandleMovableInfluences
        // measures its distance instead.
        return true;
      }
      if (GetPersonItem(source) != nullptr) return false;
      m_persons.push_back(std::make_unique<PassiveInfluencePersonTemplate>(
          source, shape, radius, bits, limitation, entry));
      placed = m_persons.back().get();
      break;
    case kPiObjectKind:
      if (GetObjectItem(source) != nullptr) return false;
      // For this kind the animation argument is passed on as the influence kind that targets are
      // matched by.
      m_objects.push_back(
          std::make_unique<PassiveInfluenceObject>(source, shape, radius, bits, animation));
      placed = m_objects.back().get();
      break;
    default:
      return true;
  }
  // Without a map the item stays in its list, and a later location change of its source places it
  // once a map exists.
  if (PassiveInfluenceMap* map = PiMap()) map->AddItemToMap(placed);
  return true;
}

bool PassiveInfluenceSystem::AddObjectToMap(cXObject* source, int8_t shape, int8_t radius,
                                            uint16_t entry,
                                            PassiveInfluencePerson::RoomLotLimitation limitation) {
  // Neither held-source flag is set, so an influence registered this way also reaches persons
  // while its source is held.
  return AddObjectToMap(source, 0, shape, radius, static_cast<int8_t>(kPiTemplateKind), 0, 0,
                        InfluenceMoodlet{}, entry, limitation);
}

bool PassiveInfluenceSystem::RemoveObjectFromMap(cXObject* source) {
  Remove(m_persons, source);
  Remove(m_objects, source);
  Remove(m_movables, source);
  return true;
}

// Frees the target and shifts the list, so a caller in a loop over m_targets must return at once
// and not use the pointer again.
void PassiveInfluenceSystem::RemoveTarget(const PassiveInfluenceTarget* target) {
  PassiveInfluenceMap* map = PiMap();
  m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(),
                                 [&](const auto& item) {
                                   if (item.get() != target) return false;
                                   if (map != nullptr) map->RemoveItemFromMap(item.get());
                                   return true;
                                 }),
                  m_targets.end());
}

void PassiveInfluenceSystem::FlushSystem() {
  if (s_passiveInfluenceSystem != this) return;
  // The item lists stay filled; a source's items come back on the map when it moves.
  if (PassiveInfluenceMap* map = PiMap()) map->EmptyMap();
}

void PassiveInfluenceSystem::MoveObjectInWorld(cXObject* object) {
  if (object == nullptr) return;
  PassiveInfluenceMap* map = PiMap();
  if (map != nullptr) {
    // AddItemToMap first takes the item off its old tiles, which it knows from the tile list still
    // held from the last placing.
    for (auto& item : m_persons)
      if (item->GetSourceObject() == object) map->AddItemToMap(item.get());
    for (auto& item : m_objects)
      if (item->GetSourceObject() == object) map->AddItemToMap(item.get());
  }
  for (auto& target : m_targets) {
    if (target->GetSourceObject() != object) continue;
    if (!object->IsInWorld()) {
      RemoveTarget(target.get());
      return;
    }
    // CalculateTargetArea appends, so without the clear the target would keep its old tile as
    // well.
    target->GetTileVector().clear();
    if (map != nullptr) map->CalculateTargetArea(target.get());
    return;
  }
  // Reached when the object has no target yet; an existing target keeps the kind it was made with.
  const short kind = object->GetData(kPiObjectKindSlot);
  if (!object->IsInWorld() || !PiReactingKind(kind)) return;
  m_targets.push_back(std::make_unique<PassiveInfluenceTarget>(object, static_cast<int8_t>(kind)));
  if (map != nullptr) map->CalculateTargetArea(m_targets.back().get());
}

void PassiveInfluenceSystem::CheckObjects(int ticks) {
  PassiveInfluenceMap* map = PiMap();
  if (map == nullptr) return;
  // Goes by index because a reaction can move objects, and MoveObjectInWorld may then append a
  // target and reallocate the vector. The target itself stays in place, as the vector holds only
  // its owning pointer.
  for (size_t i = 0; i < m_targets.size(); ++i) {
    PassiveInfluenceTarget* target = m_targets[i].get();
    auto& applied = target->GetAppliedSources();
    // Ageing comes before the check, so a source whose time runs out now can be offered in the
    // same call. With 5 ticks a call, an entry of 12 goes to 7, 2 and -3 and is erased on the
    // third.
    for (auto& entry : applied) entry.ticks -= ticks;
    applied.erase(std::remove_if(applied.begin(), applied.end(),
                                 [](const auto& entry) { return entry.ticks <= 0; }),
                  applied.end());
    cXObject* object = target->GetSourceObject();
    const FTilePt before = object->GetLocation();
    const int result = map->CheckObjectInfluence(target);
    const FTilePt after = object->GetLocation();
    // Judged from the object and not from the target, which MoveObjectInWorld frees when the
    // object leaves the world during the check. Raw coordinates make a shift within one tile count
    // as a move.
    const bool moved = !object->IsInWorld() || after.x.Raw() != before.x.Raw() ||
                       after.y.Raw() != before.y.Raw();
    if (result == 0) {
      // After a move the target pointer may already be freed, so it is left alone; a decline ends
      // the scan either way.
      if (!moved) RemoveTarget(target);
      return;
    }
    if (moved) return;
  }
}

bool PassiveInfluenceSystem::SetSkillNameID(const cXObject* source, uint32_t animation) {
  PassiveInfluencePerson* item = nullptr;
  for (const auto& person : m_persons)
    if (person->GetSourceObject() == source) item = person.get();
  if (item == nullptr)
    for (const auto& movable : m_movables)
      if (movable->GetSourceObject() == source) item = movable.get();
  if (item == nullptr) return false;
  item->SetSkillNameID(animation);
  return true;
}

bool PassiveInfluenceSystem::ShouldItemAffectPerson(PassiveInfluenceItem* item, cXObject* person) {
  if (item == nullptr || !item->IsPersonType()) return false;
  cXObject* source = item->GetSourceObject();
  if (source == nullptr || source == person) return false;
  if (source->GetData(kPiSilencedSlot) != 0) return false;
  cXObject* container = source->GetContainer();
  // The two flags matter only when a person holds the source; inside another object it counts like
  // a source standing free.
  if (container != nullptr && container->IsPerson()) {
    const auto* influence = static_cast<const PassiveInfluencePerson*>(item);
    if (influence->NoEffectWhenHeld()) return false;
    if (influence->NoEffectToHolder() && container == person) return false;
  }
  return true;
}

// Gathers the effects of the items that reach the person and picks the nearest by the largest 1 /
// distance. Distances 4, 2 and 2 give 0.25, 0.5 and 0.5: the second item wins, as the strict
// comparison keeps the earlier of two equals.
PassiveInfluenceItem* PassiveInfluenceSystem::HandlePersonInfluences(
    const std::vector<PassiveInfluenceItem*>& items, cXObject* person,
    std::vector<InfluenceMoodlet>& moodlets, std::vector<uint16_t>& topics,
    std::vector<InfluenceSkillIncrement>& skills) {
  PassiveInfluenceItem* pick = nullptr;
  float nearest = 0.0f;
  bool outright = false;
  for (PassiveInfluenceItem* item : items) {
    if (!ShouldItemAffectPerson(item, person)) continue;
    // Drawn anew for each item, so a person with several traits may meet two items with different
    // ones; 0 without services.
    const uint32_t trait = s_services != nullptr ? s_services->GetRandomTrait(person) : 0;
    const InfluenceEffect effect = static_cast<PassiveInfluencePerson*>(item)->GetEffect(trait);
    PiAppendOnce(moodlets, effect.moodlets);
    PiAppendOnce(topics, effect.topics);
    // Skill points are not merged: two items teaching the same skill give two entries.
    if (effect.skill.skill != InfluenceSkillIncrement::kNoSkill) skills.push_back(effect.skill);
    // Once an item at distance 0 is picked, later ones still add their effects but no longer
    // compete.
    if (outright) continue;
    const float distance = item->GetSourceObject()->CalcShortDistance(person);
    if (distance == 0.0f) {
      pick = item;
      outright = true;
      continue;
    }
    const float closeness = 1.0f / distance;
    if (pick == nullptr || closeness > nearest) {
      pick = item;
      nearest = closeness;
    }
  }
  return pick;
}

PassiveInfluenceItem* PassiveInfluenceSystem::HandleMovableInfluences(
    cXObject* person, std::vector<InfluenceMoodlet>& moodlets, std::vector<uint16_t>& topics,
    std::vector<InfluenceSkillIncrement>& skills) {
  std::vector<PassiveInfluenceItem*> near;
  const FTilePt at = person->GetLocation();
  for (const auto& movable : m_movables) {
    cXObject* source = movable->GetSourceObject();
    if (source == nullptr || !source->IsPerson()) continue;
    // Without services no movable reaches anyone.
    if (s_services == nullptr || !s_services->IsTukSpawned(source)) continue;
    const int radius = movable->GetRadius();
    // A tile is 16 raw units, as the shift by 4 below shows, so the squared radius is scaled by 16
    // * 16 = 256. Radius 3 gives 2304, the square of 48 units, and a person at exactly that
    // distance is still in reach.
    if (source->GetLocation().SquareDist(at) > radius * radius * 256) continue;
    if (!PassiveInfluenceMap::TestRoomLotLimitations(at.x.Raw() >> 4, at.y.Raw() >> 4,
                                                     person->GetLevel(), source, movable.get()))
      continue;
    near.push_back(movable.get());
  }
  if (near.empty()) return nullptr;
  return HandlePersonInfluences(near, person, moodlets, topics, skills);
}

PassiveInfluenceItem* PassiveInfluenceSystem::NotifySimulator(
    cXObject* person, int x, int y, std::vector<InfluenceMoodlet>& moodlets,
    std::vector<uint16_t>& topics, std::vector<InfluenceSkillIncrement>& skills) {
  if (person == nullptr) return nullptr;
  if (s_services != nullptr && s_services->InfluencesDisabled()) return nullptr;
  PassiveInfluenceMap* map = PiMap();
  const PassiveInfluenceMap::ItemList* list = map != nullptr ? map->GetListForTile(x, y) : nullptr;
  // Movables reach persons on tiles that carry no item, so a missing list ends the call only when
  // there are no movables either.
  if (list == nullptr && m_movables.empty()) return nullptr;
  PassiveInfluenceItem* tilePick =
      list != nullptr ? HandlePersonInfluences(*list, person, moodlets, topics, skills) : nullptr;
  // Runs even after a pick on the tile, because the effects of both add up in the same output
  // lists.
  PassiveInfluenceItem* movablePick = HandleMovableInfluences(person, moodlets, topics, skills);
  // A movable is preferred whatever its distance; the two picks are not compared.
  return movablePick != nullptr ? movablePick : tilePick;
}
