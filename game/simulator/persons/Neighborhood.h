// The neighbourhood: the save game's person records, one per slot (a record's neighbour ID is its
// slot number, from 1), and the binding of live persons to them.
// PENDING(Neighborhood): households, houses, variables, the dead and the save stream; until then
// the neighbourhood holds its record slots and binds persons to them.
#pragma once

#include <vector>

class Neighbor;
class cXObject;
class cXPerson;

class Neighborhood {
 public:
  Neighborhood();
  ~Neighborhood();
  Neighborhood(const Neighborhood&) = delete;
  Neighborhood& operator=(const Neighborhood&) = delete;
  // PENDING(Globs): the per-game singleton; the neighbourhood made last, null when none.
  static Neighborhood* GetCurrent() { return s_current; }

  // Takes the record into the first free slot; its ID becomes the slot number.
  short AddNeighbor(Neighbor* record);
  // The record in slot id - 1, or null when id < 1 or id > slot count.
  Neighbor* FindNeighborByID(int id) const;
  int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
  // Frees the record's slot; the record itself survives.
  void RemoveNeighbor(Neighbor* record);
  // Destroys a record no slot lists any longer; a record still listed is left alone.
  void DeleteNeighbor(Neighbor* record);
  bool Lists(const Neighbor* record) const;
  // PENDING(Family): the record leaves its household.
  void RemoveFromFamily(Neighbor* record, bool flag) { (void)record, (void)flag; }

  // Binds a live person to its record: the record of the person's selector if there is one, else a
  // new record for it; the person gets the record and its ID (person-data field 12).
  static void LoadPersistentData(cXPerson* person);
  // Stamps the person's record with the latest person-data version.
  static void SavePersistentData(cXPerson* person);

 private:
  static inline Neighborhood* s_current = nullptr;
  std::vector<Neighbor*> m_slots;
};
