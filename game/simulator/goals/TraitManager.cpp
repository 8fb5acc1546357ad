/*
 * Fills a game-wide dictionary of traits from a database table and keeps a person's ordered list
 * of trait kinds within the rules. The checks on a list look up the conflicts of the held kinds in
 * that one static dictionary, so InitData has to run first: a kind without a row conflicts with
 * nothing. A list is saved as a count and its kinds. The shuffle at the end works on the commodity
 * managers of live persons and not on these lists.
 */
#include "game/simulator/goals/TraitManager.h"

#include <algorithm>

#include "engine/resource/EResourceManager.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/cXObject.h"
#include "platform/libc/libc.h"

namespace Simulation {

namespace {

// The upper end is exclusive: with 53 traits, offset 52 passes and 53 does not.
bool IsTraitKind(uint32_t kind) { return kind >= kFirstTrait && kind < kFirstTrait + kTraitCount; }

bool Unavailable(uint32_t kind) { return IsTraitUnavailable(static_cast<CommodityKind>(kind)); }

}  // namespace

Trait::Trait(const TraitDataRow* row, const ERQuickdata& image) {
  // A null row leaves the defaults, the same state as an empty trait.
  if (row == nullptr) return;
  m_hasRow = true;
  m_kind = row->kind;
  m_name = row->name;
  m_description = row->description;
  m_ageGroupVisible = row->ageGroupVisible;
  m_activeTopic = row->activeTopic;
  // Only the value 1 counts as true, not every nonzero byte.
  m_learnedRandomly = row->learnedRandomly == 1;
  m_intimacyLevel = row->intimacyLevel;
  m_thumbnailIcon = row->thumbnailIcon;
  m_thumbnailIconSmall = row->thumbnailIconSmall;
  m_increased = row->increasedEffectiveness;
  m_decreased = row->decreasedEffectiveness;
  for (int i = 0; i < 8; ++i) {
    const char* name = TextInImage(image, row->idleAnimations[i].get());
    m_idle[i] = name != nullptr ? EResourceManager::CalcId(name, true) : 0u;
  }
  // A list that does not lie inside the image names no conflict.
  if (VectorInImage(image, row->conflicts))
    for (const BE<uint32_t>& kind : row->conflicts) m_conflicts.push_back(kind);
}

bool Trait::IsConflicting(uint32_t kind) const {
  return m_hasRow && std::find(m_conflicts.begin(), m_conflicts.end(), kind) != m_conflicts.end();
}

bool Trait::IsConflicting(const Trait& other) const {
  // The row check keeps an empty trait from being looked up as kind 0.
  return other.m_hasRow && IsConflicting(other.GetCommodityKind());
}

// ---- The dictionary.

TraitManager::Dictionary& TraitManager::GetDictionary() {
  static Dictionary s_traitDictionary;
  return s_traitDictionary;
}

void TraitManager::InitData(const ERQuickdata* objectsDatabase) {
  if (objectsDatabase == nullptr) {
    const ObjectFolder* folder = GetObjectFolder();
    objectsDatabase = folder != nullptr ? folder->GetObjectsDatabase() : nullptr;
  }
  const ERQTable<TraitDataRow>* table = nullptr;
  if (objectsDatabase == nullptr || !objectsDatabase->GetTable<TraitDataRow>("TraitData", &table))
    return;
  const QuickdataRows<TraitDataRow> rows(*objectsDatabase, table);
  Dictionary& dictionary = GetDictionary();
  // An empty trait that GetTrait entered earlier also counts as present and would keep its row
  // out, so lookups belong after this call.
  for (int i = 0; i < rows.Count(); ++i)
    dictionary.try_emplace(uint32_t(rows[i].kind), &rows[i], *objectsDatabase);
}

// Ends the life of every reference GetTrait has handed out.
void TraitManager::DestroyData() { GetDictionary().clear(); }

bool TraitManager::HasTraitData() {
  // Asks for a nonzero kind because lookups of unknown kinds leave empty entries, so a dictionary
  // that is not empty proves nothing.
  for (const auto& [kind, trait] : GetDictionary())
    if (trait.GetCommodityKind() != 0) return true;
  return false;
}

// A map does not move its entries, so the reference stays valid while later lookups add more.
const Trait& TraitManager::GetTrait(uint32_t kind) { return GetDictionary()[kind]; }

void TraitManager::AddSocialEffectiveness(uint32_t kind, uint16_t* raised, uint16_t* lowered) {
  const Dictionary& dictionary = GetDictionary();
  // Uses find, so that an unknown kind is not entered as GetTrait would do.
  const auto found = dictionary.find(kind);
  if (found == dictionary.end()) return;
  if (raised != nullptr) *raised |= found->second.GetIncreasedEffectiveness();
  if (lowered != nullptr) *lowered |= found->second.GetDecreasedEffectiveness();
}

uint32_t TraitManager::GetRandomTraitKind() {
  uint32_t kind = 0;
  do {
    // The cast to unsigned comes before the remainder, which keeps the offset between 0 and
    // kTraitCount - 1.
    kind = kFirstTrait + uint32_t(clib::rand()) % kTraitCount;
  } while (Unavailable(kind));
  return kind;
}

// The draw covers the range of kinds, not the entries present; a kind without a row gives an empty
// trait.
const Trait& TraitManager::GetRandomTraitFromDictionary() { return GetTrait(GetRandomTraitKind()); }

// ---- A person's list.

bool TraitManager::HasTrait(uint32_t kind) const {
  return std::find(m_traits.begin(), m_traits.end(), kind) != m_traits.end();
}

bool TraitManager::IsConflictingTrait(uint32_t kind, int skip) const {
  for (int i = 0; i < GetNumTraits(); ++i) {
    if (i == skip) continue;
    // Asks the held trait about the new kind, not the other way round.
    if (GetTrait(m_traits[size_t(i)]).IsConflicting(kind)) return true;
  }
  return false;
}

bool TraitManager::CanAddTrait(uint32_t kind, int skip) const {
  return IsTraitKind(kind) && !HasTrait(kind) && !IsConflictingTrait(kind, skip) &&
         !Unavailable(kind);
}

bool TraitManager::AddTrait(uint32_t kind) {
  if (Unavailable(kind) || !CanAddTrait(kind, -1)) return false;
  m_traits.push_back(kind);
  return true;
}

void TraitManager::RemoveTrait(uint32_t kind) {
  const auto found = std::find(m_traits.begin(), m_traits.end(), kind);
  if (found != m_traits.end()) m_traits.erase(found);
}

bool TraitManager::ReplaceTrait(int position, uint32_t kind) {
  if (HasTrait(kind) || position < 0 || position >= GetNumTraits()) return false;
  const auto at = m_traits.begin() + position;
  const uint32_t old = *at;
  // The old trait goes before the check, so its own conflicts cannot block its successor.
  m_traits.erase(at);
  if (!CanAddTrait(kind, -1)) {
    // The erase invalidated the iterator, so the place is worked out again; for the last position
    // it is now the end.
    m_traits.insert(m_traits.begin() + position, old);
    return false;
  }
  m_traits.insert(m_traits.begin() + position, kind);
  return true;
}

void TraitManager::DoStream(ReconBuffer* stream, int version) {
  (void)version;
  signed char count = static_cast<signed char>(m_traits.size());
  stream->Recon8(&count);
  if (stream->IsReading()) {
    // Every kind takes four bytes: a count the data cannot hold fails the stream.
    if (count < 0 || !stream->CountFits(count)) {
      stream->Fail();
      return;
    }
    // Sizes the list so the kinds can be read straight into it; a count of 0 empties it.
    m_traits.assign(static_cast<size_t>(count), 0u);
  }
  if (count > 0) stream->Recon32(m_traits.data(), count);
}

// ---- The flip-flopper.

void ShuffleTraitsForFlipFlopper() {
  SpawnerManager* spawner = GetSpawnerManager();
  if (spawner == nullptr) return;
  const std::vector<cXObject*> people = spawner->GetAllPeople();
  for (cXObject* person : people) {
    CommodityManager* commodities = person != nullptr ? person->GetCommodityManager() : nullptr;
    const auto flipFlopper = static_cast<CommodityKind>(kFlipFlopperTrait);
    if (commodities == nullptr || !commodities->HasCommodity(flipFlopper)) continue;
    // Taken before the traits are removed, and it includes the flip-flopper, which is why held
    // starts at 1.
    const int count = commodities->GetTraitCount();
    commodities->RemoveAllTraits();
    commodities->AddCommodity(flipFlopper);
    int held = 1;
    // The limit ends the loop when refusals leave too few kinds to reach the count.
    for (int draw = 0; draw < 1000; ++draw) {
      const uint32_t kind = kFirstTrait + uint32_t(clib::rand()) % kTraitCount;
      if (!Unavailable(kind) && commodities->AddCommodity(static_cast<CommodityKind>(kind))) ++held;
      // Tested after the draw, so a person with a count of 1 still gets one draw.
      if (held >= count) break;
    }
  }
}

}  // namespace Simulation
