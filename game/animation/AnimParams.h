// The operand records of the person animation primitives: the 16 operand bytes of a behaviour-tree
// node read as the animate primitive's and the idle-animate primitive's parameters. A 16-bit value
// is held high byte first, as the tree node holds it.
#pragma once

#include <cstdint>

struct AnimateNewParam {
  uint8_t bytes[16] = {};

  static const AnimateNewParam* From(const uint8_t* operands) {
    return reinterpret_cast<const AnimateNewParam*>(operands);
  }
  int16_t GetAnimIndex() const { return static_cast<int16_t>((bytes[0] << 8) | bytes[1]); }
  uint8_t GetEventLocal() const { return bytes[2]; }
  bool GetMirrored() const { return (bytes[3] & 0x80) != 0; }
  // 0 normal, 1 background, 2 carry, 3 normal with the carry overridden, 4 effect animation,
  // 5 carry, 6 algorithmic idle, 7 and above: the code of byte 3 plus 3.
  int GetBehavior() const {
    const int code = bytes[3] & 0x7F;
    if (code != 0) return code + 3;
    return ((bytes[5] & 0x01) != 0 ? 1 : 0) + ((bytes[5] & 0x10) != 0 ? 2 : 0);
  }
  int8_t GetSource() const { return static_cast<int8_t>(bytes[4]); }
  bool GetBackwards() const { return (bytes[5] & 0x02) != 0; }
  bool GetUsesStackVar() const { return (bytes[5] & 0x04) != 0; }
  bool GetUseLocalForEvents() const { return (bytes[5] & 0x20) != 0; }
  bool GetPreloadOnly() const { return (bytes[5] & 0x80) != 0; }
  int8_t GetAnimTableIndex() const { return static_cast<int8_t>(bytes[6]); }
  int8_t GetSyncSlot() const { return static_cast<int8_t>(bytes[7]); }
  bool IsOverlayFlagInvalid() const { return bytes[8] == 255; }
  bool GetPlayOverlay() const { return !IsOverlayFlagInvalid() && (bytes[8] & 0x01) != 0; }
  bool GetStopOverlay() const { return !IsOverlayFlagInvalid() && (bytes[8] & 0x02) != 0; }
  bool IsSocializaionInValid() const { return bytes[9] == 255; }
  bool GetSocialization() const { return !IsSocializaionInValid() && (bytes[9] & 0x01) != 0; }
  uint8_t GetOwnerCombo() const { return bytes[10]; }
};
static_assert(sizeof(AnimateNewParam) == 16);

struct IdleAnimateParam {
  uint8_t bytes[16] = {};

  static IdleAnimateParam* From(const uint8_t* operands) {
    return reinterpret_cast<IdleAnimateParam*>(const_cast<uint8_t*>(operands));
  }
  int16_t GetAnimIndex() const { return static_cast<int16_t>((bytes[0] << 8) | bytes[1]); }
  int8_t GetSyncObject() const { return static_cast<int8_t>(bytes[2]); }
  int8_t GetSource() const { return static_cast<int8_t>(bytes[4]); }
  bool GetBackwards() const { return (bytes[5] & 0x01) != 0; }
  bool GetUsesStackVarForAnimID() const { return (bytes[5] & 0x02) != 0; }
  bool GetUseAlgorithmicSelection() const { return (bytes[5] & 0x04) != 0; }
  bool GetUseIdleOverlays() const { return (bytes[5] & 0x08) != 0; }
  int GetAnimTableIndex() const { return (bytes[5] >> 5) & 0x07; }
  int8_t GetBehavior() const { return static_cast<int8_t>(bytes[6]); }
};
static_assert(sizeof(IdleAnimateParam) == 16);
