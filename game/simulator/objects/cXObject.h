// A live object of the simulation: what the simulator steps once per tick. Every object is its own
// behaviour-tree interpreter; this class supplies the primitive dispatch, the operands the
// primitives read and write, and the expression primitive. The world object's data, attribute
// store and life cycle grow here.
#pragma once

#include <cstdint>

#include "game/simulator/objects/ObjectOperandHooks.h"
#include "game/simulator/vm/TreeTuk.h"

class Neighbor;
namespace Simulation {
class CommodityManager;
}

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

  // Operand owner codes.
  enum Owner : short {
    kOwnerMyAttribute = 0,
    kOwnerStackObjAttribute = 1,
    kOwnerMySemiAttribute = 2,
    kOwnerMyData = 3,
    kOwnerStackObjData = 4,
    kOwnerStackObjSemiAttribute = 5,
    kOwnerGlobal = 6,
    kOwnerLiteral = 7,
    kOwnerTemp = 8,
    kOwnerParam = 9,
    kOwnerStackObjID = 10,
    kOwnerTempByTemp = 11,
    kOwnerAdRange = 12,
    kOwnerStackObjTemp = 13,
    kOwnerMyMotiveOld = 14,
    kOwnerStackObjMotiveOld = 15,
    kOwnerStackObjSlot = 16,
    kOwnerStackObjCommodityOldByTemp = 17,
    kOwnerMyPersonDataOld = 18,
    kOwnerStackObjPersonDataOld = 19,
    kOwnerMySlot = 20,
    kOwnerStackObjDefinition = 21,
    kOwnerStackObjAttributeByParam = 22,
    kOwnerRoomByTemp = 23,
    kOwnerNeighborData = 24,
    kOwnerLocal = 25,
    kOwnerConstant = 26,
    kOwnerStackObjArrayByTemp = 27,
    kOwnerAdPersonality = 28,
    kOwnerAdMinimum = 29,
    kOwnerMyPersonDataOldByTemp = 30,
    kOwnerStackObjPersonDataOldByTemp = 31,
    kOwnerNeighborPersonDataOld = 32,
    kOwnerCareerData = 33,
    kOwnerNeighborhoodVariable = 34,
    kOwnerStackObjHasEntryPoint = 35,
    kOwnerMyTypeAttribute = 36,
    kOwnerStackObjTypeAttribute = 37,
    kOwnerNeighborDefinition = 38,
    kOwnerIngredientToken = 42,
    kOwnerStackObjIsPerson = 43,
    kOwnerStackObjIsNotPerson = 44,
    kOwnerConstantByTemp = 45,
    kOwnerFamilyData = 46,
    kOwnerStackObjQueuedAction = 47,
    kOwnerMyPersonData = 48,
    kOwnerMyPersonDataByTemp = 49,
    kOwnerStackObjPersonData = 50,
    kOwnerStackObjPersonDataByTemp = 51,
    kOwnerMyRecordData = 52,
    kOwnerMyRecordDataByTemp = 53,
    kOwnerStackObjRecordData = 54,
    kOwnerStackObjRecordDataByTemp = 55,
    kOwnerNeighborRecordData = 56,
    kOwnerNeighborRecordDataByTemp = 57,
    kOwnerMyStaticAttribute = 64,
    kOwnerStackObjStaticAttribute = 65,
    kOwnerInventoryToken = 66,
    kOwnerMySkillData = 69,
    kOwnerStackObjSkillData = 70,
    kOwnerCareerConstant = 71,
    kOwnerMyMotive = 72,
    kOwnerStackObjMotive = 73,
    kOwnerMyTrait = 74,
    kOwnerStackObjTrait = 75,
    kOwnerMySkill = 76,
    kOwnerStackObjSkill = 77,
    kOwnerBookData = 78,
    kOwnerRabbitHoleName = 79,
    kOwnerStackObjSemiAttributeByParam = 80,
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
    kErrBadCommodity = 26,
    kErrNoSuchSlot = 27,
    kErrNotAPerson = 28,
    kErrBadPersonDataIndex = 33,
    kErrBadDefinitionIndex = 35,
    kErrDivideByZero = 38,
    kErrNoSuchRoom = 40,
    kErrBadRoomQuery = 41,
    kErrNoSuchConstant = 47,
    kErrBadArrayIndex = 50,
    kErrNoSuchObject = 51,
    kErrNoSuchNeighbor = 56,
    kErrNoSuchCareer = 57,
    kErrNoCareerData = 58,
    kErrBadNeighborhoodVariable = 60,
    kErrBadGlobalIndex = 63,
    kErrBadTypeAttributeIndex = 64,
    kErrNoSuchToken = 94,
    kErrBadSkill = 115,
    kErrNoSkillData = 117,
    kErrNoCommodity = 125,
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
  short GetData(int index) const { return index >= 0 && index < kNumDataSlots ? m_data[index] : 0; }
  void SetData(int index, short value) {
    if (index >= 0 && index < kNumDataSlots) m_data[index] = value;
  }
  virtual bool ContainsData(int index) { return index >= 0 && index < kNumDataSlots; }

  // PENDING(QueltVariableSet): the base, semi-static and static attribute arrays sized from the
  // definition and the semi-global namespace; until then eight base attributes and none of the
  // other two kinds.
  static constexpr int kDefaultNumAttr = 8;
  short GetAttr(int index) const {
    return index >= 0 && index < kDefaultNumAttr ? m_attrs[index] : 0;
  }
  void SetAttr(int index, short value) {
    if (index >= 0 && index < kDefaultNumAttr) m_attrs[index] = value;
  }
  int GetNumAttr() const { return kDefaultNumAttr; }
  short GetSemiAttr(int index) const { return 0; }
  void SetSemiAttr(int index, short value) {}
  int GetNumSemiAttr() const { return 0; }
  short GetStaticAttr(int index) const { return 0; }
  void SetStaticAttr(int index, short value) {}
  int GetNumStaticAttr() const { return 0; }

  // What the operands reach of the simulation above the objects (installed by the persons layer).
  static ObjectOperandHooks sOperandHooks;
  // The live object with the id (null for 0, an unknown id, or no live-object manager).
  cXObject* GetObjectFromID(short id) const;
  // The object named by the current frame's stack-object field, null when there is none.
  cXObject* GetStackObj();
  // The person's own person-data fields (kNumPersonData of them); null for an object that is
  // not a person.
  static constexpr int kNumPersonData = 36;
  virtual short* GetPersonDataArray() { return nullptr; }
  // A person's commodities and its person record; null for an object that is not a person.
  virtual Simulation::CommodityManager* GetCommodityManager() { return nullptr; }
  virtual Neighbor* GetNeighbor() { return nullptr; }

 protected:
  // Takes a value out of a float reference: rounded half away from zero.
  static short RoundCommodity(float value);
  static bool IsCommodityOwner(short owner);

 private:
  // Raises the code and gives -1.
  int OperandError(short code);
  // An operand whose owner is not reached yet: the bad-owner error.
  int NotBuilt();
  enum AttributeArray { kBaseAttributes, kSemiAttributes, kStaticAttributes };
  static int AttributeKind(short owner);
  // False for an index outside the array.
  bool ReadAttribute(int kind, int index, short* value) const;
  bool WriteAttribute(int kind, int index, short value);
  // Constant `index` of the constant set through the running tree's behaviour: 1, or -1 after
  // error 47.
  int ReadConstant(short setID, int index, short* value);
  // The commodity owners: 1 with the value and the float's reference, or -1 after an error.
  int CommodityOperand(short owner, short data, float** floatRef, short* value);
  // The person-record, neighbourhood, room, career, token and book owners: 1 with the value (and
  // its storage in *ref when it has one), or -1 after an error.
  int PersonOrWorldOperand(short owner, short data, const short** ref, short* value);

  short m_objectId = 0;
  uint16_t m_flags = kFlagSimulate;
  short m_idleCounter = 0;
  uint32_t m_definitionGuid = 0;
  short m_temps[kNumTemps] = {};
  short m_data[kNumDataSlots] = {};
  short m_attrs[kDefaultNumAttr] = {};
  short m_adScratch = 0;  // what advertisement operands of a check tree read and write
  // The reference an operand gets when its value is held behind accessors (attributes, data
  // slots, computed values): writes go back through the accessors by owner and data.
  short m_operandScratch = 0;
  Behavior* m_behavior = nullptr;
  short m_mainTreeId = 0;
};
