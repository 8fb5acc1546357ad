/*
 * Decides which objects each karma power may target and carries out its effect once enough are
 * picked. The tool lights an object and reports it through OnSelectionChanged; CheckFinishPower
 * compares the count with the power's limit and calls Apply, which collects the lit objects for
 * the power's own OnApply. Success rewards the selected Tuk, while failure clears the lights and
 * the count for a new pick. The lit flag and the count must agree, because the flag chooses the
 * targets and the count decides when to act.
 */
#include "game/interactor/KarmaPower.h"

#include <utility>

#include "engine/resource/EResourceManager.h"
#include "game/animation/SAnimator2.h"
#include "game/app/EGlobal.h"
#include "game/interactor/CursorUi.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "game/weather/WeatherManager.h"

namespace InteractorModule {

namespace {

// The same flag the tool toggles as kKarmaSelectedHighlight. Apply finds its targets by this flag
// alone, so the two constants must stay equal.
constexpr uint16_t kKarmaSelected = cXObject::kCurPointedAt;
// The motives the powers raise or lower: the commodity kinds from this one up to, not including,
// the end.
constexpr uint32_t kKarmaFirstMotive = 0x01000000;
// Exclusive, so the range covers 0x01000000 to 0x01000017, 24 kinds.
constexpr uint32_t kKarmaMotiveEnd = 0x01000018;
constexpr float kKarmaBuffLevel = 90.0f;
constexpr float kKarmaDebuffLevel = -75.0f;
// Person data 2: 1 marks a nude person.
constexpr int kKarmaNudeField = 2;
constexpr short kKarmaNude = 1;
// Person data 12: the person's record id (set for a service person's record too).
constexpr int kKarmaRecordField = 12;
// The interaction a nude person runs on itself first.
constexpr int kKarmaNudeEntry = 28;
constexpr int kKarmaNudePriority = 100;
// Long-term states and social actions of Fury and LovePotion.
constexpr int kKarmaEnemies = 13;
constexpr int kKarmaRomantic = 10;
constexpr int kKarmaFuryAction = 172;
constexpr int kKarmaLoveAction = 222;
constexpr float kKarmaMinLiking = -100.0f;
constexpr float kKarmaMaxLiking = 100.0f;
// Data 43 of a placed effect object: bits 0x1, 0x2 and 0x8 cleared, 0x20 set.
constexpr int kKarmaEffectFlagsField = 43;

void KarmaPlaySound(const char* name) {
  if (const auto play = GetCursorUi().playSound) play(EResourceManager::CalcId(name, true));
}

bool KarmaSelected(const cXObject* object) {
  return object != nullptr && (object->GetCurFlags() & kKarmaSelected) != 0;
}

void KarmaEffectAt(const cXObject& object) { AddEffectObject(object.GetCTilePt(), kKarmaEffectObjectGUID); }

bool KarmaTeenOrBelow(const cXPerson& person) {
  const Neighbor* record = person.GetNeighbor();
  return record != nullptr && record->IsTeenOrBelow();
}

using Simulation::Socializing::Relationship;

// Null without a relationship manager or when either person has no record. A non-null result
// therefore proves that both records exist, which LovePotion relies on.
Relationship* KarmaRelationship(cXPerson& a, cXPerson& b) {
  auto* relationships = Simulation::Socializing::RelationshipManager::GetCurrent();
  if (relationships == nullptr || a.GetNeighbor() == nullptr || b.GetNeighbor() == nullptr)
    return nullptr;
  return relationships->GetRelationship(a.GetNeighbor(), b.GetNeighbor(), true);
}

}  // namespace

// The const_cast lets the const CanSelect checks and the OnApply methods that change the person
// share one lookup.
cXPerson* KarmaTargetPerson(const cXObject& object) {
  if (!object.IsPerson()) return nullptr;
  return dynamic_cast<cXPerson*>(const_cast<cXObject*>(&object));
}

bool KarmaIsGhostOrServicePerson(const cXPerson& person) {
  if (person.IsGhost()) return true;
  const Neighbor* record = person.GetNeighbor();
  return person.GetPersonData(kKarmaRecordField) != 0 && record != nullptr && record->IsServiceNPC();
}

// ---- The base ----

void KarmaPower::OnSelectionChanged(cXObject& object) {
  // Reads the flag as it stands now, so the caller must toggle the highlight first and call this
  // once per toggle; otherwise the count drifts from the lit objects.
  if (KarmaSelected(&object))
    ++m_selectionCount;
  else
    --m_selectionCount;
}

bool KarmaPower::CheckFinishPower() const {
  // With a limit of 2, one pick gives 1 >= 2 and nothing happens; the second pick applies the
  // power. A limit of 0, as in MakeItRain, is met with no pick at all, since 0 >= 0.
  if (unsigned(m_selectionCount) >= GetNbMaxSelection()) return Apply();
  return false;
}

bool KarmaPower::Apply() const {
  // The targets are gathered afresh from the highlights, so they come in the object module's order
  // and not in the order the player picked them.
  std::vector<cXObject*> targets;
  ObjectModule* objects = GetObjectModule();
  if (objects != nullptr)
    for (cXObject* object : objects->GetObjects())
      if (KarmaSelected(object)) targets.push_back(object);
  if (OnApply(targets)) {
    // The reward goes to the selected Tuk, who need not be among the targets. Without a selected
    // person, a record or a moodlet manager it is skipped, and the cast still succeeds.
    cXPerson* selected = _globals.GetSelectedPerson();
    Neighbor* record = selected != nullptr ? selected->GetNeighbor() : nullptr;
    if (record != nullptr) {
      if (Simulation::Moodlets::MoodletManager* moodlets = record->GetMoodletManager()) {
        moodlets->RemoveAllNegativeMoodlets();
        moodlets->AddElement(Simulation::Moodlets::MoodletNames(kKarmaMoodlet),
                             Simulation::Moodlets::kOriginUnspecified);
      }
    }
    // The power's music sting, once, at the options' music volume.
    if (GameFlowService* flow = GetGameFlowService()) flow->PlaySting("mu_sting_karma_power");
    return true;
  }
  // Lights and count are reset together. If the count stayed at the limit, the next
  // CheckFinishPower would apply the power again with no new pick.
  if (objects != nullptr) objects->TurnOffAllHighlights(0);
  m_selectionCount = 0;
  KarmaPlaySound("UI_OUT_OF_BOUNDS");
  return false;
}

// ---- The powers ----

bool NudistCamp::CanSelect(const cXObject& object) const {
  const cXPerson* person = KarmaTargetPerson(object);
  // The nude check keeps the power from being spent on someone SetNude has already marked.
  return person != nullptr && !KarmaTeenOrBelow(*person) && !KarmaIsGhostOrServicePerson(*person) &&
         person->GetPersonData(kKarmaNudeField) != kKarmaNude;
}

bool NudistCamp::OnApply(const std::vector<cXObject*>& targets) const {
  bool any = false;
  for (cXObject* target : targets) {
    cXPerson* person = KarmaTargetPerson(*target);
    // A person the influence map refuses is passed over with the light still on. One success is
    // enough for the cast to count; if there is none, Apply clears the remaining lights.
    if (person == nullptr || !SetNude(*person)) continue;
    target->SetHighlight(kKarmaSelected, false);
    KarmaEffectAt(*target);
    any = true;
  }
  return any;
}

bool InstantBuff::CanSelect(const cXObject& object) const {
  const cXPerson* person = KarmaTargetPerson(object);
  return person != nullptr && !KarmaIsGhostOrServicePerson(*person);
}

bool InstantBuff::Buff(cXPerson& person) const {
  if (Simulation::CommodityManager* commodities = person.GetCommodityManager()) {
    for (uint32_t kind = kKarmaFirstMotive; kind < kKarmaMotiveEnd; ++kind) {
      const auto k = Simulation::CommodityKind(kind);
      // The level is a floor, not a bonus: a motive at 40 becomes 90, while one at 95 stays at 95.
      // Kinds the person lacks are not touched.
      if (commodities->HasCommodity(k) && commodities->GetCommodity(k) < kKarmaBuffLevel)
        commodities->SetCommodity(k, kKarmaBuffLevel);
    }
  }
  KarmaEffectAt(person);
  return true;
}

bool InstantBuff::OnApply(const std::vector<cXObject*>& targets) const {
  bool any = false;
  for (cXObject* target : targets) {
    cXPerson* person = KarmaTargetPerson(*target);
    if (person == nullptr || !Buff(*person)) continue;
    target->SetHighlight(kKarmaSelected, false);
    any = true;
  }
  return any;
}

bool InstantDebuff::CanSelect(const cXObject& object) const {
  const cXPerson* person = KarmaTargetPerson(object);
  return person != nullptr && !KarmaIsGhostOrServicePerson(*person);
}

bool InstantDebuff::OnApply(const std::vector<cXObject*>& targets) const {
  bool any = false;
  for (cXObject* target : targets) {
    cXPerson* person = KarmaTargetPerson(*target);
    if (person == nullptr || !Debuff(*person)) continue;
    target->SetHighlight(kKarmaSelected, false);
    any = true;
  }
  return any;
}

bool EpicFail::CanSelect(const cXObject& object) const {
  const cXPerson* person = KarmaTargetPerson(object);
  return person != nullptr && !KarmaIsGhostOrServicePerson(*person);
}

bool EpicFail::OnApply(const std::vector<cXObject*>& targets) const {
  // As many walks as targets; the first misfortune that happens ends the power. A teen or younger
  // is never undressed.
  for (size_t walk = 0; walk < targets.size(); ++walk) {
    // A target refused by SetNude is tried again on the next walk with a new roll. With two
    // targets there are at most four attempts.
    for (cXObject* target : targets) {
      cXPerson* person = KarmaTargetPerson(*target);
      if (person == nullptr) continue;
      // Effect 0 undresses and any other value debuffs. Starting the range at 1 for a teen or
      // younger keeps 0 out of the roll.
      const int low = KarmaTeenOrBelow(*person) ? 1 : 0;
      const int effect = Simulation::RandomUtil::GetInt(low, 1);
      const bool done = effect == 0 ? SetNude(*person) : Debuff(*person);
      if (done) {
        // Needed after SetNude, which places no effect object. After Debuff one may already stand
        // on the tile, and AddEffectObject then refuses a second.
        KarmaEffectAt(*target);
        return true;
      }
    }
  }
  // The power counts as cast even when every attempt was refused.
  return true;
}

bool InstantWealth::CanSelect(const cXObject& object) const {
  const cXPerson* person = KarmaTargetPerson(object);
  if (person == nullptr || person->IsGhost()) return false;
  const Neighbor* record = person->GetNeighbor();
  // Requires a family at pick time, because the gift is paid into family funds and OnApply skips a
  // person without one.
  return record != nullptr && record->GetFamily() != nullptr && !KarmaIsGhostOrServicePerson(*person);
}

bool InstantWealth::OnApply(const std::vector<cXObject*>& targets) const {
  for (cXObject* target : targets) {
    cXPerson* person = KarmaTargetPerson(*target);
    Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
    Family* family = record != nullptr ? record->GetFamily() : nullptr;
    // The gift is added to the current balance: 10000 becomes 35000.
    if (family != nullptr) family->SetFunds(family->GetFunds() + kGift, nullptr);
  }
  return true;
}

bool Fury::CanSelect(const cXObject& object) const {
  const cXPerson* person = KarmaTargetPerson(object);
  return person != nullptr && !KarmaIsGhostOrServicePerson(*person);
}

bool Fury::OnApply(const std::vector<cXObject*>& targets) const {
  if (targets.size() < 2) return false;
  for (cXObject* target : targets) {
    // One target that is not a person rejects the whole cast before anything changes. The loops
    // below depend on this, as they use both persons without a null check.
    if (KarmaTargetPerson(*target) == nullptr) {
      target->SetHighlight(kKarmaSelected, false);
      return false;
    }
  }
  bool any = false;
  // Visits ordered pairs: targets A and B give (A, B) and then (B, A). That is how both tiles can
  // get the effect object and each side can start the social action against the other.
  for (cXObject* first : targets) {
    for (cXObject* second : targets) {
      if (first == second) continue;
      cXPerson* j = KarmaTargetPerson(*first);
      cXPerson* k = KarmaTargetPerson(*second);
      if (j->GetNeighbor() == nullptr || k->GetNeighbor() == nullptr ||
          j->GetNeighbor()->GetGUID() == k->GetNeighbor()->GetGUID())
        continue;
      if (Relationship* relationship = KarmaRelationship(*j, *k)) {
        auto* ltr = relationship->GetLTR();
        // The liking and the effect follow only when the two already are enemies or the change of
        // state is accepted.
        if (ltr->AreEnemies() ||
            ltr->TryForceChangeState(Simulation::Socializing::LTR::Names(kKarmaEnemies))) {
          ltr->UpdateLiking(kKarmaMinLiking);
          KarmaEffectAt(*first);
          any = true;
        }
      }
      // Independent of the relationship step, so an accepted action alone makes the cast succeed.
      if (auto* social = j->GetNeighbor()->GetSocialManager()) {
        if (social->IsActionAvailable(kKarmaFuryAction, k->GetNeighbor()) &&
            social->ForceSocialAction(kKarmaFuryAction, k->GetNeighbor(), true))
          any = true;
      }
    }
  }
  return any;
}

bool MakeItRain::CanSelect(const cXObject& object) const {
  (void)object;
  return true;
}

bool MakeItRain::OnApply(const std::vector<cXObject*>& targets) const {
  (void)targets;
  WeatherManager* weather = GetWeatherManager();
  // Existing rain is left as it is, and the power still counts as cast.
  if (weather != nullptr && weather->GetRainLevel() == 0) {
    weather->SetWeatherState("stormy", 1, false);
    weather->SetRainLevel(kRainLevel);
    weather->SetForceRain(true);
  }
  return true;
}

bool LovePotion::CanSelect(const cXObject& object) const {
  const cXPerson* person = KarmaTargetPerson(object);
  if (person == nullptr || person->IsChild() || KarmaIsGhostOrServicePerson(*person)) return false;
  const Neighbor* record = person->GetNeighbor();
  // A person without a record passes; one whose record reports motive failure is refused.
  return record == nullptr || !record->IsInMotiveFailure();
}

bool LovePotion::OnApply(const std::vector<cXObject*>& targets) const {
  if (targets.size() != 2) return false;
  for (cXObject* target : targets) {
    if (KarmaTargetPerson(*target) == nullptr) {
      target->SetHighlight(kKarmaSelected, false);
      return false;
    }
  }
  cXPerson* a = nullptr;
  cXPerson* b = nullptr;
  // Both pointers are set after this call, since there are exactly two targets and each was
  // checked to be a person.
  OrderPair(targets, a, b);
  if (Relationship* relationship = KarmaRelationship(*a, *b)) {
    auto* ltr = relationship->GetLTR();
    // The social action needs a romantic state, either present already or accepted now. If the
    // state is refused, the liking is still updated but no action starts.
    if (ltr->AreRomantic() ||
        ltr->TryForceChangeState(Simulation::Socializing::LTR::Names(kKarmaRomantic))) {
      ltr->UpdateLiking(kKarmaMaxLiking);
      if (auto* social = a->GetNeighbor()->GetSocialManager())
        social->ForceSocialAction(kKarmaLoveAction, b->GetNeighbor(), true);
    } else {
      ltr->UpdateLiking(kKarmaMaxLiking);
    }
  }
  KarmaEffectAt(*a);
  KarmaEffectAt(*b);
  return true;
}

void LovePotion::OrderPair(const std::vector<cXObject*>& targets, cXPerson*& initiator,
                           cXPerson*& other) {
  initiator = targets.size() > 0 ? KarmaTargetPerson(*targets[0]) : nullptr;
  other = targets.size() > 1 ? KarmaTargetPerson(*targets[1]) : nullptr;
  // The selected Tuk, when it is the second, takes the lead.
  if (other != nullptr && other == _globals.GetSelectedPerson()) std::swap(initiator, other);
}

// ---- The helpers ----

bool AddEffectObject(const CTilePt& tile, uint32_t guid) {
  ObjectFolder* folder = GetObjectFolder();
  ObjectModule* objects = GetObjectModule();
  // The cast to int keeps the same 32 bits, although this GUID is above the largest positive int.
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByGUID(int(guid)) : nullptr;
  if (selector == nullptr || objects == nullptr) return false;
  for (cXObject* object : objects->GetObjects())
    if (object->GetSelector() == selector && object->GetCTilePt() == tile) return false;
  const short id = objects->MakeNewOutOfWorldObject(selector, nullptr);
  // The object is created outside the world first because the placement test is a method of the
  // object itself. An id of 0 means none was made.
  cXObject* made = id != 0 ? objects->GetObjectFromID(id) : nullptr;
  if (made == nullptr) return false;
  FTilePt point(tile.GetX(), tile.GetY());
  point.CenterOnTile();
  if (!made->CanPlace(point, tile.GetLevel(), nullptr, 0)) {
    // Without this the unplaced object would stay behind outside the world.
    objects->KillObject(id);
    return false;
  }
  made->Place(point, tile.GetLevel(), nullptr, 0);
  const short flags = made->GetData(kKarmaEffectFlagsField);
  // The mask 0x000B is 0x1, 0x2 and 0x8 together, and other bits survive: 0x000F becomes 0x0004,
  // then 0x0024.
  made->SetData(kKarmaEffectFlagsField, short((flags & ~0x000B) | 0x0020));
  return true;
}

bool SetNude(cXPerson& person) {
  cSimulator* simulator = GetSimulator();
  PassiveInfluenceSystem* influence =
      simulator != nullptr ? simulator->GetPassiveInfluenceSystem() : nullptr;
  // Joining the map comes first because it can fail; a refusal leaves the person's actions and
  // nude mark unchanged.
  if (influence == nullptr ||
      !influence->AddObjectToMap(&person, 0, 10, 0, PassiveInfluencePerson::kSameRoom))
    return false;
  const SAnimator2* animator = person.GetSAnimator();
  Neighbor* record = person.GetNeighbor();
  Simulation::Socializing::SocialManager* social =
      record != nullptr ? record->GetSocialManager() : nullptr;
  // A walking person loses all queued actions; only one who is not walking is checked for a
  // conversation to leave.
  if (person.IsRouting() || (animator != nullptr && animator->IsRouting())) {
    person.CancelAllActions();
  } else if (social != nullptr && social->IsHavingActiveConversation()) {
    social->LeaveConversation(true);
  }
  Interaction nude(&person, &person, kKarmaNudeEntry, kKarmaNudePriority);
  // Set before the interaction is handed over, so that it goes ahead of actions still queued,
  // which remain when the person was not walking.
  nude.SetPushToHead(true);
  person.AddAction(&nude, false);
  person.SetPersonData(kKarmaNudeField, kKarmaNude);
  return true;
}

bool Debuff(cXPerson& person) {
  if (Simulation::CommodityManager* commodities = person.GetCommodityManager()) {
    for (uint32_t kind = kKarmaFirstMotive; kind < kKarmaMotiveEnd; ++kind) {
      const auto k = Simulation::CommodityKind(kind);
      // The level is a ceiling: a motive at 20 drops to -75, while one at -90 is not raised.
      if (commodities->HasCommodity(k) && commodities->GetCommodity(k) > kKarmaDebuffLevel)
        commodities->SetCommodity(k, kKarmaDebuffLevel);
    }
  }
  KarmaEffectAt(person);
  return true;
}

}  // namespace InteractorModule
