// A route a person walks: its destination object and the person it asks to move aside.
// PENDING(XRoute): the planned path, its nodes and portals (person-routing issue).
#pragma once

class cXObject;

class XRoute {
 public:
  cXObject* GetDest() const { return m_dest; }
  void SetDest(cXObject* dest) { m_dest = dest; }
  cXObject* GetMovingPerson() const { return m_moving; }
  void SetMovingPerson(cXObject* person, int flags) { m_moving = person, (void)flags; }
  bool GetMoveSuccess() const { return m_moveSuccess; }
  void SetMoveSuccess(bool on) { m_moveSuccess = on; }

 private:
  cXObject* m_dest = nullptr;
  cXObject* m_moving = nullptr;
  bool m_moveSuccess = false;
};
