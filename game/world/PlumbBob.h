// The plumb bobs over the persons of a lot: all started when a lot has been set up and all shut
// down when it is left, changed or taken down.
// PENDING(PlumbBob): the plumb-bob models, their spin and colour over the selected person; what
// exists is the on/off state of the whole set.
#pragma once

class PlumbBob {
 public:
  static void StartupAll() { s_running = true; }
  static void ShutdownAll() { s_running = false; }
  static bool IsRunning() { return s_running; }

 private:
  static inline bool s_running = false;
};
