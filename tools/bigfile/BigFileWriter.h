// Writer of BIG archives in each of the three header forms: the directory (offset, size and
// NUL-terminated name of each entry, big-endian) followed by the entries' data back to back, in the
// order they were added. Offsets count from the archive's first byte.
//
//   form 1: 0xC0FB, header size - 4, count (16-bit each); 3-byte offsets and sizes.
//   form 2: "BIGF", archive size, count, header size (32-bit each); 4-byte offsets and sizes.
//   form 3: "BIG" and a digit d, then as form 2; d-byte offsets, d-byte sizes (4 when d >= 5).
// An optional debug block (a letter, three version digits, a 32-bit value) ends the header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BigFileWriter {
 public:
  // form 1, 2 or 3; digit (1 to 8) is the field width of form 3 and ignored otherwise.
  explicit BigFileWriter(int form, int digit = 4);

  // An entry whose data the writer places after the header.
  void Add(const std::string& name, const std::vector<uint8_t>& data);
  // An entry that only names data elsewhere: the offset and size are written as given and nothing
  // is placed after the header for it. A size of 0xFFFFFFFF marks an entry without data.
  void AddReference(const std::string& name, uint64_t offset, uint32_t size);
  // Ends the header with a debug block.
  void SetDebugBlock(char letter, int version, uint32_t value);

  // Writes the archive into out. False (out emptied) when the archive cannot be written in the
  // chosen form: an unknown form or digit, a name with a NUL, or a count, header size, offset or
  // size too large for its field.
  bool Write(std::vector<uint8_t>& out) const;

 private:
  struct Entry {
    std::string name;
    std::vector<uint8_t> data;
    bool reference = false;
    uint64_t offset = 0;
    uint32_t size = 0;
  };

  int m_form;
  int m_digit;
  std::vector<Entry> m_entries;
  bool m_debug = false;
  char m_debugLetter = 0;
  int m_debugVersion = 0;
  uint32_t m_debugValue = 0;
};
