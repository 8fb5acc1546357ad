/*
 * Lays out a quick-data image first and aims its pointers afterwards. Tables, blobs and languages
 * are only collected until Build, which places header, table records, rows, blobs, row-name arrays
 * and strings in that order and notes the pointer words with their targets. Once the strings are
 * placed the image size is known, and with it the base address of the language blocks, so the
 * noted words can be resolved to absolute addresses. Their sorted offsets become the fix-up list.
 * A failed check ends the process.
 */
#include "tools/quickdata/QuickdataImageBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

constexpr uint32_t kHeaderSize = 24;
constexpr uint32_t kTableRecordSize = 20;

void Align(std::vector<uint8_t>& bytes, uint32_t alignment) {
  while (bytes.size() % alignment != 0) bytes.push_back(0);
}

// Overwrites four existing bytes, high byte first, so the vector must already reach past them:
// 0x80A40000 becomes 80 A4 00 00.
void PutU32(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "QuickdataImageBuilder: %s\n", what.c_str());
  std::abort();
}

}  // namespace

void QuickdataImageBuilder::AddTable(std::string name, uint32_t rowSize, std::vector<QdRow> rows,
                                     bool withRowNames) {
  m_tables.push_back(Table{std::move(name), rowSize, std::move(rows), withRowNames});
}

// The number is the blob's position in the order of adding, which Build keeps, so it stays valid
// as more are added.
uint32_t QuickdataImageBuilder::AddBlob(std::vector<uint8_t> bytes,
                                        std::vector<QdPointer> pointers) {
  m_blobs.push_back(Blob{std::move(bytes), std::move(pointers)});
  return static_cast<uint32_t>(m_blobs.size() - 1);
}

// The first language fixes the slot count, since one slot address has to fit whichever block is
// loaded.
void QuickdataImageBuilder::AddLanguage(std::vector<std::string> texts) {
  if (!m_languages.empty() && texts.size() != m_languages[0].size())
    Fail("every language needs the same slots");
  m_languages.push_back(std::move(texts));
}

std::vector<uint8_t> QuickdataImageBuilder::Build() {
  // Starting from an empty layout and sorting a copy of the tables lets Build run again after more
  // is added, with no offsets left over.
  m_layout = Layout();
  std::vector<Table> tables = m_tables;
  std::stable_sort(tables.begin(), tables.end(),
                   [](const Table& a, const Table& b) { return a.name < b.name; });
  for (Table& t : tables) {
    if (t.withRowNames) {
      std::stable_sort(t.rows.begin(), t.rows.end(),
                       [](const QdRow& a, const QdRow& b) { return a.name < b.name; });
    }
  }

  std::vector<uint8_t> image(kHeaderSize + kTableRecordSize * tables.size(), 0);
  // Pointer words still to be aimed: at a target, or at a plain offset of the image.
  std::vector<std::pair<uint32_t, QdTarget>> pending;
  std::vector<std::pair<uint32_t, uint32_t>> internal;
  // Filled as rows are placed; of rows sharing both table and row name, a pointer finds the last
  // one placed.
  std::map<std::pair<std::string, std::string>, uint32_t> rowOffsets;

  auto addPointers = [&](uint32_t base, const std::vector<QdPointer>& pointers) {
    for (const QdPointer& p : pointers) {
      if (p.offset % 4 != 0) Fail("a pointer word must lie at a multiple of 4");
      pending.emplace_back(base + p.offset, p.target);
    }
  };

  for (const Table& t : tables) {
    TableLayout tl;
    tl.name = t.name;
    // A row size of 0 still takes one byte per row, so the rows have distinct addresses; the table
    // record keeps the 0.
    const uint32_t stride = t.rowSize == 0 ? 1 : t.rowSize;
    if (!t.rows.empty()) {
      Align(image, 8);
      tl.rows = static_cast<uint32_t>(image.size());
      for (const QdRow& row : t.rows) {
        if (row.bytes.size() > stride) Fail("row " + row.name + " is longer than its table's rows");
        const uint32_t at = static_cast<uint32_t>(image.size());
        image.insert(image.end(), row.bytes.begin(), row.bytes.end());
        // Short rows are filled with zeros to the full stride, so row r of a table lies at rows +
        // r * stride.
        image.resize(at + stride, 0);
        addPointers(at, row.pointers);
        rowOffsets[{t.name, row.name}] = at;
        tl.rowOrder.push_back(row.name);
      }
    }
    m_layout.tables.push_back(tl);
  }
  for (const Blob& blob : m_blobs) {
    Align(image, 8);
    const uint32_t at = static_cast<uint32_t>(image.size());
    m_layout.blobs.push_back(at);
    image.insert(image.end(), blob.bytes.begin(), blob.bytes.end());
    addPointers(at, blob.pointers);
  }
  // The name arrays consist of pointer words, so the first must start at a multiple of 4; their
  // own lengths keep the following ones aligned.
  Align(image, 4);
  for (size_t i = 0; i < tables.size(); ++i) {
    const Table& t = tables[i];
    TableLayout& tl = m_layout.tables[i];
    if (!t.withRowNames || t.rows.empty()) continue;
    tl.rowNames = static_cast<uint32_t>(image.size());
    image.resize(image.size() + 4 * t.rows.size(), 0);
    for (size_t r = 0; r < t.rows.size(); ++r) {
      pending.emplace_back(tl.rowNames + 4 * static_cast<uint32_t>(r),
                           QdTarget::String(t.rows[r].name));
    }
  }
  if (!m_name.empty()) pending.emplace_back(4, QdTarget::String(m_name));
  PutU32(image, 8, static_cast<uint32_t>(tables.size()));
  for (size_t i = 0; i < tables.size(); ++i) {
    const uint32_t record = kHeaderSize + kTableRecordSize * static_cast<uint32_t>(i);
    TableLayout& tl = m_layout.tables[i];
    tl.record = record;
    pending.emplace_back(record, QdTarget::String(tables[i].name));
    // Offset 0 lies in the header, so it can stand for no rows or no names; such a word stays zero
    // and gets no fix-up.
    if (tl.rows != 0) internal.emplace_back(record + 4, tl.rows);
    if (tl.rowNames != 0) internal.emplace_back(record + 8, tl.rowNames);
    PutU32(image, record + 12, static_cast<uint32_t>(tables[i].rows.size()));
    PutU32(image, record + 16, tables[i].rowSize);
  }

  // The strings, each once, after everything else.
  std::map<std::string, uint32_t> strings;
  // All strings must be placed before any address is made, since languageBase depends on the final
  // image size. Equal texts share one copy, whether they serve as table name, row name or a row's
  // own text.
  for (const auto& [word, target] : pending) {
    if (target.kind != QdTarget::kString || strings.count(target.text) != 0) continue;
    strings[target.text] = static_cast<uint32_t>(image.size());
    image.insert(image.end(), target.text.begin(), target.text.end());
    image.push_back(0);
  }
  const uint32_t imageSize = static_cast<uint32_t>(image.size());
  const uint32_t languageBase = m_buildAddress + QuickdataLanguageBase(imageSize);
  const uint32_t slots = m_languages.empty() ? 0 : static_cast<uint32_t>(m_languages[0].size());

  std::vector<uint32_t> words;
  for (const auto& [word, target] : pending) {
    uint32_t address = 0;
    switch (target.kind) {
      case QdTarget::kNone:
        // The word keeps the bytes its row or blob gave it and is left out of the fix-ups.
        continue;
      case QdTarget::kString:
        address = m_buildAddress + strings[target.text];
        break;
      case QdTarget::kLanguageSlot:
        if (target.index >= slots) Fail("no language slot " + std::to_string(target.index));
        address = languageBase + 4 * target.index;
        break;
      case QdTarget::kRow: {
        auto found = rowOffsets.find({target.text, target.row});
        if (found == rowOffsets.end()) Fail("no row " + target.text + "/" + target.row);
        address = m_buildAddress + found->second;
        break;
      }
      case QdTarget::kBlob:
        if (target.index >= m_layout.blobs.size()) Fail("no blob " + std::to_string(target.index));
        address = m_buildAddress + m_layout.blobs[target.index];
        break;
    }
    PutU32(image, word, address + target.addend);
    words.push_back(word);
  }
  for (const auto& [word, offset] : internal) {
    PutU32(image, word, m_buildAddress + offset);
    words.push_back(word);
  }
  // The words were gathered in the order their pointers were noted, with the internal ones last,
  // so they are put in ascending order before encoding.
  std::sort(words.begin(), words.end());
  m_layout.imageSize = imageSize;
  m_layout.imagePointerWords = words;

  m_file = QuickdataFile();
  m_file.buildAddress = m_buildAddress;
  m_file.image.data = std::move(image);
  m_file.image.fixups = EncodeFixups(words);
  for (const std::vector<std::string>& texts : m_languages) {
    // Slot words come first, texts after them. With "uno" and "dos!" the words take bytes 0 to 7,
    // "uno" starts at 8 and "dos!" at 12, so slot 1 holds languageBase + 12.
    QuickdataBlock block;
    block.data.resize(4 * texts.size(), 0);
    std::vector<uint32_t> slotWords;
    for (size_t s = 0; s < texts.size(); ++s) {
      const uint32_t at = static_cast<uint32_t>(block.data.size());
      block.data.insert(block.data.end(), texts[s].begin(), texts[s].end());
      block.data.push_back(0);
      PutU32(block.data, 4 * static_cast<uint32_t>(s), languageBase + at);
      slotWords.push_back(4 * static_cast<uint32_t>(s));
    }
    block.fixups = EncodeFixups(slotWords);
    m_file.languages.push_back(std::move(block));
  }
  return WriteQuickdata(m_file, &m_layout.file);
}
