#include "game/simulator/objects/ObjectModule.h"

#include <algorithm>

#include "game/simulator/objects/cXObject.h"

cXObject* ObjectModule::GetObject(short id) const {
  for (cXObject* o : m_objects)
    if (o->GetObjectID() == id) return o;
  return nullptr;
}

void ObjectModule::AddObject(cXObject* object) {
  m_objects.push_back(object);
  (object->IsPerson() ? m_persons : m_outOfWorld).push_back(object);
}

void ObjectModule::RemoveObject(cXObject* object) {
  for (auto* list : {&m_objects, &m_persons, &m_outOfWorld})
    list->erase(std::remove(list->begin(), list->end(), object), list->end());
}
