// What the 'PERS' fuzz target and its seeds share: the live person's saved record written into
// bytes, in the world of ActionRecordWorld (a person and two objects, IDs 1 to 3, for the saved
// object references).
#pragma once

#include <cstdint>
#include <vector>

#include "game/animation/SAnimator2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/cXPerson.h"
#include "tools/fuzzseeds/ActionRecordWorld.h"

// The target's first byte gives the version from this one on.
constexpr int kFirstPersonFuzzVersion = 96;

// The props' models the target keeps: every id but 0 (no model manager to ask).
inline void KeepPersonFuzzProps() {
  SAnimator2::Services().propModelKnown = [](uint32_t id) { return id != 0; };
}

inline std::vector<uint8_t> WritePersonObject(cXPerson& person, int version) {
  return ReconWrittenBytes([&](ReconBuffer* b) { person.ReconStream(b, version, false); });
}
