/*
 * Maps action opcodes to their names and operand forms and back, from one constant table whose row
 * position is the opcode value. Lookup by code indexes the table and falls back to a separate
 * invalid entry for codes outside it; lookup by name scans the same rows. The data is constant, so
 * calls need no set-up and no particular order. KelWalkStream takes its step over each operand
 * from the form given here, which makes a row's form part of how byte-code is parsed and not just
 * a description.
 */
#include "ui/player/KelActionOpcodes.h"

#include <cstring>

namespace {

// A row's index is its opcode and the hex comments are only a reading aid, so a row added or
// dropped in the middle shifts every later code. Forms must match the bytes in the stream:
// KelWalkStream skips 4 bytes after PushFloat because its form is kF32, and with kNone it would
// read those bytes as opcodes. Aligned forms pad first: with GotoFrame at offset 5 the position
// moves to 6, rounds up to 8, passes a 4-byte word and goes on at 12. Only the kItems rows, 0x88
// and 0x96, yield item slots.
constexpr KelOpcodeInfo kKelOpcodeTable[kKelOpcodeCount] = {
    {"End", KelOperandForm::kNone},                    // 0x00
    {nullptr, KelOperandForm::kInvalid},               // 0x01
    {nullptr, KelOperandForm::kInvalid},               // 0x02
    {nullptr, KelOperandForm::kInvalid},               // 0x03
    {"NextFrame", KelOperandForm::kNone},              // 0x04
    {"PrevFrame", KelOperandForm::kNone},              // 0x05
    {"Play", KelOperandForm::kNone},                   // 0x06
    {"Stop", KelOperandForm::kNone},                   // 0x07
    {"ToggleQuality", KelOperandForm::kNone},          // 0x08
    {"StopSounds", KelOperandForm::kNone},             // 0x09
    {"Add", KelOperandForm::kNone},                    // 0x0A
    {"Subtract", KelOperandForm::kNone},               // 0x0B
    {"Multiply", KelOperandForm::kNone},               // 0x0C
    {"Divide", KelOperandForm::kNone},                 // 0x0D
    {"Equals", KelOperandForm::kNone},                 // 0x0E
    {"LessThan", KelOperandForm::kNone},               // 0x0F
    {"And", KelOperandForm::kNone},                    // 0x10
    {"Or", KelOperandForm::kNone},                     // 0x11
    {"Not", KelOperandForm::kNone},                    // 0x12
    {"StringEquals", KelOperandForm::kNone},           // 0x13
    {"StringLength", KelOperandForm::kNone},           // 0x14
    {"SubString", KelOperandForm::kNone},              // 0x15
    {nullptr, KelOperandForm::kInvalid},               // 0x16
    {"Pop", KelOperandForm::kNone},                    // 0x17
    {"ToInteger", KelOperandForm::kNone},              // 0x18
    {nullptr, KelOperandForm::kInvalid},               // 0x19
    {nullptr, KelOperandForm::kInvalid},               // 0x1A
    {nullptr, KelOperandForm::kInvalid},               // 0x1B
    {"GetVariable", KelOperandForm::kNone},            // 0x1C
    {"SetVariable", KelOperandForm::kNone},            // 0x1D
    {nullptr, KelOperandForm::kInvalid},               // 0x1E
    {nullptr, KelOperandForm::kInvalid},               // 0x1F
    {"SetTarget2", KelOperandForm::kNone},             // 0x20
    {"StringAdd", KelOperandForm::kNone},              // 0x21
    {"GetProperty", KelOperandForm::kNone},            // 0x22
    {"SetProperty", KelOperandForm::kNone},            // 0x23
    {"CloneSprite", KelOperandForm::kNone},            // 0x24
    {"RemoveSprite", KelOperandForm::kNone},           // 0x25
    {"Trace", KelOperandForm::kNone},                  // 0x26
    {"StartDragMovie", KelOperandForm::kNone},         // 0x27
    {"StopDragMovie", KelOperandForm::kNone},          // 0x28
    {"StringLessThan", KelOperandForm::kNone},         // 0x29
    {"Throw", KelOperandForm::kNone},                  // 0x2A
    {"CastOp", KelOperandForm::kNone},                 // 0x2B
    {"ImplementsOp", KelOperandForm::kNone},           // 0x2C
    {nullptr, KelOperandForm::kInvalid},               // 0x2D
    {nullptr, KelOperandForm::kInvalid},               // 0x2E
    {nullptr, KelOperandForm::kInvalid},               // 0x2F
    {"Random", KelOperandForm::kNone},                 // 0x30
    {"MBLength", KelOperandForm::kNone},               // 0x31
    {"CharToAscii", KelOperandForm::kNone},            // 0x32
    {"AsciiToChar", KelOperandForm::kNone},            // 0x33
    {"GetTimer", KelOperandForm::kNone},               // 0x34
    {"MBSubString", KelOperandForm::kNone},            // 0x35
    {"MBCharToAscii", KelOperandForm::kNone},          // 0x36
    {"MBAsciiToChar", KelOperandForm::kNone},          // 0x37
    {nullptr, KelOperandForm::kInvalid},               // 0x38
    {nullptr, KelOperandForm::kInvalid},               // 0x39
    {"Delete", KelOperandForm::kNone},                 // 0x3A
    {"Delete2", KelOperandForm::kNone},                // 0x3B
    {"DefineLocal", KelOperandForm::kNone},            // 0x3C
    {"CallFunction", KelOperandForm::kNone},           // 0x3D
    {"Return", KelOperandForm::kNone},                 // 0x3E
    {"Modulo", KelOperandForm::kNone},                 // 0x3F
    {"NewObject", KelOperandForm::kNone},              // 0x40
    {"DefineLocal2", KelOperandForm::kNone},           // 0x41
    {"InitArray", KelOperandForm::kNone},              // 0x42
    {"InitObject", KelOperandForm::kNone},             // 0x43
    {"TypeOf", KelOperandForm::kNone},                 // 0x44
    {"TargetPath", KelOperandForm::kNone},             // 0x45
    {"Enumerate", KelOperandForm::kNone},              // 0x46
    {"Add2", KelOperandForm::kNone},                   // 0x47
    {"LessThan2", KelOperandForm::kNone},              // 0x48
    {"Equals2", KelOperandForm::kNone},                // 0x49
    {"ToNumber", KelOperandForm::kNone},               // 0x4A
    {"ToString", KelOperandForm::kNone},               // 0x4B
    {"PushDuplicate", KelOperandForm::kNone},          // 0x4C
    {"StackSwap", KelOperandForm::kNone},              // 0x4D
    {"GetMember", KelOperandForm::kNone},              // 0x4E
    {"SetMember", KelOperandForm::kNone},              // 0x4F
    {"Increment", KelOperandForm::kNone},              // 0x50
    {"Decrement", KelOperandForm::kNone},              // 0x51
    {"CallMethod", KelOperandForm::kNone},             // 0x52
    {"NewMethod", KelOperandForm::kNone},              // 0x53
    {"InstanceOf", KelOperandForm::kNone},             // 0x54
    {"Enumerate2", KelOperandForm::kNone},             // 0x55
    {"PushThis", KelOperandForm::kNone},               // 0x56
    {nullptr, KelOperandForm::kInvalid},               // 0x57
    {"PushGlobal", KelOperandForm::kNone},             // 0x58
    {"Push0", KelOperandForm::kNone},                  // 0x59
    {"Push1", KelOperandForm::kNone},                  // 0x5A
    {"CallFuncAndPop", KelOperandForm::kNone},         // 0x5B
    {"CallFuncSetVar", KelOperandForm::kNone},         // 0x5C
    {"CallMethodPop", KelOperandForm::kNone},          // 0x5D
    {"CallMethodSetVar", KelOperandForm::kNone},       // 0x5E
    {nullptr, KelOperandForm::kInvalid},               // 0x5F
    {"BitAnd", KelOperandForm::kNone},                 // 0x60
    {"BitOr", KelOperandForm::kNone},                  // 0x61
    {"BitXor", KelOperandForm::kNone},                 // 0x62
    {"BitLShift", KelOperandForm::kNone},              // 0x63
    {"BitRShift", KelOperandForm::kNone},              // 0x64
    {"BitURShift", KelOperandForm::kNone},             // 0x65
    {"StrictEquals", KelOperandForm::kNone},           // 0x66
    {"Greater", KelOperandForm::kNone},                // 0x67
    {nullptr, KelOperandForm::kInvalid},               // 0x68
    {"Extends", KelOperandForm::kNone},                // 0x69
    {nullptr, KelOperandForm::kInvalid},               // 0x6A
    {nullptr, KelOperandForm::kInvalid},               // 0x6B
    {nullptr, KelOperandForm::kInvalid},               // 0x6C
    {nullptr, KelOperandForm::kInvalid},               // 0x6D
    {nullptr, KelOperandForm::kInvalid},               // 0x6E
    {nullptr, KelOperandForm::kInvalid},               // 0x6F
    {"PushThisVariable", KelOperandForm::kNone},       // 0x70
    {"PushGlobalVariable", KelOperandForm::kNone},     // 0x71
    {"PushZeroSetVar", KelOperandForm::kNone},         // 0x72
    {"PushTrue", KelOperandForm::kNone},               // 0x73
    {"PushFalse", KelOperandForm::kNone},              // 0x74
    {"PushNULL", KelOperandForm::kNone},               // 0x75
    {"PushUndefined", KelOperandForm::kNone},          // 0x76
    {nullptr, KelOperandForm::kInvalid},               // 0x77
    {nullptr, KelOperandForm::kInvalid},               // 0x78
    {nullptr, KelOperandForm::kInvalid},               // 0x79
    {nullptr, KelOperandForm::kInvalid},               // 0x7A
    {nullptr, KelOperandForm::kInvalid},               // 0x7B
    {nullptr, KelOperandForm::kInvalid},               // 0x7C
    {nullptr, KelOperandForm::kInvalid},               // 0x7D
    {nullptr, KelOperandForm::kInvalid},               // 0x7E
    {nullptr, KelOperandForm::kInvalid},               // 0x7F
    {nullptr, KelOperandForm::kInvalid},               // 0x80
    {"GotoFrame", KelOperandForm::kWord},              // 0x81
    {nullptr, KelOperandForm::kInvalid},               // 0x82
    {"GetUrl", KelOperandForm::kTwoStrings},           // 0x83
    {nullptr, KelOperandForm::kInvalid},               // 0x84
    {nullptr, KelOperandForm::kInvalid},               // 0x85
    {nullptr, KelOperandForm::kInvalid},               // 0x86
    {"StoreRegister", KelOperandForm::kWord},          // 0x87
    {"DefineDictionary", KelOperandForm::kItems},      // 0x88
    {nullptr, KelOperandForm::kInvalid},               // 0x89
    {"WaitForFrame", KelOperandForm::kNone},           // 0x8A
    {"SetTarget", KelOperandForm::kString},            // 0x8B
    {"GotoLabel", KelOperandForm::kString},            // 0x8C
    {nullptr, KelOperandForm::kInvalid},               // 0x8D
    {"DefineFunction2", KelOperandForm::kFunction2},   // 0x8E
    {"Try", KelOperandForm::kTry},                     // 0x8F
    {nullptr, KelOperandForm::kInvalid},               // 0x90
    {nullptr, KelOperandForm::kInvalid},               // 0x91
    {nullptr, KelOperandForm::kInvalid},               // 0x92
    {nullptr, KelOperandForm::kInvalid},               // 0x93
    {"With", KelOperandForm::kWith},                   // 0x94
    {nullptr, KelOperandForm::kInvalid},               // 0x95
    {"Push", KelOperandForm::kItems},                  // 0x96
    {nullptr, KelOperandForm::kInvalid},               // 0x97
    {nullptr, KelOperandForm::kInvalid},               // 0x98
    {"BranchAlways", KelOperandForm::kBranch},         // 0x99
    {"GetUrl2", KelOperandForm::kNone},                // 0x9A
    {"DefineFunction", KelOperandForm::kFunction},     // 0x9B
    {nullptr, KelOperandForm::kInvalid},               // 0x9C
    {"BranchIfTrue", KelOperandForm::kBranch},         // 0x9D
    {"CallFrame", KelOperandForm::kNone},              // 0x9E
    {"GotoFrame2", KelOperandForm::kWord},             // 0x9F
    {nullptr, KelOperandForm::kInvalid},               // 0xA0
    {"PushString", KelOperandForm::kString},           // 0xA1
    {"PushStringDictByte", KelOperandForm::kU8},       // 0xA2
    {"PushStringDictWord", KelOperandForm::kU16},      // 0xA3
    {"PushStringGetVar", KelOperandForm::kString},     // 0xA4
    {"PushStringGetMember", KelOperandForm::kString},  // 0xA5
    {"PushStringSetVar", KelOperandForm::kString},     // 0xA6
    {"PushStringSetMember", KelOperandForm::kString},  // 0xA7
    {nullptr, KelOperandForm::kInvalid},               // 0xA8
    {nullptr, KelOperandForm::kInvalid},               // 0xA9
    {nullptr, KelOperandForm::kInvalid},               // 0xAA
    {nullptr, KelOperandForm::kInvalid},               // 0xAB
    {nullptr, KelOperandForm::kInvalid},               // 0xAC
    {nullptr, KelOperandForm::kInvalid},               // 0xAD
    {"StringDictByteGetVar", KelOperandForm::kU8},     // 0xAE
    {"StringDictByteGetMember", KelOperandForm::kU8},  // 0xAF
    {"DictCallFuncPop", KelOperandForm::kU8},          // 0xB0
    {"DictCallFuncSetVar", KelOperandForm::kU8},       // 0xB1
    {"DictCallMethodPop", KelOperandForm::kU8},        // 0xB2
    {"DictCallMethodSetVar", KelOperandForm::kU8},     // 0xB3
    {"PushFloat", KelOperandForm::kF32},               // 0xB4
    {"PushByte", KelOperandForm::kS8},                 // 0xB5
    {"PushWord", KelOperandForm::kS16},                // 0xB6
    {"PushDWord", KelOperandForm::kS32},               // 0xB7
    {"BranchIfFalse", KelOperandForm::kBranch},        // 0xB8
};

// Has the same content as a gap row inside the table, so a caller tests one condition, a null name
// or kInvalid, for both cases. It is a namespace constant because KelGetOpcodeInfo returns a
// reference to it, which must outlive the call. KelWalkStream passes in whole bytes, 0 to 255,
// while the table ends at 0xB8, so bytes 0xB9 to 0xFF land here and the walk steps over them as
// codes without operand bytes.
constexpr KelOpcodeInfo kKelInvalidOpcode = {nullptr, KelOperandForm::kInvalid};

}  // namespace

// The reference points into static constant data, so it stays valid for the whole run and there is
// nothing to release. It refers to a real entry for any argument, but the entry's name may be
// null, so a caller that prints or compares the name must check it first. For example, 0x96 gives
// "Push" with kItems, 0x57 gives a gap row with a null name, and 200 gives kKelInvalidOpcode.
const KelOpcodeInfo& KelGetOpcodeInfo(int opcode) {
  // Both bounds are tested before the table is indexed, since the signed parameter admits negative
  // numbers, such as the -1 that KelFindOpcode returns for an unknown name. The count is 0xB9, or
  // 185: 184 reads the last row, BranchIfFalse, and 185 is already out of range. Both choices are
  // lvalues of the same const type, so the returned reference binds to the entry itself and not to
  // a temporary copy that would die with the call.
  return opcode >= 0 && opcode < kKelOpcodeCount ? kKelOpcodeTable[opcode] : kKelInvalidOpcode;
}

// Whole names are compared, so "Push" finds 0x96 and not PushString at 0xA1, while "push" finds
// nothing. The name must be a non-null, zero-terminated string, because it goes straight to
// strcmp. A result of 0 is a real opcode, End, so a caller has to test for success with >= 0 and
// not use the result as a truth value.
int KelFindOpcode(const char* name) {
  // The loop index doubles as the opcode, since each row stands at its own code. Scanning upwards
  // means the lowest code would win if two rows were given the same name, and the later one could
  // then no longer be found by name. End is found on the first step, while an unknown name costs a
  // pass over all 185 rows.
  for (int i = 0; i < kKelOpcodeCount; ++i) {
    // Gap rows have a null name, and strcmp on a null pointer is undefined behaviour, so the name
    // test must stay on the left of the &&. It also keeps invalid codes from being returned: 0x01
    // to 0x03 are passed over on the way to NextFrame at 0x04.
    if (kKelOpcodeTable[i].name && std::strcmp(kKelOpcodeTable[i].name, name) == 0) return i;
  }
  // No row has a negative index, so -1 cannot be mistaken for an opcode, and handing it on to
  // KelGetOpcodeInfo yields the invalid entry. It has to be tested before the result is narrowed
  // to a stream byte, where it would turn into 0xFF.
  return -1;
}
