// The wish-tree file "WANTDATA_GC_WFN" (any version): a body that loads must have every tree, node,
// child and icon inside it, so walking every tree through its child lists, looking up every event
// and lifetime wish and reading every category icon stays inside the input.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "game/simulator/goals/WishesDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The body as the binaries' heap holds it: aligned.
  std::vector<uint32_t> aligned((size + 3) / 4);
  if (size > 0) std::memcpy(aligned.data(), data, size);
  const auto* body = reinterpret_cast<const uint8_t*>(aligned.data());
  WishesDatabase database;
  if (!database.LoadWishes(body, size)) {
    if (database.GetNumTrees() != 0 || database.GetNumLifetimeWish() != 0)
      FuzzFail("a body that does not load leaves data");
    return 0;
  }
  unsigned sum = 0;
  for (int t = 0; t < database.GetNumTrees(); ++t) {
    const Wishes::Tree* tree = database.GetTreeByIndex(t);
    if (database.GetTree(tree->GetId()) == nullptr) continue;  // unsorted ids are not found
    for (int k = 0; k < tree->GetNodeCount(); ++k) {
      const Wishes::Node* node = tree->GetNodeById(k);
      sum += node->GetEventID() + unsigned(node->GetHappinessPoints());
      if (const Wishes::Event* event = database.GetEvent(node->GetEventID()))
        sum += event->GetScore();
      for (int n = 0; n < node->GetNumChildren(); ++n) {
        const Wishes::Node* child = tree->GetNthChildOfNode(node, n);
        if (child == nullptr || !tree->HoldsNode(child)) FuzzFail("a child outside its tree");
        sum += child->GetNodeId();
      }
      sum += database.GetCategoryShader(node->GetDefaultTarget(), node->GetDefaultNumber());
    }
  }
  for (int i = 0; i < database.GetNumLifetimeWish(); ++i)
    sum += database.GetLifetimeWishEventByIndex(i)->GetScore();
  if (sum == 0xFFFFFFFFu) FuzzFail("never");  // keeps the reads
  return 0;
}
