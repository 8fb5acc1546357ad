/*
 * Allocates mid-lot scenery instances from the main heap and sets their detail level before
 * handing them to the caller.
 */
#include "game/level/lots/EMidLotInstance.h"

#include "base/memory/QvHeap.h"

void* EMidLotInstance::operator new(std::size_t size) {
  return MainHeap()->MallocAlignedWrapper(uint32_t(size), 16, 0, 0);
}

void EMidLotInstance::operator delete(void* p) { MainHeap()->Free(p); }

// Keeps the object's address, not a copy, so the object must outlive the instance.
EMidLotInstance::EMidLotInstance(const MidLotObject& object) : m_object(&object) {}

EMidLotInstance::~EMidLotInstance() = default;

MidLotInstanceFactory* MidLotInstanceFactory::GetSingleton() {
  static MidLotInstanceFactory s_factory;
  return &s_factory;
}

EMidLotInstance* MidLotInstanceFactory::CreateMidLotInstance(int type, const MidLotObject& object,
                                                             MidLotObject::eMidLotLOD detail) {
  auto* instance = new EMidLotInstance(object);
  // Replaces the kLowRes default that the constructor leaves in place.
  if (instance != nullptr) instance->Init(detail);
  return instance;
}
