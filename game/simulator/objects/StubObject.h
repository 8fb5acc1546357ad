// New object GUIDs for the persons the player makes.
#pragma once

class StubObject {
 public:
  // How many candidates MakeNewGUID tries before it gives up.
  static constexpr int kMaxGuidTries = 0x10000;

  // A GUID that the catalogue did not know (neither it nor its low 16 bits), registered there.
  // Each candidate mixes the time counter, the packed calendar time and the C library's random
  // numbers. 0 (no GUID) when every candidate tried was taken.
  static int MakeNewGUID();
};
