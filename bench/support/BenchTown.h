// The town of the save benchmarks: after the default household, three households of four, each
// two parents who are partners and a girl and a boy who are their children.
#pragma once

#include <cstdint>

#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SaveTownTestBits.h"

// The households' person GUIDs count from `firstGuid`, 16 a household. `dress(members, h)` may add
// to the persons of household h (mother, father, girl, boy) before they move in.
template <class Dress>
void AddBenchHouseholds(SaveTestTown& save, int32_t firstGuid, Dress dress) {
  static const char* const kNames[] = {"Oakhill", "Mossgrove", "Fernbrook"};
  save.AddHousehold(0, "Default", {});
  for (int h = 0; h < 3; ++h) {
    const int32_t base = firstGuid + h * 16;
    Neighbor* mother = save.AddTuk(base + 1, Neighbor::kAdult, false);
    Neighbor* father = save.AddTuk(base + 2, Neighbor::kAdult, true);
    Neighbor* girl = save.AddTuk(base + 3, Neighbor::kChild, false);
    Neighbor* boy = save.AddTuk(base + 4, Neighbor::kTeen, true);
    father->SetPartner(mother);
    for (Neighbor* child : {girl, boy}) {
      mother->SetParentTo(child);
      father->SetParentTo(child);
    }
    Neighbor* const members[4] = {mother, father, girl, boy};
    dress(members, h);
    save.AddHousehold(h + 1, kNames[h], {mother, father, girl, boy}, h + 2);
  }
}
