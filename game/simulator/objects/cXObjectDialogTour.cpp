// The development tour of every dialog the live objects' trees can show, one per call: the modal
// kinds in a first pass over the live objects, the modeless kinds in a second; a dialog text shown
// once in a tour is not shown again.
#include <algorithm>
#include <vector>

#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/IConsoleUnknown.h"
#include "game/simulator/objects/ObjectDataBehaviorTree.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/QueltDialogPrimitive.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

cXObject::DialogTour cXObject::sDialogTour;

namespace {

constexpr int kTourDialogOpcode = 36;
constexpr uint32_t kTourPrivateKey = 0x20000;
constexpr uint32_t kTourSemiGlobalKey = 0x10000;

// A tree of the object's behaviour, copied while it was held.
struct TourTree {
  short id = 0;
  int locals = 0;
  int params = 0;
  std::vector<BehaviorNode> nodes;
};

// The object's own trees by index from 1, then its semi-global ones, until one is missing.
std::vector<TourTree> TourCollectTrees(Behavior* behavior) {
  std::vector<TourTree> trees;
  for (short treeClass : {short{Behavior::kLocal}, short{Behavior::kSemiGlobal}}) {
    for (int index = 1;; ++index) {
      ConsoleAutoRefCount<ObjectDataBehaviorTree> tree;
      if (!behavior->GetTreeByIndex(index, treeClass, tree.AsPPTypeParam()) || !tree) break;
      TourTree copy;
      copy.id = static_cast<short>(tree->GetDataID().GetResourceID());
      copy.locals = tree->GetNumLocals();
      copy.params = tree->GetNumParams();
      for (int n = 0; n < tree->GetNumNodes(); ++n) {
        if (const BehaviorNode* node = tree->GetNode(n)) copy.nodes.push_back(*node);
      }
      trees.push_back(std::move(copy));
    }
  }
  return trees;
}

// The kinds each pass shows: the modal ones first, then the modeless ones.
bool TourShowsKind(int kind, bool modeless) {
  return modeless ? (kind == 1 || kind == 2) : (kind == 0 || kind == 3 || kind == 4);
}

// The key of a dialog's text: the namespace its strings come from, its message text and title.
uint32_t TourDialogKey(const uint8_t* operands) {
  DialogParam record;
  std::copy(operands, operands + 12, record.bytes);
  const uint32_t space = record.GetStringScope() == 2   ? 0u
                         : record.GetStringScope() == 1 ? kTourSemiGlobalKey
                                                        : kTourPrivateKey;
  return space | (static_cast<uint32_t>(operands[2]) << 8) | operands[6];
}

}  // namespace

int cXObject::TryGenericTukCallShowAllObjectDialogs(StackElem* frame, const uint8_t*) {
  DialogTour& tour = sDialogTour;
  ObjectModule* objects = GetObjectSimLink()->GetObjectModule();
  const int count = objects != nullptr ? objects->GetNumObjects() : 0;
  if (tour.objIndex >= count) {
    if (!tour.doingModeless) {
      tour.doingModeless = true;
      tour.curDialogDisplayed = 0;
      tour.objIndex = 0;
      return kTreeHalt;
    }
    tour.alreadyDisplayed.clear();
    return kTreeTrue;
  }
  cXObject* object = objects->GetObject(tour.objIndex);
  if (object == nullptr) {
    tour.curDialogDisplayed = 0;
    ++tour.objIndex;
    return kTreeHalt;
  }
  if (object->GetSelector() == nullptr) return kTreeTrue;
  Behavior* behavior = object->GetBehavior();
  const std::vector<TourTree> trees =
      behavior != nullptr ? TourCollectTrees(behavior) : std::vector<TourTree>();

  int ordinal = 0;
  for (const TourTree& tree : trees) {
    for (size_t n = 0; n < tree.nodes.size(); ++n) {
      const BehaviorNode& node = tree.nodes[n];
      if (node.GetPrimCode() != kTourDialogOpcode ||
          !behavior->IsNodeReachable(tree.id, static_cast<int>(n)))
        continue;
      if (ordinal++ < tour.curDialogDisplayed) continue;  // shown earlier in this tour
      const uint8_t* operands = node.operands;
      const int kind = operands[5] / 16;
      const uint32_t key = TourDialogKey(operands);
      const bool seen = std::find(tour.alreadyDisplayed.begin(), tour.alreadyDisplayed.end(),
                                  key) != tour.alreadyDisplayed.end();
      if (TourShowsKind(kind, tour.doingModeless) && !seen && operands[2] != 0 &&
          operands[2] != 254 && operands[2] != 255) {
        tour.alreadyDisplayed.push_back(key);
        StackElem shown;
        shown.SetTreeID(tree.id);
        shown.SetCurNode(static_cast<short>(n));
        shown.SetStackObject(frame != nullptr ? frame->GetStackObject() : 0);
        shown.SetBehavior(behavior);
        shown.AllocArrays(tree.locals, tree.params);
        const int result = TryDialog(&shown, operands, true);
        shown.ReleaseArrays();
        if (result == kTreeHalt) return kTreeHalt;  // the same dialog node next tick
      }
      ++tour.curDialogDisplayed;
    }
  }
  tour.curDialogDisplayed = 0;
  ++tour.objIndex;
  return kTreeHalt;
}
