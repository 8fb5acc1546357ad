// What the 'PERS' fuzz target and its seeds share: the live person's saved record written into
// bytes, in the world of ActionRecordWorld (a person and two objects, IDs 1 to 3, for the saved
// object references).
#pragma once

#include <cstdint>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/cXPerson.h"
#include "tools/fuzzseeds/ActionRecordWorld.h"

inline std::vector<uint8_t> WritePersonObject(cXPerson& person, int version) {
  return ReconWrittenBytes([&](ReconBuffer* b) { person.ReconStream(b, version, false); });
}
