#include "base/file/BigFile.h"

#include <cstring>

namespace {

constexpr uint32_t kForm1Magic = 0xC0FB;
constexpr uint32_t kForm2Magic = 0x42494746;   // "BIGF"
constexpr uint32_t kForm3Prefix = 0x42494700;  // "BIG" and any fourth byte
constexpr uint32_t kDebugBlockSize = 8;

// What the fixed fields of a header say.
struct Layout {
  int form = 0;
  uint32_t headerSize = 0;
  uint32_t count = 0;
  uint32_t firstEntry = 0;
  int offsetWidth = 0;
  int sizeWidth = 0;
};

const uint8_t* Bytes(const void* p) { return static_cast<const uint8_t*>(p); }

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
int Lower(uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Reads the fixed fields; form 0 when the block does not hold them. The fourth byte of a form-3
// header must be a decimal digit: any other byte would give field widths that walk backwards or far
// past the entry.
Layout ReadLayout(const void* archive, uint32_t blockSize) {
  Layout l;
  if (archive == nullptr) return l;
  const uint8_t* b = Bytes(archive);
  if (blockSize >= 6 && getm(b, 2) == kForm1Magic) {
    l.form = 1;
    l.headerSize = getm(b + 2, 2) + 4;
    l.count = getm(b + 4, 2);
    l.firstEntry = 6;
    l.offsetWidth = 3;
    l.sizeWidth = 3;
    return l;
  }
  if (blockSize < 16) return l;
  uint32_t magic = getm(b, 4);
  if (magic == kForm2Magic) {
    l.form = 2;
    l.offsetWidth = 4;
    l.sizeWidth = 4;
  } else if ((magic & 0xFFFFFF00u) == kForm3Prefix && IsDigit(b[3])) {
    l.form = 3;
    l.offsetWidth = b[3] - '0';
    l.sizeWidth = l.offsetWidth >= 5 ? 4 : l.offsetWidth;
  } else {
    return l;
  }
  l.count = getm(b + 8, 4);
  l.headerSize = getm(b + 12, 4);
  l.firstEntry = 16;
  return l;
}

// True when the whole header lies in the block and is at least as long as its fixed fields.
bool HeaderInBlock(const Layout& l, uint32_t blockSize) {
  return l.form != 0 && l.headerSize >= l.firstEntry && l.headerSize <= blockSize;
}

uint32_t DebugBlockSize(const uint8_t* b, const Layout& l) {
  if (l.headerSize - l.firstEntry < kDebugBlockSize) return 0;
  const uint8_t* d = b + l.headerSize - kDebugBlockSize;
  if (IsLetter(d[0]) && IsDigit(d[1]) && IsDigit(d[2]) && IsDigit(d[3])) return kDebugBlockSize;
  return 0;
}

// One entry of the directory walk.
struct Entry {
  const uint8_t* fields;
  const char* name;
};

// Walks the directory of a header that lies wholly in its block. An entry is taken while it starts
// before the header end less the debug block; its fields and its terminated name must lie inside
// the header, else the walk ends there.
class Walker {
 public:
  Walker(const uint8_t* b, const Layout& l)
      : m_bytes(b), m_layout(l), m_pos(l.firstEntry), m_end(l.headerSize - DebugBlockSize(b, l)) {}

  bool Next(Entry& e) {
    if (m_pos >= m_end) return false;
    uint32_t nameAt = m_pos + static_cast<uint32_t>(m_layout.offsetWidth + m_layout.sizeWidth);
    if (nameAt >= m_layout.headerSize) return Stop();
    const void* nul = std::memchr(m_bytes + nameAt, 0, m_layout.headerSize - nameAt);
    if (nul == nullptr) return Stop();
    e.fields = m_bytes + m_pos;
    e.name = reinterpret_cast<const char*>(m_bytes + nameAt);
    m_pos = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - m_bytes) + 1;
    return true;
  }

 private:
  bool Stop() {
    m_pos = m_end;
    return false;
  }

  const uint8_t* m_bytes;
  const Layout& m_layout;
  uint32_t m_pos;
  uint32_t m_end;
};

// True when the whole header lies in the block and its directory holds at least the stored count of
// entries. Anything else is a damaged or truncated archive, in which nothing is found.
bool DirectoryInBlock(const void* archive, const Layout& l, uint32_t blockSize) {
  if (!HeaderInBlock(l, blockSize)) return false;
  Walker walk(Bytes(archive), l);
  Entry e;
  uint32_t present = 0;
  while (present < l.count && walk.Next(e)) ++present;
  return present == l.count;
}

}  // namespace

uint32_t getm(const void* p, int width) {
  if (width < 1 || width > 4) return 0;
  const uint8_t* b = Bytes(p);
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | b[i];
  return v;
}

uint64_t getm64(const void* p, int width) {
  if (width <= 4) return getm(p, width);
  const uint8_t* b = Bytes(p);
  return (static_cast<uint64_t>(getm(b, width - 4)) << 32) | getm(b + width - 4, 4);
}

int BIG_typeofheader(const void* archive, uint32_t blockSize) {
  return ReadLayout(archive, blockSize).form;
}

uint32_t BIG_sizeofheader(const void* archive, uint32_t blockSize) {
  return ReadLayout(archive, blockSize).headerSize;
}

uint32_t BIG_count(const void* archive, uint32_t blockSize) {
  Layout l = ReadLayout(archive, blockSize);
  return DirectoryInBlock(archive, l, blockSize) ? l.count : 0;
}

int BIG_debuginfo(const void* archive, uint32_t blockSize, int* version, unsigned int* value) {
  Layout l = ReadLayout(archive, blockSize);
  if (!HeaderInBlock(l, blockSize)) return 0;
  const uint8_t* b = Bytes(archive);
  if (DebugBlockSize(b, l) == 0) return 0;
  const uint8_t* d = b + l.headerSize - kDebugBlockSize;
  if (version != nullptr) *version = (d[1] - '0') * 100 + (d[2] - '0') * 10 + (d[3] - '0');
  if (value != nullptr) *value = getm(d + 4, 4);
  return static_cast<int>(kDebugBlockSize);
}

int BIG_stricmp(const char* a, const char* b) {
  const uint8_t* x = reinterpret_cast<const uint8_t*>(a);
  const uint8_t* y = reinterpret_cast<const uint8_t*>(b);
  for (;; ++x, ++y) {
    int d = Lower(*x) - Lower(*y);
    if (d != 0 || *x == 0) return d;
  }
}

const char* BIG_locateentryz(const void* archive, uint32_t blockSize, const char* name, int* index,
                             int* offset, int* size) {
  Layout l = ReadLayout(archive, blockSize);
  bool byIndex = name == nullptr;
  if (DirectoryInBlock(archive, l, blockSize) && (!byIndex || (index != nullptr && *index >= 0))) {
    Walker walk(Bytes(archive), l);
    Entry e;
    for (int n = 0; walk.Next(e); ++n) {
      bool hit = byIndex ? n == *index : BIG_stricmp(e.name, name) == 0;
      if (!hit) continue;
      if (offset != nullptr) {
        *offset = static_cast<int>(static_cast<uint32_t>(getm64(e.fields, l.offsetWidth)));
      }
      if (size != nullptr) *size = static_cast<int>(getm(e.fields + l.offsetWidth, l.sizeWidth));
      if (!byIndex && index != nullptr) *index = n;
      return e.name;
    }
  }
  if (offset != nullptr) *offset = 0;
  if (size != nullptr) *size = 0;
  return nullptr;
}

const char* BIG_locateentry(const void* archive, uint32_t blockSize, const char* name, int* index,
                            int* offset, int* size) {
  return BIG_locateentryz(archive, blockSize, name, index, offset, size);
}

int BIG_entries(const void* archive, uint32_t blockSize, BIG_entry* out, uint32_t capacity) {
  Layout l = ReadLayout(archive, blockSize);
  if (!DirectoryInBlock(archive, l, blockSize)) return -1;
  const uint64_t noData = (uint64_t(1) << (8 * l.sizeWidth)) - 1;
  Walker walk(Bytes(archive), l);
  Entry e;
  uint32_t n = 0;
  while (n < l.count && n < capacity && walk.Next(e)) {
    const uint32_t size = getm(e.fields + l.offsetWidth, l.sizeWidth);
    out[n++] = {e.name, static_cast<uint32_t>(getm64(e.fields, l.offsetWidth)), size,
                size != noData};
  }
  return static_cast<int>(n);
}
