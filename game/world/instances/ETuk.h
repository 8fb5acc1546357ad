// The render instance of a person.
// PENDING(ETuk): the person's model, its child instance and drawing; until then it keeps whether
// the person is drawn.
#pragma once

class ETuk {
 public:
  void DrawTuk(bool on) { m_draw = on; }
  bool IsDrawn() const { return m_draw; }

 private:
  bool m_draw = true;
};
