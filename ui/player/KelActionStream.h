// A movie's byte-code as the player holds it, and the in-place resolution of its streams: the item
// slots of Push and DefineDictionary records turn from constant-file indices into script values.
//
// Reference fields (texts, arrays, function names) stay image offsets in memory: a 32-bit field
// cannot hold a host address, so readers add the image base when they use one. An item slot holds
// the index of its value in the image's value table, which is the running item counter at
// resolution; un-resolution writes the counter back, so a stream assembled with items numbered in
// stream order comes back byte for byte.
#pragma once

#include <cstdint>

#include "ui/player/KelActionOpcodes.h"

class KelValue;

struct KelActionImage {
  uint8_t* base = nullptr;
  uint32_t size = 0;
  KelValue** values = nullptr;  // from the host allocator
  uint32_t valueCount = 0;
  uint32_t valueCapacity = 0;
};

// Walks the stream at `pos` to its End, calling `onSlot(slot)` with the address of every item slot
// of its Push and DefineDictionary records, in stream order (function bodies and try blocks lie in
// the stream). False when a record or an item array would lie outside the image, or the stream has
// no End inside it. Resolution numbers items in this order; the movie assembler checks against it.
template <class OnSlot>
bool KelWalkStream(const KelActionImage& image, uint32_t pos, OnSlot onSlot) {
  const uint32_t size = image.size;
  while (pos < size) {
    const int opcode = image.base[pos++];
    if (opcode == 0) return true;
    uint32_t record = 0;
    switch (KelGetOpcodeInfo(opcode).form) {
      case KelOperandForm::kInvalid:
      case KelOperandForm::kNone:
        continue;
      case KelOperandForm::kU8:
      case KelOperandForm::kS8:
        pos += 1;
        continue;
      case KelOperandForm::kU16:
      case KelOperandForm::kS16:
        pos += 2;
        continue;
      case KelOperandForm::kF32:
      case KelOperandForm::kS32:
        pos += 4;
        continue;
      case KelOperandForm::kWord:
      case KelOperandForm::kString:
      case KelOperandForm::kBranch:
      case KelOperandForm::kWith:
        record = 4;
        break;
      case KelOperandForm::kTwoStrings:
      case KelOperandForm::kItems:
        record = 8;
        break;
      case KelOperandForm::kFunction:
        record = kKelFunctionRecordSize;
        break;
      case KelOperandForm::kFunction2:
        record = kKelFunction2RecordSize;
        break;
      case KelOperandForm::kTry:
        record = kKelTryRecordSize;
        break;
    }
    pos = (pos + 3) & ~3u;
    if (pos > size || size - pos < record) return false;
    if (KelGetOpcodeInfo(opcode).form == KelOperandForm::kItems) {
      const uint32_t count = KelReadU32(image.base + pos);
      const uint32_t array = KelReadU32(image.base + pos + 4);
      if (count > 0 && (array == 0 || array > size || (size - array) / 4 < count)) return false;
      for (uint32_t i = 0; i < count; ++i) onSlot(image.base + array + 4 * i);
    }
    pos += record;
  }
  return false;
}

// Moves on with every resolution, un-resolution and freeing of an image: what was cached from the
// bytes of a running image (the interpreter's names of its texts) is checked again after a change,
// since another image may then lie at the same place.
extern uint32_t gKelActionImageGeneration;

// Resolves the stream at `streamOffset`. False when the walk leaves the image, an item indexes past
// the constant table, or an item has a kind the byte-code does not use (such an item becomes the
// undefined value, so the stream can still be un-resolved).
bool KelResolveStream(KelActionImage& image, uint32_t streamOffset, const uint8_t* constFile,
                      uint32_t constSize, uint32_t& counter);
// Gives every item value back and writes the counter into its slot.
bool KelUnresolveStream(KelActionImage& image, uint32_t streamOffset, uint32_t& counter);
// Frees the value table (after un-resolution).
void KelFreeActionImage(KelActionImage& image);

// The value of a resolved item slot; the undefined value for an index past the table.
KelValue* KelImageItem(const KelActionImage& image, uint32_t index);
