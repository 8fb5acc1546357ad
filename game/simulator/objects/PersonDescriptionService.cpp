/*
 * Holds the installed table of description callbacks and a map from each adopted description to
 * its destroy function. Adopting adds the map entry; releasing acts only on pointers found there.
 */
#include "game/simulator/objects/PersonDescriptionService.h"

#include <unordered_map>

#include "game/simulator/objects/ObjSelector.h"

namespace {

PersonDescriptionService s_descriptions;
// The descriptions that selectors own, each with the destroy of the service that made it.
std::unordered_map<const RuqTukDescription*, void (*)(RuqTukDescription*)> s_owned;

}  // namespace

const PersonDescriptionService& GetPersonDescriptionService() { return s_descriptions; }

void SetPersonDescriptionService(const PersonDescriptionService& service) {
  s_descriptions = service;
}

bool HasPersonDescriptionService() {
  const PersonDescriptionService& s = s_descriptions;
  return s.create != nullptr && s.destroy != nullptr && s.stream != nullptr &&
         s.firstName != nullptr && s.lastName != nullptr;
}

void AdoptPersonDescription(ObjSelector* selector, RuqTukDescription* description) {
  // Adopting the description already held must stop here, or the release below would destroy it
  // and leave the selector with a dangling pointer.
  if (selector == nullptr || selector->GetTukDescription() == description) return;
  ReleasePersonDescription(selector);
  selector->SetTukDescription(description);
  // Without a destroy callback the selector still holds the description, but no entry is made, so
  // a later release leaves it alone.
  if (description != nullptr && s_descriptions.destroy != nullptr)
    s_owned[description] = s_descriptions.destroy;
}

void ReleasePersonDescription(ObjSelector* selector) {
  RuqTukDescription* description = selector != nullptr ? selector->GetTukDescription() : nullptr;
  auto it = description != nullptr ? s_owned.find(description) : s_owned.end();
  if (it == s_owned.end()) return;
  // Copied out first because erasing invalidates the iterator.
  void (*destroy)(RuqTukDescription*) = it->second;
  s_owned.erase(it);
  selector->SetTukDescription(nullptr);
  destroy(description);
}
