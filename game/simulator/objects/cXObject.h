// A live object of the simulation: what the simulator steps once per tick. Started with what the
// simulator's tick reads; the world object's data, attribute store, behaviour and life cycle grow
// here with the behaviour machine.
#pragma once

#include <cstdint>

class cXObject {
 public:
  // Object flags the tick reads.
  enum : uint16_t {
    kFlagSimulate = 1,         // the object runs its behaviour each tick
    kFlagRunsWhilePaused = 2,  // ... also while the simulator is paused
    kFlagError = 4,            // its behaviour latched an error
  };

  cXObject() = default;
  virtual ~cXObject() = default;
  cXObject(const cXObject&) = delete;
  cXObject& operator=(const cXObject&) = delete;

  virtual bool IsPerson() const { return false; }
  // One step of the object's behaviour for the tick; false when the step failed.
  // PENDING(cXObject): runs the behaviour machine's trees.
  virtual bool Simulate(int tick);
  // Resolves a latched behaviour error.
  // PENDING(cXObject): the behaviour machine's error report and reset.
  virtual void HandleError();
  // Runs the tree of an entry point with a stack object and parameters; false when there is none.
  // PENDING(cXObject): the behaviour machine runs the tree.
  virtual bool RunTree(int entryPoint, short stackObject, short* params);

  short GetObjectID() const { return m_objectId; }
  void SetObjectID(short id) { m_objectId = id; }
  uint16_t GetFlags() const { return m_flags; }
  bool TestFlag(uint16_t flag) const { return (m_flags & flag) != 0; }
  void SetFlag(uint16_t flag, bool on) {
    m_flags = on ? static_cast<uint16_t>(m_flags | flag) : static_cast<uint16_t>(m_flags & ~flag);
  }
  short GetTreeError() const { return m_treeError; }
  void SetTreeError(short error) { m_treeError = error; }
  short GetIdleCounter() const { return m_idleCounter; }
  void SetIdleCounter(short ticks) { m_idleCounter = ticks; }
  uint32_t GetDefinitionGUID() const { return m_definitionGuid; }
  void SetDefinitionGUID(uint32_t guid) { m_definitionGuid = guid; }

 private:
  short m_objectId = 0;
  uint16_t m_flags = kFlagSimulate;
  short m_treeError = 0;
  short m_idleCounter = 0;
  uint32_t m_definitionGuid = 0;
};
