#include "game/simulator/objects/cXObject.h"

cXObject::cXObject() { TreeTuk::Initialize(0, m_temps); }

cXObject::~cXObject() = default;

bool cXObject::Simulate(int tick) {
  // PENDING(cXObject): every object gets its definition's behaviour; until then an object
  // without one has nothing to run.
  if (m_behavior == nullptr) return true;
  // PENDING(cXObject): ProcessDialogValue() first, and every sprite slot ticks after a good tick.
  if (!TreeTuk::Simulate(tick)) return false;
  if (m_idleCounter != 0) --m_idleCounter;
  return true;
}

void cXObject::HandleError() { Reset(m_behavior, m_mainTreeId); }

bool cXObject::RunTree(int entryPoint, short stackObject, short* params) {
  (void)entryPoint;
  (void)stackObject;
  (void)params;
  return false;
}
