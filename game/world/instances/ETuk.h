// The render instance of a person.
// PENDING(ETuk): the person's model, its child instance and drawing; until then it keeps whether
// the person is drawn and the count of its commands queued on the resource loader thread.
#pragma once

#include <cstdint>

class TukModelPVN6;

class ETuk {
 public:
  virtual ~ETuk() = default;
  void DrawTuk(bool on) { m_draw = on; }
  bool IsDrawn() const { return m_draw; }

  // Runs a queued command on the resource loader thread: 0 builds the model, 1 changes the
  // clothing. PENDING(ETuk): neither is built yet.
  virtual void tProcessCommand(unsigned int command) {}
  // The person's character model, owned by the instance once it builds it; null until then.
  TukModelPVN6* GetTukModel() const { return m_model; }
  void SetTukModel(TukModelPVN6* model) { m_model = model; }

  // Commands queued through the person data manager and not yet run (raised and lowered by it,
  // under its lock).
  int16_t m_pendingCommands = 0;

 private:
  bool m_draw = true;
  TukModelPVN6* m_model = nullptr;
};
