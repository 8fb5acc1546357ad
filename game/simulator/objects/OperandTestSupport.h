// Helpers of the tests and benchmarks that run behaviour trees on world objects (used only by
// *_test.cpp files and bench/).
#pragma once

#include <array>
#include <cstdint>

#include "game/simulator/objects/cXObject.h"

// The expression primitive's 16 operand bytes: left data, right data, a spare byte, operator,
// left and right owners.
inline std::array<uint8_t, 16> ExpressionOperands(short leftOwner, short leftData, int op,
                                                  short rightOwner, short rightData) {
  std::array<uint8_t, 16> b{};
  b[0] = static_cast<uint8_t>(static_cast<uint16_t>(leftData) >> 8);
  b[1] = static_cast<uint8_t>(leftData);
  b[2] = static_cast<uint8_t>(static_cast<uint16_t>(rightData) >> 8);
  b[3] = static_cast<uint8_t>(rightData);
  b[5] = static_cast<uint8_t>(op);
  b[6] = static_cast<uint8_t>(leftOwner);
  b[7] = static_cast<uint8_t>(rightOwner);
  return b;
}

// A world object whose opcode 0 waits for the next tick (the wait primitive proper needs the
// live-object manager); every other opcode goes to the world object's dispatch.
class WaitingTestObject : public cXObject {
 public:
  using cXObject::cXObject;
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code != 0) return cXObject::TryElement(frame, code, operands);
    if (frame->GetPrimState() != 0) return kTreeTrue;
    frame->SetPrimState(1);
    return kTreeYield;
  }
};

// Destroys a world object the way the live-object manager does (an initialised object may go no
// other way); for std::unique_ptr.
struct TestObjectDestroyer {
  void operator()(cXObject* object) const { object->DestroyObject(); }
};
