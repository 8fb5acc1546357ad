#include "game/simulator/objects/cXObject.h"

#include "engine/core/EEngine.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "platform/os/os.h"

namespace {

// The countdown a good tick lowers (the wait primitives set it).
constexpr int kDataCountdown = 25;

}  // namespace

cXObject::cXObject(ObjSelector* selector) : m_selector(selector) { Construct(); }

cXObject::~cXObject() { Destruct(); }

bool cXObject::Simulate(int tick) {
  // An object without behaviour (made without selector) has nothing to run.
  if (GetBehavior() == nullptr) return true;
  ProcessDialogValue();
  if (!TreeTuk::Simulate(tick)) return false;
  const short countdown = GetData(kDataCountdown);
  if (countdown != 0) SetData(kDataCountdown, static_cast<short>(countdown - 1));
  for (SpriteSlot& slot : m_spriteSlots) slot.Tick(_dt);
  return true;
}

void cXObject::HandleError() {
  if (!GetMiscFlag(kMiscErrorLatched)) return;
  SetMiscFlag(kMiscErrorLatched, false);
  if (GetError() == 0) return;
  // The failing frame is still on top: the report names where the tree failed.
  const StackElem* top = GetCurElem();
  OSReport("object %d: behaviour error %d in tree %d at node %d; the object is cleaned up\n",
           int(GetID()), int(GetError()), top != nullptr ? int(top->GetTreeID()) : -1,
           top != nullptr ? int(top->GetCurNode()) : -1);
  if (ObjectModule* objects = GetObjectSimLink()->GetObjectModule()) objects->CleanupPeople(this);
  Cleanup(nullptr);
}

void cXObject::SetIdleStatus(int status) {
  if (ObjectModule* objects = GetObjectSimLink()->GetObjectModule())
    objects->SetIdleStatus(m_objectId, status);
}

void cXObject::ClearIdleStatus() {
  if (ObjectModule* objects = GetObjectSimLink()->GetObjectModule())
    objects->ClearIdleStatus(m_objectId);
}

bool cXObject::RunTree(ObjEntryPoint entryPoint, short stackObject, short* params) {
  const short tree = GetTreeID(entryPoint);
  if (tree == 0) return false;
  return RunCheckTree(GetBehavior(), stackObject, tree, params);
}
