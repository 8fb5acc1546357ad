/*
 * Turns big-endian text, key and gender bodies into one sorted table of ids and host-order texts,
 * then answers lookups from it. LoadLanguageStrings fetches the resources and hands their bodies
 * to BuildLanguageTable; the string lookups reduce their key to an id and end in one binary
 * search. The state is global: the entries point into a shared buffer of decoded units, so a load,
 * a build or an unload ends the life of texts handed out before. Texts registered for object
 * resource files live in a separate map that those steps leave alone.
 */
#include "engine/utility/Localization.h"

#include <algorithm>
#include <cstdio>

#include "base/ByteOrder.h"
#include "base/EChecksum.h"
#include "base/Printf.h"
#include "base/StdC.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/ERBinary.h"
#include "engine/resource/EResourceManager.h"

namespace localization {

// Indexed by language number. Entry 1 and the entries after the sixth are 0, which
// LoadLanguageStrings takes as a request for English.
const uint32_t gLanguageNames[kLanguageCount] = {
    EResourceManager::CalcId("loc_be_ENG_US.strings", true), 0,
    EResourceManager::CalcId("loc_be_FRE_FR.strings", true),
    EResourceManager::CalcId("loc_be_GER_DE.strings", true),
    EResourceManager::CalcId("loc_be_ITA_IT.strings", true),
    EResourceManager::CalcId("loc_be_SPA_ES.strings", true),
    EResourceManager::CalcId("loc_be_DUT_NL.strings", true)};
// Has to keep the order of gLanguageNames, since one index picks both files.
const uint32_t gLanguageNamesKeys[kLanguageCount] = {
    EResourceManager::CalcId("loc_be_ENG_US.keys", true), 0,
    EResourceManager::CalcId("loc_be_FRE_FR.keys", true),
    EResourceManager::CalcId("loc_be_GER_DE.keys", true),
    EResourceManager::CalcId("loc_be_ITA_IT.keys", true),
    EResourceManager::CalcId("loc_be_SPA_ES.keys", true),
    EResourceManager::CalcId("loc_be_DUT_NL.keys", true)};
const uint32_t kGenderFileDescription = EResourceManager::CalcId("loc.gender", true);

std::vector<StringVectorData> gStringsVector;
std::map<int32_t, int32_t> gGenderMap;

namespace {

constexpr uint32_t kLocFileVersion = 1;
constexpr int kLocUnlocalizedSize = 256;
constexpr int kLocWideKeyBytes = 512;

// The text resource of the current language, referenced while its texts are handed out, and the
// texts decoded from it into host units.
ERBinary* gLoadedStrings = nullptr;
std::vector<unsigned short> s_locTextUnits;
unsigned short gUnlocalizedString[kLocUnlocalizedSize];
// Holds bare pointers, so a registered text has to outlive its entry.
std::map<uint32_t, const unsigned short*> s_locFileTexts;

uint32_t LocUIKeyHash() {
  // This hash is the starting value for hashing a UI key, which gives the id of "ui:" plus the key
  // without joining the strings.
  static const uint32_t hash = EChecksum::ComputeSymbol("ui:", 0);
  return hash;
}

void LocRelease(ERBinary* binary) {
  if (binary) _binaryman.DelRef(binary, EResourceManager::kDelRefNormal);
}

// The entries of a body of a version word and (word, word) pairs: false unless the body is
// 4 + 8n bytes.
bool LocPairCount(const uint8_t* body, uint32_t size, uint32_t& count) {
  // The test for 4 bytes comes before the subtraction, which would wrap for a smaller unsigned
  // size. A body of 20 bytes holds (20 - 4) / 8 = 2 pairs.
  if (body == nullptr || size < 4 || (size - 4) % 8 != 0) return false;
  count = (size - 4) / 8;
  return true;
}

bool LocVersionOk(const uint8_t* body, uint32_t size) {
  return body != nullptr && size >= 4 && LoadBE32(body) == kLocFileVersion;
}

// The entries point into s_locTextUnits, so the two are emptied together. The reference is dropped
// last and the pointer nulled, so a second call releases nothing.
void LocClear() {
  gGenderMap.clear();
  gStringsVector.clear();
  s_locTextUnits.clear();
  LocRelease(gLoadedStrings);
  gLoadedStrings = nullptr;
}

const uint8_t* LocBody(const ERBinary* binary) {
  return binary ? static_cast<const uint8_t*>(binary->GetData()) : nullptr;
}

uint32_t LocSize(const ERBinary* binary) { return binary ? binary->GetDataSize() : 0; }

}  // namespace

bool BuildLanguageTable(const uint8_t* texts, uint32_t textSize, const uint8_t* keys,
                        uint32_t keySize, const uint8_t* gender, uint32_t genderSize) {
  gGenderMap.clear();
  gStringsVector.clear();
  s_locTextUnits.clear();
  uint32_t count = 0;
  // Passing the version checks also proves that both bodies have at least 4 bytes, so the area
  // size below cannot wrap.
  if (!LocVersionOk(texts, textSize) || !LocVersionOk(keys, keySize) ||
      !LocPairCount(keys, keySize, count)) {
    Printf("localization: wrong version or key file size\n");
    return false;
  }
  uint32_t genderPairs = 0;
  if (gender != nullptr && !LocPairCount(gender, genderSize, genderPairs)) {
    Printf("localization: loc.gender is not a whole number of pairs\n");
    return false;
  }
  // Every key's text is decoded into host units: an offset outside the text area or a text without
  // its terminator inside the area fails the whole table.
  const uint8_t* area = texts + 4;
  const uint32_t areaSize = textSize - 4;
  const uint8_t* pairs = keys + 4;
  // Start positions are kept as indices because s_locTextUnits may move its storage while it
  // grows; pointers are taken only once all texts are decoded.
  std::vector<uint32_t> starts;
  starts.reserve(count);
  for (uint32_t n = 0; n < count; ++n) {
    const uint32_t offset = LoadBE32(pairs + 8 * n + 4);
    if (offset >= areaSize) {
      Printf("localization: key %u has text offset %u outside the %u-byte text area\n", n, offset,
             areaSize);
      s_locTextUnits.clear();
      return false;
    }
    starts.push_back(uint32_t(s_locTextUnits.size()));
    bool terminated = false;
    // Both bytes of a unit have to lie inside the area. With 16 bytes, offset 14 still reads a
    // unit, while offset 15 reads none and the text counts as unterminated.
    for (uint32_t at = offset; at + 1 < areaSize; at += 2) {
      const uint16_t unit = LoadBE16(area + at);
      s_locTextUnits.push_back(unit);
      if (unit == 0) {
        terminated = true;
        break;
      }
    }
    if (!terminated) {
      Printf("localization: the text of key %u is not terminated inside the text area\n", n);
      s_locTextUnits.clear();
      return false;
    }
  }
  gStringsVector.reserve(count + 1);
  for (uint32_t n = 0; n < count; ++n) {
    const int32_t id = int32_t(LoadBE32(pairs + 8 * n));
    gStringsVector.push_back({id, s_locTextUnits.data() + starts[n]});
  }
  // Equal ids keep the file's order, so a lookup finds the first of them.
  std::stable_sort(gStringsVector.begin(), gStringsVector.end(), StringVectorDataCompare());
  // A repeated id takes its last pair here, unlike the string table, where the first entry wins.
  for (uint32_t n = 0; n < genderPairs; ++n) {
    const uint8_t* pair = gender + 4 + 8 * n;
    gGenderMap[int32_t(LoadBE32(pair))] = int32_t(LoadBE32(pair + 4));
  }
  return true;
}

void UnloadLanguageStrings() { LocClear(); }

void LoadLanguageStrings(Languages language) {
  LocClear();
  // The range is checked before the array is indexed.
  if (language < 0 || language >= kLanguageCount || gLanguageNames[language] == 0) language = 0;
  auto* texts = static_cast<ERBinary*>(_binaryman.AddRef(gLanguageNames[language], nullptr, 0));
  if (!texts) return;
  auto* keys = static_cast<ERBinary*>(_binaryman.AddRef(gLanguageNamesKeys[language], nullptr, 0));
  if (!keys) {
    LocRelease(texts);
    return;
  }
  auto* gender = static_cast<ERBinary*>(_binaryman.AddRef(kGenderFileDescription, nullptr, 0));
  const bool built = BuildLanguageTable(LocBody(texts), LocSize(texts), LocBody(keys), LocSize(keys),
                                        LocBody(gender), LocSize(gender));
  LocRelease(gender);
  LocRelease(keys);
  // On success the text reference passes to gLoadedStrings and is held until the next LocClear.
  // The key and gender bodies can go at once, because the table and the map hold their own copies
  // of the values.
  if (built) {
    gLoadedStrings = texts;
  } else {
    LocRelease(texts);
  }
}

unsigned short* GetLocalizedString(int id) {
  const auto found = std::lower_bound(gStringsVector.begin(), gStringsVector.end(), int32_t(id),
                                      StringVectorDataCompare());
  // lower_bound stops at the first entry not below the id, which for an absent id is the next
  // larger one, so the id has to be compared as well.
  if (found == gStringsVector.end() || found->id != id) return nullptr;
  return const_cast<unsigned short*>(found->text);
}

unsigned short* GetLocalizedString(const char* key) {
  if (!key) return nullptr;
  const uint32_t id = EResourceManager::CalcId(key, true);
  return id != 0 ? GetLocalizedString(int(id)) : nullptr;
}

// The id is replaced before the lookup, so a female form that is mapped but has no text gives
// null, not the text of the original id.
unsigned short* GetLocalizedString(int id, bool female) {
  if (female) id = int(GetFemaleStringKey(unsigned(id)));
  return GetLocalizedString(id);
}

const unsigned short* GetLocalizedString(const unsigned short* key) {
  if (!key) return nullptr;
  char utf8[kLocWideKeyBytes];
  Qv::StdC::CopyUCS2ToUTF8(key, -1, utf8, kLocWideKeyBytes);
  const unsigned short* text = GetLocalizedString(static_cast<const char*>(utf8));
  // The fallback is the caller's own pointer, so its lifetime is the caller's concern.
  return text ? text : key;
}

unsigned short* GetLocalizedUIString(const char* key) {
  if (!key) return nullptr;
  const uint32_t id = EChecksum::ComputeSymbol(key, LocUIKeyHash());
  return id != 0 ? GetLocalizedString(int(id)) : nullptr;
}

unsigned GetFemaleStringKey(unsigned id) {
  const auto found = gGenderMap.find(int32_t(id));
  return found != gGenderMap.end() ? unsigned(found->second) : id;
}

const unsigned short* UnlocalizedString(int32_t id) {
  char text[kLocUnlocalizedSize];
  std::snprintf(text, sizeof text, "Unlocalized String : with key %d", int(id));
  Qv::StdC::CopyUTF8ToUCS2(text, -1, gUnlocalizedString, kLocUnlocalizedSize);
  return gUnlocalizedString;
}

const unsigned short* ELocStringKey::c_str(bool female) const {
  const unsigned short* text = GetLocalizedString(m_key, female);
  return text ? text : UnlocalizedString(m_key);
}

ELocString ELocStringKey::GetELocString() const {
  ELocString handle;
  handle.SetPtr(c_str(false));
  return handle;
}

// The string table is asked first, so a known id wins over a text registered under the same word.
const unsigned short* ELocStringInResfile::c_str(bool female, bool) const {
  if (const unsigned short* text = GetLocalizedString(int(m_value), female)) return text;
  // The console kept the address of a text the file carries in the word; here the file's reader
  // registered that text under the word. A word that is neither reads as a missing id.
  const auto found = s_locFileTexts.find(m_value);
  if (found != s_locFileTexts.end()) return found->second;
  return UnlocalizedString(int32_t(m_value));
}

// A null text is ignored, and registering a word again replaces its text. Only the pointer is
// stored.
void ELocStringInResfile::RegisterFileText(uint32_t value, const unsigned short* text) {
  if (text) s_locFileTexts[value] = text;
}

void ELocStringInResfile::UnregisterFileText(uint32_t value) { s_locFileTexts.erase(value); }

}  // namespace localization
