// One passenger of a ride: the person record and whether the person is on board.
#pragma once

class Neighbor;
class cXObject;

class VehiclePassenger {
 public:
  explicit VehiclePassenger(Neighbor* record = nullptr, bool onBoard = false)
      : m_record(record), m_onBoard(onBoard) {}
  Neighbor* GetNeighbor() const { return m_record; }
  // The record's live person; null for none.
  cXObject* GetPerson() const;
  bool IsOnBoard() const { return m_onBoard; }
  void SetOnBoard(bool on) { m_onBoard = on; }
  // The record's person is the selected person.
  bool IsSelectedTuk() const;

 private:
  Neighbor* m_record;
  bool m_onBoard;
};
