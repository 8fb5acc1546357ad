// Builds a quick-data resource from tables of rows described in code: the image (its header, the
// table records sorted by name, the rows of each table sorted by row name, the row-name arrays and
// the strings), the language blocks and the fix-up lists, for a build address of the caller's
// choice (never the address the image will be loaded at on this host).
//
// A row is its big-endian bytes (written with ByteWriter) plus the pointer words inside it, each
// aimed at a string of the image, a slot of the language blocks, a row of a table or a blob of
// extra data.
//
//   QuickdataImageBuilder b;
//   b.AddTable("Skills", 8, {{"Cooking", ByteWriter().U32(10).U32(0).take(),
//                             {{4, QdTarget::String("cook")}}}});
//   b.AddLanguage({"Hello"});
//   std::vector<uint8_t> resource = b.Build();
//
// A language block is a pointer word per slot followed by the slot texts; every language has the
// same number of slots, and a pointer at a slot holds whichever language is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/quickdata/QuickdataWriter.h"

struct QdTarget {
  enum Kind { kNone, kString, kLanguageSlot, kRow, kBlob };
  Kind kind = kNone;
  std::string text;     // kString: the text; kRow: the table's name
  std::string row;      // kRow: the row's name
  uint32_t index = 0;   // kLanguageSlot: the slot; kBlob: the blob
  uint32_t addend = 0;  // bytes added to the target's address

  static QdTarget String(std::string text) { return {kString, std::move(text), {}, 0, 0}; }
  static QdTarget LanguageSlot(uint32_t slot) { return {kLanguageSlot, {}, {}, slot, 0}; }
  static QdTarget Row(std::string table, std::string row) {
    return {kRow, std::move(table), std::move(row), 0, 0};
  }
  static QdTarget Blob(uint32_t blob, uint32_t addend = 0) { return {kBlob, {}, {}, blob, addend}; }
};

struct QdPointer {
  uint32_t offset;  // of the pointer word in its row or blob, a multiple of 4
  QdTarget target;
};

struct QdRow {
  std::string name;
  std::vector<uint8_t> bytes;  // at most the table's row size; the rest is zero
  std::vector<QdPointer> pointers;
};

class QuickdataImageBuilder {
 public:
  static constexpr uint32_t kDefaultBuildAddress = 0x80A40000u;

  explicit QuickdataImageBuilder(uint32_t buildAddress = kDefaultBuildAddress)
      : m_buildAddress(buildAddress) {}

  void SetName(std::string name) { m_name = std::move(name); }
  // A table of rows; with row names the rows are sorted by name and the names listed beside them. A
  // table without rows has neither rows nor row names.
  void AddTable(std::string name, uint32_t rowSize, std::vector<QdRow> rows,
                bool withRowNames = true);
  // Extra data in the image (arrays that rows point at); its number for QdTarget::Blob.
  uint32_t AddBlob(std::vector<uint8_t> bytes, std::vector<QdPointer> pointers = {});
  // A language block: one text per slot.
  void AddLanguage(std::vector<std::string> texts);

  // Where the parts of the image lie (offsets in the image) after Build.
  struct TableLayout {
    std::string name;
    uint32_t record = 0;                // the table record
    uint32_t rows = 0;                  // the first row (0 for none)
    uint32_t rowNames = 0;              // the row-name array (0 for none)
    std::vector<std::string> rowOrder;  // row names in stored order
  };
  struct Layout {
    QuickdataFileLayout file;
    uint32_t imageSize = 0;
    std::vector<TableLayout> tables;  // in stored (name) order
    std::vector<uint32_t> blobs;
    std::vector<uint32_t> imagePointerWords;  // offsets of every pointer word of the image
  };

  // The resource's bytes.
  std::vector<uint8_t> Build();
  // The parts Build wrote (image and language blocks with their fix-up lists), to be changed and
  // written again with WriteQuickdata.
  const QuickdataFile& GetFile() const { return m_file; }
  const Layout& GetLayout() const { return m_layout; }
  uint32_t GetBuildAddress() const { return m_buildAddress; }

 private:
  struct Table {
    std::string name;
    uint32_t rowSize;
    std::vector<QdRow> rows;
    bool withRowNames;
  };
  struct Blob {
    std::vector<uint8_t> bytes;
    std::vector<QdPointer> pointers;
  };

  uint32_t m_buildAddress;
  std::string m_name;
  std::vector<Table> m_tables;
  std::vector<Blob> m_blobs;
  std::vector<std::vector<std::string>> m_languages;
  QuickdataFile m_file;
  Layout m_layout;
};
