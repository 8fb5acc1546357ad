/*
 * Reaches from a moodlet manager to its person and on to the person's commodities, skills, social
 * manager and live object, so that the moodlet kinds need not repeat the null checks. A helper
 * that finds a link missing does nothing, or returns null or false. The code also holds one
 * process-wide hook for localized texts, which has to be installed before real texts can come
 * back.
 */
#include "game/simulator/needs/MoodletKindRules.h"

#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/social/SocialManager.h"

namespace Simulation::Moodlets {

namespace {

const unsigned short kKindRulesNoText[1] = {0};
LocalizedStringFunction gKindRulesLocalizedString = nullptr;

}  // namespace

void SetLocalizedStringFunction(LocalizedStringFunction function) {
  gKindRulesLocalizedString = function;
}

const unsigned short* GetLocalizedString(const char* key) {
  const unsigned short* text =
      gKindRulesLocalizedString != nullptr ? gKindRulesLocalizedString(key) : nullptr;
  // A missing hook and a hook that returns null both end in the static one-element text, so
  // callers get a terminated string and need no null test.
  return text != nullptr ? text : kKindRulesNoText;
}

namespace KindRules {

bool PersonHasTrait(const MoodletManager* manager, uint32_t trait) {
  const Neighbor* person = Person(manager);
  return person != nullptr && person->HasTrait(trait);
}

void ShowMotiveBalloon(const MoodletManager* manager, uint32_t motive, bool desperate) {
  Neighbor* person = Person(manager);
  CommodityManager* commodities = person != nullptr ? person->GetCommodityManager() : nullptr;
  if (commodities != nullptr)
    commodities->ShowMotiveThoughtBalloon(CommodityKind(motive), desperate, true);
}

cXObject* PersonObject(const MoodletManager* manager) {
  const Neighbor* person = Person(manager);
  return person != nullptr ? person->GetPersonObject() : nullptr;
}

SAnimator2* PersonAnimator(const MoodletManager* manager) {
  cXObject* object = PersonObject(manager);
  // IsPerson has to hold before the static_cast, since PersonObject hands out a plain cXObject.
  if (object == nullptr || !object->IsPerson()) return nullptr;
  return static_cast<cXPerson*>(object)->GetSAnimator();
}

void ChangeSkillMultiplier(const MoodletManager* manager, int skill, float amount) {
  const Neighbor* person = Person(manager);
  Skills::SkillManager* skills = person != nullptr ? person->GetSkillManager() : nullptr;
  if (skills != nullptr) skills->ChangeSkillMultiplier(Skills::SkillNames(skill), amount);
}

void AddTopic(const MoodletManager* manager, int topic) {
  Neighbor* person = Person(manager);
  Socializing::SocialManager* social = person != nullptr ? person->GetSocialManager() : nullptr;
  if (social != nullptr) social->AddTopic(static_cast<uint16_t>(topic), person);
}

}  // namespace KindRules

}  // namespace Simulation::Moodlets
