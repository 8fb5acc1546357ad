/*
 * Runs one social exchange between two people and keeps the list of such conversations.
 * InitializeNewSession picks the rule for an action and stores it in m_effect, which the later
 * steps read; UpdateBeforeInteraction then changes the relationship and motives, and
 * UpdateAfterInteraction hands out moodlets, topics, flags, wishes and feedback. Steps that need a
 * rule give up when m_effect is invalid. ConversationManager owns the conversations, while each
 * member's SocialManager holds a plain pointer to its own, so members must be released before a
 * conversation is destroyed. After loading, OnLoadFixUp has to find the rule again and restore
 * those pointers, because the stream holds neither.
 */
#include "game/simulator/social/Conversation.h"

#include <algorithm>
#include <cctype>

#include "engine/resource/EAnimManager.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/MoodletSocialKinds.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/InteractionReport.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialCallbacks.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialManagerData.h"

namespace Simulation::Socializing {

namespace {

using Moodlets::MoodletNames;
using Moodlets::Origin;

// Actions with their own path here: an accepted smooth recovery undoes the previous change, the
// other-side action leaves liking alone, and an accepted flirty intro adds a skill bonus to the
// liking multiplier.
constexpr int kActionSmoothRecovery = 295;
constexpr int kActionOtherSide = 133;
constexpr int kActionFlirtyIntro = 73;
constexpr uint32_t kTraitAudienceLaughs = 0x11000027;
constexpr uint32_t kTraitFunnyBoost = 0x11000011;
constexpr uint32_t kTraitMildSocials = 0x11000004;
constexpr uint32_t kTraitCheersUp = 0x1100000F;
constexpr uint32_t kTraitNoFightMoodlet = 0x11000009;
constexpr uint32_t kMotiveSocialEffect = 0x01000004;
// Origin given to the moodlets added here, except the cheered-up one, which uses 76.
constexpr int kMoodletOrigin = 138;
constexpr int kLoverMoodlet = 123;
constexpr int kEnemyMoodlet = 53;
constexpr int kFirstRomanceMoodlet = 73;
constexpr int kNewlyEngagedMoodlet = 129;
constexpr int kJustMarriedMoodlet = 107;
constexpr int kCheeredUpMoodlet = 31;
constexpr int kBoredMoodlet = 18;
constexpr int kFunnyMoodlet = 89;
constexpr int kFightMoodlet = 194;
// AddRemoveMoodletsOnTuk ignores numbers from here up, for adding and removing alike: 207 is
// handled, 208 is not.
constexpr int kFirstSkippedMoodlet = 208;
// The last resort of CalcSocialAnimId, returned without asking whether the animation exists.
constexpr const char* kFallbackAnim = "a2a_soc_neutral_greet_x";

int32_t NowSeconds() { return GameTime::Now().GetSecondsSinceEpoch(); }

// Passes null through, so callers can chain from a person who may be missing and test only the
// result.
SocialManager* Social(Neighbor* person) {
  return person != nullptr ? person->GetSocialManager() : nullptr;
}

// Null when the manager or either person is missing. With create false a pair may also have no
// relationship yet, so callers test the result.
Relationship* Rel(Neighbor* a, Neighbor* b, bool create) {
  RelationshipManager* relationships = GetRelationshipManager();
  return relationships != nullptr && a != nullptr && b != nullptr
             ? relationships->GetRelationship(a, b, create)
             : nullptr;
}

// Null while the social data is not loaded; callers then fall back to neutral values such as
// commodity kNeutral or jealousy level 0.
const SocialActionData* ActionRow(int action) {
  const SocialManagerData* data = GetSocialManagerData();
  return data != nullptr ? data->GetActionQuickData().GetSocialAction(action) : nullptr;
}

// Without loaded data no commodity counts as positive.
bool IsPositive(int commodity) {
  const SocialManagerData* data = GetSocialManagerData();
  return data != nullptr && data->GetCommodityDefQuickData().IsCommodityPositive(commodity);
}

Moodlets::MoodletInstance* MoodletOn(Neighbor* person, int moodlet) {
  Moodlets::MoodletManager* moodlets = person != nullptr ? person->GetMoodletManager() : nullptr;
  return moodlets != nullptr ? moodlets->GetElement(MoodletNames(moodlet)) : nullptr;
}

void AddMoodlet(Neighbor* person, int moodlet, int origin) {
  if (Moodlets::MoodletManager* moodlets = person != nullptr ? person->GetMoodletManager() : nullptr)
    moodlets->AddElement(MoodletNames(moodlet), Origin(origin));
}

// Asks for the moodlet first, so removing one the person lacks does nothing.
void RemoveMoodlet(Neighbor* person, int moodlet) {
  if (Moodlets::MoodletManager* moodlets = person != nullptr ? person->GetMoodletManager() : nullptr)
    if (moodlets->HasElement(MoodletNames(moodlet))) moodlets->RemoveElement(MoodletNames(moodlet));
}

// The moodlet type of m on a, else on b; null when neither has it.
template <typename Kind>
const Kind* MoodletKindFrom(Neighbor* a, Neighbor* b, int moodlet) {
  // The first person who has the moodlet decides. If that instance is not of the wanted Kind the
  // cast gives null, and the second person is not tried.
  for (Neighbor* person : {a, b}) {
    if (Moodlets::MoodletInstance* instance = MoodletOn(person, moodlet))
      return dynamic_cast<const Kind*>(instance->GetMoodlet());
  }
  return nullptr;
}

bool HasTrait(const Neighbor* person, uint32_t trait) {
  return person != nullptr && person->HasTrait(trait);
}

// The notification goes to the person's own wishes and carries the ID of the person it is about;
// without that second person nothing is sent.
void NotifyWish(Neighbor* person, uint32_t id, const Neighbor* about) {
  Simulation::WishesManager* wishes = person != nullptr ? person->GetWishesManager() : nullptr;
  if (wishes != nullptr && about != nullptr) wishes->Notify(Wishes::Notification{id, about->GetID(), 0});
}

// Keeps the low three bits, so the result is 0 to 7. Callers reduce it further with a modulo and
// must make sure the divisor is not zero.
int SRand8() { return int(GetNextRandomNumber() & 7u); }

// The name with its first four characters replaced by the prefix: whether that animation exists.
// A name shorter than the prefix has no such characters and gets no try.
bool CalculateAnimID(const std::string& name, const char* prefix, uint32_t& id) {
  if (name.size() < 4) return false;
  std::string tried = name;
  tried.replace(0, 4, prefix);
  const uint32_t candidate = EResourceManager::CalcId(tried.c_str(), true);
  // id is written only when the animation exists, so a caller can try prefix after prefix with the
  // same variable.
  if (!_animman.IsValid(candidate)) return false;
  id = candidate;
  return true;
}

}  // namespace

// The group is a base number to which GetFeedbackAfterInteraction adds an offset; 0 means no
// feedback at all, whatever the offset.
int GetFeedbackGroupFromCommodity(int commodity) {
  switch (commodity) {
    case Commodity::kBoring:
    case Commodity::kCreepy:
    case Commodity::kAwkward:
      return 2;
    case Commodity::kInsulting:
    case Commodity::kSteamed:
      return 4;
    case Commodity::kFriendly:
    case Commodity::kFunny:
      return 1;
    case Commodity::kAmorous:
      return 3;
    default:
      return 0;
  }
}

// UpdateAfterInteraction calls this before it adds one of these four, so that a new social mood
// replaces the old one instead of joining it.
void RemoveSocialContextMoodlets(Neighbor* person) {
  for (int moodlet : {kBoredMoodlet, int(Moodlets::kMoodletCreepedOut), kFightMoodlet, kFunnyMoodlet})
    RemoveMoodlet(person, moodlet);
}

// Walks a moodlet list of an outcome row. A person without a moodlet manager is left alone by the
// helpers.
void AddRemoveMoodletsOnTuk(Neighbor* person, const std::vector<uint8_t>& moodlets, bool add) {
  for (uint8_t moodlet : moodlets) {
    if (moodlet >= kFirstSkippedMoodlet) continue;
    if (add)
      AddMoodlet(person, moodlet, kMoodletOrigin);
    else
      RemoveMoodlet(person, moodlet);
  }
}

// ---- Conversation -----------------------------------------------------------------------------

Conversation::Conversation() : m_jealousyTime(NowSeconds()) {}

// Stores the pair only. The two SocialManagers learn of the conversation in
// ConversationManager::CreateConversation or, after loading, in OnLoadFixUp.
Conversation::Conversation(Neighbor* actor, Neighbor* audience)
    : m_actor(actor), m_audience(audience), m_jealousyTime(NowSeconds()) {}

// Returns false when no rule fits. By then the state, people, topic and action are already
// overwritten, so the earlier session is gone either way.
bool Conversation::InitializeNewSession(Neighbor* actor, Neighbor* audience, int action, int topic,
                                        unsigned short subjectGuid) {
  m_state = kInitialized;
  // The people come before the topic, since the topic takes its holder from m_actor, and both come
  // before the rule search, which is given the topic.
  UpdateActorAndAudience(actor, audience);
  UpdateCurrentActiveTopic(topic, subjectGuid);
  // Clears the leave flag that an earlier action's row may have set in UpdateAfterInteraction, so
  // it does not carry over into this one.
  if (SocialManager* social = Social(actor)) social->SetLeaveConversationAfterSocialAction(false);
  m_currentAction = action;
  m_effect = SocialRuleManager::FindMostSuitableRule(actor, audience, action, m_currentTopic);
  if (!m_effect.IsValid()) return false;
  // One loop is the default; it stays for refused socials, for actions without a row and when
  // maxLoops is not above minLoops.
  m_loopCount = 1;
  if (const SocialActionData* row = ActionRow(action)) {
    const int lo = row->minLoops;
    const int hi = row->maxLoops;
    // The upper bound is exclusive: with 2 and 5 a draw of 7 gives 2 + 7 % 3 = 3, and the possible
    // counts are 2, 3 and 4. The test hi > lo also keeps the modulo from dividing by zero.
    if (hi > lo && m_effect.IsSocialAccepted()) m_loopCount = uint8_t(lo + SRand8() % (hi - lo));
  }
  SetRandomAnimLoopIndex();
  return true;
}

// An invalid topic number leaves the current topic as it was. A subject GUID of 0, or one the town
// does not know, still makes a topic, with 0 as its subject.
void Conversation::UpdateCurrentActiveTopic(int topic, unsigned short subjectGuid) {
  if (!ActiveTopics::IsValidTopic(topic)) return;
  Neighborhood* town = GetNeighborhood();
  const Neighbor* subject =
      town != nullptr && subjectGuid != 0 ? town->FindNeighborByGUID(subjectGuid) : nullptr;
  m_currentTopic = std::make_shared<ActiveTopic>(topic, subject != nullptr ? subject->GetGUID() : 0,
                                                 m_actor != nullptr ? m_actor->GetGUID() : 0);
}

// Picks one of the rule's actor loop animations: with 3 entries a draw of 5 gives index 2. As
// draws end at 7, entries past the eighth are not chosen. A list of one or none gives 0.
void Conversation::SetRandomAnimLoopIndex() {
  const SocialRHSData* rhs = m_effect.GetRHS();
  m_loopIndex = rhs != nullptr && rhs->actorLoopAnims.size() > 1
                    ? uint8_t(SRand8() % int(rhs->actorLoopAnims.size()))
                    : 0;
}

// A refused recovery does not count: it runs through the ordinary relationship changes like other
// socials.
bool Conversation::IsInSmoothRecovery() const {
  return m_currentAction == kActionSmoothRecovery && m_effect.IsValid() &&
         m_effect.IsSocialAccepted();
}

// Applies what takes effect as the animation starts. The before-callback runs ahead of the
// relationship update, so it sees the pair as they were. Without a rule it returns false and
// changes nothing.
bool Conversation::UpdateBeforeInteraction(bool autonomous) {
  if (!m_effect.IsValid()) return false;
  // From here on UpdateJealousyBroadcast repeats the broadcast, which it does in this state only.
  m_state = kAnimating;
  UpdateTuksBeforeInteraction(autonomous);
  ProceduralEffectBeforeInteraction();
  UpdateConversationBeforeInteraction();
  return true;
}

void Conversation::UpdateTuksBeforeInteraction(bool autonomous) {
  const SocialRHSData* rhs = m_effect.GetRHS();
  // The commodity comes from the action named by the outcome, which need not be the action that
  // was started.
  const int outcomeAction = rhs != nullptr ? int(rhs->action) : 0;
  const SocialActionData* row = ActionRow(outcomeAction);
  const int c = row != nullptr ? int(row->commodity) : int(Commodity::kNeutral);
  if (c == Commodity::kFunny && HasTrait(m_audience, kTraitAudienceLaughs))
    if (SocialManager* social = Social(m_actor)) social->AddTopic(ActiveTopics::kFunnyWithAudienceTrait);
  // Intent and gender preference are recorded for exchanges the player directed, not for
  // autonomous ones; outcome actions 194 and 191 are left out too.
  if (!autonomous && outcomeAction != 194 && outcomeAction != 191) {
    if (SocialManager* social = Social(m_actor)) social->SetPlayerIntendedSocialCommodity(m_audience, c);
    if (c == Commodity::kAmorous && m_actor != nullptr && m_audience != nullptr) {
      // Trying is enough to shift the actor's preference towards the audience's sex; the
      // audience's shifts only if it accepts.
      m_actor->IncreaseGenderPreference(m_audience->IsMale());
      if (m_effect.IsSocialAccepted()) m_audience->IncreaseGenderPreference(m_actor->IsMale());
    }
  }
  for (Neighbor* person : {m_actor, m_audience})
    if (SocialManager* social = Social(person)) social->SetWhenLastSocialized();
}

// The rule names the callback by string. The topic passed along may be null, so callbacks have to
// allow for that.
void Conversation::ProceduralEffectBeforeInteraction() {
  const SocialRHSData* rhs = m_effect.GetRHS();
  const SocialCallbacks* callbacks = GetSocialCallbacks();
  if (rhs != nullptr && callbacks != nullptr)
    callbacks->ActionCallback(rhs->beforeCallback.get(), m_actor, m_audience, m_currentTopic);
}

// Last step of UpdateAfterInteraction, so the callback sees the moodlets, topics, flags and wishes
// already dealt with.
void Conversation::ProceduralEffectAfterInteraction() {
  const SocialRHSData* rhs = m_effect.GetRHS();
  const SocialCallbacks* callbacks = GetSocialCallbacks();
  if (rhs != nullptr && callbacks != nullptr)
    callbacks->ActionCallback(rhs->afterCallback.get(), m_actor, m_audience, m_currentTopic);
}

// Factor for the short-term and liking changes. It differs from 1 only for a response that is not
// positive while one of the two is offended; the actor's moodlet is looked up first.
float Conversation::GetEffectModifierBeforeInteraction() const {
  if (m_effect.GetResultingResponsePositive()) return 1.0f;
  if (const auto* offended = MoodletKindFrom<Moodlets::MoodletOffended>(
          m_actor, m_audience, Moodlets::kMoodletOffended))
    return offended->OffendedBuffNegativeSocialMultiplier();
  return 1.0f;
}

// The order matters: back up, remember the old short-term context, update it, derive liking from
// the new one, then compare old and new for the motives. Moodlets come last because they depend on
// the new liking.
void Conversation::UpdateConversationBeforeInteraction() {
  Relationship* r = Rel(m_actor, m_audience, false);
  if (SocialManager* social = Social(m_actor)) social->UpdateChancesLeft(m_currentAction);
  const bool recovering = IsInSmoothRecovery();
  // The backup is what a following smooth recovery restores. A recovery must not take one itself,
  // or it would overwrite the state it is about to bring back.
  if (r != nullptr && !recovering) r->BackUpRelationshipAttributes();
  const float m = GetEffectModifierBeforeInteraction();
  const SocialRHSData* rhs = m_effect.GetRHS();
  int previousCommodity = Commodity::kNeutral;
  float previousValue = ShortTermContext::kfMinValue;
  int previousSTC = STC::kOK;
  if (r != nullptr) {
    // Read before Update below changes them; UpdateMotivesBeforeInteraction needs the old values
    // to see whether a step was made.
    previousCommodity = r->GetSTC()->GetCurrentCommodity();
    previousValue = r->GetSTC()->GetCurrentCommodityValue();
    previousSTC = r->GetSTC()->GetCurrentSTC();
    // The offended factor scales the change: with a factor of 1.5, a stcChange of -10 becomes -15.
    if (rhs != nullptr)
      r->GetSTC()->Update(m_actor, m_audience, Commodity::Names(rhs->commodity),
                          m * float(rhs->stcChange));
  }
  // Taken before the liking update so that the report can show the value on both sides of it.
  const int likingBefore = r != nullptr ? int(r->GetLTR()->GetLiking()) : 0;
  UpdateLTRBeforeInteraction(m);
  if (r != nullptr && m_actor != nullptr && m_audience != nullptr)
    ReportSocial(*m_actor, *m_audience, m_currentAction, likingBefore,
                 int(r->GetLTR()->GetLiking()));
  // Stored after the update, so it describes the context this exchange produced. A recovery leaves
  // the stored value alone.
  if (r != nullptr && !recovering)
    r->GetPrevRelationRef().SetWasPositive(IsPositive(r->GetSTC()->GetCurrentCommodity()));
  UpdateMotivesBeforeInteraction(previousCommodity, previousValue, previousSTC);
  BroadcastJealousy();
  UpdateLoverEnemyMoodlets();
}

// Exactly one way of changing liking applies: undoing for a recovery, nothing for the exempt
// actions, the rule's fixed change, or a change derived from the short-term context and scaled by
// m.
void Conversation::UpdateLTRBeforeInteraction(float m) {
  Relationship* r = Rel(m_actor, m_audience, false);
  if (r == nullptr) return;
  if (IsInSmoothRecovery()) {
    r->UndoRelationship(m_actor);
    return;
  }
  // These actions leave liking untouched.
  if (m_currentAction == 360 || m_currentAction == 361 || m_currentAction == 362 ||
      m_currentAction == kActionOtherSide)
    return;
  const SocialLHSData* lhs = m_effect.GetLHS();
  // A fixed change replaces the derived one, and m plays no part in it.
  if (lhs != nullptr && lhs->likingChange != 0) {
    r->GetLTR()->UpdateLiking(float(lhs->likingChange));
    return;
  }
  const SocialRHSData* rhs = m_effect.GetRHS();
  const int commodity = rhs != nullptr ? rhs->commodity : 0;
  // Raises m to at least 3 instead of multiplying it: 1 becomes 3, and 4 would stay 4. One of the
  // two having the trait is enough.
  if (commodity == Commodity::kFunny &&
      (HasTrait(m_actor, kTraitFunnyBoost) || HasTrait(m_audience, kTraitFunnyBoost)))
    m = std::max(m, 3.0f);
  // The test against 0 keeps an actor without a partner from matching an audience whose GUID is 0.
  if (m_actor != nullptr && m_audience != nullptr &&
      m_actor->GetPartnerGUID() == m_audience->GetGUID() && m_audience->GetGUID() != 0 &&
      commodity == Commodity::kAmorous) {
    // The romance moodlets do not stack. Each can only raise m to its own multiplier, so 2 and 1.5
    // together give 2.
    if (const auto* first = MoodletKindFrom<Moodlets::MoodletFirstRomance>(m_actor, m_audience,
                                                                           kFirstRomanceMoodlet))
      m = std::max(m, first->FirstRomanceBuffMultiplierForRomance());
    if (const auto* engaged = MoodletKindFrom<Moodlets::MoodletNewlyEngaged>(
            m_actor, m_audience, kNewlyEngagedMoodlet))
      m = std::max(m, engaged->NewlyEngagedBuffMultiplierForRomance());
    if (const auto* married = MoodletKindFrom<Moodlets::MoodletJustMarried>(m_actor, m_audience,
                                                                            kJustMarriedMoodlet))
      m = std::max(m, married->JustMarriedBuffMultiplierForRomance());
  }
  // Comes after the boosts and can override them: an m of 3 falls to 0.75 for outcome 1 or 3. For
  // outcome 0 the trait lifts m to at least 1.25.
  if (HasTrait(m_actor, kTraitMildSocials) || HasTrait(m_audience, kTraitMildSocials)) {
    const int outcome = m_effect.GetActionOutcome();
    if (outcome == 1 || outcome == 3) m = std::min(m, 0.75f);
    if (outcome == 0) m = std::max(m, 1.25f);
  }
  // Adds the share of the skill already reached: level 3 of 10 turns 1.0 into 1.3. Being added
  // last, it is not held by the limits above. A maximum of 0 also covers a missing skill manager
  // and avoids dividing by zero.
  if (m_currentAction == kActionFlirtyIntro && m_effect.IsSocialAccepted() && m_actor != nullptr) {
    const Skills::SkillManager* skills = m_actor->GetSkillManager();
    const int max = skills != nullptr ? skills->GetMaximumLevel(Skills::SkillNames(1)) : 0;
    if (max != 0) m += float(skills->GetCurrentLevel(Skills::SkillNames(1))) / float(max);
  }
  r->GetLTR()->UpdateLikingFromSTC(r->GetSTC()->GetCurrentSTC(), m);
}

// pc, pv and ps are the commodity, value and short-term state from before the update; the
// relationship now holds the new ones. Comparing the two decides whether the social motive moves.
void Conversation::UpdateMotivesBeforeInteraction(int pc, float pv, int ps) {
  Relationship* r = Rel(m_actor, m_audience, false);
  if (r == nullptr) return;
  const ShortTermContext* stc = r->GetSTC();
  const int c = stc->GetCurrentCommodity();
  const float v = stc->GetCurrentCommodityValue();
  const int s = stc->GetCurrentSTC();
  const bool wasPositive = IsPositive(pc);
  const bool isPositive = IsPositive(c);
  // A step means the value rose within the same commodity, or out of neutral, far enough to reach
  // another state. A rise inside one state is no step.
  const bool stepped = v > pv && (c == pc || pc == Commodity::kNeutral) && s != ps;
  // At the top state no further step is possible, so repeating the same commodity there pays a
  // share instead. Neutral and friendly are excluded.
  const bool atMaximum = stc->IsMaximumSTCForCommodity(STC::Names(s), v) && pc == c &&
                         pc != Commodity::kNeutral && pc != Commodity::kFriendly;
  const SocialRHSData* rhs = m_effect.GetRHS();
  const int range = stc->GetRangeOfSTC(STC::Names(s));
  // The share of the state's range that this change covers: a stcChange of 5 in a range of 20
  // gives 0.25, so outcome 0 pays 2 * 0.25 = 0.5. An empty range gives 0.
  const float k = rhs != nullptr && range != 0 ? float(rhs->stcChange) / float(range) : 0.0f;
  float actorDelta = 0.0f;
  float audienceDelta = 0.0f;
  // Outcome 0 rewards both people, outcome 3 costs the actor and outcome 1 costs the audience. A
  // turn between positive and not positive counts like a step and moves the full amount.
  switch (m_effect.GetActionOutcome()) {
    case 0:
      if ((!wasPositive && isPositive) || stepped)
        actorDelta = audienceDelta = 2.0f;
      else if (atMaximum)
        actorDelta = audienceDelta = 2.0f * k;
      break;
    case 3:
      if ((wasPositive && !isPositive) || stepped)
        actorDelta = -6.0f;
      else if (atMaximum)
        actorDelta = -6.0f * k;
      break;
    case 1:
      if ((wasPositive && !isPositive) || stepped)
        audienceDelta = -6.0f;
      else if (atMaximum)
        audienceDelta = -6.0f * k;
      break;
    default:
      break;
  }
  const auto kind = static_cast<CommodityKind>(kMotiveSocialEffect);
  for (auto [person, delta] : {std::pair{m_actor, actorDelta}, std::pair{m_audience, audienceDelta}}) {
    CommodityManager* commodities = person != nullptr ? person->GetCommodityManager() : nullptr;
    // Someone without this motive is skipped, so the exchange does not create it.
    if (delta == 0.0f || commodities == nullptr || !commodities->HasCommodity(kind)) continue;
    commodities->UpdateCommodity(kind, commodities->GetCommodity(kind) + delta, false);
  }
}

// Runs both before and after the interaction, because each phase can change what it depends on.
// Both people gain or lose a moodlet together.
void Conversation::UpdateLoverEnemyMoodlets() {
  Relationship* r = Rel(m_actor, m_audience, false);
  if (r == nullptr || m_actor == nullptr || m_audience == nullptr) return;
  // Partnership is read from the actor's side, and liking has to be above zero: partners at 0 or
  // below lose the moodlet.
  const bool lovers = m_audience->GetGUID() != 0 &&
                      m_actor->GetPartnerGUID() == m_audience->GetGUID() &&
                      r->GetLTR()->GetLiking() > 0.0f;
  for (Neighbor* person : {m_actor, m_audience}) {
    if (lovers)
      AddMoodlet(person, kLoverMoodlet, kMoodletOrigin);
    else
      RemoveMoodlet(person, kLoverMoodlet);
  }
  const bool enemies = r->GetLTR()->AreEnemies();
  for (Neighbor* person : {m_actor, m_audience}) {
    if (enemies)
      AddMoodlet(person, kEnemyMoodlet, kMoodletOrigin);
    else
      RemoveMoodlet(person, kEnemyMoodlet);
  }
}

// Tells spawned people near the actor about an action whose row has a jealousy level. Distance is
// measured from the actor, not from the audience.
void Conversation::BroadcastJealousy() {
  const SocialActionData* row = ActionRow(m_currentAction);
  const int level = row != nullptr ? row->jealousyLevel : 0;
  SpawnerManager* spawner = GetSpawnerManager();
  cXObject* actorObject = m_actor != nullptr ? m_actor->GetPersonObject() : nullptr;
  if (level != 0 && spawner != nullptr && actorObject != nullptr) {
    std::vector<cXObject*> present;
    spawner->GetSpawnedPeople(present);
    const EVec3 actorAt = actorObject->GetObjectPosition();
    for (cXObject* object : present) {
      Neighbor* observer = object != nullptr ? object->GetNeighbor() : nullptr;
      SocialManager* social = Social(observer);
      // The two people talking are not their own observers.
      if (social == nullptr || ContainTuk(observer)) continue;
      if (SpawnerManager::GetPositionDelta(object->GetObjectPosition(), actorAt) >= kJealousyDistance)
        continue;
      // The actor is checked first. The roles are swapped only if that check returned false and
      // the audience accepted, so a refusing audience is not checked.
      if (!social->CheckCheating(m_actor, m_audience, level) && m_effect.IsSocialAccepted())
        social->CheckCheating(m_audience, m_actor, level);
    }
  }
  // Restarted even when nobody was told, so that UpdateJealousyBroadcast waits a whole interval
  // before it tries again.
  m_jealousyTime = NowSeconds();
}

void Conversation::UpdateJealousyBroadcast() {
  // Widened to 64 bits before subtracting, so that two distant times cannot overflow the
  // difference.
  if (m_state == kAnimating &&
      int64_t(NowSeconds()) - m_jealousyTime >= kJealousyRebroadcastSeconds)
    BroadcastJealousy();
}

void Conversation::Update() { UpdateJealousyBroadcast(); }

// Applies the lasting results once the animation is over. It needs the rule found earlier, since
// the steps below read the outcome row without a null test; without a rule it returns false before
// changing anything.
bool Conversation::UpdateAfterInteraction() {
  if (!m_effect.IsValid()) return false;
  const SocialRHSData* rhs = m_effect.GetRHS();
  const SocialLHSData* lhs = m_effect.GetLHS();
  SocialManager* actorSocial = Social(m_actor);
  SocialManager* audienceSocial = Social(m_audience);
  // 1-3. Charisma, the topical social, the action memory.
  UpdateCharismaAfterInteraction();
  if (m_currentTopic != nullptr && actorSocial != nullptr)
    actorSocial->AddUsedTopicalSocial(m_currentAction);
  if (actorSocial != nullptr) {
    actorSocial->RegisterActionPerformed(m_currentAction);
    actorSocial->SetWhenLastSocialized();
  }
  if (audienceSocial != nullptr) audienceSocial->SetWhenLastSocialized();
  // 4. Moodlets of the outcome row.
  auto list = [](const VECTOR<uint8_t>& v) { return std::vector<uint8_t>(v.begin(), v.end()); };
  // Additions come before removals for each person, so a moodlet named in both lists ends up
  // removed.
  AddRemoveMoodletsOnTuk(m_actor, list(rhs->actorMoodletsAdd), true);
  AddRemoveMoodletsOnTuk(m_actor, list(rhs->actorMoodletsRemove), false);
  AddRemoveMoodletsOnTuk(m_audience, list(rhs->targetMoodletsAdd), true);
  AddRemoveMoodletsOnTuk(m_audience, list(rhs->targetMoodletsRemove), false);
  // 5. Topics.
  AddEventTopic(rhs->actorTopic, m_actor, m_actor);
  // The actor's topic is about the actor and this one about the audience, but both name the actor
  // as holder.
  AddEventTopic(rhs->targetTopic, m_audience, m_actor);
  // The actor's topic is raised once more about the person the current topic concerns. A topic
  // without a subject, or with one the town cannot find, adds nothing.
  if (rhs->raiseForTopicPerson != 0 && m_currentTopic != nullptr) {
    Neighborhood* town = GetNeighborhood();
    Neighbor* subject = town != nullptr && m_currentTopic->GetParameterGUID() != 0
                            ? town->FindNeighborByGUID(m_currentTopic->GetParameterGUID())
                            : nullptr;
    AddEventTopic(rhs->actorTopic, subject, m_actor);
  }
  // Runs after the additions, so a topic that is both added and removed by the row does not
  // remain.
  RemoveEventTopic(rhs->removeTopic);
  // 6. Interaction flags.
  Relationship* r = Rel(m_actor, m_audience, true);
  // Here a missing relationship is asked to be created, unlike in the steps before the
  // interaction, which do without one.
  if (r != nullptr) {
    for (uint32_t flag : rhs->addInteractionFlags) r->GetLTR()->AddInteractionFlag(flag);
    for (uint32_t flag : rhs->removeInteractionFlags) r->GetLTR()->RemoveInteractionFlag(flag);
  }
  // 7-13. Moodlets of the situation.
  UpdateLoverEnemyMoodlets();
  const int c = rhs->commodity;
  const Mood::MoodManager* audienceMood = m_audience != nullptr ? m_audience->GetMoodManager() : nullptr;
  // The audience is cheered up only if its mood is negative at this moment, after the row's own
  // moodlets have been applied.
  if (HasTrait(m_actor, kTraitCheersUp) && audienceMood != nullptr &&
      audienceMood->IsInNegativeMood() && c == Commodity::kFriendly)
    AddMoodlet(m_audience, kCheeredUpMoodlet, 76);
  if (r != nullptr) {
    const ShortTermContext* stc = r->GetSTC();
    // A positive context heals the actor's betrayal only when this audience is the betrayer; being
    // friendly with someone else leaves the moodlet in place.
    if (auto* betrayed = dynamic_cast<Moodlets::MoodletBetrayed::MoodletInstanceBetrayed*>(
            MoodletOn(m_actor, Moodlets::kMoodletBetrayed));
        betrayed != nullptr && stc->IsPositive() && m_audience != nullptr &&
        betrayed->GetBetrayingTukGuid() == m_audience->GetGUID())
      RemoveMoodlet(m_actor, Moodlets::kMoodletBetrayed);
    const int current = stc->GetCurrentSTC();
    const int stcCommodity = stc->GetCurrentCommodity();
    // Boredom falls on the audience alone, the one who had to listen.
    if ((current == 4 || current == 3) && c == Commodity::kBoring) {
      RemoveSocialContextMoodlets(m_audience);
      AddMoodlet(m_audience, kBoredMoodlet, kMoodletOrigin);
    }
    // Both the pair's context and this outcome must be creepy; one creepy act in another context
    // is not enough.
    if (stcCommodity == Commodity::kCreepy && c == Commodity::kCreepy) {
      RemoveSocialContextMoodlets(m_audience);
      if (MoodletOn(m_audience, Moodlets::kMoodletCreepedOut) == nullptr)
        AddMoodlet(m_audience, Moodlets::kMoodletCreepedOut, kMoodletOrigin);
      // Looked up again because the add does nothing for a person without a moodlet manager. The
      // moodlet records the actor, so it points at the latest creepy person.
      if (auto* creeped = dynamic_cast<Moodlets::MoodletCreepedOut::MoodletInstanceCreepedOut*>(
              MoodletOn(m_audience, Moodlets::kMoodletCreepedOut));
          creeped != nullptr && m_actor != nullptr)
        creeped->SetCreepyTukGuid(m_actor->GetGUID());
    }
    if (current == 17 && c == Commodity::kFunny) {
      for (Neighbor* person : {m_actor, m_audience}) {
        RemoveSocialContextMoodlets(person);
        AddMoodlet(person, kFunnyMoodlet, kMoodletOrigin);
      }
    }
    // A quarrel needs a steamed or insulting context and a long-term state of kind 3. With another
    // kind, fight moodlets already present stay as they are.
    if (stcCommodity == Commodity::kSteamed || stcCommodity == Commodity::kInsulting) {
      const SocialLTRData* ltr = r->GetCurrentLTRData();
      if (ltr != nullptr && ltr->stateKind == 3) {
        for (Neighbor* person : {m_actor, m_audience}) {
          RemoveSocialContextMoodlets(person);
          // Someone with the trait still loses the other context moodlets above, but gets no fight
          // moodlet in their place.
          if (!HasTrait(person, kTraitNoFightMoodlet)) AddMoodlet(person, kFightMoodlet, kMoodletOrigin);
        }
      }
    } else {
      // A context that is neither steamed nor insulting ends the fight for both.
      RemoveMoodlet(m_actor, kFightMoodlet);
      RemoveMoodlet(m_audience, kFightMoodlet);
    }
    // 14. Learning.
    r->ConsiderLearningAboutTargetTuk(m_actor, m_audience, m_effect);
    // Topics about recent exchanges with other people are dated from this time;
    // ActiveTopics_test.cpp expects them to end after 6 whole hours.
    r->SetWhenLastTalked(NowSeconds());
  }
  (void)lhs;
  // 15. Wishes.
  NotifyWishAfterInteraction();
  // 16. The row's cool-down and leave-after flags.
  if (const SocialActionData* row = ActionRow(m_currentAction)) {
    // The cool-down is kept by the audience, the one the action was done to.
    if (row->coolDownDays != 0 && audienceSocial != nullptr)
      audienceSocial->SetWhenSocialDoneToMe(m_currentAction);
    // Stays set until the actor starts another session, where InitializeNewSession clears it.
    if (row->leaveAfter != 0 && actorSocial != nullptr)
      actorSocial->SetLeaveConversationAfterSocialAction(true);
  }
  // 17. Feedback to both.
  const int feedback = GetFeedbackAfterInteraction();
  if (actorSocial != nullptr) actorSocial->DisplaySocialFeedback(feedback);
  if (audienceSocial != nullptr) audienceSocial->DisplaySocialFeedback(feedback);
  // 18. The after-callback.
  ProceduralEffectAfterInteraction();
  return true;
}

// Only an accepted social trains the skill, and only in an actor who already has at least level 1.
void Conversation::UpdateCharismaAfterInteraction() {
  if (m_actor == nullptr || !m_effect.IsSocialAccepted()) return;
  Skills::SkillManager* skills = m_actor->GetSkillManager();
  if (skills == nullptr || skills->GetCurrentLevel(Skills::SkillNames(1)) == 0) return;
  int points = m_effect.GetRHS()->charismaPoints;
  // A value of -1 means the rule leaves the amount to the pair's current short-term state, which
  // was already updated before the interaction. Without a relationship or a row for that state no
  // points are given.
  if (points == -1) {
    Relationship* r = Rel(m_actor, m_audience, false);
    RelationshipManager* relationships = GetRelationshipManager();
    const ShortTermContextQuickData* tuning =
        relationships != nullptr ? relationships->GetShortTermContextQuickData() : nullptr;
    const SocialSTCData* row =
        r != nullptr && tuning != nullptr ? tuning->GetSTCData(r->GetSTC()->GetCurrentSTC()) : nullptr;
    if (row == nullptr) return;
    points = row->charismaPoints;
  }
  skills->AddSkillPoints(Skills::SkillNames(1), float(points), true, true);
}

// The first three notifications go out whatever the audience answered; those below the validity
// test need an accepted social.
void Conversation::NotifyWishAfterInteraction() {
  const int a = m_currentAction;
  if (a >= 191 && a <= 199) NotifyWish(m_actor, 56013, m_audience);
  if (a == 265) NotifyWish(m_actor, 52585, m_audience);
  if (a == 267) NotifyWish(m_actor, 59256, m_audience);
  if (!m_effect.IsValid() || !m_effect.IsSocialAccepted()) return;
  if (a == 171) NotifyWish(m_actor, 3585, m_audience);
  if (a == 227) NotifyWish(m_actor, 40551, m_audience);
  if (a == 320) NotifyWish(m_actor, 27159, m_audience);
}

// The number is the commodity's group plus an offset. A positive friendly response that raises
// liking gives 1 + 1 = 2; an insulting one that is not positive gives 4 + 4 = 8. Neutral or
// ungrouped commodities give 0.
int Conversation::GetFeedbackAfterInteraction() const {
  const SocialLHSData* lhs = m_effect.GetLHS();
  if (!m_effect.IsValid() || lhs == nullptr) return 0;
  const int c = lhs->responseCommodity;
  const int x = lhs->likingChange;
  if (c == Commodity::kNeutral) return 0;
  int offset;
  if (m_effect.GetResultingResponsePositive())
    offset = x > 0 ? 1 : 0;
  else
    offset = (c == Commodity::kInsulting || c == Commodity::kSteamed || x < 0) ? 4 : 3;
  const int group = GetFeedbackGroupFromCommodity(c);
  return group != 0 ? group + offset : 0;
}

// Ends the exchange but not the conversation: the two people and the event topics in m_topics stay
// for the next session.
void Conversation::EndCurrentSession() {
  m_state = kNoSession;
  m_currentAction = 0;
  m_currentTopic.reset();
  m_effect = SocialRule();
  m_loopCount = 1;
  m_loopIndex = 0;
}

void Conversation::Terminate() {
  // Members are released while the pointers are still set; after they are cleared there would be
  // nobody to release.
  RemoveAMember(m_actor);
  RemoveAMember(m_audience);
  m_actor = nullptr;
  m_audience = nullptr;
  EndCurrentSession();
}

// A topic of the same kind about the same person is refreshed, not doubled; the holder is not
// compared. An invalid topic or a missing person adds nothing.
void Conversation::AddEventTopic(int topic, Neighbor* subject, Neighbor* holder) {
  if (!ActiveTopics::IsValidTopic(topic) || subject == nullptr || holder == nullptr) return;
  for (const ActiveTopicPtr& held : m_topics) {
    if (held->GetActiveTopicType() == topic && held->GetParameterGUID() == subject->GetGUID()) {
      held->UpdateRecency();
      return;
    }
  }
  m_topics.push_back(std::make_shared<ActiveTopic>(topic, subject->GetGUID(), holder->GetGUID()));
}

// Removes the topic about whichever person it concerns, since only the kind is compared.
void Conversation::RemoveEventTopic(int topic) {
  if (!ActiveTopics::IsValidTopic(topic)) return;
  m_topics.erase(std::remove_if(m_topics.begin(), m_topics.end(),
                                [&](const ActiveTopicPtr& t) {
                                  return t->GetActiveTopicType() == topic;
                                }),
                 m_topics.end());
}

void Conversation::RemoveInvalidTopics() { TukActiveTopics::RemoveInvalidTopics(m_topics); }

// Finds the variant of an animation for the bodies involved by trying four-character prefixes from
// the closest match to the most general. For a fat adult looping with a lean one, "a2a_soc_x" is
// tried as "f2a_soc_x", then "a2a_soc_x", and then the fixed fallback is used. With swapped set,
// the audience counts as self.
uint32_t Conversation::CalcSocialAnimId(const std::string& rawName, bool actor, bool loop,
                                        bool swapped) const {
  std::string name;
  // Whitespace is dropped first, because it would shift the four characters that the prefix
  // replaces.
  for (char ch : rawName)
    if (!std::isspace(static_cast<unsigned char>(ch))) name += ch;
  const Neighbor* self = swapped ? m_audience : m_actor;
  const Neighbor* other = swapped ? m_actor : m_audience;
  const bool selfChild = self != nullptr && self->IsChild();
  const bool otherChild = other != nullptr && other->IsChild();
  // Fat variants are considered for loop animations only.
  const bool selfFat = loop && self != nullptr && self->IsFat();
  const bool otherFat = loop && other != nullptr && other->IsFat();
  std::vector<const char*> tries;
  if (selfChild && otherChild) {
    // Without an animation for two children, one made for a child with an adult is next, with the
    // child's side depending on the role.
    tries = {"c2c_", actor ? "c2a_" : "a2c_"};
  } else if (!selfChild && !otherChild && m_currentAction == kActionOtherSide) {
    tries = {"a2o_"};
  } else if (!selfChild && !otherChild) {
    // Two fat adults can fall back to a variant where only one is fat; the role decides which side
    // is tried first.
    if (selfFat && otherFat)
      tries = actor ? std::vector<const char*>{"f2f_", "f2a_", "a2f_"}
                    : std::vector<const char*>{"f2f_", "a2f_", "f2a_"};
    else if (selfFat)
      tries = {"f2a_"};
    else if (otherFat)
      tries = {"a2f_"};
    else
      tries = {"a2a_"};
  } else if (selfChild) {
    if (otherFat) tries.push_back("c2f_");
    tries.push_back("c2a_");
    tries.push_back(actor ? "c2c_" : "a2a_");
  } else {
    if (selfFat) tries.push_back("f2c_");
    tries.push_back("a2c_");
    tries.push_back(actor ? "a2a_" : "c2c_");
  }
  uint32_t id = 0;
  for (const char* prefix : tries)
    if (CalculateAnimID(name, prefix, id)) return id;
  // Each branch above fills tries, so back() has an element. The comparison avoids looking for the
  // a2a_ variant twice in a row.
  if (std::string(tries.back()) != "a2a_" && CalculateAnimID(name, "a2a_", id)) return id;
  return EResourceManager::CalcId(kFallbackAnim, true);
}

// One routine reads and writes, so the order of the calls is the format. People are stored as
// GUIDs, 0 for none, and the rule is not stored: after reading, OnLoadFixUp has to run before the
// conversation can go on.
void Conversation::DoStream(ReconBuffer* stream, int version) {
  const bool reading = stream->IsReading();
  // Local copies serve both directions; when reading, they replace the members only at the end.
  uint8_t state = uint8_t(m_state);
  stream->Recon8(&state);
  int actor = m_actor != nullptr ? m_actor->GetGUID() : 0;
  int audience = m_audience != nullptr ? m_audience->GetGUID() : 0;
  stream->Recon32(&actor);
  stream->Recon32(&audience);
  unsigned short action = static_cast<unsigned short>(m_currentAction);
  stream->Recon16(&action);
  bool hasTopic = m_currentTopic != nullptr;
  stream->ReconBool(&hasTopic);
  if (hasTopic) {
    // Reading needs a topic object to fill, as the conversation may not have one.
    if (reading) m_currentTopic = std::make_shared<ActiveTopic>();
    m_currentTopic->DoStream(stream, version);
  }
  if (reading) m_topics.clear();
  TukActiveTopics::ReconActiveTopicPtrList(m_topics, stream, version);
  stream->Recon8(&m_loopIndex);
  stream->Recon8(&m_loopCount);
  GameTime jealousy(m_jealousyTime);
  jealousy.DoStream(stream, version);
  if (!reading) return;
  m_state = state;
  m_currentAction = action;
  m_jealousyTime = jealousy.GetSecondsSinceEpoch();
  Neighborhood* town = GetNeighborhood();
  // The neighborhood must already be loaded. A GUID it does not know becomes null, and OnLoadFixUp
  // then refuses the conversation.
  m_actor = town != nullptr && actor != 0 ? town->FindNeighborByGUID(actor) : nullptr;
  m_audience = town != nullptr && audience != 0 ? town->FindNeighborByGUID(audience) : nullptr;
  m_effect = SocialRule();
}

// Makes a loaded conversation usable, or returns false so that the manager drops it. Both people
// must exist, differ and have an object in the world.
bool Conversation::OnLoadFixUp() {
  if (m_actor == nullptr || m_audience == nullptr || m_actor == m_audience ||
      m_actor->GetPersonObject() == nullptr || m_audience->GetPersonObject() == nullptr)
    return false;
  // Only a running session needs its rule back; an idle pair is kept without one.
  if (IsInProgress()) {
    m_effect = SocialRuleManager::FindMostSuitableRule(m_actor, m_audience, m_currentAction,
                                                       m_currentTopic);
    // The loop index is kept as saved: one past the re-found rule's loop lists reads no
    // animation (SocialManager::GetSocialAnimRef).
    if (!m_effect.IsValid()) return false;
  }
  // Done last, so a conversation that is refused above never becomes known to its members.
  for (Neighbor* person : {m_actor, m_audience})
    if (SocialManager* social = Social(person)) social->SetConversation(this);
  return true;
}

// Clears what the person remembers of the conversation and their pointer to it. The conversation's
// own pointers are untouched; Terminate resets those.
void RemoveAMember(Neighbor* person) {
  SocialManager* social = Social(person);
  if (social == nullptr) return;
  social->ClearActionMemory();
  social->ClearTopicalSocialsAlreadyUsed();
  social->SetConversation(nullptr);
}

// ---- ConversationManager ----------------------------------------------------------------------

ConversationManager::ConversationManager() { s_current = this; }

ConversationManager::~ConversationManager() {
  // Clearing first releases the members. s_current is reset only if it still points here, so a
  // manager created later stays current.
  Clear();
  if (s_current == this) s_current = nullptr;
}

void ConversationManager::Clear() {
  // Each conversation lets go of its members before it is destroyed, or their SocialManagers would
  // keep dangling pointers.
  for (auto& conversation : m_conversations) conversation->Terminate();
  m_conversations.clear();
}

// Keeps the rule that a person is in at most one conversation: it returns false if either one is
// already in any, if one is null, or if both are the same person.
bool ConversationManager::CreateConversation(Neighbor* a, Neighbor* b) {
  if (a == nullptr || b == nullptr || a == b) return false;
  for (const auto& conversation : m_conversations)
    if (conversation->ContainTuk(a) || conversation->ContainTuk(b)) return false;
  m_conversations.push_back(std::make_unique<Conversation>(a, b));
  // The object lives on the heap, so this pointer stays valid when the vector grows or moves its
  // elements.
  Conversation* made = m_conversations.back().get();
  for (Neighbor* person : {a, b}) {
    if (SocialManager* social = person->GetSocialManager()) {
      social->ClearActionMemory();
      social->SetConversation(made);
    }
  }
  return true;
}

// Finds the conversation by address. A pointer that is not in the list, null included, returns
// false.
bool ConversationManager::RemoveConversation(const Conversation* conversation) {
  auto it = std::find_if(m_conversations.begin(), m_conversations.end(),
                         [&](const auto& c) { return c.get() == conversation; });
  if (it == m_conversations.end()) return false;
  // Taken out of the list before Terminate, so the list no longer offers it while it ends; it is
  // destroyed on return.
  std::unique_ptr<Conversation> removed = std::move(*it);
  m_conversations.erase(it);
  removed->Terminate();
  return true;
}

void ConversationManager::UpdateConversations() {
  // An update may end a conversation (a jealous observer leaves): walk by index.
  for (size_t i = 0; i < m_conversations.size(); ++i) m_conversations[i]->Update();
}

// The format is a count, then for each slot a presence number and, if that is 1, the conversation.
// Writing marks each slot present; OnLoadFixUp must follow a read.
void ConversationManager::DoStream(ReconBuffer* stream, int version) {
  int count = int(m_conversations.size());
  stream->Recon32(&count);
  if (!stream->IsReading()) {
    for (auto& conversation : m_conversations) {
      int present = 1;
      stream->ReconInt(&present);
      conversation->DoStream(stream, version);
    }
    return;
  }
  // The count is checked against the data before the present conversations are cleared, so a bad
  // count leaves them as they were.
  if (stream->Failed() || !stream->CountFits(count)) {
    stream->Fail();
    return;
  }
  Clear();
  for (int i = 0; i < count && !stream->Failed(); ++i) {
    int present = 0;
    stream->ReconInt(&present);
    if (stream->Failed()) break;
    // Only 0 and 1 are valid; another value means the stream is out of step, and reading on would
    // misread what follows.
    if (present != 0 && present != 1) {
      stream->Fail();
      break;
    }
    // An absent slot holds no conversation: it is not kept.
    if (present == 0) continue;
    auto conversation = std::make_unique<Conversation>();
    conversation->DoStream(stream, version);
    // A conversation cut short by a failing stream is discarded, while those read completely
    // before it remain.
    if (!stream->Failed()) m_conversations.push_back(std::move(conversation));
  }
}

// Repairs the conversations in list order, so when a person appears in two of them the earlier
// valid one keeps that person.
void ConversationManager::OnLoadFixUp() {
  std::vector<const Neighbor*> held;
  for (size_t i = 0; i < m_conversations.size();) {
    Conversation* conversation = m_conversations[i].get();
    const bool taken =
        std::find(held.begin(), held.end(), conversation->GetActor()) != held.end() ||
        std::find(held.begin(), held.end(), conversation->GetAudience()) != held.end();
    if (taken || !conversation->OnLoadFixUp()) {
      // Kept alive until the end of this block, because its members and its address are still
      // needed below.
      std::unique_ptr<Conversation> dropped = std::move(m_conversations[i]);
      m_conversations.erase(m_conversations.begin() + std::ptrdiff_t(i));
      // The dropped conversation ends for its members, except that a person an earlier
      // conversation holds stays in that one (a person is in at most one conversation).
      for (Neighbor* person : {dropped->GetActor(), dropped->GetAudience()}) {
        SocialManager* social = Social(person);
        if (social != nullptr &&
            (social->GetConversation() == nullptr || social->GetConversation() == dropped.get()))
          RemoveAMember(person);
      }
      // Erasing moved the next conversation to index i, so i must not advance.
      continue;
    }
    // Only conversations that passed the fix-up claim their people; a dropped one does not block a
    // later one.
    held.push_back(conversation->GetActor());
    held.push_back(conversation->GetAudience());
    ++i;
  }
}

}  // namespace Simulation::Socializing
