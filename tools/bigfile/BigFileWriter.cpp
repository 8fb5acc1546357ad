/*
 * Records entries and an optional debug block in memory, then turns them into an archive in one
 * call. Add, AddReference and SetDebugBlock check nothing; the limits are tested in Write. Write
 * picks the field widths from the form, measures the whole header, and only then emits fixed
 * fields, directory, debug block and data. It leaves the recorded entries alone, so more can be
 * added and Write called again.
 */
#include "tools/bigfile/BigFileWriter.h"

#include <utility>

namespace {

constexpr uint32_t kDebugBlockSize = 8;

// The width test has to come first, because shifting a 64-bit value by 64 bits is undefined. With
// width 3, 0xFFFFFF shifts to 0 and fits, while 1 << 24 shifts to 1 and does not.
bool Fits(uint64_t value, int width) { return width >= 8 || (value >> (8 * width)) == 0; }

void Put(std::vector<uint8_t>& out, uint64_t value, int width) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutAt(std::vector<uint8_t>& out, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i)
    out[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

}  // namespace

BigFileWriter::BigFileWriter(int form, int digit) : m_form(form), m_digit(digit) {}

void BigFileWriter::Add(const std::string& name, const std::vector<uint8_t>& data) {
  Entry e;
  e.name = name;
  e.data = data;
  m_entries.push_back(std::move(e));
}

void BigFileWriter::AddReference(const std::string& name, uint64_t offset, uint32_t size) {
  Entry e;
  e.name = name;
  e.reference = true;
  e.offset = offset;
  e.size = size;
  m_entries.push_back(std::move(e));
}

void BigFileWriter::SetDebugBlock(char letter, int version, uint32_t value) {
  m_debug = true;
  m_debugLetter = letter;
  m_debugVersion = version;
  m_debugValue = value;
}

bool BigFileWriter::Write(std::vector<uint8_t>& out) const {
  out.clear();
  int offsetWidth = 0;
  int sizeWidth = 0;
  uint32_t firstEntry = 16;
  switch (m_form) {
    case 1:
      offsetWidth = sizeWidth = 3;
      firstEntry = 6;
      break;
    case 2:
      offsetWidth = sizeWidth = 4;
      break;
    case 3:
      if (m_digit < 1 || m_digit > 8) return false;
      offsetWidth = m_digit;
      // Sizes stop growing at 4 bytes while offsets follow the digit: digit 5 gives 5 + 4 = 9
      // bytes of fields per entry.
      sizeWidth = m_digit >= 5 ? 4 : m_digit;
      break;
    default:
      return false;
  }
  if (m_debug && (m_debugVersion < 0 || m_debugVersion > 999 ||
                  !((m_debugLetter >= 'A' && m_debugLetter <= 'Z') ||
                    (m_debugLetter >= 'a' && m_debugLetter <= 'z')))) {
    return false;
  }

  // The header is measured before a byte is written, since its size is itself a header field and
  // also the offset of the first data. Form 1 with entries "a" and "Bc" gives 6 + (6 + 2) + (6 +
  // 3) = 23.
  uint64_t headerSize = firstEntry + (m_debug ? kDebugBlockSize : 0);
  for (const Entry& e : m_entries) {
    if (e.name.find('\0') != std::string::npos) return false;
    headerSize += static_cast<uint64_t>(offsetWidth + sizeWidth) + e.name.size() + 1;
  }
  uint64_t archiveSize = headerSize;
  for (const Entry& e : m_entries) {
    if (!e.reference) archiveSize += e.data.size();
  }
  if (m_form == 1) {
    // The field holds the size less 4, so a header of up to 65539 bytes passes. This form stores
    // no archive size, so that total is not tested here.
    if (headerSize - 4 > 0xFFFF || m_entries.size() > 0xFFFF) return false;
  } else if (headerSize > 0xFFFFFFFFu || archiveSize > 0xFFFFFFFFu ||
             m_entries.size() > 0xFFFFFFFFu) {
    return false;
  }

  if (m_form == 1) {
    Put(out, 0xC0FB, 2);
    Put(out, headerSize - 4, 2);
    Put(out, m_entries.size(), 2);
  } else {
    if (m_form == 2) {
      out.insert(out.end(), {'B', 'I', 'G', 'F'});
    } else {
      out.insert(out.end(), {'B', 'I', 'G', static_cast<uint8_t>('0' + m_digit)});
    }
    Put(out, archiveSize, 4);
    Put(out, m_entries.size(), 4);
    Put(out, headerSize, 4);
  }

  // Predicts where each entry's data will land. It must advance in the same order, and skip the
  // same references, as the final loop that copies the data.
  uint64_t dataAt = headerSize;
  for (const Entry& e : m_entries) {
    uint64_t offset = e.reference ? e.offset : dataAt;
    uint64_t size = e.reference ? e.size : e.data.size();
    if (!Fits(offset, offsetWidth) || !Fits(size, sizeWidth)) {
      // Part of the archive is already in out by now, so it is dropped to keep the promise that
      // failure leaves out empty.
      out.clear();
      return false;
    }
    Put(out, offset, offsetWidth);
    Put(out, size, sizeWidth);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(0);
    if (!e.reference) dataAt += e.data.size();
  }
  if (m_debug) {
    size_t at = out.size();
    out.resize(at + kDebugBlockSize);
    out[at] = static_cast<uint8_t>(m_debugLetter);
    out[at + 1] = static_cast<uint8_t>('0' + m_debugVersion / 100);
    // Version 42 gives the digits 42 / 100 = 0, 4 % 10 = 4 and 42 % 10 = 2, so "042".
    out[at + 2] = static_cast<uint8_t>('0' + m_debugVersion / 10 % 10);
    out[at + 3] = static_cast<uint8_t>('0' + m_debugVersion % 10);
    PutAt(out, at + 4, m_debugValue, 4);
  }
  for (const Entry& e : m_entries) {
    if (!e.reference) out.insert(out.end(), e.data.begin(), e.data.end());
  }
  return true;
}
