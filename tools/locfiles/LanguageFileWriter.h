// Writer of a language's three text files: the text file (version 1, then zero-terminated
// big-endian UTF-16 texts), the key file (version 1, then the string id and the byte offset of
// each text in the text area) and the female-forms file "loc.gender" (a leading word, then pairs
// of string ids). Each comes as a body and as a binary resource file (ERBinary) under its name.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class LanguageFileWriter {
 public:
  // A text under the id of a key: CalcId(key) for the main table, the "ui:" key space for UI texts.
  static int32_t KeyId(const std::string& key);
  static int32_t UIKeyId(const std::string& key);

  // Appends a text (UTF-8) under an id; entries keep the order they are added in.
  LanguageFileWriter& Add(int32_t id, const std::string& utf8);
  LanguageFileWriter& AddKey(const std::string& key, const std::string& utf8) {
    return Add(KeyId(key), utf8);
  }
  LanguageFileWriter& AddUIKey(const std::string& key, const std::string& utf8) {
    return Add(UIKeyId(key), utf8);
  }
  // Maps an id to the id of its female form.
  LanguageFileWriter& AddFemale(int32_t id, int32_t femaleId);

  std::vector<uint8_t> TextBody() const;
  std::vector<uint8_t> KeyBody() const;
  std::vector<uint8_t> GenderBody() const;

  // The resource files, named like the game's: "loc_be_ENG_US" gives "loc_be_ENG_US.strings" and
  // "loc_be_ENG_US.keys".
  struct NamedFile {
    std::string name;
    std::vector<uint8_t> bytes;
  };
  std::vector<NamedFile> ResourceFiles(const std::string& language, bool withGender = true) const;

 private:
  std::vector<std::pair<int32_t, std::u16string>> m_texts;
  std::vector<std::pair<int32_t, int32_t>> m_female;
};
