#include "game/simulator/objects/cXObject.h"

cXObject::cXObject(ObjSelector* selector, const ObjDefinition* definition)
    : m_selector(selector), m_definition(definition) {
  Construct();
}

cXObject::~cXObject() { Destruct(); }

bool cXObject::Simulate(int tick) {
  // PENDING(cXObject): every object gets its definition's behaviour; until then an object
  // without one has nothing to run.
  if (m_behavior == nullptr) return true;
  // PENDING(cXObject): ProcessDialogValue() first, and every sprite slot ticks after a good tick.
  if (!TreeTuk::Simulate(tick)) return false;
  if (m_idleCounter != 0) --m_idleCounter;
  return true;
}

void cXObject::HandleError() {
  // An object without selector has no life cycle to clean up (the interpreter's own tests make
  // such objects): its stack starts over on its main tree.
  if (m_selector == nullptr) {
    SetMiscFlag(kMiscErrorLatched, false);
    TreeTuk::Reset(GetBehavior(), GetMainTreeID());
    return;
  }
  if (!GetMiscFlag(kMiscErrorLatched)) return;
  SetMiscFlag(kMiscErrorLatched, false);
  if (GetError() == 0) return;
  // PENDING(ObjectModule): every person cleans up its use of the object (CleanupPeople) first.
  Cleanup(nullptr);
}

bool cXObject::RunTree(int entryPoint, short stackObject, short* params) {
  const short tree = GetTreeID(entryPoint);
  if (tree == 0) return false;
  return RunCheckTree(GetBehavior(), stackObject, tree, params);
}
