// The live-object manager's operations on person records: the manager knows objects, the records
// and the person class live with the persons, so these operations are defined here.
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"

// Makes the object from the record's selector with no placement, then finds it by the ID that came
// back. A service record's person gets 2 in person data field 13. Null is returned for a null
// record or when no object was made.
cXObject* ObjectModule::CreateNeighbor(Neighbor* record) {
  constexpr int kServicePersonField = 13;
  if (record == nullptr) return nullptr;
  cXObject* person = GetObjectFromID(MakeNewOutOfWorldObject(record->GetSelector(), nullptr));
  if (person != nullptr && record->IsServiceNPC() && person->IsPerson())
    static_cast<cXPerson*>(person)->SetPersonData(kServicePersonField, 2);
  return person;
}

// Writes the object's ID, 0 for none. On reading, the ID is looked up in the current object
// module, so the objects must exist before references to them are read.
void ObjectModule::DoReconObject(ReconBuffer* stream, cXObject** object) {
  short id = *object != nullptr ? (*object)->GetObjectID() : 0;
  stream->Recon16(&id);
  if (!stream->IsReading()) return;
  ObjectModule* objects = GetObjectModule();
  *object = id != 0 && objects != nullptr ? objects->GetObjectFromID(id) : nullptr;
}

// Reads through a cXObject pointer first, because the ID may belong to an object that is no
// person; such a reference becomes null instead of a bad cast.
void ObjectModule::DoReconPerson(ReconBuffer* stream, cXPerson** person) {
  cXObject* object = *person;
  DoReconObject(stream, &object);
  if (stream->IsReading())
    *person = object != nullptr && object->IsPerson() ? static_cast<cXPerson*>(object) : nullptr;
}

// An initial selection of 0, an unknown record or a missing neighbourhood ends in selecting null,
// which replaces the earlier selection.
void ObjectModule::SelectPlayerTuks() {
  GameFlowService* flow = GetGameFlowService();
  const int32_t id = flow->GetInitialTukSelection();
  const Neighborhood* hood = id != 0 ? GetNeighborhood() : nullptr;
  const Neighbor* record = hood != nullptr ? hood->FindNeighborByID(id) : nullptr;
  flow->SetSelectedPerson(record != nullptr ? GetPersonByGUID(record->GetGUID()) : nullptr);
}
