// The live-object manager's person of a person record: the manager knows objects, the record and
// its person class live with the persons, so the operation is defined here.
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"

cXObject* ObjectModule::CreateNeighbor(Neighbor* record) {
  constexpr int kServicePersonField = 13;
  if (record == nullptr) return nullptr;
  cXObject* person = GetObjectFromID(MakeNewOutOfWorldObject(record->GetSelector(), nullptr));
  if (person != nullptr && record->IsServiceNPC() && person->IsPerson())
    static_cast<cXPerson*>(person)->SetPersonData(kServicePersonField, 2);
  return person;
}
