/*
 * Swaps the item slots of a byte-code stream from constant-file indices to script values and back.
 * Resolution and un-resolution run the same walk, so they meet the slots in the same order; the
 * caller's counter numbers them and can run on across several streams. In between, the image's
 * value table holds the values and KelImageItem reads them. An image is resolved, used,
 * un-resolved and then freed, as freeing drops the table without releasing what it still holds.
 */
#include "ui/player/KelActionStream.h"

#include <cstring>

#include "ui/player/KelActionOpcodes.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelString.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/player/KelValue.h"
#include "ui/player/StringPool.h"

uint32_t gKelActionImageGeneration = 0;

namespace {

// The walk with the release list emptied every 16 slots and at the end: values made or released on
// the way are deleted as soon as nothing holds them.
template <class OnSlot>
bool KelWalkStreamReleasing(const KelActionImage& image, uint32_t pos, OnSlot onSlot) {
  uint32_t slots = 0;
  const bool walked = KelWalkStream(image, pos, [&](uint8_t* slot) {
    onSlot(slot);
    if ((++slots & 15) == 0 && gpValuesToRelease) gpValuesToRelease->ReleaseValues();
  });
  if (gpValuesToRelease) gpValuesToRelease->ReleaseValues();
  return walked;
}

// Capacity doubles from 16, so 17 entries take a table of 32. The new table is filled before the
// old one is freed, and when allocation fails the old one stays in use unchanged.
bool KelGrowValues(KelActionImage& image, uint32_t needed) {
  if (needed <= image.valueCapacity) return true;
  if (!gKelFuncs.allocate) return false;
  uint32_t capacity = image.valueCapacity ? image.valueCapacity : 16;
  while (capacity < needed) capacity *= 2;
  auto* values = static_cast<KelValue**>(gKelFuncs.allocate(capacity * sizeof(KelValue*)));
  if (!values) return false;
  for (uint32_t i = 0; i < capacity; ++i)
    values[i] = i < image.valueCount ? image.values[i] : nullptr;
  if (image.values && gKelFuncs.free) gKelFuncs.free(image.values);
  image.values = values;
  image.valueCapacity = capacity;
  return true;
}

// The value of constant-table entry `index`, or null when the entry is missing or of a kind the
// byte-code does not use. A string's text must end inside the constant file.
KelValue* KelConstantValue(const uint8_t* constFile, uint32_t constSize, uint32_t index) {
  if (!constFile || constSize < kKelConstFileHeaderSize) return nullptr;
  const uint32_t table = KelReadU32(constFile + kKelConstFileTableWord);
  // Dividing the bytes left by the 8-byte entry size avoids an overflow on a large index: with 100
  // bytes and the table at 32, 68 / 8 allows indices 0 to 7.
  if (table > constSize || (constSize - table) / 8 <= index) return nullptr;
  const uint8_t* entry = constFile + table + 8 * index;
  const uint32_t value = KelReadU32(entry + 4);
  switch (KelReadU32(entry)) {
    case kKelConstString: {
      if (value >= constSize) return nullptr;
      const char* text = reinterpret_cast<const char*>(constFile + value);
      if (!std::memchr(text, 0, constSize - value)) return nullptr;
      return StringPool::GetFromPool(text);
    }
    case kKelConstUndefined:
      return gpUndefinedValue;
    case kKelConstRegister:
      return KelRegister::Create(int(value));
    case kKelConstBoolean:
      return KelBoolean::Create(value != 0);
    case kKelConstFloat: {
      float f;
      std::memcpy(&f, &value, 4);
      // Negative zero compares equal as well, so both zeros become the integer 0.
      if (f == 0.0f) return KelInteger::Create(0);
      return KelFloat::Create(f);
    }
    case kKelConstInteger:
      return KelInteger::Create(int32_t(value));
    case kKelConstLookup:
      return KelLookup::Create(int(value));
    default:
      return nullptr;
  }
}

}  // namespace

bool KelResolveStream(KelActionImage& image, uint32_t streamOffset, const uint8_t* constFile,
                      uint32_t constSize, uint32_t& counter) {
  ++gKelActionImageGeneration;
  bool good = true;
  const bool walked = KelWalkStreamReleasing(image, streamOffset, [&](uint8_t* slot) {
    const uint32_t index = KelReadU32(slot);
    KelValue* value = KelConstantValue(constFile, constSize, index);
    if (!value) {
      good = false;
      value = gpUndefinedValue;
    } else if (!value->isString()) {
      value->AddRef();  // an interned string already holds the pool's reference
    }
    if (!KelGrowValues(image, counter + 1)) {
      good = false;
      if (value->isString())
        StringPool::RemoveFromPool(static_cast<KelString*>(value));
      else
        value->Release();
      // This index is never below valueCount, so un-resolution finds nothing to give back here and
      // KelImageItem reads it as undefined. The counter stays put, since no entry was filled.
      KelWriteU32(slot, 0xFFFFFFFFu);
      return;
    }
    image.values[counter] = value;
    if (image.valueCount < counter + 1) image.valueCount = counter + 1;
    KelWriteU32(slot, counter++);
  });
  return walked && good;
}

bool KelUnresolveStream(KelActionImage& image, uint32_t streamOffset, uint32_t& counter) {
  ++gKelActionImageGeneration;
  return KelWalkStreamReleasing(image, streamOffset, [&](uint8_t* slot) {
    const uint32_t index = KelReadU32(slot);
    if (index < image.valueCount && image.values[index]) {
      KelValue* value = image.values[index];
      // Cleared before the release, so a second slot with the same index cannot give the value
      // back twice.
      image.values[index] = nullptr;
      if (value->isString())
        StringPool::RemoveFromPool(static_cast<KelString*>(value));
      else
        value->Release();
    }
    KelWriteU32(slot, counter++);
  });
}

void KelFreeActionImage(KelActionImage& image) {
  ++gKelActionImageGeneration;
  if (image.values && gKelFuncs.free) gKelFuncs.free(image.values);
  image.values = nullptr;
  // With the fields back in their starting state, a second call frees nothing and a new resolution
  // starts a fresh table.
  image.valueCount = image.valueCapacity = 0;
}

KelValue* KelImageItem(const KelActionImage& image, uint32_t index) {
  KelValue* value = index < image.valueCount ? image.values[index] : nullptr;
  // Entries emptied by un-resolution are null and read as undefined too.
  return value ? value : gpUndefinedValue;
}
