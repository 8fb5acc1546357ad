// The opcodes of the action byte-code: their names and the form of their operands. Shared by the
// player's stream walk (resolution) and interpreter, and by the byte-code assembler.
#pragma once

#include <cstdint>

enum class KelOperandForm : uint8_t {
  kInvalid,     // no handler: an invalid opcode
  kNone,        // no operand bytes
  kU8,          // inline unsigned 8-bit constant-pool index
  kU16,         // inline unsigned 16-bit constant-pool index
  kF32,         // inline IEEE single
  kS8,          // inline signed 8-bit integer
  kS16,         // inline signed 16-bit integer
  kS32,         // inline signed 32-bit integer
  kWord,        // aligned: one 32-bit number (frame, register, flag)
  kString,      // aligned: one string reference
  kTwoStrings,  // aligned: two string references (GetUrl)
  kBranch,      // aligned: signed offset from the end of the field
  kWith,        // aligned: block length from the end of the field
  kItems,       // aligned: item count and item array (Push, DefineDictionary)
  kFunction,    // aligned 24-byte record and body
  kFunction2,   // aligned 28-byte record and body
  kTry,         // aligned 20-byte record and three blocks
};

struct KelOpcodeInfo {
  const char* name;  // null for an invalid opcode
  KelOperandForm form;
};

constexpr int kKelOpcodeCount = 0xB9;

// The opcode's name and operand form; codes past the table are invalid.
const KelOpcodeInfo& KelGetOpcodeInfo(int opcode);
// The opcode of a name (exact case), or -1.
int KelFindOpcode(const char* name);

// Record sizes of the aligned operand forms.
constexpr uint32_t kKelFunctionRecordSize = 24;
constexpr uint32_t kKelFunction2RecordSize = 28;
constexpr uint32_t kKelTryRecordSize = 20;
// The fill values of a function record's two constant-pool words in a stored image.
constexpr uint32_t kKelPoolCountFill = 0x98765432u;
constexpr uint32_t kKelPoolItemsFill = 0x12345678u;

// Constant-file layout: the table offset word and the item kinds the byte-code uses.
constexpr uint32_t kKelConstFileTableWord = 28;
constexpr uint32_t kKelConstFileHeaderSize = 32;
enum KelConstKind : uint32_t {
  kKelConstString = 1,
  kKelConstUndefined = 3,
  kKelConstRegister = 4,
  kKelConstBoolean = 5,
  kKelConstFloat = 6,
  kKelConstInteger = 7,
  kKelConstLookup = 8,
};

// Big-endian field access: streams are read byte by byte, so alignment never matters to the host.
inline uint32_t KelReadU32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline void KelWriteU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}
inline uint16_t KelReadU16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
