// The game's texts in the console's language. One language's string table is loaded from two raw
// data resources (a text file of big-endian UTF-16 strings and a key index of (string id, offset)
// pairs) and looked up by string id, the symbol hash of a text key. A third resource, "loc.gender",
// maps a text to its female form.
//
// The loaded texts are decoded once into a host table that the lookups hand out (the file's own
// bytes are big-endian and may sit at odd offsets); they stay valid until the next load.
//
// Also the two key types: ELocStringKey, a text held by its id, and ELocStringInResfile, a text
// named by a 32-bit word of an object resource file (a string id, or a text the file carries
// itself, which the file's reader registers in a host table indexed by the word).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/ELocString.h"

namespace localization {

// A language number of the console's settings: 0 English, 2 French, 3 German, 4 Italian,
// 5 Spanish, 6 Dutch; every other value up to 20 reads the English files.
using Languages = int32_t;
constexpr int kLanguageCount = 21;

// Resource ids of the text and key resources by language (0 where the language has none), and of
// the gender resource. Filled at start-up.
extern const uint32_t gLanguageNames[kLanguageCount];
extern const uint32_t gLanguageNamesKeys[kLanguageCount];
extern const uint32_t kGenderFileDescription;

// One entry of the string table: the string id and its text.
struct StringVectorData {
  int32_t id;
  const unsigned short* text;
};

// The order of the table: ascending signed ids.
struct StringVectorDataCompare {
  static bool KeyLess(int32_t a, int32_t b) { return a < b; }
  bool operator()(const StringVectorData& a, const StringVectorData& b) const {
    return KeyLess(a.id, b.id);
  }
  bool operator()(int32_t a, const StringVectorData& b) const { return KeyLess(a, b.id); }
  bool operator()(const StringVectorData& a, int32_t b) const { return KeyLess(a.id, b); }
};

extern std::vector<StringVectorData> gStringsVector;
extern std::map<int32_t, int32_t> gGenderMap;

// Replaces the table by the language's files (language 1 and 7 to 20 read English). A missing or
// malformed file leaves the table empty; see Localization.cpp for what counts as malformed.
void LoadLanguageStrings(Languages language);
// Empties the table and releases the loaded text resource.
void UnloadLanguageStrings();
// The table from the three bodies (the gender body may be null): false, and an empty table, for a
// version other than 1, a key or gender body that is not 4 + 8n bytes, a key's text offset outside
// the text area or a text not terminated inside it. Equal ids keep the key file's order. The
// texts are decoded into a host table; the bodies are not kept.
bool BuildLanguageTable(const uint8_t* texts, uint32_t textSize, const uint8_t* keys,
                        uint32_t keySize, const uint8_t* gender, uint32_t genderSize);

// The text of the first entry of the id, or null.
unsigned short* GetLocalizedString(int id);
// The text of the key's id (null for a null key or id 0).
unsigned short* GetLocalizedString(const char* key);
// With `female`, the id's female form when the gender table has one.
unsigned short* GetLocalizedString(int id, bool female);
// The text of the wide key read as UTF-8, or the wide key itself when it has none; null for null.
const unsigned short* GetLocalizedString(const unsigned short* key);
// The text of "ui:" followed by the key.
unsigned short* GetLocalizedUIString(const char* key);
// The female form's id, or the id itself.
unsigned GetFemaleStringKey(unsigned id);

// The text of a missing id: "Unlocalized String : with key " and the id, in a shared buffer of 256
// units that every miss overwrites.
const unsigned short* UnlocalizedString(int32_t id);

class ELocStringKey {
 public:
  ELocStringKey() = default;
  ELocStringKey(const ELocStringKey&) = default;
  ELocStringKey& operator=(const ELocStringKey&) = default;

  void SetKey(int key) { m_key = key; }
  int GetKey() const { return m_key; }
  // The text of the id (the female form when asked), or the unlocalized text.
  const unsigned short* c_str(bool female) const;
  const unsigned short* GetString(bool female) const { return c_str(female); }
  operator const unsigned short*() const { return c_str(false); }
  ELocString GetELocString() const;

 private:
  int32_t m_key = 0;
};

class ELocStringInResfile {
 public:
  ELocStringInResfile() = default;
  explicit ELocStringInResfile(uint32_t value) : m_value(value) {}

  uint32_t GetValue() const { return m_value; }
  // The text of the value taken as a string id (the female form when asked); else the text the
  // file registered under the value; else the unlocalized text of the value.
  const unsigned short* c_str(bool female, bool) const;
  const unsigned short* GetString(bool female) const { return c_str(female, true); }

  // The reader of an object resource file registers the texts the file carries under their words
  // and removes them before the file goes.
  static void RegisterFileText(uint32_t value, const unsigned short* text);
  static void UnregisterFileText(uint32_t value);

 private:
  uint32_t m_value = 0;
};

}  // namespace localization
