#include "game/simulator/persons/House.h"

#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"

House::~House() { Destroy(); }

void House::Initialize() {
  Destroy();
  // PENDING(cFixedWorld): the fixed world is created first (CreateTheWorld).
  Globs::pSimulator = new cSimulator;
  Globs::pObjectModule = new ObjectModule;
  Globs::pSimulator->Init();
  Globs::pObjectModule->Init();
  // PENDING(Neighborhood): the family is the neighbourhood's family number 0.
}

void House::Destroy() {
  if (ObjectModule* objects = Globs::pObjectModule) {
    objects->Destroy();
    delete objects;
    Globs::pObjectModule = nullptr;
  }
  delete Globs::pSimulator;
  Globs::pSimulator = nullptr;
  // PENDING(cFixedWorld): the fixed world goes (DestroyTheWorld).
}
