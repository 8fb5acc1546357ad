// A language's text, key and female-forms bodies as the localization builds its table from them.
// The input holds the text body's and the key body's lengths (big-endian words), then the text
// body, the key body and the female-forms body (the rest, none when empty).
#include <cstddef>
#include <cstdint>

#include "base/ByteOrder.h"
#include "engine/utility/Localization.h"

namespace {
volatile uint64_t g_languageFilesSink = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const uint64_t textSize = LoadBE32(data);
  const uint64_t keySize = LoadBE32(data + 4);
  if (8 + textSize + keySize > size) return 0;
  const uint8_t* texts = data + 8;
  const uint8_t* keys = texts + textSize;
  const uint8_t* gender = keys + keySize;
  const uint32_t genderSize = uint32_t(size - 8 - textSize - keySize);
  const bool built = localization::BuildLanguageTable(texts, uint32_t(textSize), keys,
                                                      uint32_t(keySize),
                                                      genderSize ? gender : nullptr, genderSize);
  uint64_t sum = built ? 1 : 0;
  for (const localization::StringVectorData& entry : localization::gStringsVector) {
    const unsigned short* text = localization::GetLocalizedString(entry.id, true);
    for (int i = 0; text && text[i]; ++i) sum = sum * 31 + text[i];
  }
  g_languageFilesSink = g_languageFilesSink + sum;
  localization::UnloadLanguageStrings();
  return 0;
}
