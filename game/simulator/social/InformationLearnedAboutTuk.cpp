/*
 * Keeps what a learner knows about the other person of a relationship and produces the side
 * effects of finding it out: notices, wishes, events, conversation topics and a refresh of the
 * socializing display. The setters act only on a change from unknown to known, so repeating them
 * is harmless. Random learning first filters the subject's traits down to learnable unknown ones,
 * draws distinct indices into that list, and passes each pick to LearnTrait, which can mirror a
 * shared trait into the record held for the opposite direction. A static flag shared by all
 * records silences notices while one piece of learning triggers another. The relationship
 * functions at the end decide, after a social interaction or for a boss and employee, which of
 * these calls to make.
 */
#include "game/simulator/social/InformationLearnedAboutTuk.h"

#include <algorithm>

#include "game/simulator/files/BString2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/RandomUtil.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialCallbacks.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialRuleManager.h"

namespace Simulation::Socializing {

namespace InformationLearnedDetail {

constexpr int kFamilyTraits = 5;
// Subtracted from a trait kind to get the small number a notice carries: 0x11000009 becomes 9,
// which fits the short parameter.
constexpr uint32_t kFirstTrait = 0x11000000;
constexpr uint32_t kTraitAthletic = 0x11000009;
constexpr float kRandomTraitChance = 25.0f;
constexpr LifetimeReward kRewardObservant = 9;
// Notices.
constexpr int16_t kTNSNoPartner = 38;
constexpr int16_t kTNSUnmarriedPartner = 39;
constexpr int16_t kTNSMarried = 40;
constexpr int16_t kTNSNoJob = 44;
constexpr int16_t kTNSTraitLearned = 47;
constexpr int16_t kTNSRich = 49;
constexpr int16_t kTNSNotRich = 54;
// Events and wishes.
constexpr int kEventCareerLearned = 308;
constexpr int kEventWealthLearned = 173;
constexpr uint32_t kWishLearnedWealth = 3464;
constexpr uint32_t kWishLearnedRich = 53697;
constexpr uint32_t kWishLearnedNotRich = 46876;
constexpr uint32_t kWishLearnedAthletic = 46394;

bool IsSelected(const Neighbor* person) {
  const cXPerson* live = person != nullptr ? person->GetLivePerson() : nullptr;
  return live != nullptr && live->IsSelected();
}
short ObjectID(const Neighbor* person) {
  const cXObject* object = person != nullptr ? person->GetPersonObject() : nullptr;
  return object != nullptr ? object->GetObjectID() : 0;
}
cXObject* PersonObject(const Neighbor* person) {
  return person != nullptr ? person->GetPersonObject() : nullptr;
}
// The learner must not be null, since its GUID is read unchecked; callers test it first, often
// through LearnerSeesNotices. A null subject is tolerated and sent as object id 0.
void Notice(const Neighbor* learner, int16_t index, const Neighbor* subject, short extra) {
  DisplayTNS(learner->GetGUID(), SocialTNSIndices(index), ObjectID(subject), extra, 0);
}
// Both people must be non-null whenever the learner has a wishes manager, because the subject's ID
// is read without a test.
void Wish(Neighbor* learner, uint32_t wish, const Neighbor* subject) {
  if (WishesManager* wishes = learner->GetWishesManager()) wishes->Notify(wish, subject->GetID());
}
void RaiseEvent(int event, const Neighbor* learner, const Neighbor* subject) {
  if (Events::EventManager* bus = GetEventManager())
    bus->Notify(event, static_cast<unsigned int>(learner->GetGUID()), PersonObject(subject));
}
bool HasName(const Neighbor* person) {
  const ObjSelector* selector = person != nullptr ? person->GetSelector() : nullptr;
  return selector != nullptr && !selector->GetUserName().empty();
}
// GUID 0 means nobody, so it gives null without a lookup, as does having no neighbourhood.
Neighbor* FindPerson(int32_t guid) {
  Neighborhood* town = GetNeighborhood();
  return town != nullptr && guid != 0 ? town->FindNeighborByGUID(guid) : nullptr;
}
const Careers::CareerManager* CareerOf(const Neighbor* person) {
  return person != nullptr ? person->GetCareerManager() : nullptr;
}
bool IsEmployed(const Neighbor* person) {
  const Careers::CareerManager* career = CareerOf(person);
  return career != nullptr && !career->IsUnemployed();
}
// Whether boss is the boss of person in either of its jobs.
bool IsBossOfTuk(const Neighbor* boss, const Neighbor* person) {
  const Careers::CareerManager* career = CareerOf(person);
  return boss != nullptr && career != nullptr &&
         (career->GetBossGUID(false) == boss->GetGUID() ||
          career->GetBossGUID(true) == boss->GetGUID());
}
// The selected person comes through a callback that may not be installed; null then means nobody
// is selected.
Neighbor* SelectedNeighbor() {
  const HouseholdServices& services = GetHouseholdServices();
  return services.selectedNeighbor != nullptr ? services.selectedNeighbor() : nullptr;
}

}  // namespace InformationLearnedDetail

namespace ild = InformationLearnedDetail;

// Shared by every record, so whoever sets it must put back the previous value rather than plain
// false, or an outer suppression would end early.
bool InformationLearnedAboutTuk::sSuppressTNS = false;

// Worked out from the relationship on each call, not stored, so it is null whenever the owner or
// the learner is missing. Callers have to handle that.
Neighbor* InformationLearnedAboutTuk::GetSubject() const {
  return m_owner != nullptr && m_learner != nullptr ? m_owner->GetOtherTuk(m_learner) : nullptr;
}

bool InformationLearnedAboutTuk::KnowsTrait(uint32_t kind) const {
  return std::find(m_traits.begin(), m_traits.end(), kind) != m_traits.end();
}

// Only the fact of knowing is stored; the wealth itself is read from the family now. The answer
// can therefore change after learning if the household's fortune does.
bool InformationLearnedAboutTuk::IsRichAndKnownToBeRich() const {
  const Neighbor* subject = GetSubject();
  Family* family = subject != nullptr ? subject->GetFamily() : nullptr;
  return m_richKnown && family != nullptr && family->IsRich();
}

bool InformationLearnedAboutTuk::LearnerSeesNotices() const {
  return !sSuppressTNS && ild::IsSelected(m_learner);
}

void InformationLearnedAboutTuk::UpdateUI() {
  if (m_owner != nullptr) m_owner->UpdateSocializingUI();
}

// Without a subject or learner there is nobody to tell, so the flag is simply stored, even when it
// is being set to true.
void InformationLearnedAboutTuk::SetCareerKnown(bool known) {
  Neighbor* subject = GetSubject();
  if (known == m_careerKnown || !known || subject == nullptr || m_learner == nullptr) {
    m_careerKnown = known;
    return;
  }
  // Only the notice depends on selection, suppression and age. The event, display refresh and
  // topic below happen for any learner.
  if (LearnerSeesNotices() && subject->IsTeenOrAbove()) {
    if (!ild::IsEmployed(subject)) {
      ild::Notice(m_learner, ild::kTNSNoJob, subject, 0);
    } else {
      // Called for both job slots because DisplayCareerOfTuk returns quietly for an empty one, so
      // someone with two jobs gives two notices.
      DisplayCareerOfTuk(m_learner, subject, false);
      DisplayCareerOfTuk(m_learner, subject, true);
    }
  }
  ild::RaiseEvent(ild::kEventCareerLearned, m_learner, subject);
  UpdateUI();
  const Careers::CareerManager* career = ild::CareerOf(subject);
  const Careers::CareerDataManager* careers = GetCareerDataManager();
  if (career != nullptr && careers != nullptr && !career->IsUnemployed()) {
    // The full-time job is tried first and the first non-zero topic ends the loop, so at most one
    // topic is added. With topic 0 for the full-time job and 12 for the part-time one, 12 is used.
    for (bool partTime : {false, true}) {
      const Careers::Career* row = careers->GetCareerByID(career->GetCareerID(partTime));
      const int32_t topic = row != nullptr ? int32_t(row->activeTopic) : 0;
      if (topic == 0) continue;
      if (SocialManager* social = m_learner->GetSocialManager())
        social->AddTopic(static_cast<uint16_t>(topic), subject);
      break;
    }
  }
  m_careerKnown = true;
}

// A false argument returns without touching the flag, unlike the other setters, which clear
// theirs.
void InformationLearnedAboutTuk::SetPartnerKnown(bool known) {
  Neighbor* subject = GetSubject();
  if (known == m_partnerKnown || !known) return;
  const int32_t partnerGuid = subject != nullptr ? subject->GetPartnerGUID() : 0;
  // A learner who is the partner already knows of the match, so this case skips both the notice
  // and the nested learning below.
  const bool partnerIsLearner = m_learner != nullptr && partnerGuid == m_learner->GetGUID();
  if (subject != nullptr && LearnerSeesNotices() && !partnerIsLearner &&
      subject->IsTeenOrAbove()) {
    // A partner GUID of 0 is tested first and gives notice 38 whatever IsMarried says; otherwise
    // married gives 40 and unmarried 39.
    const int16_t notice = partnerGuid == 0          ? ild::kTNSNoPartner
                           : subject->IsMarried()    ? ild::kTNSMarried
                                                     : ild::kTNSUnmarriedPartner;
    ild::Notice(m_learner, notice, subject, 0);
  }
  // Must be set before the nested learning. If that learning leads from the partner back to this
  // subject, the early return at the top finds the flag true and ends the chain.
  m_partnerKnown = true;
  Neighbor* partner = partnerIsLearner ? nullptr : ild::FindPerson(partnerGuid);
  RelationshipManager* relationships = GetRelationshipManager();
  if (partner != nullptr && m_learner != nullptr && partner != m_learner &&
      relationships != nullptr) {
    // The old value is restored afterwards, so a nested call made under suppression leaves it on
    // for its caller.
    const bool suppressed = sSuppressTNS;
    sSuppressTNS = true;
    if (Relationship* withPartner = relationships->GetRelationship(m_learner, partner, true))
      withPartner->SetPartnerKnown(m_learner, true);
    sSuppressTNS = suppressed;
  }
  UpdateUI();
}

void InformationLearnedAboutTuk::SetIsRichKnown(bool known) {
  Neighbor* subject = GetSubject();
  if (known == m_richKnown || !known || subject == nullptr || m_learner == nullptr) {
    m_richKnown = known;
    return;
  }
  UpdateUI();
  Family* theirs = subject->GetFamily();
  Family* mine = m_learner->GetFamily();
  // People sharing a house number get no wish, event or notice about each other's wealth; the flag
  // is still set below.
  if (theirs != nullptr && mine != nullptr && theirs->GetHouseNumber() != mine->GetHouseNumber()) {
    // Wishes are held back along with the notices here, while the event below goes out for any
    // learner. Each outcome sends two wishes: the general one, then the rich or not rich one.
    if (LearnerSeesNotices()) {
      ild::Wish(m_learner, ild::kWishLearnedWealth, subject);
      if (theirs->IsRich()) {
        ild::Wish(m_learner, ild::kWishLearnedRich, subject);
        ild::Notice(m_learner, ild::kTNSRich, subject, 0);
      } else {
        ild::Wish(m_learner, ild::kWishLearnedNotRich, subject);
        ild::Notice(m_learner, ild::kTNSNotRich, subject, 0);
      }
    }
    ild::RaiseEvent(ild::kEventWealthLearned, m_learner, subject);
  }
  m_richKnown = true;
}

// The display is refreshed only on going from unknown to known; clearing the flag is silent.
void InformationLearnedAboutTuk::SetHomeKnown(bool known) {
  if (known && !m_homeKnown) UpdateUI();
  m_homeKnown = known;
}

// Whether the subject really has the trait is not checked here, so callers pass kinds taken from
// the subject's own list or tested with HasTrait.
void InformationLearnedAboutTuk::LearnTrait(uint32_t kind, bool unused, bool showNotice) {
  (void)unused;
  Neighbor* subject = GetSubject();
  if (KnowsTrait(kind) || m_learner == nullptr || subject == nullptr) return;
  // Added before the mirrored call below, which may come straight back here: if both people have
  // the trait, the other record calls this one again, and KnowsTrait then stops the recursion.
  m_traits.push_back(kind);
  if (kind == ild::kTraitAthletic) ild::Wish(m_learner, ild::kWishLearnedAthletic, subject);
  if (m_learner->HasTrait(kind) && m_owner != nullptr)
    if (InformationLearnedAboutTuk* aboutLearner = m_owner->GetInformationAbout(m_learner))
      aboutLearner->LearnTrait(kind, true, showNotice);
  // Suppression also skips the display refresh, but the trait, the athletic wish and the mirrored
  // learning have already taken effect.
  if (sSuppressTNS) return;
  if (ild::IsSelected(m_learner) && showNotice && ild::HasName(subject))
    ild::Notice(m_learner, ild::kTNSTraitLearned, subject, static_cast<short>(kind - ild::kFirstTrait));
  UpdateUI();
}

// Removes the kind while keeping the others in the order learned; an unknown kind changes nothing.
// The mirrored record is left alone.
void InformationLearnedAboutTuk::ForgetTrait(uint32_t kind) {
  m_traits.erase(std::remove(m_traits.begin(), m_traits.end(), kind), m_traits.end());
}

void InformationLearnedAboutTuk::LearnFamilyInformation() {
  SetCareerKnown(true);
  SetPartnerKnown(true);
  SetIsRichKnown(true);
  SetHomeKnown(true);
  LearnXTraits(ild::kFamilyTraits);
}

// The output is emptied before the null test, so a missing subject yields an empty list rather
// than stale entries.
void InformationLearnedAboutTuk::GenerateTraitList(const Neighbor* subject,
                                                   std::vector<uint32_t>& out) const {
  out.clear();
  if (subject == nullptr) return;
  std::vector<uint32_t> traits;
  subject->GetTraits(traits);
  for (uint32_t trait : traits)
    if (!KnowsTrait(trait) && TraitManager::GetTrait(trait).CanBeLearnedRandomly())
      out.push_back(trait);
}

void InformationLearnedAboutTuk::GenerateRandomIndexes(int count, int range,
                                                       std::vector<int>& out) {
  out.clear();
  // The clamp is what lets the loop end: count 5 with range 3 wants 3 indices, since a fourth
  // distinct one could never be found. Range 0 or a negative count wants none, so no number is
  // drawn from an empty range.
  const size_t wanted = static_cast<size_t>(std::max(0, std::min(count, range)));
  // Repeated draws are thrown away until enough distinct indices are found, which gets slower as
  // the wanted number nears the range. That is acceptable for short trait lists.
  while (out.size() < wanted) {
    const int index = RandomUtil::GetInt(0, range - 1);
    if (std::find(out.begin(), out.end(), index) == out.end()) out.push_back(index);
  }
}

void InformationLearnedAboutTuk::LearnXTraits(int n) {
  std::vector<uint32_t> traits;
  GenerateTraitList(GetSubject(), traits);
  std::vector<int> picks;
  GenerateRandomIndexes(n, static_cast<int>(traits.size()), picks);
  // The indices refer to the local list made beforehand, so they stay valid while LearnTrait adds
  // to the known traits.
  for (int index : picks) LearnTrait(traits[static_cast<size_t>(index)], true, true);
  // Set even when there was nothing left to learn.
  m_observed = true;
}

void InformationLearnedAboutTuk::LearnOneTrait() {
  std::vector<uint32_t> traits;
  GenerateTraitList(GetSubject(), traits);
  // Needed because the draw below would otherwise have an upper bound of -1. Unlike LearnXTraits,
  // this method leaves the observed flag as it was.
  if (traits.empty()) return;
  LearnTrait(traits[static_cast<size_t>(RandomUtil::GetInt(0, int(traits.size()) - 1))], true,
             true);
}

void InformationLearnedAboutTuk::FindRandomTraitToLearn(uint32_t intimacy, int count,
                                                        std::vector<uint32_t>& out) const {
  std::vector<uint32_t> all;
  GenerateTraitList(GetSubject(), all);
  std::vector<uint32_t> close;
  for (uint32_t trait : all)
    if (TraitManager::GetTrait(trait).GetIntimacyLevel() <= intimacy) close.push_back(trait);
  out.clear();
  // With no more candidates than asked for, all are returned in the subject's order and no random
  // number is used. Otherwise the order is that of the draws.
  if (static_cast<int>(close.size()) <= count) {
    out = close;
    return;
  }
  std::vector<int> picks;
  GenerateRandomIndexes(count, static_cast<int>(close.size()), picks);
  for (int index : picks) out.push_back(close[static_cast<size_t>(index)]);
}

bool InformationLearnedAboutTuk::LearnRandomTrait(uint32_t intimacy, bool unused,
                                                  bool showNotice) {
  std::vector<uint32_t> traits;
  FindRandomTraitToLearn(intimacy, 1, traits);
  if (traits.empty()) return false;
  // The pick is unknown and a subject exists, or the list would have been empty, so LearnTrait
  // cannot return early and true really means something was learned.
  LearnTrait(traits.front(), unused, showNotice);
  return true;
}

bool InformationLearnedAboutTuk::ConsiderLearningRandomTrait(uint32_t intimacy) {
  // Passing the roll is not enough for true: the result is still false when no candidate is within
  // the intimacy level.
  if (RandomUtil::GetFloat(100.0f) >= ild::kRandomTraitChance) return false;
  return LearnRandomTrait(intimacy, true, true);
}

bool InformationLearnedAboutTuk::ConsiderLearningWhetherTukIsRich(float chance) {
  // The roll comes before the known test, so a random number is used up even when the wealth is
  // already known.
  if (RandomUtil::GetFloat(100.0f) >= chance || m_richKnown) return false;
  SetIsRichKnown(true);
  return true;
}

void InformationLearnedAboutTuk::DoStream(ReconBuffer* stream, int version, Relationship* owner) {
  constexpr int kFirstVersion = 160;
  // Older data has no such record, so nothing is read and all members, the owner included, stay
  // unchanged.
  if (version < kFirstVersion) return;
  m_owner = owner;
  const bool reading = stream->IsReading();
  // A missing learner is written as 0, which FindPerson turns back into null on reading.
  int32_t learner = m_learner != nullptr ? m_learner->GetGUID() : 0;
  stream->Recon32(&learner);
  if (reading) m_learner = ild::FindPerson(learner);
  // This order is the stored layout, so moving a flag would misread existing data. Values go
  // straight into the members, bypassing the setters, so loading causes no notices or events.
  for (bool* flag : {&m_careerKnown, &m_partnerKnown, &m_observed, &m_pregnancyKnown, &m_richKnown,
                     &m_homeKnown})
    stream->ReconBool(flag);
  int32_t count = static_cast<int32_t>(m_traits.size());
  stream->Recon32(&count);
  if (reading) {
    m_traits.clear();
    // Checked before any trait is read, so an impossible count leaves the list empty instead of
    // driving a long loop.
    if (!stream->CountFits(count)) return;
    for (int32_t i = 0; i < count && !stream->Failed(); ++i) {
      uint32_t trait = 0;
      stream->Recon32(&trait);
      // Duplicates in the data are dropped to keep the list free of repeats, so it can end up
      // shorter than the stored count.
      if (!KnowsTrait(trait)) m_traits.push_back(trait);
    }
  } else {
    for (uint32_t& trait : m_traits) stream->Recon32(&trait);
  }
}

void DisplayCareerOfTuk(const Neighbor* learner, const Neighbor* subject, bool partTime) {
  const Careers::CareerManager* career = ild::CareerOf(subject);
  cXObject* object = ild::PersonObject(learner);
  if (object == nullptr || career == nullptr || career->IsUnemployed() ||
      career->GetCurrentJob(partTime) == nullptr)
    return;
  // The tree receives these by position: part-time flag, subject's object id, career id, job
  // level. The order has to match what it expects.
  short args[4] = {short(partTime ? 1 : 0), ild::ObjectID(subject), career->GetCareerID(partTime),
                   career->GetJobLevel(partTime)};
  object->RunTree(object->GetBehavior(), 0, gkTNSCareerInfoLearnedTree, args);
}

// ---- On the relationship ----------------------------------------------------------------------

void Relationship::UpdateLearnedInfoForBoss() {
  // One boss link in either direction is enough, so the second is looked for only when the first
  // fails. Both people then learn each other's career, not just the employee's.
  const bool aHasBoss = ild::IsEmployed(m_a) && ild::IsBossOfTuk(m_b, m_a);
  const bool bHasBoss = !aHasBoss && ild::IsEmployed(m_b) && ild::IsBossOfTuk(m_a, m_b);
  if (!aHasBoss && !bHasBoss) return;
  m_aboutA.SetCareerKnown(true);
  m_aboutB.SetCareerKnown(true);
}

void Relationship::ConsiderLearningAboutTargetTuk(Neighbor* actor, Neighbor* target,
                                                  const SocialRule& rule) {
  // Only interactions started by the selected person teach anything here.
  if (actor == nullptr || target == nullptr || actor != ild::SelectedNeighbor()) return;
  InformationLearnedAboutTuk* aboutTarget = GetInformationAbout(target);
  InformationLearnedAboutTuk* aboutActor = GetInformationAbout(actor);
  if (aboutTarget == nullptr || aboutActor == nullptr) return;
  const LifetimeRewardManager* rewards = actor->GetLifetimeRewardManager();
  // Runs on every qualifying interaction. Known traits are filtered out, so each one can reveal up
  // to five more until none are left.
  if (rewards != nullptr && rewards->HasLifetimeReward(ild::kRewardObservant))
    aboutTarget->LearnXTraits(ild::kFamilyTraits);
  const SocialLHSData* lhs = rule.GetLHS();
  const SocialRHSData* rhs = rule.GetRHS();
  // Only one of these three sources is used. A rule that lists target traits never reaches the
  // random learning, even if none of its traits match.
  if (lhs != nullptr && lhs->targetCommittedElsewhere == 1) {
    aboutTarget->SetPartnerKnown(true);
  } else if (lhs != nullptr && lhs->targetTraits.size() != 0) {
    for (uint32_t i = 0; i < lhs->targetTraits.size(); ++i) {
      const int32_t trait = lhs->targetTraits[i];
      // Non-positive entries are skipped before the cast to unsigned. The first listed trait that
      // the target has and the learner lacks knowledge of is learned, and the loop stops there.
      if (trait <= 0 || !target->HasTrait(uint32_t(trait)) || aboutTarget->KnowsTrait(uint32_t(trait)))
        continue;
      aboutTarget->LearnTrait(uint32_t(trait), true, true);
      break;
    }
  } else if (rhs != nullptr && rhs->learnAboutTarget != 0) {
    // The rule's learning chance stands for both the wealth chance and the trait intimacy.
    if (!aboutTarget->ConsiderLearningWhetherTukIsRich(float(rhs->learnChance)))
      aboutTarget->ConsiderLearningRandomTrait(rhs->learnChance);
  }
  if (rhs == nullptr) return;
  // Revealed traits apply on top of whichever branch ran above, and all matching ones are learned.
  // Those already known are ignored by LearnTrait.
  for (uint32_t i = 0; i < rhs->actorTraitsRevealed.size(); ++i) {
    const uint32_t trait = rhs->actorTraitsRevealed[i];
    if (actor->HasTrait(trait)) aboutActor->LearnTrait(trait, true, true);
  }
  for (uint32_t i = 0; i < rhs->targetTraitsRevealed.size(); ++i) {
    const uint32_t trait = rhs->targetTraitsRevealed[i];
    if (target->HasTrait(trait)) aboutTarget->LearnTrait(trait, true, true);
  }
}

}  // namespace Simulation::Socializing
