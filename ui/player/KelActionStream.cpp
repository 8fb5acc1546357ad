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

// Walks a stream to its End, calling `onSlot(slotAddress)` for every item slot. False when a record
// or an item array would lie outside the image, or the stream has no End inside it.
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
        record = 8;
        break;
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
      for (uint32_t i = 0; i < count; ++i) {
        onSlot(image.base + array + 4 * i);
        if ((i & 15) == 15 && gpValuesToRelease) gpValuesToRelease->ReleaseValues();
      }
      if (gpValuesToRelease) gpValuesToRelease->ReleaseValues();
    }
    pos += record;
  }
  return false;
}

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
  const bool walked = KelWalkStream(image, streamOffset, [&](uint8_t* slot) {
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
  return KelWalkStream(image, streamOffset, [&](uint8_t* slot) {
    const uint32_t index = KelReadU32(slot);
    if (index < image.valueCount && image.values[index]) {
      KelValue* value = image.values[index];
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
  image.valueCount = image.valueCapacity = 0;
}

KelValue* KelImageItem(const KelActionImage& image, uint32_t index) {
  KelValue* value = index < image.valueCount ? image.values[index] : nullptr;
  return value ? value : gpUndefinedValue;
}
