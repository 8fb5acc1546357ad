// The world object's primitive dispatch, the operands the primitives read and write, and the
// expression primitive.
#include "game/simulator/objects/cXObject.h"

#include <cmath>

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

short ReadOperandWord(const uint8_t* operands, int offset) {
  return static_cast<short>((operands[offset] << 8) | operands[offset + 1]);
}

// The operators.
enum ExpressionOp {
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

constexpr int kMaxBitNumber = 16;

// Owners an expression or primitive cannot write.
bool IsReadOnlyOwner(short owner) {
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

int cXObject::TryElement(StackElem* frame, int code, const uint8_t* operands) {
  // PENDING(cXObject): the handlers of the other opcodes, each with its own primitive.
  if (code == 2) return TryExpression(operands);
  RaiseError(kErrUnknownPrimitive);
  return kTreeError;
}

int cXObject::OperandError(short code) {
  RaiseError(code);
  return -1;
}

short cXObject::RoundCommodity(float value) { return static_cast<short>(std::lround(value)); }

bool cXObject::IsCommodityOwner(short owner) {
  return owner == kOwnerMyMotiveOld || owner == kOwnerStackObjMotiveOld ||
         owner == kOwnerStackObjCommodityOldByTemp ||
         (owner >= kOwnerMyMotive && owner <= kOwnerStackObjSkill);
}

int cXObject::InterpValue(short owner, short data, const short** ref, float** floatRef,
                          short* value, short** spare) {
  const short* local = nullptr;
  if (ref == nullptr) ref = &local;
  *ref = nullptr;
  if (floatRef != nullptr) *floatRef = nullptr;
  if (spare != nullptr) *spare = nullptr;
  StackElem* frame = GetCurElem();
  short result = 0;
  switch (owner) {
    case kOwnerLiteral:
      result = data;
      break;
    case kOwnerTemp:
      if (data < 0 || data >= kNumTemps) return OperandError(kErrBadTempIndex);
      *ref = &m_temps[data];
      break;
    case kOwnerTempByTemp: {
      if (data < 0 || data >= kNumTemps) return OperandError(kErrBadTempIndex);
      const short index = m_temps[data];
      if (index < 0 || index >= kNumTemps) return OperandError(kErrBadTempIndex);
      *ref = &m_temps[index];
      break;
    }
    case kOwnerParam:
      if (frame == nullptr || data < 0 || data >= frame->GetNumParams())
        return OperandError(kErrBadParamIndex);
      *ref = frame->GetParams() + data;
      break;
    case kOwnerLocal:
      if (frame == nullptr || data < 0 || data >= frame->GetNumLocals())
        return OperandError(kErrBadParamIndex);
      *ref = frame->GetLocals() + data;
      break;
    case kOwnerStackObjID:
      if (data != 0) return OperandError(kErrBadStackObjectOperand);
      // Without a frame there is no stack object to name.
      if (frame == nullptr) return OperandError(kErrNoStackObject);
      *ref = frame->GetStackObjectRef();
      break;
    case kOwnerAdRange:
    case kOwnerAdPersonality:
    case kOwnerAdMinimum:
      // Check-tree advertisements are never enabled: a scratch value that always reads 0.
      m_adScratch = 0;
      *ref = &m_adScratch;
      break;
    case 39:
    case 40:
    case 41:
    case 67:
      result = 0;
      break;
    case 68:
      result = 1;
      break;
    case kOwnerRabbitHoleName:
      result = data >= 0 && data <= 13 ? static_cast<short>(data + 1) : 0;
      break;
    default:
      // PENDING(cXObject): the attribute store, the stack object's operands, globals, persons,
      // commodities, constants, rooms, careers and tokens resolve their owners here.
      return OperandError(kErrBadOwner);
  }
  if (*ref != nullptr) result = **ref;
  if (value != nullptr) *value = result;
  return 1;
}

int cXObject::InterpWriteValue(short owner, short data, const short** ref, short value) {
  if (owner < 0 || owner > kMaxOwner || IsReadOnlyOwner(owner)) return OperandError(kErrBadOwner);
  // PENDING(cXObject): owners 3, 4, 6 and 52 write through the attribute store, the simulator's
  // globals and the person records.
  if (ref != nullptr && *ref != nullptr) *const_cast<short*>(*ref) = value;
  return 1;
}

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
  if (InterpValue(owner, data, &ref, nullptr, nullptr, nullptr) != 1) return -1;
  return InterpWriteValue(owner, data, &ref, value);
}

int cXObject::TryExpression(const uint8_t* operands) {
  const short leftData = ReadOperandWord(operands, kExprLeftData);
  const short rightData = ReadOperandWord(operands, kExprRightData);
  const int op = static_cast<int8_t>(operands[kExprOperator]);
  const short leftOwner = static_cast<int8_t>(operands[kExprLeftOwner]);
  const short rightOwner = static_cast<int8_t>(operands[kExprRightOwner]);

  short right = rightData;
  if (rightOwner != kOwnerLiteral &&
      InterpValue(rightOwner, rightData, nullptr, nullptr, &right, nullptr) != 1) {
    return kTreeError;
  }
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
    if (ref != nullptr) {
      left = static_cast<short>(result);
      if (InterpWriteValue(leftOwner, leftData, &ref, left) != 1) return false;
    } else if (floatRef != nullptr) {
      *floatRef = floatResult;
    } else {
      RaiseError(kErrNotWritable);
      return false;
    }
    if (floatRef != nullptr && IsCommodityOwner(leftOwner)) {
      if (*floatRef < kCommodityMin) *floatRef = kCommodityMin;
      if (*floatRef > kCommodityMax) *floatRef = kCommodityMax;
      if (ref == nullptr) left = RoundCommodity(*floatRef);
    }
    return true;
  };
  auto needsRef = [&] {
    if (ref != nullptr) return true;
    RaiseError(kErrNotWritable);
    return false;
  };
  const float f = floatRef != nullptr ? *floatRef : 0.0f;
  const float r = static_cast<float>(right);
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
      const int mask = 1 << (right - 1);
      const int result = op == kOpSetBit ? (left | mask) : (left & ~mask);
      // PENDING(EIFloor): a change of bit 14 of the object flags field (data 8) marks the floors
      // for rebuilding.
      if (!write(result, f)) return kTreeError;
      break;
    }
    case kOpIncLess:
      if (!write(left + 1, f + 1.0f)) return kTreeError;
      truth = left < right;
      break;
    case kOpDecGreater:
      if (!write(left - 1, f - 1.0f)) return kTreeError;
      truth = left > right;
      break;
    case kOpModulo: {
      if (!needsRef()) return kTreeError;
      if (right == 0) {
        RaiseError(kErrDivideByZero);
        return kTreeError;
      }
      if (left < 0 && !write(-left, f)) return kTreeError;
      const int divisor = right < 0 ? -right : right;
      if (!write(left % divisor, f)) return kTreeError;
      break;
    }
    case kOpAnd:
      if (!needsRef() || !write(left & right, f)) return kTreeError;
      break;
    case kOpOr:
      if (!needsRef() || !write(left | right, f)) return kTreeError;
      break;
  }
  return truth ? kTreeTrue : kTreeFalse;
}
