// The live-object manager: the lists of live objects the simulator steps each tick. Started with
// what the tick reads (the person list, the out-of-world list, the per-tick hooks); creation,
// placement, saving and the rest of the manager grow here with the world objects.
#pragma once

#include <vector>

class cXObject;

class ObjectModule {
 public:
  ObjectModule() = default;
  virtual ~ObjectModule() = default;
  ObjectModule(const ObjectModule&) = delete;
  ObjectModule& operator=(const ObjectModule&) = delete;

  // Persons in the order the tick steps them.
  std::vector<cXObject*>& GetPersonList() { return m_persons; }
  // Non-person objects not placed in the world.
  std::vector<cXObject*>& GetOutOfWorldList() { return m_outOfWorld; }
  // The object with the id, or null.
  cXObject* GetObject(short id) const;
  // Until placement exists every object that is not a person counts as out of the world.
  void AddObject(cXObject* object);
  void RemoveObject(cXObject* object);

  // Once per midnight of the game clock.
  // PENDING(ObjectModule): the objects' day-change step.
  virtual void DayChanged() {}
  // After every tick, also while paused.
  // PENDING(ObjectModule): deferred deletions and the post-tick step of the live objects.
  virtual void PostTuk(bool paused) { (void)paused; }

 private:
  std::vector<cXObject*> m_objects;
  std::vector<cXObject*> m_persons;
  std::vector<cXObject*> m_outOfWorld;
};
