// Small helpers the moodlet kinds share: the person behind a manager, whether the person holds any
// of a few moodlets, removing a few moodlets, a motive's thought balloon, the live person's
// animator, and the localized texts a kind may put on an instance.
#pragma once

#include <initializer_list>

#include "game/simulator/needs/MoodletManager.h"

class SAnimator2;
class cXObject;

namespace Simulation::Moodlets {

// The localisation service's text of a key; installed by whoever owns the texts. Without one
// every text is empty.
using LocalizedStringFunction = const unsigned short* (*)(const char* key);
void SetLocalizedStringFunction(LocalizedStringFunction function);
const unsigned short* GetLocalizedString(const char* key);

namespace KindRules {

inline Neighbor* Person(const MoodletManager* manager) {
  return manager != nullptr ? manager->Actor() : nullptr;
}

// A running instance of any of the names (a moodlet waiting for its delay does not count).
inline bool HasAny(const MoodletManager* manager, std::initializer_list<MoodletNames> names) {
  if (manager == nullptr) return false;
  for (MoodletNames name : names)
    if (manager->HasElement(name)) return true;
  return false;
}

inline void RemoveAll(MoodletManager* manager, std::initializer_list<MoodletNames> names) {
  if (manager == nullptr) return;
  for (MoodletNames name : names) manager->RemoveElement(name);
}

bool PersonHasTrait(const MoodletManager* manager, uint32_t trait);
// The motive's thought balloon, with the remember flag set.
void ShowMotiveBalloon(const MoodletManager* manager, uint32_t motive, bool desperate);
// The live person's animator, or null without a live person or animator.
SAnimator2* PersonAnimator(const MoodletManager* manager);
cXObject* PersonObject(const MoodletManager* manager);
// Adds the amount to the person's learning multiplier of one skill.
void ChangeSkillMultiplier(const MoodletManager* manager, int skill, float amount);
// Gives the person's social manager an active topic about nobody.
void AddTopic(const MoodletManager* manager, int topic);

}  // namespace KindRules

}  // namespace Simulation::Moodlets
