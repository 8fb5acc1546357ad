// What the interaction fuzz target and its seeds share: a simulator world whose live-object manager
// holds a person and two objects (IDs 1 to 3) for the saved object references, and the order in
// which a person saves its queued interaction beside its motive increments and its stack of object
// trees.
#pragma once

#include <cstdint>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/ActionQueue.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "tools/fuzzseeds/PersonRecordWorld.h"

class ActionRecordWorld {
 public:
  ActionRecordWorld() {
    for (short id = 1; id <= 3; ++id) {
      m_objects[id - 1].SetObjectID(id);
      m_world.objects.AddObject(&m_objects[id - 1]);
    }
  }
  ~ActionRecordWorld() {
    for (cXObject& object : m_objects) m_world.objects.RemoveObject(&object);
  }
  ActionRecordWorld(const ActionRecordWorld&) = delete;
  ActionRecordWorld& operator=(const ActionRecordWorld&) = delete;
  cXObject* Object(short id) { return &m_objects[id - 1]; }

 private:
  SimulatorTestWorld m_world;
  cXObject m_objects[3];
};

// One interaction, then the motive increments, then the object records.
struct ActionRecords {
  Interaction action;
  std::vector<MotiveInc> increments;
  std::vector<ObjectRecord> objects;
};

inline void StreamActionRecords(ActionRecords& records, ReconBuffer* stream, int version) {
  records.action.DoStream(stream, version);
  if (!stream->Failed()) DoContainerStream(records.increments, stream, version);
  if (!stream->Failed()) DoContainerStream(records.objects, stream, version);
}

inline std::vector<uint8_t> WriteActionRecords(ActionRecords& records, int version) {
  return ReconWrittenBytes([&](ReconBuffer* b) { StreamActionRecords(records, b, version); });
}
