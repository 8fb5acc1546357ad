// A person's family ties by GUID: partner, mother, father, children and siblings.
// PENDING(FamilyRelationships): the ties' maintenance and save stream come with the life events.
#pragma once

#include <cstdint>
#include <set>

struct FamilyRelationships {
  int32_t partner = 0;
  int32_t mother = 0;
  int32_t father = 0;
  std::set<int32_t> children;
  std::set<int32_t> siblings;
};
