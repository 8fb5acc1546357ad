/*
 * Keeps the one installed household service: asking for it never gives null, while installing
 * another returns null if the default was in place.
 */
#include "game/simulator/objects/HouseholdService.h"

namespace {
HouseholdService s_defaultHouseholdService;
HouseholdService* s_householdService = &s_defaultHouseholdService;
}  // namespace

HouseholdService* GetHouseholdService() { return s_householdService; }

HouseholdService* SetHouseholdService(HouseholdService* service) {
  HouseholdService* previous = s_householdService;
  s_householdService = service != nullptr ? service : &s_defaultHouseholdService;
  return previous == &s_defaultHouseholdService ? nullptr : previous;
}
