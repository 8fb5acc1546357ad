/*
 * Answers what room scoring and passive influences ask about persons, time, light and tuning, by
 * putting one object into both service slots for as long as it lives. The constructor remembers
 * the services it finds and the destructor puts them back, so nested instances must be destroyed
 * in the reverse order of their making. Simulator, house, lighting and spawner are fetched again
 * on each call that needs them, and a missing one gives a default answer instead of an error.
 * Beyond the two remembered pointers the object has no state of its own.
 */
#include "game/simulator/persons/SpaceLinks.h"

#include <vector>

#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/PassiveInfluenceTuning.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/House.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "platform/libc/libc.h"
#include "game/simulator/routing/RoomManager.h"

namespace {

// The simulator's global that holds the summed area of the house's indoor rooms.
constexpr short kSpaceLinksIndoorAreaGlobal = 27;
// The trait of persons who mind a crowded room, and the moodlet a crowded room gives them.
constexpr uint32_t kSpaceLinksCrowdShyTrait = 285212701;
constexpr int kSpaceLinksCrowdedMoodlet = 190;
constexpr int kSpaceLinksCrowdedOrigin = 48;

}  // namespace

SpaceLinks::SpaceLinks()
    : m_previousScores(RoomManager::GetScoreServices()),
      m_previousInfluences(PassiveInfluenceSystem::GetServices()) {
  // The old pointers were read in the initializer list, before these calls overwrite the slots.
  // Read any later, they would be this object's own address, and the destructor would put back a
  // pointer to a dead object.
  RoomManager::SetScoreServices(this);
  PassiveInfluenceSystem::SetServices(this);
}

SpaceLinks::~SpaceLinks() {
  RoomManager::SetScoreServices(m_previousScores);
  PassiveInfluenceSystem::SetServices(m_previousInfluences);
}

int SpaceLinks::GetTimeOfDay() const {
  cSimulator* simulator = GetSimulator();
  return simulator != nullptr ? simulator->GetTimeOfDay() : 0;
}

float SpaceLinks::GetDaylightLevel() const {
  // The lighting parameters are null until they are made, as at program start; the level counts as
  // 1.0 until then.
  const LightingParameters* lighting = GetLightingParameters();
  return lighting != nullptr ? lighting->GetOutsideAmbientLevel() : 1.0f;
}

void SpaceLinks::IndoorAreaChanged(int area) {
  // Simulator globals are shorts, so an area up to 32767 arrives unchanged.
  if (cSimulator* simulator = GetSimulator())
    simulator->SetGlobal(kSpaceLinksIndoorAreaGlobal, static_cast<short>(area));
  // The house is told after the global is written, so that the new area is already there if it
  // looks.
  if (House* house = GetHouse()) house->PrepareForBudgetWindow();
}

void SpaceLinks::GetSpawnedPeople(std::vector<cXObject*>& out) const {
  // Cleared before the spawner is looked up, so that without one the caller gets an empty list and
  // not its old contents.
  out.clear();
  if (const SpawnerManager* spawner = GetSpawnerManager()) spawner->GetSpawnedPeople(out);
}

int SpaceLinks::GetCurrentRoom(const cXObject* person) const {
  // The cast gives null both for a null pointer and for an object that is no person; either way
  // the answer is kNoRoom.
  const auto* tuk = dynamic_cast<const cXPerson*>(person);
  return tuk != nullptr ? tuk->GetCurrentRoom() : cXPerson::kNoRoom;
}

void SpaceLinks::SetCrowded(cXObject* person, bool crowded) {
  Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  auto* moodlets = record != nullptr ? record->GetMoodletManager() : nullptr;
  if (moodlets == nullptr) return;
  const auto moodlet = static_cast<Simulation::Moodlets::MoodletNames>(kSpaceLinksCrowdedMoodlet);
  // Removal does not ask for the trait, so the moodlet also goes from a person who no longer has
  // the trait when the room empties.
  if (!crowded) {
    moodlets->RemoveElement(moodlet);
    return;
  }
  const Simulation::CommodityManager* commodities = record->GetCommodityManager();
  if (commodities != nullptr &&
      commodities->HasCommodity(Simulation::CommodityKind(kSpaceLinksCrowdShyTrait)))
    moodlets->AddElement(moodlet, static_cast<Simulation::Moodlets::Origin>(kSpaceLinksCrowdedOrigin));
}

bool SpaceLinks::GetTemplateEffect(uint16_t entry, uint32_t trait, InfluenceEffect* effect) const {
  const Simulation::PassiveInfluenceEntry* tuned =
      Simulation::PassiveInfluenceTuning::GetInstance()->GetPassiveInfluenceEntry(entry);
  if (tuned == nullptr) return false;
  // Key 0 holds the effect for traits without one of their own. With effects under 0 and 5, trait
  // 5 gets its own and trait 9 gets the one under 0; with neither key present the answer is false
  // and the caller's effect is left untouched.
  auto it = tuned->effects.find(trait);
  if (it == tuned->effects.end()) it = tuned->effects.find(0);
  if (it == tuned->effects.end()) return false;
  const Simulation::PassiveInfluenceEffect& from = it->second;
  effect->animation = from.animation;
  // The caller may pass an effect that was filled before, so its moodlets are dropped before the
  // new ones are appended.
  effect->moodlets.clear();
  for (const auto& moodlet : from.moodlets)
    effect->moodlets.push_back(
        InfluenceMoodlet{int32_t(moodlet.name), int32_t(moodlet.origin)});
  effect->topics = from.topics;
  effect->skill = InfluenceSkillIncrement{int(from.skillIncrement.skill),
                                          int(from.skillIncrement.amount)};
  return true;
}

uint32_t SpaceLinks::GetRandomTrait(cXObject* person) {
  Simulation::CommodityManager* commodities =
      person != nullptr ? person->GetCommodityManager() : nullptr;
  // 0 stands for no trait; handed on to GetTemplateEffect it looks up the fallback effect
  // directly.
  if (commodities == nullptr) return 0;
  std::vector<Simulation::CommodityKind> traits;
  commodities->GetTraits(traits);
  // An empty list must leave here, because the remainder below would divide by zero. With three
  // traits, a random 7 picks index 1.
  if (traits.empty()) return 0;
  return uint32_t(traits[size_t(clib::rand()) % traits.size()]);
}

bool SpaceLinks::IsTukSpawned(const cXObject* person) const {
  const SpawnerManager* spawner = GetSpawnerManager();
  return spawner != nullptr && spawner->IsTukSpawned(person);
}

bool SpaceLinks::InfluencesDisabled() const {
  // The debug options "disable_passive_influence" and "disable_PI_AllButMFJH" of the game.
  bool (*disabled)() = cXObject::sPresentationHooks.passiveInfluenceDisabled;
  return disabled != nullptr && disabled();
}
