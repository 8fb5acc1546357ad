#include "game/simulator/routing/cXPortal.h"

namespace {

constexpr ObjEntryPoint kPortalEntryPoint = 15;

}  // namespace

cXObject* cXPortal::GetOtherSide() {
  cXObject* other = nullptr;
  AnyGroupPart([this, &other](cXObject* part) {
    if (part == this || !part->IsPortal() || part->GetTreeID(kPortalEntryPoint) == 0) return false;
    other = part;
    return true;
  });
  return other;
}
