#include "tools/bigfile/BigFileWriter.h"

#include <utility>

namespace {

constexpr uint32_t kDebugBlockSize = 8;

bool Fits(uint64_t value, int width) { return width >= 8 || (value >> (8 * width)) == 0; }

void Put(std::vector<uint8_t>& out, uint64_t value, int width) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutAt(std::vector<uint8_t>& out, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

}  // namespace

BigFileWriter::BigFileWriter(int form, int digit) : form_(form), digit_(digit) {}

void BigFileWriter::Add(const std::string& name, const std::vector<uint8_t>& data) {
  Entry e;
  e.name = name;
  e.data = data;
  entries_.push_back(std::move(e));
}

void BigFileWriter::AddReference(const std::string& name, uint64_t offset, uint32_t size) {
  Entry e;
  e.name = name;
  e.reference = true;
  e.offset = offset;
  e.size = size;
  entries_.push_back(std::move(e));
}

void BigFileWriter::SetDebugBlock(char letter, int version, uint32_t value) {
  debug_ = true;
  debugLetter_ = letter;
  debugVersion_ = version;
  debugValue_ = value;
}

bool BigFileWriter::Write(std::vector<uint8_t>& out) const {
  out.clear();
  int offsetWidth = 0;
  int sizeWidth = 0;
  uint32_t firstEntry = 16;
  switch (form_) {
    case 1:
      offsetWidth = sizeWidth = 3;
      firstEntry = 6;
      break;
    case 2:
      offsetWidth = sizeWidth = 4;
      break;
    case 3:
      if (digit_ < 1 || digit_ > 8) return false;
      offsetWidth = digit_;
      sizeWidth = digit_ >= 5 ? 4 : digit_;
      break;
    default:
      return false;
  }
  if (debug_ && (debugVersion_ < 0 || debugVersion_ > 999 ||
                 !((debugLetter_ >= 'A' && debugLetter_ <= 'Z') ||
                   (debugLetter_ >= 'a' && debugLetter_ <= 'z')))) {
    return false;
  }

  uint64_t headerSize = firstEntry + (debug_ ? kDebugBlockSize : 0);
  for (const Entry& e : entries_) {
    if (e.name.find('\0') != std::string::npos) return false;
    headerSize += static_cast<uint64_t>(offsetWidth + sizeWidth) + e.name.size() + 1;
  }
  uint64_t archiveSize = headerSize;
  for (const Entry& e : entries_) {
    if (!e.reference) archiveSize += e.data.size();
  }
  if (form_ == 1) {
    if (headerSize - 4 > 0xFFFF || entries_.size() > 0xFFFF) return false;
  } else if (headerSize > 0xFFFFFFFFu || archiveSize > 0xFFFFFFFFu || entries_.size() > 0xFFFFFFFFu) {
    return false;
  }

  if (form_ == 1) {
    Put(out, 0xC0FB, 2);
    Put(out, headerSize - 4, 2);
    Put(out, entries_.size(), 2);
  } else {
    if (form_ == 2) {
      out.insert(out.end(), {'B', 'I', 'G', 'F'});
    } else {
      out.insert(out.end(), {'B', 'I', 'G', static_cast<uint8_t>('0' + digit_)});
    }
    Put(out, archiveSize, 4);
    Put(out, entries_.size(), 4);
    Put(out, headerSize, 4);
  }

  uint64_t dataAt = headerSize;
  for (const Entry& e : entries_) {
    uint64_t offset = e.reference ? e.offset : dataAt;
    uint64_t size = e.reference ? e.size : e.data.size();
    if (!Fits(offset, offsetWidth) || !Fits(size, sizeWidth)) {
      out.clear();
      return false;
    }
    Put(out, offset, offsetWidth);
    Put(out, size, sizeWidth);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(0);
    if (!e.reference) dataAt += e.data.size();
  }
  if (debug_) {
    size_t at = out.size();
    out.resize(at + kDebugBlockSize);
    out[at] = static_cast<uint8_t>(debugLetter_);
    out[at + 1] = static_cast<uint8_t>('0' + debugVersion_ / 100);
    out[at + 2] = static_cast<uint8_t>('0' + debugVersion_ / 10 % 10);
    out[at + 3] = static_cast<uint8_t>('0' + debugVersion_ % 10);
    PutAt(out, at + 4, debugValue_, 4);
  }
  for (const Entry& e : entries_) {
    if (!e.reference) out.insert(out.end(), e.data.begin(), e.data.end());
  }
  return true;
}
