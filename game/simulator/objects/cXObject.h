// A live object of the simulation: what the simulator steps once per tick. Every object is its own
// behaviour-tree interpreter; this class supplies the primitive dispatch, the operands the
// primitives read and write, and the expression primitive. The world object's data, attribute
// store and life cycle grow here.
#pragma once

#include <cstdint>

#include "game/simulator/vm/TreeTuk.h"

class cXObject : public TreeTuk {
 public:
  // Object flags the tick reads.
  enum : uint16_t {
    kFlagSimulate = 1,         // the object runs its behaviour each tick
    kFlagRunsWhilePaused = 2,  // ... also while the simulator is paused
    kFlagError = 4,            // its behaviour latched an error
  };

  static constexpr int kNumTemps = 8;
  static constexpr int kMaxOpcode = 82;
  static constexpr int kMaxOwner = 80;

  // Operand owner codes resolved here.
  enum Owner : short {
    kOwnerMyAttribute = 0,
    kOwnerMyData = 3,
    kOwnerGlobal = 6,
    kOwnerLiteral = 7,
    kOwnerTemp = 8,
    kOwnerParam = 9,
    kOwnerStackObjID = 10,
    kOwnerTempByTemp = 11,
    kOwnerAdRange = 12,
    kOwnerMyMotiveOld = 14,
    kOwnerStackObjMotiveOld = 15,
    kOwnerStackObjCommodityOldByTemp = 17,
    kOwnerLocal = 25,
    kOwnerAdPersonality = 28,
    kOwnerAdMinimum = 29,
    kOwnerMyMotive = 72,
    kOwnerStackObjSkill = 77,
    kOwnerRabbitHoleName = 79,
  };

  // Error codes of the dispatch, the operands and the expression primitive.
  enum PrimError : short {
    kErrBadOperator = 1,
    kErrBadTempIndex = 2,
    kErrUnknownPrimitive = 5,
    kErrBadAttributeIndex = 6,
    kErrNoSuchDataField = 7,
    kErrBadParamIndex = 8,
    kErrBadOwner = 9,
    kErrNoStackObjectOperand = 10,
    kErrBadBitNumber = 13,
    kErrBadStackObjectOperand = 15,
    kErrNotWritable = 19,
    kErrNoStackObject = 21,
    kErrDivideByZero = 38,
  };

  cXObject();
  ~cXObject() override;

  virtual bool IsPerson() const { return false; }
  // One tick of the behaviour; false when the tick failed or halted. A tick that ended normally
  // lowers the idle countdown by one.
  bool Simulate(int tick) override;
  // Resolves a latched behaviour error: the stack starts over on the main tree.
  // PENDING(cXObject): the error report of the world object's life cycle.
  void HandleError() override;
  // Runs the tree of an entry point with a stack object and parameters; false when there is none.
  // PENDING(cXObject): the function table names the entry point's tree.
  virtual bool RunTree(int entryPoint, short stackObject, short* params);

  // The primitive dispatch: opcode 2 is the expression; an opcode without handler raises error 5.
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override;
  // PENDING(cXObject): the world object's error report.
  void Error(short code) override {}
  int InterpValue(short owner, short data, const short** ref, float** floatRef, short* value,
                  short** spare) override;
  // Writes an operand through the reference InterpValue gave for it: 1, or -1 after an error.
  virtual int InterpWriteValue(short owner, short data, const short** ref, short value);
  // The expression primitive over its 16 operand bytes.
  int TryExpression(const uint8_t* operands);

  // The operand of a packed operand byte.
  static void GetShortComboValue(uint8_t combo, short* owner, short* data);
  // Reads the operand of a packed byte into *value: 1, or -1 after an error.
  int GetValueFromShortOwnerCombo(uint8_t combo, short* value);
  int SetValueInShortOwnerCombo(uint8_t combo, short value);

  // The behaviour the object runs and the tree its stack starts over on.
  // PENDING(cXObject): both come from the object's definition and function table.
  Behavior* GetBehavior() const { return m_behavior; }
  void SetBehavior(Behavior* behavior) { m_behavior = behavior; }
  short GetMainTreeID() const { return m_mainTreeId; }
  void SetMainTreeID(short id) { m_mainTreeId = id; }

  short GetObjectID() const { return m_objectId; }
  void SetObjectID(short id) { m_objectId = id; }
  uint16_t GetFlags() const { return m_flags; }
  bool TestFlag(uint16_t flag) const { return (m_flags & flag) != 0; }
  void SetFlag(uint16_t flag, bool on) {
    m_flags = on ? static_cast<uint16_t>(m_flags | flag) : static_cast<uint16_t>(m_flags & ~flag);
  }
  // The interpreter's latched error.
  short GetTreeError() const { return GetError(); }
  void SetTreeError(short error) { SetError(error); }
  short GetIdleCounter() const { return m_idleCounter; }
  void SetIdleCounter(short ticks) { m_idleCounter = ticks; }
  uint32_t GetDefinitionGUID() const { return m_definitionGuid; }
  void SetDefinitionGUID(uint32_t guid) { m_definitionGuid = guid; }
  short GetTemp(int index) const { return index >= 0 && index < kNumTemps ? m_temps[index] : 0; }
  void SetTemp(int index, short value) {
    if (index >= 0 && index < kNumTemps) m_temps[index] = value;
  }

  // Object data slots 0-73: read 0 and drop writes outside them.
  // PENDING(QueltVariableSet): the attribute store with its category maps and cache.
  static constexpr int kNumDataSlots = 74;
  short GetData(int index) const {
    return index >= 0 && index < kNumDataSlots ? m_data[index] : 0;
  }
  void SetData(int index, short value) {
    if (index >= 0 && index < kNumDataSlots) m_data[index] = value;
  }

 protected:
  // Takes a value out of a float reference: rounded half away from zero.
  static short RoundCommodity(float value);
  static bool IsCommodityOwner(short owner);

 private:
  // Raises the code and gives -1.
  int OperandError(short code);

  short m_objectId = 0;
  uint16_t m_flags = kFlagSimulate;
  short m_idleCounter = 0;
  uint32_t m_definitionGuid = 0;
  short m_temps[kNumTemps] = {};
  short m_data[kNumDataSlots] = {};
  short m_adScratch = 0;  // what advertisement operands of a check tree read and write
  Behavior* m_behavior = nullptr;
  short m_mainTreeId = 0;
};
