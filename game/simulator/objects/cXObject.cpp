#include "game/simulator/objects/cXObject.h"

bool cXObject::Simulate(int tick) {
  (void)tick;
  return true;
}

void cXObject::HandleError() { m_treeError = 0; }

bool cXObject::RunTree(int entryPoint, short stackObject, short* params) {
  (void)entryPoint;
  (void)stackObject;
  (void)params;
  return false;
}
