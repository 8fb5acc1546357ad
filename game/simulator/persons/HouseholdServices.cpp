/*
 * Holds one shared copy of the installed answers, so the caller's struct need not outlive the
 * call.
 */
#include "game/simulator/persons/HouseholdServices.h"

namespace {

HouseholdServices sHouseholdServices;

}  // namespace

void SetHouseholdServices(const HouseholdServices* services) {
  sHouseholdServices = services != nullptr ? *services : HouseholdServices();
}

const HouseholdServices& GetHouseholdServices() { return sHouseholdServices; }
