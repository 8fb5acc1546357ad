// The header at the start of every engine resource file (big-endian):
//   0  version of the body's layout
//   4  type: a four-character code read as one word ("TXFL", "MODL"), or another 32-bit value
//   8  variant word (per type)
//  12  name length N
//  16  the name: N bytes ending with a zero byte
//  16 + N  size of the body
//  20 + N  the body
#pragma once

#include <cstdint>

class EFile;

class EDataHeader {
 public:
  static constexpr uint32_t kNoVariant = 0xFFFFFFFFu;

  EDataHeader() { Clear(); }
  ~EDataHeader() { Clear(); }
  EDataHeader(const EDataHeader&) = delete;
  EDataHeader& operator=(const EDataHeader&) = delete;

  // Frees the name; version, type and body size 0, variant word 0xFFFFFFFF.
  void Clear();

  // Reads the header at the file's position and accepts it when its type is the wanted one and its
  // version lies in minimum .. maximum (a rejected header is read once more). Accepted: true, the
  // file at the body. Rejected, or a header that does not fit (a name without its zero, a name
  // longer than what is left): false, the header cleared and the file back where it was.
  // `length` is the resource's length in its archive: the name and the body-size word must lie
  // inside it, whatever the bytes after it, and the body's size is left to the caller to hold
  // against it. With a length of 0 (not known) the file's end bounds the name and the body.
  bool Read(EFile& file, uint32_t type, uint32_t minimumVersion, uint32_t maximumVersion,
            uint32_t length = 0);

  // The name, or null when the file gives none.
  const char* GetName() const { return m_name; }
  uint32_t GetVersion() const { return m_version; }
  uint32_t GetType() const { return m_type; }
  uint32_t GetVariant() const { return m_variant; }
  uint32_t GetSize() const { return m_size; }

 private:
  // `end`: where the resource's bytes end; `bounded`: the end is an entry's, which the caller also
  // holds the body against.
  bool ReadOnce(EFile& file, uint32_t type, uint32_t minimumVersion, uint32_t maximumVersion,
                uint32_t end, bool bounded);

  // Every member starts set: the constructor's Clear() frees m_name.
  char* m_name = nullptr;  // MainHeap
  uint32_t m_version = 0;
  uint32_t m_type = 0;
  uint32_t m_variant = 0;
  uint32_t m_size = 0;
};
