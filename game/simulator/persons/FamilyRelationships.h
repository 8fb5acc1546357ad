// A person's family ties by GUID: partner, mother, father, children and siblings (0 for none).
#pragma once

#include <cstdint>
#include <set>

class ReconBuffer;

class FamilyRelationships {
 public:
  FamilyRelationships() = default;
  // Back to no ties at all.
  void Reset();
  // Partner, mother, father (32-bit each), the number of children (signed 8-bit) and each child
  // in ascending order, the number of siblings and each sibling. Reading adds to the sets as the
  // GUIDs come (a GUID listed twice is kept once). A set holds at most 127 GUIDs in a save: a
  // larger one fails the write, and a negative count fails the read.
  void DoStream(ReconBuffer* stream, int version);

  int32_t partner = 0;
  int32_t mother = 0;
  int32_t father = 0;
  std::set<int32_t> children;
  std::set<int32_t> siblings;
};
