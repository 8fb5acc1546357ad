/*
 * Files the rule and reaction rows of a database image into two static indexes, then answers which
 * rule fits an actor, a target, an action and a topic. The indexes hold bare pointers into the
 * image, so the image must stay loaded until the structures are destroyed. A search merges the
 * action's own rules with the generic ones in falling score, skips rules whose response has no
 * reaction for that action, and stops at the first one whose conditions hold. That row and its
 * reaction form the rule handed back, which then reports intent, outcome and acceptance. The
 * social data's action table must be ready before indexing, because it decides the commodity under
 * which a rule is filed.
 */
#include "game/simulator/social/SocialRuleManager.h"

#include <cctype>
#include <cstdlib>

#include "engine/resource/ERQuickdata.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManager.h"
#include "game/simulator/social/SocialManagerData.h"
#include "game/simulator/social/SocialTests.h"

namespace Simulation::Socializing {

// Each list runs from the highest score to the lowest, and the search relies on that order. The
// pointers refer to rows in the database image and own nothing.
std::unordered_map<int32_t, std::map<int32_t, SocialRuleManager::LHSList>>
    SocialRuleManager::smLHSData;
// Holds one reaction for each pair of action and response commodity. A missing pair makes a rule
// with that response unusable for the action.
std::unordered_map<int32_t, std::map<int32_t, const SocialRHSData*>> SocialRuleManager::smRHSData;
bool SocialRuleManager::mDataStructureCreated = false;

namespace {

// The highest action code that is indexed, itself included; both parsers drop rows beyond it.
constexpr int kRulesLastAction = 362;
constexpr int kRulesLastCommodity = 9;
// Zero is a real mood threshold, so a value below the scale stands for "no test".
constexpr int kNoMoodTest = -101;
// Skill code 0 is testable, so "no test" needs this separate value. Only +100 has that meaning:
// -100 is taken as a skill code and fails the table bound.
constexpr int kNoSkillTest = 100;
constexpr uint32_t kTraitNeverOutOfChances = 0x11000004;
constexpr int kRulesNeverDullReward = 6;

struct AgeLetter {
  char letter;
  uint32_t bit;
};
// Every letter has its own bit, so several letters combine into one mask: "YA" gives 0x08 | 0x10 =
// 0x18. Letters are stored in upper case, and the converter raises its input to match.
constexpr AgeLetter gAGConvertor[] = {
    {'C', 0x02}, {'T', 0x04}, {'Y', 0x08}, {'A', 0x10}, {'E', 0x20}};

const ActionQuickData* RulesActions() {
  const SocialManagerData* data = GetSocialManagerData();
  return data != nullptr ? &data->GetActionQuickData() : nullptr;
}

const CommodityDefQuickData* RulesCommodityDefs() {
  const SocialManagerData* data = GetSocialManagerData();
  return data != nullptr ? &data->GetCommodityDefQuickData() : nullptr;
}

// Gives 0 when the action table is absent, a value outside the 1 to 9 range of indexed
// commodities.
int RulesActionCommodity(int action) {
  const ActionQuickData* actions = RulesActions();
  return actions != nullptr ? actions->GetActionCommodity(action) : 0;
}

bool RulesIsPositive(int commodity) {
  const CommodityDefQuickData* defs = RulesCommodityDefs();
  return defs != nullptr && defs->IsCommodityPositive(commodity);
}

const ERQuickdata* RulesDatabase() {
  ObjectFolder* folder = GetObjectFolder();
  return folder != nullptr ? folder->GetObjectsDatabase() : nullptr;
}

// Every text of the list lies inside the image.
bool RulesTextsInImage(const ERQuickdata& image, const VECTOR<RelPtr<const char>>& list) {
  // The list itself is checked first, since the loop below reads its elements and may do so only
  // once they are known to lie inside the image. A null entry is accepted.
  if (!VectorInImage(image, list)) return false;
  for (const RelPtr<const char>& text : list)
    if (text && TextInImage(image, text.get()) == nullptr) return false;
  return true;
}

bool RulesOptionalText(const ERQuickdata& image, const RelPtr<const char>& text) {
  return !text || TextInImage(image, text.get()) != nullptr;
}

// A signed code: positive, the value must be it; negative, it must not be the negated code.
bool RulesSignedCodeHolds(int code, int value) {
  // With code 5 only the value 5 passes; with -5 everything except 5 passes; 0 tests nothing. Code
  // 0 itself therefore can be neither required nor excluded.
  if (code > 0) return value == code;
  if (code < 0) return value != -code;
  return true;
}

SocialManager* RulesSocialOf(Neighbor* person) {
  return person != nullptr ? person->GetSocialManager() : nullptr;
}

}  // namespace

// IsSuitable passes the negated condition, so a true result there means "reject the rule". A value
// of 0 is treated like 1 here, hence callers must skip untested conditions before calling.
bool Test(MaybeBool::Value value, bool flag) { return value == MaybeBool::kFalse ? !flag : flag; }

uint32_t CharStringToAgeGenderType(const char* text) {
  uint32_t bits = 0;
  if (text == nullptr) return 0;
  for (const char* c = text; *c != '\0'; ++c) {
    // The cast to unsigned char is needed because toupper has undefined behaviour for negative
    // values other than EOF, which a signed char can hold.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    for (const AgeLetter& entry : gAGConvertor)
      if (entry.letter == upper) bits |= entry.bit;
  }
  return bits;
}

// ---- SocialRule -----------------------------------------------------------------------------

SocialRule::SocialRule(int action, const SocialLHSData* lhs)
    : m_lhs(lhs), m_rhs(SocialRuleManager::GetRHS(action, lhs)) {}

// A generic rule has action 0 and supplies its own commodity. For an action rule the action table
// is asked again instead of the row, matching the key chosen while parsing.
int SocialRule::GetIntendedCommodity() const {
  if (m_lhs == nullptr) return 0;
  if (m_lhs->action != 0) return RulesActionCommodity(m_lhs->action);
  return m_lhs->commodity;
}

int SocialRule::GetActionOutcome() const {
  const bool intended = RulesIsPositive(GetIntendedCommodity());
  const bool response = m_lhs != nullptr && RulesIsPositive(m_lhs->responseCommodity);
  if (intended && response) return 0;
  if (!intended && !response) return 1;
  return intended ? 3 : 2;
}

// An intent of commodity 1 is judged by the response alone. Any other intent must be positive and
// meet a positive response other than 1: with 5 positive, intent 1 and response 5 is accepted,
// while intent 5 and response 1 is not, even if 1 counts as positive.
bool SocialRule::IsSocialAccepted() const {
  if (m_lhs == nullptr) return false;
  const int intended = GetIntendedCommodity();
  const int response = m_lhs->responseCommodity;
  if (intended == 1) return RulesIsPositive(response);
  return RulesIsPositive(intended) && response != 1 && RulesIsPositive(response);
}

// ---- Parsing --------------------------------------------------------------------------------

void SocialRuleManager::CreateDataStructures() { CreateDataStructures(RulesDatabase()); }

// The flag is set even if a table was not found, so a call with a null database leaves empty
// indexes that later calls do not fill. DestroyDataStructures must run before another build can
// take effect.
void SocialRuleManager::CreateDataStructures(const ERQuickdata* database) {
  if (mDataStructureCreated) return;
  ParseLHSData(database);
  ParseRHSData(database);
  mDataStructureCreated = true;
}

// Drops the pointers into the image and clears the flag, so the next CreateDataStructures parses
// again.
void SocialRuleManager::DestroyDataStructures() {
  mDataStructureCreated = false;
  smLHSData.clear();
  smRHSData.clear();
}

void SocialRuleManager::ParseLHSData(const ERQuickdata* database) {
  const ERQTable<SocialLHSData>* table = nullptr;
  if (database == nullptr || !database->GetTable<SocialLHSData>("SocialLHSData", &table)) return;
  const QuickdataRows<SocialLHSData> rows(*database, table);
  const ActionQuickData* actions = RulesActions();
  for (int i = 0; i < rows.Count(); ++i) {
    const SocialLHSData& row = rows[i];
    const int action = row.action;
    // The code is unsigned in the row, so only the upper bound needs a check; 0 is kept for
    // generic rules.
    if (action > kRulesLastAction) continue;
    // A row whose texts or lists do not lie inside the image is never tried.
    if (!RulesOptionalText(*database, row.testName) ||
        !RulesOptionalText(*database, row.actorAges) ||
        !RulesOptionalText(*database, row.targetAges) ||
        !VectorInImage(*database, row.actorTraits) || !VectorInImage(*database, row.targetTraits))
      continue;
    int commodity = row.commodity;
    const SocialActionData* data =
        actions != nullptr && action != 0 ? actions->GetSocialAction(action) : nullptr;
    // The action table overrides the commodity written in the row, because the search takes its
    // key from that same table. A row for action 10 that says 4 is filed under 5 if the table
    // gives action 10 commodity 5.
    if (data != nullptr) commodity = data->commodity;
    // A generic rule has no action to take a commodity from, so its own must be within 1 to 9.
    if (action == 0 && (commodity < 1 || commodity > kRulesLastCommodity)) continue;
    LHSList& list = smLHSData[action][commodity];
    const float score = row.score;
    // Keeps the list in falling score. The scan passes strictly higher scores only, so a new row
    // lands before its equals: adding 5 to {9, 5} gives {9, new 5, old 5}, and the later row is
    // tried first.
    auto at = list.begin();
    while (at != list.end() && float((*at)->score) > score) ++at;
    list.insert(at, &row);
  }
}

void SocialRuleManager::ParseRHSData(const ERQuickdata* database) {
  const ERQTable<SocialRHSData>* table = nullptr;
  if (database == nullptr || !database->GetTable<SocialRHSData>("SocialRHSData", &table)) return;
  const QuickdataRows<SocialRHSData> rows(*database, table);
  for (int i = 0; i < rows.Count(); ++i) {
    const SocialRHSData& row = rows[i];
    const int action = row.action;
    const int commodity = row.commodity;
    // Reactions have no generic form, so action 0 is dropped here, unlike in ParseLHSData.
    if (action < 1 || action > kRulesLastAction || commodity < 1 || commodity > kRulesLastCommodity)
      continue;
    auto& byCommodity = smRHSData[action];
    // The first usable row of a pair wins. A row rejected by the checks below does not take the
    // key, so a later row for the same pair can still fill it.
    if (byCommodity.count(commodity) != 0) continue;
    const ERQuickdata& image = *database;
    if (!RulesTextsInImage(image, row.actorLoopAnims) ||
        !RulesTextsInImage(image, row.targetLoopAnims) || !VectorInImage(image, row.loopBytes))
      continue;
    // The actor's and the target's loop lists run in parallel and must be equally long. The byte
    // list may be empty; otherwise it needs one entry per loop, so two loops with three bytes drop
    // the row.
    const uint32_t loops = row.actorLoopAnims.size();
    if (row.targetLoopAnims.size() != loops) continue;
    if (!row.loopBytes.empty() && row.loopBytes.size() != loops) continue;
    // Stays true only if each optional text and each list of the row lies inside the image; one
    // failure drops the whole reaction.
    bool whole = true;
    for (const RelPtr<const char>* text :
         {&row.actorIntroAnim, &row.targetIntroAnim, &row.actorOutroAnim, &row.targetOutroAnim,
          &row.beforeCallback, &row.afterCallback})
      whole = whole && RulesOptionalText(image, *text);
    for (bool inside :
         {VectorInImage(image, row.addInteractionFlags),
          VectorInImage(image, row.removeInteractionFlags),
          VectorInImage(image, row.actorMoodletsAdd), VectorInImage(image, row.actorMoodletsRemove),
          VectorInImage(image, row.targetMoodletsAdd),
          VectorInImage(image, row.targetMoodletsRemove),
          VectorInImage(image, row.actorTraitsRevealed),
          VectorInImage(image, row.targetTraitsRevealed)})
      whole = whole && inside;
    if (!whole) continue;
    byCommodity[commodity] = &row;
  }
}

// ---- Search ---------------------------------------------------------------------------------

const SocialRHSData* SocialRuleManager::GetRHS(int action, const SocialLHSData* lhs) {
  // The action asked for is the one performed, not the rule's own, which is 0 for a generic rule.
  // One generic rule can thus lead to different reactions for different actions.
  if (lhs == nullptr) return nullptr;
  auto byAction = smRHSData.find(action);
  if (byAction == smRHSData.end()) return nullptr;
  auto row = byAction->second.find(lhs->responseCommodity);
  return row != byAction->second.end() ? row->second : nullptr;
}

// Merges two lists already sorted by score, so the first suitable row is also the best and the
// search can stop there. Returns null when nothing fits.
const SocialLHSData* SocialRuleManager::FindMostSuitableRuleLHS(
    Neighbor* actor, Neighbor* target, int action, const std::shared_ptr<ActiveTopic>& topic) {
  const ActionQuickData* actions = RulesActions();
  const SocialActionData* data = actions != nullptr ? actions->GetSocialAction(action) : nullptr;
  // An action without a table entry searches the generic rules of commodity 1.
  const int commodity = data != nullptr ? data->commodity : 1;
  // Static, so that the references returned by listOf stay valid. Looking up with find also keeps
  // a search from adding empty entries to the index.
  static const LHSList kEmpty;
  auto listOf = [&](int key) -> const LHSList& {
    auto outer = smLHSData.find(key);
    if (outer == smLHSData.end()) return kEmpty;
    auto inner = outer->second.find(commodity);
    return inner != outer->second.end() ? inner->second : kEmpty;
  };
  const LHSList& generic = listOf(0);
  // For action 0 the specific list stays empty; otherwise the generic rules would be walked twice.
  const LHSList& specific = action != 0 ? listOf(action) : kEmpty;
  // The action's reactions, looked up once for every rule (as GetRHS does for one).
  const auto reactions = smRHSData.find(action);
  if (reactions == smRHSData.end()) return nullptr;
  size_t g = 0, s = 0;
  while (g < generic.size() || s < specific.size()) {
    const SocialLHSData* row;
    // On equal scores the action's own rule goes first: specific 5 against generic 5 takes the
    // specific one, while generic 6 would come before it.
    if (s < specific.size() &&
        (g >= generic.size() || float(specific[s]->score) >= float(generic[g]->score)))
      row = specific[s++];
    else
      row = generic[g++];
    if (row == nullptr) continue;
    // Checked before IsSuitable, so a rule that could produce no reaction is passed over in favour
    // of a lower-scored one and costs no condition tests.
    const auto reaction = reactions->second.find(row->responseCommodity);
    if (reaction == reactions->second.end() || reaction->second == nullptr) continue;
    if (IsSuitable(action, actor, target, row, topic)) return row;
  }
  return nullptr;
}

// Every condition must hold, and the first failure rejects the rule. The action is the one
// performed, which matters for generic rules in the class and chances tests.
bool SocialRuleManager::IsSuitable(int action, Neighbor* actor, Neighbor* target,
                                   const SocialLHSData* lhs,
                                   const std::shared_ptr<ActiveTopic>& topic) {
  if (lhs == nullptr) return false;
  RelationshipManager* relationships = GetRelationshipManager();
  // The last argument keeps the lookup from creating a relationship. Without one the pair counts
  // as strangers in the OK context with liking 0, so those tests still have values to compare.
  Relationship* relationship =
      relationships != nullptr ? relationships->GetRelationship(actor, target, false) : nullptr;
  const STC::Names stc =
      relationship != nullptr ? relationship->GetSTC()->GetCurrentSTC() : STC::kOK;
  const LTR::Names ltr =
      relationship != nullptr ? relationship->GetLTR()->GetCurrentLTR() : LTR::kStranger;
  const float liking = relationship != nullptr ? relationship->GetLTR()->GetLiking() : 0.0f;
  const ActionQuickData* actions = RulesActions();
  const SocialActionData* data = actions != nullptr ? actions->GetSocialAction(action) : nullptr;

  // 1. The short-term context has its row.
  const ShortTermContextQuickData* stcTuning =
      relationships != nullptr ? relationships->GetShortTermContextQuickData() : nullptr;
  // This applies even to a rule that tests no context: without the tuning, or without a row for
  // the current context, no rule is suitable.
  if (stcTuning == nullptr || stcTuning->GetSTCData(stc) == nullptr) return false;
  const int stcCommodity = stcTuning->GetSTCCommodity(stc);
  // 2. The action's class.
  if (lhs->actionClass != 0 && (data == nullptr || data->actionClass != lhs->actionClass))
    return false;
  // 3. The context's commodity is positive (other non-zero values test nothing).
  if (lhs->stcCommodityPositive != 0) {
    const CommodityDefQuickData* defs = RulesCommodityDefs();
    const SocialCommodityDefData* def =
        defs != nullptr ? defs->GetSocialCommodityDef(stcCommodity) : nullptr;
    // Any non-zero value needs the definition to exist, even a value that then tests neither sign.
    if (def == nullptr) return false;
    if (lhs->stcCommodityPositive == MaybeBool::kTrue && def->isPositive == 0) return false;
    if (lhs->stcCommodityPositive == MaybeBool::kFalse && def->isPositive != 0) return false;
  }
  // 4, 5. The context's commodity and the context.
  if (!RulesSignedCodeHolds(lhs->stcCommodity, stcCommodity)) return false;
  if (!RulesSignedCodeHolds(lhs->stc, stc)) return false;
  // 6. The target's mood.
  const int moodThreshold = lhs->targetMood;
  if (moodThreshold != kNoMoodTest) {
    const Mood::MoodManager* mood = target != nullptr ? target->GetMoodManager() : nullptr;
    const int value = mood != nullptr ? mood->GetMoodValue() : 0;
    // The threshold's sign sets the direction: 30 needs a mood of at least 30, -5 needs -5 or
    // lower. Zero counts as non-negative, so a mood of -1 fails it. A target without a mood
    // manager has mood 0.
    if (moodThreshold >= 0 ? value < moodThreshold : value > moodThreshold) return false;
  }
  // 7, 8. The long-term state and the liking.
  if (!RulesSignedCodeHolds(lhs->ltr, ltr)) return false;
  // Both bounds are inclusive, so a range of 0 to 0 admits a liking of exactly 0.
  if (liking < float(int16_t(lhs->minLiking)) || liking > float(int16_t(lhs->maxLiking)))
    return false;
  // 9. Traits.
  for (const auto& [person, traits] :
       {std::pair<Neighbor*, const VECTOR<BE<int32_t>>*>{actor, &lhs->actorTraits},
        {target, &lhs->targetTraits}}) {
    for (const BE<int32_t>& entry : *traits) {
      const int32_t trait = entry;
      if (trait == 0) continue;
      // A positive entry requires the trait and a negative one forbids it. Widening to 64 bits
      // before taking the absolute value avoids overflow for the lowest 32-bit number.
      const bool has = person != nullptr && person->HasTrait(uint32_t(std::abs(int64_t(trait))));
      if (trait > 0 ? !has : has) return false;
    }
  }
  // 10. The actor's skill; a code outside the skill table cannot hold.
  if (lhs->skill != kNoSkillTest) {
    // Computed as int, so -128 becomes 128 and is caught by the bound below instead of overflowing
    // eight bits.
    const int code = std::abs(int(lhs->skill));
    if (code >= Skills::kSkillCount) return false;
    const Skills::SkillManager* skills = actor != nullptr ? actor->GetSkillManager() : nullptr;
    const int level = skills != nullptr ? skills->GetCurrentLevel(Skills::SkillNames(code)) : 0;
    // A non-negative code needs at least the given level, a negative one a level below it. With
    // level 0, code 2 and skillLevel 1 fails, while code -2 and skillLevel 1 passes.
    if (lhs->skill >= 0 ? level < lhs->skillLevel : level >= lhs->skillLevel) return false;
  }
  // 11. Effectiveness.
  const SocialManager* actorSocial = RulesSocialOf(actor);
  const SocialManager* targetSocial = RulesSocialOf(target);
  struct Effect {
    uint16_t code;
    const SocialManager* social;
    bool increased;
  };
  for (const Effect& e : {Effect{lhs->actorIncreasedEffectiveness, actorSocial, true},
                          Effect{lhs->actorDecreasedEffectiveness, actorSocial, false},
                          Effect{lhs->targetIncreasedEffectiveness, targetSocial, true},
                          Effect{lhs->targetDecreasedEffectiveness, targetSocial, false}}) {
    // Code 0 leaves this slot untested. A named code fails if the person has no social manager.
    if (e.code == 0) continue;
    const bool has =
        e.social != nullptr && (e.increased ? e.social->HasIncreasedEffectiveness(e.code)
                                            : e.social->HasDecreasedEffectiveness(e.code));
    if (!has) return false;
  }
  // 12. The named test.
  if (const char* name = lhs->testName.get(); name != nullptr && *name != '\0') {
    // With no test object the name is ignored and the rule can still pass.
    const SocialTests* tests = GetSocialTests();
    if (tests != nullptr && !tests->SpecificActionTest(name, actor, target, topic, true))
      return false;
  }
  // 13. The target is committed to someone else.
  if (lhs->targetCommittedElsewhere != 0) {
    // A partner GUID of 0 means no partner, and a partner who is the actor does not count as
    // someone else. With no actor, any partner counts.
    const bool committed = target != nullptr && target->GetPartnerGUID() != 0 &&
                           (actor == nullptr || target->GetPartnerGUID() != actor->GetGUID());
    // With value 1 an uncommitted target gives true and rejects; with -1 the flag is inverted, so
    // a committed target rejects.
    if (Test(MaybeBool::Value(lhs->targetCommittedElsewhere), !committed)) return false;
  }
  // 14. Chances.
  if (lhs->outOfChances == 1) {
    const int commodity = data != nullptr ? data->commodity : 0;
    // A rule for an actor out of chances cannot apply to a holder of this trait when the action is
    // Friendly or Funny; the lifetime reward below excludes its holder for every action.
    if (actor != nullptr && actor->HasTrait(kTraitNeverOutOfChances) &&
        (commodity == Commodity::kFriendly || commodity == Commodity::kFunny))
      return false;
    const LifetimeRewardManager* rewards =
        actor != nullptr ? actor->GetLifetimeRewardManager() : nullptr;
    if (rewards != nullptr && rewards->HasLifetimeReward(kRulesNeverDullReward)) return false;
    if (actorSocial != nullptr && actorSocial->GetNumChancesLeft(action) != 0) return false;
  } else if (lhs->outOfChances == -1) {
    if (actorSocial == nullptr || actorSocial->GetNumChancesLeft(action) == 0) return false;
  }
  // 15. Ages.
  for (const auto& [person, ages] : {std::pair<Neighbor*, const char*>{actor, lhs->actorAges.get()},
                                     {target, lhs->targetAges.get()}}) {
    // A text without any known letter yields 0 and tests nothing, just like a null text. Once a
    // letter is recognised, a missing person fails.
    const uint32_t bits = CharStringToAgeGenderType(ages);
    if (bits != 0 && (person == nullptr || (person->GetAgeType() & bits) == 0)) return false;
  }
  // 16. The target avoids the actor's sex.
  if (lhs->targetAvoidsActorGender != 0) {
    bool avoids = false;
    if (actor != nullptr && target != nullptr) {
      // The preference is read from the target, but the actor's sex chooses the field. Only a
      // negative value counts as avoiding; 0 does not.
      const int field = actor->IsMale() ? PersistentData::kAttractionToMales
                                        : PersistentData::kAttractionToFemales;
      avoids = int16_t(target->GetNeighborPersonData(field)) < 0;
    }
    if (Test(MaybeBool::Value(lhs->targetAvoidsActorGender), !avoids)) return false;
  }
  // 17. The target was betrayed.
  if (lhs->targetBetrayed != 0) {
    const bool betrayed = relationship != nullptr && relationship->GetLTR()->WasTukBetrayed(target);
    if (Test(MaybeBool::Value(lhs->targetBetrayed), !betrayed)) return false;
  }
  return true;
}

SocialRule SocialRuleManager::FindMostSuitableRule(Neighbor* actor, Neighbor* target, int action,
                                                   const std::shared_ptr<ActiveTopic>& topic) {
  const SocialLHSData* lhs = FindMostSuitableRuleLHS(actor, target, action, topic);
  if (lhs == nullptr) return SocialRule();
  SocialRule rule(action, lhs);
  const CommodityDefQuickData* defs = RulesCommodityDefs();
  const SocialRHSData* rhs = rule.GetRHS();
  // The flag comes from the commodity of the reaction row; with no definition for it the response
  // counts as not positive.
  const SocialCommodityDefData* def =
      defs != nullptr && rhs != nullptr ? defs->GetSocialCommodityDef(rhs->commodity) : nullptr;
  rule.SetResultingResponsePositive(def != nullptr && def->isPositive != 0);
  return rule;
}

}  // namespace Simulation::Socializing
