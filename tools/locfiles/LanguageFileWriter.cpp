/*
 * Collects texts and gender pairs by id and serialises them as big-endian resource bodies. The key
 * body finds each text by its byte offset in the text body, so both walk the same list in the
 * order of the Add calls, and texts must not be added between building the two.
 */
#include "tools/locfiles/LanguageFileWriter.h"

#include "base/ByteOrder.h"
#include "base/EChecksum.h"
#include "base/StdC.h"
#include "engine/resource/EResourceManager.h"
#include "tools/dataresources/BinaryWriter.h"

namespace {
void LangPut32(std::vector<uint8_t>& out, uint32_t v) {
  // The old size is taken before the resize, and data() is read after it because growing may move
  // the buffer.
  const size_t at = out.size();
  out.resize(at + 4);
  StoreBE32(out.data() + at, v);
}
}  // namespace

int32_t LanguageFileWriter::KeyId(const std::string& key) {
  return int32_t(EResourceManager::CalcId(key.c_str(), true));
}

int32_t LanguageFileWriter::UIKeyId(const std::string& key) {
  // The checksum of "ui:" is passed into the key's own, so the prefix affects the id without
  // joining the strings.
  return int32_t(EChecksum::ComputeSymbol(key.c_str(), EChecksum::ComputeSymbol("ui:", 0)));
}

LanguageFileWriter& LanguageFileWriter::Add(int32_t id, const std::string& utf8) {
  // A UTF-8 byte yields at most one 16-bit unit, so this leaves room for a terminator too.
  std::vector<unsigned short> units(utf8.size() + 1);
  const int n = Qv::StdC::CopyUTF8ToUCS2(utf8.c_str(), int(utf8.size()), units.data(),
                                         int(units.size()));
  m_texts.emplace_back(id, std::u16string(units.begin(), units.begin() + n));
  return *this;
}

LanguageFileWriter& LanguageFileWriter::AddFemale(int32_t id, int32_t femaleId) {
  m_female.emplace_back(id, femaleId);
  return *this;
}

std::vector<uint8_t> LanguageFileWriter::TextBody() const {
  std::vector<uint8_t> out;
  LangPut32(out, 1);
  for (const auto& entry : m_texts) {
    for (char16_t unit : entry.second) {
      out.push_back(uint8_t(unit >> 8));
      out.push_back(uint8_t(unit));
    }
    out.push_back(0);
    out.push_back(0);
  }
  return out;
}

std::vector<uint8_t> LanguageFileWriter::KeyBody() const {
  std::vector<uint8_t> out;
  LangPut32(out, 1);
  // Offsets count bytes after the leading word and include each terminator: "Hi" then "Yes" start
  // at 0 and 6, and a third text at 14.
  uint32_t offset = 0;
  for (const auto& entry : m_texts) {
    LangPut32(out, uint32_t(entry.first));
    LangPut32(out, offset);
    offset += uint32_t(2 * (entry.second.size() + 1));
  }
  return out;
}

std::vector<uint8_t> LanguageFileWriter::GenderBody() const {
  std::vector<uint8_t> out;
  // No pair count is written, so without pairs the body is just this word.
  LangPut32(out, 0);
  for (const auto& pair : m_female) {
    LangPut32(out, uint32_t(pair.first));
    LangPut32(out, uint32_t(pair.second));
  }
  return out;
}

std::vector<LanguageFileWriter::NamedFile> LanguageFileWriter::ResourceFiles(
    const std::string& language, bool withGender) const {
  std::vector<NamedFile> files;
  files.push_back({language + ".strings", WriteBinaryResource(language + ".strings", TextBody())});
  files.push_back({language + ".keys", WriteBinaryResource(language + ".keys", KeyBody())});
  if (withGender) files.push_back({"loc.gender", WriteBinaryResource("loc.gender", GenderBody())});
  return files;
}
