// The world object's primitive dispatch, the operands the primitives read and write, and the
// expression primitive.
#include "game/simulator/objects/cXObject.h"

#include <array>
#include <cmath>

#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataBehaviorConstants.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/SyncAudioService.h"
#include "game/simulator/routing/WallRenderServices.h"
#include "game/simulator/vm/XObjLang.h"

namespace {

// The expression's operand record: left data, right data, a spare byte, the operator, the left
// and right owners (big-endian words, signed bytes).
constexpr int kExprLeftData = 0;
constexpr int kExprRightData = 2;
constexpr int kExprOperator = 5;
constexpr int kExprLeftOwner = 6;
constexpr int kExprRightOwner = 7;

constexpr float kCommodityMin = -100.0f;
constexpr float kCommodityMax = 100.0f;

// Joins two bytes high first and keeps the sign: 0xFF, 0xFE reads as -2.
short ReadOperandWord(const uint8_t* operands, int offset) {
  return static_cast<short>((operands[offset] << 8) | operands[offset + 1]);
}

// The operators.
enum ExpressionOp {
  // These numbers are the operator byte in the operand record, so renumbering them changes what
  // existing records do. TryExpression takes kOpOr as the highest valid operator; a new one at the
  // end must move that bound.
  kOpGreater = 0,
  kOpLess = 1,
  kOpEqual = 2,
  kOpAdd = 3,
  kOpSubtract = 4,
  kOpAssign = 5,
  kOpMultiply = 6,
  kOpDivide = 7,
  kOpTestBit = 8,
  kOpSetBit = 9,
  kOpClearBit = 10,
  kOpIncLess = 11,
  kOpModulo = 12,
  kOpAnd = 13,
  kOpGreaterEqual = 14,
  kOpLessEqual = 15,
  kOpNotEqual = 16,
  kOpDecGreater = 17,
  kOpOr = 18,
};

// Bits are numbered from 1, so 16 names the top bit of a short.
constexpr int kMaxBitNumber = 16;

// Owners an expression or primitive cannot write.
bool IsReadOnlyOwner(short owner) {
  // InterpWriteValue asks this before it looks at the reference, so a non-null reference from
  // InterpValue does not by itself make an operand writable.
  switch (owner) {
    case 7:
    case 14:
    case 15:
    case 16:
    case 17:
    case 20:
    case 21:
    case 23:
    case 26:
    case 32:
    case 33:
    case 35:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 47:
      return true;
    default:
      return owner >= 66 && owner <= 79;
  }
}

}  // namespace

// One set of hooks shared by all objects. The operand code tests a hook for null before calling
// it; a missing one mostly ends in NotBuilt, but object lookup then finds nothing and globals fall
// back to a scratch value.
ObjectOperandHooks cXObject::sOperandHooks;

namespace {

// Opcode to primitive. Opcodes whose primitives are not built yet have no entry and raise the
// unknown-primitive error like the opcodes that never have one on a plain object.
using Primitive = int (*)(cXObject& object, StackElem* frame, const uint8_t* operands);

// The frame is dropped because TryExpression takes none: its operands reach the current frame
// through GetCurElem.
constexpr Primitive kExpression = [](cXObject& object, StackElem*, const uint8_t* operands) {
  return object.TryExpression(operands);
};

// A member primitive of the world object as a table entry.
template <int (cXObject::*Member)(StackElem*, const uint8_t*)>
constexpr Primitive kMember = [](cXObject& object, StackElem* frame, const uint8_t* operands) {
  // The member pointer is a template argument, not a capture, so the lambda converts to a plain
  // function pointer and the table can be built at compile time.
  return (object.*Member)(frame, operands);
};

// Opcodes 3, 6, 17, 22, 27, 30, 33, 34, 37, 38, 45, 54, 62, 64, 71, 73 and 80 have no primitive
// on a plain object (persons and vehicles claim some of them).
constexpr std::array<Primitive, cXObject::kMaxOpcode + 1> kPrimitives = [] {
  // Value-initialised, so an opcode without an assignment below holds null, which TryElement turns
  // into the unknown-primitive error.
  std::array<Primitive, cXObject::kMaxOpcode + 1> table{};
  table[0] = kMember<&cXObject::TryIdle>;
  table[1] = kMember<&cXObject::TryGenericTukCall>;
  table[4] = kMember<&cXObject::TryGrab>;
  table[7] = kMember<&cXObject::TryUpdate>;
  table[8] = kMember<&cXObject::TryRandom>;
  table[13] = kMember<&cXObject::TryPushAction>;
  table[14] = kMember<&cXObject::TryFindFunctionalObject>;
  table[15] = kMember<&cXObject::TryTreeBreak>;
  table[16] = kMember<&cXObject::TryFindGoodLocation>;
  table[18] = kMember<&cXObject::TryKillObject>;
  table[20] = kMember<&cXObject::TryCallFunctionalTree>;
  table[28] = kMember<&cXObject::TryCallNamedTree>;
  table[31] = kMember<&cXObject::TrySetToNext>;
  table[35] = kMember<&cXObject::TryUserEvent>;
  table[49] = kMember<&cXObject::TryNotifyStackObject>;
  table[50] = kMember<&cXObject::TryMakeActionString>;
  table[77] = kMember<&cXObject::TryAddTreeAlarm>;
  table[74] = kMember<&cXObject::TrySpawnMoodlet>;
  table[65] = kMember<&cXObject::TryPassiveInfluence>;
  table[25] = kMember<&cXObject::TryBudget>;
  table[29] = kMember<&cXObject::TrySetCommodityDelta>;
  table[10] = kMember<&cXObject::TryTutorial>;
  table[75] = kMember<&cXObject::TryCareerControl>;
  table[78] = kMember<&cXObject::TryOpportunityControl>;
  table[81] = kMember<&cXObject::TryHasLifetimeReward>;
  table[79] = kMember<&cXObject::TrySocialization>;
  table[63] = kMember<&cXObject::TryMemory>;
  table[26] = kMember<&cXObject::TryRelationship2>;
  table[24] = kMember<&cXObject::TryRelationship>;
  table[66] = kMember<&cXObject::TryWishesNotify>;
  table[67] = kMember<&cXObject::TryChangeWishesTree>;
  table[56] = kMember<&cXObject::TryCompleteGoal>;
  table[42] = kMember<&cXObject::TryCreateObject>;
  table[51] = kMember<&cXObject::TryPreloadObject>;
  table[43] = kMember<&cXObject::TryDropOnto>;
  table[72] = kMember<&cXObject::TrySnapObject>;
  table[9] = kMember<&cXObject::TryBurn>;
  table[5] = kMember<&cXObject::TryDrop>;
  table[46] = [](cXObject& object, StackElem* frame, const uint8_t* operands) {
    return object.TrySnap(frame, operands);
  };
  // Wrapped by hand because TryDialog takes a third argument, fixed to false for this opcode.
  table[36] = [](cXObject& object, StackElem* frame, const uint8_t* operands) {
    return object.TryDialog(frame, operands, false);
  };
  table[2] = kExpression;
  // Calls a free function that needs no frame, so it cannot go through kMember.
  table[21] = [](cXObject& object, StackElem*, const uint8_t* operands) {
    return TrySyncAudioPrimitive(object, operands);
  };
  table[32] = kMember<&cXObject::TryTestObjectType>;
  table[19] = kMember<&cXObject::TryIsPersonInArea>;
  table[41] = kMember<&cXObject::TrySetBalloon>;
  table[55] = kMember<&cXObject::TryAnimateObject>;
  table[40] = kMember<&cXObject::TryCameraControl>;
  table[61] = kMember<&cXObject::TryParticleEffect>;
  table[44] = kMember<&cXObject::TryAnimate>;
  table[23] = kMember<&cXObject::TryPlaySound>;
  table[48] = kMember<&cXObject::TryKillSounds>;
  table[52] = kMember<&cXObject::TryRoomEffect>;
  table[53] = kMember<&cXObject::TryCheckObject>;
  table[11] = kMember<&cXObject::TryDistanceTo>;
  table[12] = kMember<&cXObject::TryDirectionTo>;
  table[57] = kMember<&cXObject::TryHUDCreate>;
  table[58] = kMember<&cXObject::TryHUDAddItem>;
  table[59] = kMember<&cXObject::TryHUDManage>;
  table[60] = kMember<&cXObject::TryHUDData>;
  table[68] = kMember<&cXObject::TryCustomUI>;
  table[39] = kMember<&cXObject::TryListenForInput>;
  table[47] = kMember<&cXObject::TryNotifyPlans>;
  table[69] = kMember<&cXObject::TryLotTransition>;
  table[70] = kMember<&cXObject::TryInventory>;
  table[76] = kMember<&cXObject::TryFoodCooking>;
  table[82] = kMember<&cXObject::TryOwnership>;
  return table;
}();

constexpr int kNumGlobals = ObjectOperandHooks::kNumGlobals;
constexpr short kGlobalSelectedPerson = 3;  // writing it switches the player's person
// The last valid field, compared with >, whereas the kNum constants here are counts compared with
// >=.
constexpr int kMaxDefinitionField = 97;
constexpr int kDataIdleStatusRead = 25;  // reading this data slot clears the idle status
constexpr int kNumOldPersonData = 80;
constexpr int kNumRecordData = 109;
constexpr int kFirstNeighborhoodVariable = 1;
constexpr int kLastNeighborhoodVariable = 35;
constexpr int kNumSkills = 14;
constexpr int kMaxRoomQuery = 4;
constexpr int kOperandRoomOutside = 251;  // with room 0, the outside: no room record

}  // namespace

// Runs one primitive by opcode and passes its result through. A subclass can override this to
// handle its own codes first and hand the remainder here, as long as it forwards the same frame
// and operands.
int cXObject::TryElement(StackElem* frame, int code, const uint8_t* operands) {
  // The cast turns a negative code into a huge number, so the single comparison guards both ends
  // of the table.
  const Primitive primitive =
      static_cast<unsigned>(code) <= kMaxOpcode ? kPrimitives[code] : nullptr;
  if (primitive == nullptr) {
    RaiseError(kErrUnknownPrimitive);
    return kTreeError;
  }
  return primitive(*this, frame, operands);
}

// Raises the error and returns -1, the failure value of the operand functions, so a check can fail
// in one return statement. Primitives translate that into kTreeError.
int cXObject::OperandError(short code) {
  RaiseError(code);
  return -1;
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
short cXObject::RoundCommodity(float value) { return static_cast<short>(std::lround(value)); }

// The range test leans on the enum order: the owners numbered from kOwnerMyMotive to
// kOwnerStackObjSkill must stay commodities, since TryExpression clamps whatever this accepts.
bool cXObject::IsCommodityOwner(short owner) {
  return owner == kOwnerMyMotiveOld || owner == kOwnerStackObjMotiveOld ||
         owner == kOwnerStackObjCommodityOldByTemp ||
         (owner >= kOwnerMyMotive && owner <= kOwnerStackObjSkill);
}

// ID 0 names no object. Callers must be ready for null, which they report with an error code of
// their own choice.
cXObject* cXObject::GetObjectFromID(short id) const {
  if (id == 0 || sOperandHooks.findObject == nullptr) return nullptr;
  return sOperandHooks.findObject(id);
}

// Looks the ID up afresh on each call, so a tree that rewrites the frame's stack object ID is
// followed at once. Null without a frame or without such an object.
cXObject* cXObject::GetStackObj() {
  const StackElem* frame = GetCurElem();
  return frame == nullptr ? nullptr : GetObjectFromID(frame->GetStackObject());
}

int cXObject::ReadConstant(short setID, int index, short* value) {
  const StackElem* frame = GetCurElem();
  // Constants are looked up in the behavior the current frame runs, and in the object's own
  // behavior when there is no frame or the frame has none.
  Behavior* source =
      frame != nullptr && frame->GetBehavior() != nullptr ? frame->GetBehavior() : GetBehavior();
  ObjectDataBehaviorConstants* constants = nullptr;
  if (source == nullptr || !source->GetConstants(setID, &constants) || constants == nullptr)
    return OperandError(kErrNoSuchConstant);
  // The value is copied out before Release, since the set must not be touched afterwards. An index
  // outside the set leaves *value unchanged and raises the same error as a missing set.
  const bool inSet = index >= 0 && index < constants->CountValues();
  if (inSet) *value = constants->GetValue(index);
  constants->Release();
  return inSet ? 1 : OperandError(kErrNoSuchConstant);
}

// An operand whose hook is not installed looks to the tree like a bad owner.
int cXObject::NotBuilt() { return OperandError(kErrBadOwner); }

// Turns an owner and data pair into a value and, where one exists, a place to write. Returns 1 on
// success, -1 with an error raised. On success *ref points to a 16-bit word or is null;
// commodities leave it null and fill *floatRef instead. The out-pointers may be null when the
// caller has no use for them.
int cXObject::InterpValue(short owner, short data, const short** ref, float** floatRef,
                          short* value, short** spare) {
  const short* local = nullptr;
  if (ref == nullptr) ref = &local;
  *ref = nullptr;
  if (floatRef != nullptr) *floatRef = nullptr;
  if (spare != nullptr) *spare = nullptr;
  short result = 0;
  if (ResolveOperand(owner, data, ref, floatRef, &result) != 1) return -1;
  // The reference wins over result, which is why resolvers that set *ref need not fill result as
  // well.
  if (*ref != nullptr) result = **ref;
  if (value != nullptr) *value = result;
  return 1;
}

// There is one scratch word per resolving object, so the next operand that uses it overwrites it.
// A caller has to copy the value of one operand before resolving another, and a write into the
// word reaches nothing but the word.
void cXObject::ReferToScratch(short value, const short** ref) {
  m_operandScratch = value;
  *ref = &m_operandScratch;
}

// Raises no error itself: false lets the caller pick the code, and *out is then untouched.
bool cXObject::TempValue(short t, short* out) const {
  if (t < 0 || t >= kNumTemps) return false;
  *out = m_temps[t];
  return true;
}

// Fails without a current frame as well as for an index outside the frame's parameters, so callers
// report both as a bad parameter index.
bool cXObject::ParamValue(short p, short* out) {
  const StackElem* frame = GetCurElem();
  if (frame == nullptr || p < 0 || p >= frame->GetNumParams()) return false;
  *out = frame->GetParams()[p];
  return true;
}

// Sorts owners into families and lets each family's resolver do the work. A resolver sets *ref,
// *floatRef or *result, or raises an error and returns -1. Setting *result alone makes the operand
// a value with nowhere to write.
int cXObject::ResolveOperand(short owner, short data, const short** ref, float** floatRef,
                             short* result) {
  switch (owner) {
    case kOwnerMyAttribute:
    case kOwnerMySemiAttribute:
    case kOwnerMyStaticAttribute:
    case kOwnerStackObjAttribute:
    case kOwnerStackObjSemiAttribute:
    case kOwnerStackObjStaticAttribute:
    case kOwnerStackObjAttributeByParam:
    case kOwnerStackObjSemiAttributeByParam:
      return AttributeOperand(owner, data, ref);
    case kOwnerMyData:
    case kOwnerStackObjData:
      return DataOperand(owner, data, ref);
    case kOwnerGlobal:
      return GlobalOperand(data, ref);
    // Leaves *ref null, so an operator that stores into a literal is refused.
    case kOwnerLiteral:
      *result = data;
      return 1;
    case kOwnerTemp:
    case kOwnerTempByTemp:
    case kOwnerParam:
    case kOwnerLocal:
    case kOwnerStackObjID:
    case kOwnerStackObjTemp:
      return FrameOperand(owner, data, ref);
    case kOwnerAdRange:
    case kOwnerAdPersonality:
    case kOwnerAdMinimum:
      // Check-tree advertisements are never enabled: a scratch value that always reads 0.
      m_adScratch = 0;
      *ref = &m_adScratch;
      return 1;
    case kOwnerMySlot:
    case kOwnerStackObjSlot:
    case kOwnerStackObjDefinition:
    case kOwnerStackObjArrayByTemp:
    case kOwnerStackObjHasEntryPoint:
    case kOwnerMyTypeAttribute:
    case kOwnerStackObjTypeAttribute:
      return ObjectQueryOperand(owner, data, ref, result);
    case kOwnerConstant:
    case kOwnerConstantByTemp:
      return ConstantOperand(owner, data, result);
    // These owners read 0 whatever the data, and have no reference.
    case 39:
    case 40:
    case 41:
    case 67:
      *result = 0;
      return 1;
    case kOwnerStackObjIsPerson:
    case kOwnerStackObjIsNotPerson:
    case kOwnerStackObjQueuedAction:
    case kOwnerMyPersonData:
    case kOwnerMyPersonDataByTemp:
    case kOwnerStackObjPersonData:
    case kOwnerStackObjPersonDataByTemp:
      return PersonOperand(owner, data, ref, result);
    // Data 0 to 13 map to 1 to 14, so 13 reads 14, while 14 or a negative number reads 0.
    case kOwnerRabbitHoleName:
      *result = data >= 0 && data <= 13 ? static_cast<short>(data + 1) : 0;
      return 1;
    case 68:
      *result = 1;
      return 1;
    case kOwnerMyMotiveOld:
    case kOwnerStackObjMotiveOld:
    case kOwnerStackObjCommodityOldByTemp:
    case kOwnerMyMotive:
    case kOwnerStackObjMotive:
    case kOwnerMyTrait:
    case kOwnerStackObjTrait:
    case kOwnerMySkill:
    case kOwnerStackObjSkill:
      // The 16-bit reference stays null here. A primitive that asks for no float reference, such
      // as TryMemory, can therefore read a commodity but finds no place to write one.
      return CommodityOperand(owner, data, floatRef, result) == 1 ? 1 : -1;
    default:
      // Reached just by owners without a case above. The bounds check has to come first, because
      // PersonOrWorldOperand treats whatever it does not recognise as a record field.
      if (owner < 0 || owner > kMaxOwner) return OperandError(kErrBadOwner);
      return PersonOrWorldOperand(owner, data, ref, result) == 1 ? 1 : -1;
  }
}

// Reads an attribute into the scratch word. Writing it back takes InterpWriteValue, which repeats
// the choice of object, kind and index made here; the two must stay in step.
int cXObject::AttributeOperand(short owner, short data, const short** ref) {
  short v = 0;
  switch (owner) {
    case kOwnerMyAttribute:
      if (data < 0 || data >= GetNumAttr()) return OperandError(kErrBadAttributeIndex);
      v = GetAttr(data);
      break;
    case kOwnerMySemiAttribute:
    case kOwnerMyStaticAttribute:
      if (!ReadAttribute(AttributeKind(owner), data, &v))
        return OperandError(kErrBadAttributeIndex);
      break;
    default: {
      // For the by-param owners data is a parameter number and the parameter holds the attribute
      // index: data 1 with parameter 1 = 4 reads attribute 4. The parameter is checked before the
      // stack object, which decides the error when both are bad.
      short index = data;
      if ((owner == kOwnerStackObjAttributeByParam ||
           owner == kOwnerStackObjSemiAttributeByParam) &&
          !ParamValue(data, &index))
        return OperandError(kErrBadParamIndex);
      cXObject* object = GetStackObj();
      if (object == nullptr) return OperandError(kErrNoStackObjectOperand);
      if (!object->ReadAttribute(AttributeKind(owner), index, &v))
        return OperandError(kErrBadAttributeIndex);
      break;
    }
  }
  // Attributes are held behind accessors: the scratch word stands in for their storage.
  ReferToScratch(v, ref);
  return 1;
}

// Gives a copy of the field, so a store through the reference would not reach the object;
// InterpWriteValue uses SetData instead.
int cXObject::DataOperand(short owner, short data, const short** ref) {
  cXObject* object = this;
  if (owner == kOwnerStackObjData) {
    object = GetStackObj();
    if (object == nullptr) return OperandError(kErrNoStackObject);
  }
  if (!object->ContainsData(data)) return OperandError(kErrNoSuchDataField);
  // Resolving the operand is enough to trigger this. An expression that assigns to the slot
  // resolves it first, and so clears the status too.
  if (data == kDataIdleStatusRead) object->ClearIdleStatus();
  ReferToScratch(object->GetData(data), ref);
  return 1;
}

int cXObject::GlobalOperand(short data, const short** ref) {
  if (data < 0 || data >= kNumGlobals) return OperandError(kErrBadGlobalIndex);
  // With no hook, or a hook that fails without setting v, the global reads 0.
  short* storage = nullptr;
  short v = 0;
  if (sOperandHooks.getGlobal != nullptr && sOperandHooks.getGlobal(data, &storage, &v) &&
      storage != nullptr) {
    *ref = storage;
  } else {
    // A global without storage for trees takes a write and keeps its value.
    ReferToScratch(v, ref);
  }
  return 1;
}

// Hands out references to live storage in the object's temps or the current frame, so a store
// through them takes effect directly. They last no longer than that frame or object.
int cXObject::FrameOperand(short owner, short data, const short** ref) {
  StackElem* frame = GetCurElem();
  switch (owner) {
    case kOwnerTemp:
      if (data < 0 || data >= kNumTemps) return OperandError(kErrBadTempIndex);
      *ref = &m_temps[data];
      return 1;
    // Two steps, with both indexes checked: data 2 with temp 2 = 5 refers to temp 5.
    case kOwnerTempByTemp: {
      short index = 0;
      if (!TempValue(data, &index) || index < 0 || index >= kNumTemps)
        return OperandError(kErrBadTempIndex);
      *ref = &m_temps[index];
      return 1;
    }
    case kOwnerParam:
      if (frame == nullptr || data < 0 || data >= frame->GetNumParams())
        return OperandError(kErrBadParamIndex);
      *ref = frame->GetParams() + data;
      return 1;
    case kOwnerLocal:
      if (frame == nullptr || data < 0 || data >= frame->GetNumLocals())
        return OperandError(kErrBadParamIndex);
      *ref = frame->GetLocals() + data;
      return 1;
    case kOwnerStackObjID:
      // A frame has one stack object ID, so 0 is the sole valid data. The reference is to the ID
      // itself: writing it makes later stack-object operands of this frame use another object.
      if (data != 0) return OperandError(kErrBadStackObjectOperand);
      // Without a frame there is no stack object to name.
      if (frame == nullptr) return OperandError(kErrNoStackObject);
      *ref = frame->GetStackObjectRef();
      return 1;
    default: {  // the stack object's temp
      // Refers to the other object's own temps, so a write here changes what that object's trees
      // see.
      cXObject* object = GetStackObj();
      if (object == nullptr) return OperandError(kErrNoStackObjectOperand);
      if (data < 0 || data >= kNumTemps) return OperandError(kErrBadTempIndex);
      *ref = &object->m_temps[data];
      return 1;
    }
  }
}

// Slots, definition fields and entry points come back as plain values; array elements and type
// attributes come back as references.
int cXObject::ObjectQueryOperand(short owner, short data, const short** ref, short* result) {
  switch (owner) {
    case kOwnerMySlot:
    case kOwnerStackObjSlot: {
      cXObject* object = this;
      if (owner == kOwnerStackObjSlot) {
        object = GetStackObj();
        if (object == nullptr) return OperandError(kErrNoStackObject);
      }
      // The value is the ID of the object in the slot, not the slot itself.
      const ObjectSlot* slot = object->GetObjectSlot(data);
      if (slot == nullptr) return OperandError(kErrNoSuchSlot);
      *result = slot->GetObjectID();
      return 1;
    }
    case kOwnerStackObjDefinition: {
      if (data < 0 || data > kMaxDefinitionField) return OperandError(kErrBadDefinitionIndex);
      const cXObject* object = GetStackObj();
      if (object == nullptr) return OperandError(kErrNoStackObjectOperand);
      // An object without a definition reads 0 instead of failing, unlike a neighbor without one
      // in NeighborhoodOperand.
      const ObjDefinition* def = object->GetDef();
      *result = def != nullptr ? ObjDefFields::Field(*def, data) : 0;
      return 1;
    }
    case kOwnerStackObjArrayByTemp: {
      short index = 0;
      if (!TempValue(data, &index)) return OperandError(kErrBadTempIndex);
      cXObject* object = GetStackObj();
      if (object == nullptr) return OperandError(kErrNoStackObjectOperand);
      std::vector<short>& array = object->GetObjectArray();
      // The reference points into the vector's storage, so it has to be used before anything
      // resizes the array.
      if (index < 0 || index >= static_cast<int>(array.size()))
        return OperandError(kErrBadArrayIndex);
      *ref = &array[index];
      return 1;
    }
    case kOwnerStackObjHasEntryPoint: {
      const cXObject* object = GetStackObj();
      // Answers 1 when the object has a tree for entry point data and 0 when it has none.
      if (object == nullptr) return OperandError(kErrNoStackObjectOperand);
      *result = object->GetTreeID(data) != 0 ? 1 : 0;
      return 1;
    }
    default: {  // my or the stack object's type attribute
      const cXObject* object = this;
      if (owner == kOwnerStackObjTypeAttribute) {
        object = GetStackObj();
        if (object == nullptr) return OperandError(kErrNoStackObjectOperand);
      }
      const ObjSelector* selector = object->GetSelector();
      // Without a selector the count is 0 and the pointer null, so the check below reports a bad
      // index and nothing is dereferenced.
      const int count = selector != nullptr ? selector->CountTypeAttributes() : 0;
      const int16_t* attributes = selector != nullptr ? selector->GetTypeAttributes() : nullptr;
      if (attributes == nullptr || data < 0 || data >= count)
        return OperandError(kErrBadTypeAttributeIndex);
      // The catalogue's block of the GUID: the trees may change it.
      *ref = &attributes[data];
      return 1;
    }
  }
}

// Finds the set and the index, then leaves the lookup to ReadConstant. The direct owner unpacks
// both from data; the by-temp owner takes the set from temp 0 and uses data as the index.
int cXObject::ConstantOperand(short owner, short data, short* result) {
  short setID = 0;
  int index = 0;
  if (owner == kOwnerConstant) {
    if (!XObjLang::GetConstantsID(data, &setID, &index)) return OperandError(kErrNoSuchConstant);
  } else {
    setID = m_temps[0];
    index = data;
  }
  // The marker index asks for the real one from a temp. The by-temp owner has already spent temp 0
  // on the set ID, so it uses temp 1.
  if (index == XObjLang::kIndexFromTemp) index = m_temps[owner == kOwnerConstant ? 0 : 1];
  return ReadConstant(setID, index, result) == 1 ? 1 : -1;
}

int cXObject::PersonOperand(short owner, short data, const short** ref, short* result) {
  switch (owner) {
    case kOwnerStackObjIsPerson:
    case kOwnerStackObjIsNotPerson: {
      cXObject* object = GetStackObj();
      if (object == nullptr) return OperandError(kErrNoStackObject);
      // An object that is no person, or has no person description, raises an error for both
      // questions instead of answering them. For a person the first reads 9 and the second 0.
      if (!object->IsPerson() || !GetObjectSimLink()->HasPersonDescription(object))
        return OperandError(kErrNotAPerson);
      *result = owner == kOwnerStackObjIsPerson ? 9 : 0;
      return 1;
    }
    case kOwnerStackObjQueuedAction: {
      cXObject* object = GetStackObj();
      if (object == nullptr || !object->IsPerson()) return OperandError(kErrNotAPerson);
      if (data < 0 || data > 3) return OperandError(kErrNoSuchDataField);
      if (sOperandHooks.queuedAction == nullptr) return NotBuilt();
      // Data packs two choices: data / 2 is the queue entry and data % 2 the field. Data 3 thus
      // asks for entry 1's table index. When the hook finds no such action the operand reads -1
      // without an error.
      short stackObject = 0;
      short tableIndex = 0;
      if (!sOperandHooks.queuedAction(object, data / 2, &stackObject, &tableIndex))
        *result = -1;
      else
        *result = data % 2 == 0 ? stackObject : tableIndex;
      return 1;
    }
    default: {  // the person-data fields, mine or the stack object's, direct or by temp
      const bool mine = owner == kOwnerMyPersonData || owner == kOwnerMyPersonDataByTemp;
      const bool byTemp =
          owner == kOwnerMyPersonDataByTemp || owner == kOwnerStackObjPersonDataByTemp;
      cXObject* object = this;
      short index = data;
      // The order of these checks fixes the error reported: mine fails on the person first, while
      // the stack object's fields fail on a bad index before the object is looked up.
      if (mine && !IsPerson()) return OperandError(kErrNotAPerson);
      if (byTemp && !TempValue(data, &index)) return OperandError(kErrBadTempIndex);
      // Tested after the temp has been followed, so the bound covers the final index for both the
      // direct and the by-temp owners.
      if (index < 0 || index >= kNumPersonData) return OperandError(kErrBadPersonDataIndex);
      if (!mine) {
        object = GetStackObj();
        if (object == nullptr) return OperandError(kErrNoStackObject);
        if (!object->IsPerson()) return OperandError(kErrNotAPerson);
      }
      short* fields = object->GetPersonDataArray();
      if (fields == nullptr) return OperandError(kErrNotAPerson);
      *ref = fields + index;
      return 1;
    }
  }
}

// Reads and writes both map owners through this function, so they reach the same attribute set.
// Owners without a case, including the plain by-param one, count as base attributes.
int cXObject::AttributeKind(short owner) {
  switch (owner) {
    case kOwnerMySemiAttribute:
    case kOwnerStackObjSemiAttribute:
    case kOwnerStackObjSemiAttributeByParam:
      return kSemiAttributes;
    case kOwnerMyStaticAttribute:
    case kOwnerStackObjStaticAttribute:
      return kStaticAttributes;
    default:
      return kBaseAttributes;
  }
}

// Bounds the index by the count of its own kind. On false *value keeps its old content and no
// error is raised; that is left to the caller.
bool cXObject::ReadAttribute(int kind, int index, short* value) const {
  switch (kind) {
    case kSemiAttributes:
      if (index < 0 || index >= GetNumSemiAttr()) return false;
      *value = GetSemiAttr(index);
      return true;
    case kStaticAttributes:
      if (index < 0 || index >= GetNumStaticAttr()) return false;
      *value = GetStaticAttr(index);
      return true;
    default:
      if (index < 0 || index >= GetNumAttr()) return false;
      *value = GetAttr(index);
      return true;
  }
}

bool cXObject::WriteAttribute(int kind, int index, short value) {
  // The read serves as the bounds check; the old value is not used.
  short old = 0;
  if (!ReadAttribute(kind, index, &old)) return false;
  if (kind == kSemiAttributes) {
    SetSemiAttr(index, value);
  } else if (kind == kStaticAttributes) {
    SetStaticAttr(index, value);
  } else {
    SetAttr(index, value);
  }
  return true;
}

// Resolves motives, traits and skills, which are stored as floats. The caller gets a rounded copy
// in *value and the address of the float itself, so that arithmetic can keep the fraction.
int cXObject::CommodityOperand(short owner, short data, float** floatRef, short* value) {
  using Numbering = ObjectOperandHooks::CommodityNumbering;
  if (sOperandHooks.commodityKind == nullptr || sOperandHooks.commodityRef == nullptr)
    return NotBuilt();
  // The starting values describe the old stack-object motive; the cases below change what differs
  // for their owner.
  Numbering numbering = ObjectOperandHooks::kOldMotive;
  bool stackObject = true;
  bool ofRecord = true;
  short number = data;
  switch (owner) {
    case kOwnerMyMotiveOld:
      // Falls through because my old motive shares the remaining setting with the stack object's.
      stackObject = false;
      [[fallthrough]];
    case kOwnerStackObjMotiveOld:
      ofRecord = false;
      break;
    case kOwnerStackObjCommodityOldByTemp:
      // Data is the temp that holds the commodity number, so the bound applies to data and the
      // number itself is judged by the commodityKind hook.
      if (data < 0 || data >= kNumTemps) return OperandError(kErrBadTempIndex);
      number = m_temps[data];
      numbering = ObjectOperandHooks::kOldCommodity;
      ofRecord = false;
      break;
    case kOwnerMyMotive:
    case kOwnerStackObjMotive:
      numbering = ObjectOperandHooks::kMotive;
      stackObject = owner == kOwnerStackObjMotive;
      break;
    case kOwnerMyTrait:
    case kOwnerStackObjTrait:
      numbering = ObjectOperandHooks::kTrait;
      stackObject = owner == kOwnerStackObjTrait;
      break;
    default:
      numbering = ObjectOperandHooks::kSkill;
      stackObject = owner == kOwnerStackObjSkill;
      break;
  }
  uint32_t kind = 0;
  // Recorded here and tested at two points, because the owners differ in whether a bad kind or a
  // missing stack object is reported first.
  const bool validKind = sOperandHooks.commodityKind(numbering, number, &kind);
  // The old stack-object motive finds its stack object before it checks the kind.
  if (!validKind && owner != kOwnerStackObjMotiveOld) return OperandError(kErrBadCommodity);
  cXObject* person = this;
  if (stackObject) {
    person = GetStackObj();
    if (person == nullptr) return OperandError(kErrNoStackObject);
  }
  if (!person->IsPerson()) return OperandError(kErrNotAPerson);
  if (!validKind) return OperandError(kErrBadCommodity);
  float* commodity = sOperandHooks.commodityRef(person, kind, ofRecord);
  // A commodity the person lacks has nothing to read, whatever the numbering.
  if (commodity == nullptr) return OperandError(kErrNoCommodity);
  // The pointer goes to the live value: a write through it skips any range limit, so TryExpression
  // clamps after it stores.
  if (floatRef != nullptr) *floatRef = commodity;
  *value = RoundCommodity(*commodity);
  return 1;
}

namespace {

// Unsigned, so that widening it in RowLong does not smear a sign bit over the upper half.
uint16_t RowWord(const uint8_t* row, int offset) {
  return static_cast<uint16_t>((row[offset] << 8) | row[offset + 1]);
}

// High word first: the bytes 00 01 00 02 give 65538.
uint32_t RowLong(const uint8_t* row, int offset) {
  return (uint32_t{RowWord(row, offset)} << 16) | RowWord(row, offset + 2);
}

// Bytes an ingredient-token, inventory-token and book row must hold for their fields.
constexpr int kIngredientRowBytes = 28;
// The furthest field is the word at bytes 14 and 15.
constexpr int kInventoryRowBytes = 16;
// An offset, not a size: a row must be longer than 4 bytes to contain it.
constexpr int kBookRowByte = 4;

}  // namespace

namespace {

// An old person-data index: the person's own field when tryOwn and its map has one (*own), else
// the record's; false when neither map has the index.
bool OldPersonDataField(const ObjectOperandHooks& hooks, short old, bool tryOwn, bool* own,
                        short* field) {
  // A missing hook is treated like an unknown index. On this path *own and *field keep the values
  // the caller gave them.
  if (old < 0 || old >= kNumOldPersonData || hooks.oldPersonDataField == nullptr) return false;
  *own = tryOwn && (*field = hooks.oldPersonDataField(old, true)) >= 0;
  // Reached both when the person's own map lacks the index and when the caller did not want it
  // tried. A negative field means not mapped.
  if (!*own) *field = hooks.oldPersonDataField(old, false);
  return *field >= 0;
}

}  // namespace

// Returns the stack object if it is a person. Otherwise it returns null and puts the code in
// *error without raising it, so the caller must pass it to OperandError.
cXObject* cXObject::StackPerson(short* error) {
  cXObject* object = GetStackObj();
  *error = object == nullptr ? kErrNoStackObject : (object->IsPerson() ? 0 : kErrNotAPerson);
  return *error == 0 ? object : nullptr;
}

// The neighbor and family operands read the frame's stack object ID as a record number, with no
// object lookup. Without a frame it is 0.
short cXObject::FrameRecordID() {
  const StackElem* frame = GetCurElem();
  return frame == nullptr ? 0 : frame->GetStackObject();
}

// Checks the array, not the field: the caller must have bounded the index by that array's length
// already.
int cXObject::ReferToField(short* fields, short field, const short** ref) {
  if (fields == nullptr) return OperandError(kErrBadPersonDataIndex);
  *ref = fields + field;
  return 1;
}

// The second level of ResolveOperand, reached with owners that are within range but have no case
// there. An owner added to the enum without a case in either switch would end up among the record
// fields.
int cXObject::PersonOrWorldOperand(short owner, short data, const short** ref, short* value) {
  switch (owner) {
    case kOwnerMyPersonDataOld:
    case kOwnerMyPersonDataOldByTemp:
    case kOwnerStackObjPersonDataOld:
    case kOwnerStackObjPersonDataOldByTemp:
      return OldPersonDataOperand(owner, data, ref);
    case kOwnerRoomByTemp:
      return RoomOperand(data, value);
    case kOwnerNeighborPersonDataOld:
    case kOwnerNeighborData:
    case kOwnerNeighborhoodVariable:
    case kOwnerNeighborDefinition:
    case kOwnerFamilyData:
      return NeighborhoodOperand(owner, data, ref, value);
    case kOwnerCareerData:
    case kOwnerCareerConstant:
      return CareerOperand(owner, data, value);
    case kOwnerIngredientToken:
    case kOwnerInventoryToken:
    case kOwnerBookData:
      return TokenOperand(owner, data, value);
    case kOwnerMySkillData:
    case kOwnerStackObjSkillData:
      return SkillDataOperand(owner, data, value);
    default:
      // Owners 52 to 63: the person records' fields (58 to 63 are 52 to 57 again).
      return RecordDataOperand(owner, data, ref);
  }
}

int cXObject::OldPersonDataOperand(short owner, short data, const short** ref) {
  const ObjectOperandHooks& hooks = sOperandHooks;
  if (hooks.oldPersonDataField == nullptr || hooks.recordPersonData == nullptr) return NotBuilt();
  short error = 0;
  short index = data;
  bool own = false;
  short field = -1;
  cXObject* person = this;
  // The direct stack-object owner checks the index before the person; the others check the person
  // before the temp and the index. The branches exist to keep that order of errors.
  if (owner == kOwnerStackObjPersonDataOld) {
    if (!OldPersonDataField(hooks, data, true, &own, &field))
      return OperandError(kErrBadPersonDataIndex);
    if ((person = StackPerson(&error)) == nullptr) return OperandError(error);
  } else {
    if (owner == kOwnerStackObjPersonDataOldByTemp) {
      if ((person = StackPerson(&error)) == nullptr) return OperandError(error);
    } else if (!IsPerson()) {
      return OperandError(kErrNotAPerson);
    }
    if (owner != kOwnerMyPersonDataOld && !TempValue(data, &index))
      return OperandError(kErrBadTempIndex);
    if (!OldPersonDataField(hooks, index, true, &own, &field))
      return OperandError(kErrBadPersonDataIndex);
  }
  // The same old index can land in one of two arrays, and own says which one the field number
  // belongs to.
  short* fields = own ? person->GetPersonDataArray() : hooks.recordPersonData(person);
  // The arrays have different lengths, so each needs its own bound before the pointer is formed.
  if (own && field >= kNumPersonData) return OperandError(kErrBadPersonDataIndex);
  if (!own && field >= kNumRecordData) return OperandError(kErrBadPersonDataIndex);
  return ReferToField(fields, field, ref);
}

int cXObject::RoomOperand(short data, short* value) {
  // Just the low byte of temp 0 names the room: -5 is 0xFFFB, whose low byte is 251, the outside.
  const int room = m_temps[0] & 0xFF;
  ObjectOperandHooks::RoomQuery query;
  const bool outside = room == 0 || room == kOperandRoomOutside;
  // The query is filled for rooms alone. Outside, the answers below are fixed and must not read
  // it.
  if (!outside) {
    if (sOperandHooks.room == nullptr) return NotBuilt();
    if (!sOperandHooks.room(this, room, &query)) return OperandError(kErrNoSuchRoom);
  }
  switch (data) {
    // Scaled to a whole number before the fraction is cut: a light of 0.5 reads 50.
    case 0:
      *value = outside ? 0 : static_cast<short>(query.ambientLight * 100.0f);
      return 1;
    // This and the next query are opposites: outside gives 1 then 0, a room gives 0 then 1.
    case 1:
      *value = outside ? 1 : 0;
      return 1;
    case 2:
      *value = outside ? 0 : 1;
      return 1;
    case 3:
      *value = outside ? 0 : static_cast<short>(query.area);
      return 1;
    case 4:
      *value = outside ? 0 : static_cast<short>(query.environmentScore);
      return 1;
    default:
      return OperandError(kErrBadRoomQuery);
  }
}

// Serves operands about persons or families as records, mostly addressed by the ID in the frame's
// stack object; the neighborhood variables are addressed by data alone.
int cXObject::NeighborhoodOperand(short owner, short data, const short** ref, short* value) {
  const ObjectOperandHooks& hooks = sOperandHooks;
  switch (owner) {
    case kOwnerNeighborPersonDataOld: {
      if (hooks.oldPersonDataField == nullptr || hooks.neighborPersonData == nullptr)
        return NotBuilt();
      short* fields = hooks.neighborPersonData(FrameRecordID());
      if (fields == nullptr) return OperandError(kErrNoSuchNeighbor);
      bool own = false;
      short field = -1;
      // The person's own map is not tried, since a record has no live object behind it, so the
      // field is an index into the record array.
      if (!OldPersonDataField(hooks, data, false, &own, &field) || field >= kNumRecordData)
        return OperandError(kErrBadPersonDataIndex);
      *value = fields[field];
      return 1;
    }
    case kOwnerNeighborData: {
      if (hooks.neighborData == nullptr) return NotBuilt();
      // The hook returns a value and may also supply storage. With storage, InterpValue reads
      // through the reference and the returned value is ignored; without it the operand can be
      // read but not stored to.
      short* storage = nullptr;
      *value = hooks.neighborData(FrameRecordID(), data, &storage);
      *ref = storage;
      return 1;
    }
    case kOwnerNeighborhoodVariable: {
      // Numbered from 1, so 0 is refused and 35 is the last valid one.
      if (data < kFirstNeighborhoodVariable || data > kLastNeighborhoodVariable)
        return OperandError(kErrBadNeighborhoodVariable);
      // A missing hook and a hook that has no such variable are reported alike.
      short* variable =
          hooks.neighborhoodVariable == nullptr ? nullptr : hooks.neighborhoodVariable(data);
      if (variable == nullptr) return NotBuilt();
      *ref = variable;
      return 1;
    }
    case kOwnerNeighborDefinition: {
      if (hooks.neighborSelector == nullptr) return NotBuilt();
      ObjSelector* selector = nullptr;
      // The hook can succeed and still leave the selector null; that case fails below, after the
      // field number has been checked.
      if (!hooks.neighborSelector(FrameRecordID(), &selector))
        return OperandError(kErrNoSuchNeighbor);
      if (data < 0 || data > kMaxDefinitionField) return OperandError(kErrBadDefinitionIndex);
      const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
      if (def == nullptr) return OperandError(kErrNoSuchNeighbor);
      *value = ObjDefFields::Field(*def, data);
      return 1;
    }
    default: {  // the family statistics
      if (hooks.familyData == nullptr) return NotBuilt();
      // Filled by the hook along with *value. When it stays null the value stands by itself and
      // there is nothing to write to.
      short* storage = nullptr;
      if (!hooks.familyData(FrameRecordID(), data, &storage, value))
        return OperandError(kErrNoSuchNeighbor);
      *ref = storage;
      return 1;
    }
  }
}

int cXObject::CareerOperand(short owner, short data, short* value) {
  const ObjectOperandHooks& hooks = sOperandHooks;
  if (owner == kOwnerCareerConstant) {
    if (hooks.careerConstant == nullptr) return NotBuilt();
    // A constant the careers do not have reads 0.
    if (!hooks.careerConstant(data, value)) *value = 0;
    return 1;
  }
  if (hooks.careerData == nullptr) return NotBuilt();
  // Temps 0 and 1 select the entry and data the field. The two failure results become different
  // errors, and any other result counts as success.
  switch (hooks.careerData(m_temps[0], m_temps[1], data, value)) {
    case ObjectOperandHooks::kNoSuchCareer:
      return OperandError(kErrNoSuchCareer);
    case ObjectOperandHooks::kNoCareerField:
      return OperandError(kErrNoCareerData);
    default:
      return 1;
  }
}

// Reads fields out of raw big-endian table rows. The hook reports the row and its size, and the
// size is checked before a byte is touched.
int cXObject::TokenOperand(short owner, short data, short* value) {
  const ObjectOperandHooks& hooks = sOperandHooks;
  const uint8_t* row = nullptr;
  int size = 0;
  if (owner == kOwnerBookData) {
    if (hooks.bookRow == nullptr) return NotBuilt();
    // A row outside the table reads 0 rather than memory past it.
    *value = hooks.bookRow(data, &row, &size) && row != nullptr && size > kBookRowByte
                 ? row[kBookRowByte]
                 : 0;
    return 1;
  }
  const bool ingredient = owner == kOwnerIngredientToken;
  // Both token hooks have the same signature, so one pointer lets the checks below serve either
  // table; the minimum size and the layout still depend on ingredient.
  auto* rowOf = ingredient ? hooks.ingredientToken : hooks.inventoryToken;
  if (rowOf == nullptr) return NotBuilt();
  // A row too short for its fields counts as missing.
  if (!rowOf(m_temps[0], &row, &size) || row == nullptr ||
      size < (ingredient ? kIngredientRowBytes : kInventoryRowBytes))
    return OperandError(kErrNoSuchToken);
  uint32_t v = 0;
  if (ingredient) {
    // Data 0 reads the word at byte 2. Data 1 to 3 read the longs at bytes 16, 20 and 24, of which
    // the low 16 bits are kept. Other data reads 0.
    if (data == 0) v = RowWord(row, 2);
    if (data >= 1 && data <= 3) v = RowLong(row, 16 + 4 * (data - 1));
  } else {
    if (data == 1) v = RowWord(row, 14);
    // A long is split over two data numbers, low half first: for the bytes 00 01 00 02 from byte
    // 4, data 2 reads 2 and data 3 reads 1. Data 4 and 5 do the same with the long at byte 0.
    if (data == 2 || data == 3) v = RowLong(row, 4) >> (data == 3 ? 16 : 0);
    if (data == 4 || data == 5) v = RowLong(row, 0) >> (data == 5 ? 16 : 0);
  }
  *value = static_cast<short>(v & 0xFFFF);
  return 1;
}

int cXObject::SkillDataOperand(short owner, short data, short* value) {
  // Temp 0 holds the skill, 0 to 13, and is checked before the person, so a bad skill is reported
  // even for an object that is no person.
  if (m_temps[0] < 0 || m_temps[0] >= kNumSkills) return OperandError(kErrBadSkill);
  short error = 0;
  cXObject* person = this;
  if (owner == kOwnerStackObjSkillData) {
    if ((person = StackPerson(&error)) == nullptr) return OperandError(error);
  } else if (!IsPerson()) {
    return OperandError(kErrNotAPerson);
  }
  if (sOperandHooks.skillData == nullptr) return NotBuilt();
  if (!sOperandHooks.skillData(person, m_temps[0], data, value))
    return OperandError(kErrNoSkillData);
  return 1;
}

int cXObject::RecordDataOperand(short owner, short data, const short** ref) {
  const ObjectOperandHooks& hooks = sOperandHooks;
  // Folds the second group of six owners onto the first: owner 58 becomes (58 - 52) % 6 + 52 = 52.
  // Below this line kind must be compared, not owner.
  const short kind = static_cast<short>((owner - kOwnerMyRecordData) % 6 + kOwnerMyRecordData);
  const bool byTemp = kind == kOwnerMyRecordDataByTemp || kind == kOwnerStackObjRecordDataByTemp ||
                      kind == kOwnerNeighborRecordDataByTemp;
  short index = data;
  if (byTemp && !TempValue(data, &index)) return OperandError(kErrBadTempIndex);
  // Computed once but tested at different points: my own record checks for a person first, the
  // other kinds check the index first.
  const bool inRange = index >= 0 && index < kNumRecordData;
  if (kind == kOwnerMyRecordData || kind == kOwnerMyRecordDataByTemp) {
    if (!IsPerson()) return OperandError(kErrNotAPerson);
    if (!inRange) return OperandError(kErrBadPersonDataIndex);
    if (hooks.recordPersonData == nullptr) return NotBuilt();
    short* fields = hooks.recordPersonData(this);
    if (fields == nullptr) return OperandError(kErrNotAPerson);
    return ReferToField(fields, index, ref);
  }
  if (!inRange) return OperandError(kErrBadPersonDataIndex);
  // Works on a record ID, so no live object or person check is involved.
  if (kind == kOwnerNeighborRecordData || kind == kOwnerNeighborRecordDataByTemp) {
    if (hooks.neighborPersonData == nullptr) return NotBuilt();
    short* fields = hooks.neighborPersonData(FrameRecordID());
    if (fields == nullptr) return OperandError(kErrNoSuchNeighbor);
    return ReferToField(fields, index, ref);
  }
  short error = 0;
  cXObject* person = StackPerson(&error);
  if (person == nullptr) return OperandError(error);
  if (hooks.recordPersonData == nullptr) return NotBuilt();
  short* fields = hooks.recordPersonData(person);
  if (fields == nullptr) return OperandError(kErrNotAPerson);
  return ReferToField(fields, index, ref);
}

// Stores a value into an operand that InterpValue has just resolved with the same owner and data.
// Owners with accessors or side effects have their own cases; the rest are stored through the
// reference. Returning 1 means no error and does not prove that something changed, as attributes
// and default owners without a reference return 1 untouched.
int cXObject::InterpWriteValue(short owner, short data, const short** ref, short value) {
  if (owner < 0 || owner > kMaxOwner || IsReadOnlyOwner(owner)) return OperandError(kErrBadOwner);
  const bool hasRef = ref != nullptr && *ref != nullptr;
  switch (owner) {
    case kOwnerMyData:
    case kOwnerStackObjData: {
      cXObject* object = this;
      if (owner == kOwnerStackObjData) {
        object = GetStackObj();
        if (object == nullptr) return OperandError(kErrNoStackObjectOperand);
      }
      // Checked again because this function works from owner and data and does not rely on the
      // caller having read the field first.
      if (!object->ContainsData(data)) return OperandError(kErrNoSuchDataField);
      object->SetData(data, value);
      return 1;
    }
    case kOwnerGlobal:
      if (data < 0 || data >= kNumGlobals) return OperandError(kErrBadGlobalIndex);
      // The value is an object ID here. It must name a live person before the switch is requested,
      // and without a switch hook the write is accepted with no effect.
      if (data == kGlobalSelectedPerson) {
        cXObject* person = GetObjectFromID(value);
        if (person == nullptr) return OperandError(kErrNoSuchObject);
        if (!person->IsPerson()) return OperandError(kErrNotAPerson);
        if (sOperandHooks.switchPerson != nullptr) sOperandHooks.switchPerson(person);
        return 1;
      }
      // A global read-only for trees takes the write and keeps its value.
      if (ObjectOperandHooks::IsTreeReadOnlyGlobal(data)) return 1;
      if (sOperandHooks.setGlobal != nullptr) sOperandHooks.setGlobal(data, value);
      return 1;
    // This owner has a setter hook of its own. The other record owners reach the default case and
    // store straight into the record array.
    case kOwnerMyRecordData:
      if (!IsPerson()) return OperandError(kErrNotAPerson);
      if (data < 0 || data >= kNumRecordData) return OperandError(kErrBadPersonDataIndex);
      if (sOperandHooks.setRecordPersonData == nullptr) return NotBuilt();
      sOperandHooks.setRecordPersonData(this, data, value);
      return 1;
    // No object or index check is needed here: a reference means the read found the attribute, and
    // WriteAttribute bounds the index once more.
    case kOwnerMyAttribute:
    case kOwnerMySemiAttribute:
    case kOwnerMyStaticAttribute:
      // The reference was the scratch word: the value goes back through the accessors.
      if (hasRef) WriteAttribute(AttributeKind(owner), data, value);
      return 1;
    case kOwnerStackObjAttribute:
    case kOwnerStackObjSemiAttribute:
    case kOwnerStackObjStaticAttribute:
    case kOwnerStackObjAttributeByParam:
    case kOwnerStackObjSemiAttributeByParam: {
      if (!hasRef) return 1;
      short index = data;
      // The attribute index is fetched from the parameter again, since ref points at the scratch
      // word and cannot tell which attribute it came from.
      if (owner == kOwnerStackObjAttributeByParam || owner == kOwnerStackObjSemiAttributeByParam) {
        const StackElem* frame = GetCurElem();
        if (frame == nullptr || data < 0 || data >= frame->GetNumParams()) return 1;
        index = frame->GetParams()[data];
      }
      cXObject* object = GetStackObj();
      // WriteAttribute's result is ignored, so an index that no longer fits changes nothing and
      // raises no error.
      if (object != nullptr) object->WriteAttribute(AttributeKind(owner), index, value);
      return 1;
    }
    default:
      // Everything else is stored through its reference; without one nothing changes.
      if (hasRef) *const_cast<short*>(*ref) = value;
      return 1;
  }
}

// Unpacks a one-byte operand. After the two special values come three runs of eight: 2 to 9 are
// temps 0 to 7, 10 to 17 locals 0 to 7, and 18 to 25 parameters 0 to 7. From 26 on it is a
// literal: 26 gives -100, 126 gives 0 and 255 gives 129.
void cXObject::GetShortComboValue(uint8_t combo, short* owner, short* data) {
  if (combo == 0) {
    *owner = kOwnerMyData;
    *data = 11;
  } else if (combo == 1) {
    *owner = kOwnerStackObjID;
    *data = 0;
  } else if (combo <= 9) {
    *owner = kOwnerTemp;
    *data = static_cast<short>(combo - 2);
  } else if (combo <= 17) {
    *owner = kOwnerLocal;
    *data = static_cast<short>(combo - 10);
  } else if (combo <= 25) {
    *owner = kOwnerParam;
    *data = static_cast<short>(combo - 18);
  } else {
    *owner = kOwnerLiteral;
    *data = static_cast<short>(combo - 126);
  }
}

// Passes no reference slots, so the result is a plain copy. Returns 1 or -1 like InterpValue, with
// the error already raised.
int cXObject::GetValueFromShortOwnerCombo(uint8_t combo, short* value) {
  short owner = 0;
  short data = 0;
  GetShortComboValue(combo, &owner, &data);
  return InterpValue(owner, data, nullptr, nullptr, value, nullptr);
}

int cXObject::SetValueInShortOwnerCombo(uint8_t combo, short value) {
  short owner = 0;
  short data = 0;
  GetShortComboValue(combo, &owner, &data);
  const short* ref = nullptr;
  // The read is needed even though its value is dropped: it supplies the reference that
  // InterpWriteValue stores through, and it rejects a bad index first.
  if (InterpValue(owner, data, &ref, nullptr, nullptr, nullptr) != 1) return -1;
  return InterpWriteValue(owner, data, &ref, value);
}

// Resolves the right operand, then the left, then applies the operator. Comparisons set the truth
// of the result; operators that change the left operand store through write and succeed with true,
// apart from the two counting ones, which also compare. Both operands are resolved before the
// operator is checked, so their errors come first.
int cXObject::TryExpression(const uint8_t* operands) {
  const short leftData = ReadOperandWord(operands, kExprLeftData);
  const short rightData = ReadOperandWord(operands, kExprRightData);
  // Read as signed, so a byte of 0x80 or above becomes negative and is refused by the operator
  // check.
  const int op = static_cast<int8_t>(operands[kExprOperator]);
  const short leftOwner = static_cast<int8_t>(operands[kExprLeftOwner]);
  const short rightOwner = static_cast<int8_t>(operands[kExprRightOwner]);

  short right = rightData;
  // The right side goes first and is kept by value. Both sides may use the one scratch word, and
  // the left reference has to be the one still valid when the result is stored.
  if (rightOwner != kOwnerLiteral &&
      InterpValue(rightOwner, rightData, nullptr, nullptr, &right, nullptr) != 1) {
    return kTreeError;
  }
  // A literal on the left keeps both references null: it can be compared, but an operator that
  // stores fails as not writable.
  short left = leftData;
  const short* ref = nullptr;
  float* floatRef = nullptr;
  if (leftOwner != kOwnerLiteral &&
      InterpValue(leftOwner, leftData, &ref, &floatRef, &left, nullptr) != 1) {
    return kTreeError;
  }
  if (op < 0 || op > kOpOr) {
    RaiseError(kErrBadOperator);
    return kTreeError;
  }

  // Stores a 16-bit result into the left operand, or applies the float form; false after an error.
  auto write = [&](int result, float floatResult) {
    // Narrows to 16 bits, so 32767 + 1 is stored as -32768. The captured left is updated too,
    // because the counting operators compare it after the store.
    if (ref != nullptr) {
      left = static_cast<short>(result);
      if (InterpWriteValue(leftOwner, leftData, &ref, left) != 1) return false;
    } else if (floatRef != nullptr) {
      *floatRef = floatResult;
    } else {
      RaiseError(kErrNotWritable);
      return false;
    }
    // Clamping follows the store and works on the float: 95 + 10 is stored as 105 and cut to 100.
    // Then left is rounded again, so a later comparison sees the clamped value.
    if (floatRef != nullptr && IsCommodityOwner(leftOwner)) {
      if (*floatRef < kCommodityMin) *floatRef = kCommodityMin;
      if (*floatRef > kCommodityMax) *floatRef = kCommodityMax;
      if (ref == nullptr) left = RoundCommodity(*floatRef);
    }
    return true;
  };
  // For operators without a float form. They must call this before write, which would otherwise
  // accept a commodity and store the unchanged float as if the operator had worked.
  auto needsRef = [&] {
    if (ref != nullptr) return true;
    RaiseError(kErrNotWritable);
    return false;
  };
  // Taken before a store changes the commodity. Float arithmetic starts from this exact value, not
  // from the rounded left: 50.4 + 1 gives 51.4, while a comparison sees 50.
  const float f = floatRef != nullptr ? *floatRef : 0.0f;
  const float r = static_cast<float>(right);
  // Stays true for operators that just compute, so such a node leaves by its true exit unless an
  // error ends it.
  bool truth = true;
  switch (op) {
    case kOpGreater:
      truth = left > right;
      break;
    case kOpLess:
      truth = left < right;
      break;
    case kOpEqual:
      truth = left == right;
      break;
    case kOpGreaterEqual:
      truth = left >= right;
      break;
    case kOpLessEqual:
      truth = left <= right;
      break;
    case kOpNotEqual:
      truth = left != right;
      break;
    // The arithmetic is done in int, where two shorts cannot overflow even when multiplied; the
    // narrowing happens in write.
    case kOpAdd:
      if (!write(left + right, f + r)) return kTreeError;
      break;
    case kOpSubtract:
      if (!write(left - right, f - r)) return kTreeError;
      break;
    case kOpAssign:
      if (!write(right, r)) return kTreeError;
      break;
    case kOpMultiply:
      if (!write(left * right, f * r)) return kTreeError;
      break;
    case kOpDivide:
      // Tested for both forms before dividing. The integer form drops the fraction, so -7 / 2
      // gives -3, while a commodity keeps it.
      if (right == 0) {
        RaiseError(kErrDivideByZero);
        return kTreeError;
      }
      if (!write(left / right, f / r)) return kTreeError;
      break;
    case kOpTestBit:
      if (right > kMaxBitNumber) {
        RaiseError(kErrBadBitNumber);
        return kTreeError;
      }
      // Zero and negative numbers name no bit and read as false. Bit 16 is the sign bit: left
      // widens to int with its sign, so the shift by 15 finds 1 for a negative value.
      truth = right > 0 && ((left >> (right - 1)) & 1) != 0;
      break;
    case kOpSetBit:
    case kOpClearBit: {
      if (right > kMaxBitNumber) {
        RaiseError(kErrBadBitNumber);
        return kTreeError;
      }
      if (!needsRef()) return kTreeError;
      if (right <= 0) break;  // names no bit
      // Bit 14 gives the mask 1 << 13, which is 8192.
      const int mask = 1 << (right - 1);
      const int result = op == kOpSetBit ? (left | mask) : (left & ~mask);
      // Saved because write overwrites left, and the test below needs the old value to tell a real
      // change from setting a bit that was set already.
      const int before = left;
      if (!write(result, f)) return kTreeError;
      // A change of bit 14 of an object's flags field (data 8, the floor-hiding flag) marks the
      // floors for rebuilding.
      if (right == 14 && result != before && leftData == 8 &&
          (leftOwner == kOwnerMyData || leftOwner == kOwnerStackObjData)) {
        // The service may have no rebuild function installed, in which case the flag changes and
        // nothing more happens.
        if (const auto rebuild = GetWallRenderServices().rebuildFloors) rebuild();
      }
      break;
    }
    case kOpIncLess:
      // Stores first and compares the new value: left 4 and right 5 becomes 5, and 5 < 5 is false.
      // The new value stays stored either way.
      if (!write(left + 1, f + 1.0f)) return kTreeError;
      truth = left < right;
      break;
    case kOpDecGreater:
      // The mirror image: left 5 and right 4 becomes 4, and 4 > 4 is false.
      if (!write(left - 1, f - 1.0f)) return kTreeError;
      truth = left > right;
      break;
    case kOpModulo: {
      if (!needsRef()) return kTreeError;
      if (right == 0) {
        RaiseError(kErrDivideByZero);
        return kTreeError;
      }
      // Drops the sign before the remainder is taken, because % would give a negative one: -7
      // modulo 3 becomes 7 % 3 = 1. The operand is written twice on this path, first with 7 and
      // then with 1.
      if (left < 0 && !write(-left, f)) return kTreeError;
      // The divisor's sign is dropped as well, and in int, so that -32768 can become 32768.
      const int divisor = right < 0 ? -right : right;
      if (!write(left % divisor, f)) return kTreeError;
      break;
    }
    case kOpAnd:
      // The order matters: needsRef raises the error for a commodity or a literal, and the short
      // circuit then keeps write from running.
      if (!needsRef() || !write(left & right, f)) return kTreeError;
      break;
    case kOpOr:
      if (!needsRef() || !write(left | right, f)) return kTreeError;
      break;
  }
  // False is an ordinary outcome here, not a failure: errors have already returned kTreeError
  // above.
  return truth ? kTreeTrue : kTreeFalse;
}
