/*
 * Translates a listing in one pass over its lines, then fills in what couldn't be known on the
 * way. Line writes opcodes and operands to m_out, with placeholder words for branch distances,
 * block lengths and references to texts or arrays, and notes where they are. Closing lines patch
 * the block lengths. Run patches the branches once all labels are known, appends the data area and
 * patches the references to it, and last builds the constant file from the collected items. The
 * first error stops the reading of lines and is kept in the result.
 */
#include "tools/kelasm/KelAsm.h"

#include <cstring>
#include <map>
#include <sstream>

#include "ui/player/KelActionOpcodes.h"

namespace {

struct KelAsmItem {
  uint32_t kind;
  uint32_t value;
  std::string text;
};

// A reference field waiting for the data area: a string, or an array of words or items.
struct KelAsmData {
  uint32_t field;  // position of the 32-bit reference field in the stream
  std::string text;
  std::vector<uint32_t> words;  // an array of words (item indices, parameter entries)
  std::vector<std::pair<uint32_t, std::string>> entries;  // parameter entries: word, name
  enum { kText, kWords, kParamNames, kParamEntries } kind;
};

// An open function or try. The blocks form a stack in m_blocks, so a closing line must match the
// innermost one.
struct KelAsmBlock {
  enum { kFunction, kTry } kind;
  uint32_t lengthField;  // first length field to patch
  uint32_t start;        // first byte of the current body/block
  int part;              // try: 0 try, 1 catch, 2 finally
  bool hasCatch = false, hasFinally = false;
  uint32_t flagsField = 0;
};

// Holds the state of one assembly; Run moves m_out away and leaves the other members filled, so
// each listing needs a new object. Labels and patch positions count from the first byte written,
// without m_base.
class KelAssembler {
 public:
  KelAssembler(bool bounded, uint32_t base, uint32_t firstItem)
      : m_bounded(bounded), m_base(base), m_firstItem(firstItem) {}
  KelAsmOutput Run(const std::string& listing);

 private:
  bool Line(std::string line);
  // Keeps the first message, so a caller may report a broader error after a helper has failed:
  // "float:x" stays a bad number and doesn't become a bad item.
  bool Fail(const std::string& what) {
    if (m_error.empty()) m_error = "line " + std::to_string(m_line) + ": " + what;
    return false;
  }
  void Byte(uint32_t v) { m_out.push_back(uint8_t(v)); }
  void Word(uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) Byte(v >> s);
  }
  // Counts from the image's start: with m_base 6 and 3 bytes written it adds 3 zeros to reach 12.
  void Align() {
    while ((m_base + m_out.size()) % 4) Byte(0);
  }
  void Patch(uint32_t at, uint32_t v) { KelWriteU32(&m_out[at], v); }
  bool Text(std::istringstream& in, std::string& out);
  bool Number(const std::string& token, double& out);
  bool Items(std::istringstream& in);

  bool m_bounded;
  uint32_t m_base;       // the image offset of the first byte written
  uint32_t m_firstItem;  // the number of the first item
  std::vector<uint8_t> m_out;
  std::vector<KelAsmItem> m_items;
  std::vector<KelAsmData> m_data;
  std::vector<KelAsmBlock> m_blocks;
  std::map<std::string, uint32_t> m_labels;
  std::vector<std::pair<uint32_t, std::string>> m_branches;  // field position, label
  std::string m_error;
  int m_line = 0;
};

bool KelAssembler::Text(std::istringstream& in, std::string& out) {
  in >> std::ws;
  if (in.peek() != '"') return Fail("a quoted text expected");
  in.get();
  out.clear();
  // c is an int so that EOF differs from every character. A backslash takes the next character as
  // it is, except that n becomes a line break; a backslash at the very end leaves the text
  // unterminated.
  for (int c; (c = in.get()) != EOF;) {
    if (c == '"') return true;
    if (c == '\\') {
      c = in.get();
      if (c == 'n') c = '\n';
      if (c == EOF) break;
    }
    out.push_back(char(c));
  }
  return Fail("unterminated text");
}

// The whole token must be used up, so "12x" fails. A double holds every 32-bit integer exactly, so
// one result type serves integers and floats.
bool KelAssembler::Number(const std::string& token, double& out) {
  char* end = nullptr;
  const bool hex = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
  out = hex ? double(std::strtoul(token.c_str(), &end, 16)) : std::strtod(token.c_str(), &end);
  return (!token.empty() && end && *end == '\0') || Fail("bad number '" + token + "'");
}

bool KelAssembler::Items(std::istringstream& in) {
  std::vector<uint32_t> indices;
  std::string token;
  while (in >> std::ws && !in.eof()) {
    KelAsmItem item{kKelConstUndefined, 0, {}};
    // Strings are read apart from the other items because a quoted text may contain blanks, where
    // reading a token would stop.
    if (in.peek() == 's') {
      std::string head(4, '\0');
      in.read(&head[0], 4);
      if (head != "str:") return Fail("bad item '" + head + "'");
      item.kind = kKelConstString;
      if (!Text(in, item.text)) return false;
    } else {
      in >> token;
      const size_t colon = token.find(':');
      const std::string kind = token.substr(0, colon);
      double v = 0;
      if (kind == "undef") {
        item.kind = kKelConstUndefined;
      } else if (colon == std::string::npos || !Number(token.substr(colon + 1), v)) {
        return Fail("bad item '" + token + "'");
      } else if (kind == "int") {
        // Going through int32_t keeps negative numbers defined: -3 becomes 0xFFFFFFFD.
        item = {kKelConstInteger, uint32_t(int32_t(v)), {}};
      } else if (kind == "float") {
        const float f = float(v);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        item = {kKelConstFloat, bits, {}};
      } else if (kind == "bool") {
        item = {kKelConstBoolean, v != 0 ? 1u : 0u, {}};
      } else if (kind == "reg") {
        item = {kKelConstRegister, uint32_t(v), {}};
      } else if (kind == "pool") {
        item = {kKelConstLookup, uint32_t(v), {}};
      } else {
        return Fail("bad item '" + token + "'");
      }
    }
    // The index counts across streams: with m_firstItem 10 and two items so far, the next is 12.
    // Equal items aren't merged.
    indices.push_back(m_firstItem + uint32_t(m_items.size()));
    m_items.push_back(item);
  }
  // The operand is a count and a reference to the index array, which Run writes into the data
  // area.
  Word(uint32_t(indices.size()));
  m_data.push_back({uint32_t(m_out.size()), {}, indices, {}, KelAsmData::kWords});
  Word(0);
  return true;
}

bool KelAssembler::Line(std::string line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ';' && !quoted) {
      line.resize(i);
      break;
    }
  }
  std::istringstream in(line);
  std::string name;
  if (!(in >> name)) return true;
  if (name.back() == ':') {
    name.pop_back();
    if (m_labels.count(name)) return Fail("label '" + name + "' twice");
    m_labels[name] = uint32_t(m_out.size());
    return true;
  }
  if (name == "EndFunction") {
    if (m_blocks.empty() || m_blocks.back().kind != KelAsmBlock::kFunction) {
      return Fail("EndFunction without DefineFunction");
    }
    // The length covers the body alone, since start was set after the last word of the function's
    // record.
    Patch(m_blocks.back().lengthField, uint32_t(m_out.size()) - m_blocks.back().start);
    m_blocks.pop_back();
    return true;
  }
  if (name == "Catch" || name == "Finally" || name == "EndTry") {
    if (m_blocks.empty() || m_blocks.back().kind != KelAsmBlock::kTry) {
      return Fail(name + " without Try");
    }
    KelAsmBlock& block = m_blocks.back();
    const int part = name == "Catch" ? 1 : name == "Finally" ? 2 : 3;
    // Parts must rise, so Catch and Finally can each come once, in this order, and either may be
    // left out.
    if (part <= block.part) return Fail(name + " out of order");
    // The three length fields lie side by side, and part picks the one for the block that ends
    // here. When Catch is left out, Finally fills the first, EndTry the third, and the second
    // stays 0.
    Patch(block.lengthField + 4 * uint32_t(block.part), uint32_t(m_out.size()) - block.start);
    block.start = uint32_t(m_out.size());
    block.part = part;
    block.hasCatch |= part == 1;
    block.hasFinally |= part == 2;
    if (part == 3) {
      // Adds to the byte Try wrote: the register form with both blocks gives 4 | 1 | 2 = 7. The
      // pop comes last because block refers to the element it removes.
      m_out[block.flagsField] |= uint8_t((block.hasCatch ? 1 : 0) | (block.hasFinally ? 2 : 0));
      m_blocks.pop_back();
    }
    return true;
  }
  const int opcode = KelFindOpcode(name.c_str());
  if (opcode < 0) {
    // "Op 0x2D" writes any byte, for streams that must hold an invalid opcode.
    if (name != "Op") return Fail("unknown instruction '" + name + "'");
    std::string token;
    double v = 0;
    if (!(in >> token) || !Number(token, v) || v < 0 || v > 255) return Fail("bad byte");
    Byte(uint32_t(v));
    return true;
  }
  // The opcode goes before any alignment, so at image offset 0 it is followed by three zeros and
  // an aligned operand starts at 4.
  Byte(uint32_t(opcode));
  const KelOperandForm form = KelGetOpcodeInfo(opcode).form;
  std::string token, text;
  double v = 0;
  switch (form) {
    case KelOperandForm::kInvalid:
    case KelOperandForm::kNone:
      break;
    case KelOperandForm::kU8:
    case KelOperandForm::kS8:
      if (!(in >> token) || !Number(token, v)) return Fail("number expected");
      Byte(uint32_t(int32_t(v)));
      break;
    case KelOperandForm::kU16:
    case KelOperandForm::kS16:
      if (!(in >> token) || !Number(token, v)) return Fail("number expected");
      Byte(uint32_t(int32_t(v)) >> 8);
      Byte(uint32_t(int32_t(v)));
      break;
    case KelOperandForm::kS32:
      if (!(in >> token) || !Number(token, v)) return Fail("number expected");
      Word(uint32_t(int32_t(v)));
      break;
    case KelOperandForm::kF32: {
      if (!(in >> token) || !Number(token, v)) return Fail("number expected");
      const float f = float(v);
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      Word(bits);
      break;
    }
    case KelOperandForm::kWord:
      if (!(in >> token) || !Number(token, v)) return Fail("number expected");
      Align();
      Word(uint32_t(int64_t(v)));
      break;
    case KelOperandForm::kString:
    case KelOperandForm::kTwoStrings:
      Align();
      for (int n = form == KelOperandForm::kString ? 1 : 2; n > 0; --n) {
        if (!Text(in, text)) return false;
        m_data.push_back({uint32_t(m_out.size()), text, {}, {}, KelAsmData::kText});
        Word(0);
      }
      break;
    case KelOperandForm::kBranch:
    case KelOperandForm::kWith:
      if (!(in >> token)) return Fail("label expected");
      Align();
      // The label may come later in the listing, so Run fills in the distance after the last line.
      m_branches.push_back({uint32_t(m_out.size()), token});
      Word(0);
      break;
    case KelOperandForm::kItems:
      Align();
      return Items(in);
    case KelOperandForm::kFunction:
    case KelOperandForm::kFunction2: {
      if (!Text(in, text)) return false;
      Align();
      // The record is the name reference, the parameter count, a flags word in the second form,
      // the parameter reference, the body length and two fill words; the body follows.
      const uint32_t record = uint32_t(m_out.size());
      m_data.push_back({record, text, {}, {}, KelAsmData::kText});
      Word(0);
      KelAsmData params{0, {}, {}, {}, KelAsmData::kParamNames};
      uint32_t flags = 0;
      while (in >> token) {
        const size_t colon = token.find(':');
        if (form == KelOperandForm::kFunction) {
          params.entries.push_back({0, token});
        } else if (token.rfind("flags:", 0) == 0) {
          if (!Number(token.substr(6), v)) return false;
          flags = uint32_t(v);
        } else if (colon == std::string::npos || !Number(token.substr(0, colon), v)) {
          return Fail("parameter 'register:name' expected");
        } else {
          params.entries.push_back({uint32_t(v), token.substr(colon + 1)});
        }
      }
      Word(uint32_t(params.entries.size()));
      if (form == KelOperandForm::kFunction2) {
        Word(flags & 0xFFFF);  // register count byte and padding 0, then the 16-bit flags
        params.kind = KelAsmData::kParamEntries;
      }
      // Must be set before the push, as m_data takes a copy. Without parameters the reference
      // stays 0.
      params.field = uint32_t(m_out.size());
      if (!params.entries.empty()) m_data.push_back(params);
      Word(0);
      m_blocks.push_back({KelAsmBlock::kFunction, uint32_t(m_out.size()), 0, 0});
      Word(0);
      Word(kKelPoolCountFill);
      Word(kKelPoolItemsFill);
      m_blocks.back().start = uint32_t(m_out.size());
      break;
    }
    case KelOperandForm::kTry: {
      std::string mode;
      uint32_t reg = 0;
      bool named = false;
      if (in >> mode) {
        if (mode.rfind("reg:", 0) == 0) {
          if (!Number(mode.substr(4), v)) return false;
          reg = uint32_t(v);
        } else if (mode == "var") {
          if (!Text(in, text)) return false;
          named = true;
        } else {
          return Fail("Try takes reg:N or var \"name\"");
        }
      }
      Align();
      // The record has 20 bytes: three lengths, the flags at 12, two zeros, the register at 15 and
      // the name reference at 16, which stays 0 without a name. The try body follows.
      const uint32_t record = uint32_t(m_out.size());
      Word(0);
      Word(0);
      Word(0);
      Byte(named || mode.empty() ? 0 : 4);
      Byte(0);
      Byte(0);
      Byte(reg);
      if (named) m_data.push_back({uint32_t(m_out.size()), text, {}, {}, KelAsmData::kText});
      Word(0);
      KelAsmBlock block{KelAsmBlock::kTry, record, uint32_t(m_out.size()), 0};
      block.flagsField = record + 12;
      m_blocks.push_back(block);
      break;
    }
  }
  return true;
}

KelAsmOutput KelAssembler::Run(const std::string& listing) {
  KelAsmOutput result;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    ++m_line;
    if (!Line(line)) break;
  }
  if (m_error.empty() && !m_blocks.empty()) Fail("unclosed DefineFunction or Try");
  if (m_error.empty() && !m_bounded) Byte(0);
  for (const auto& [field, label] : m_branches) {
    const auto found = m_labels.find(label);
    if (found == m_labels.end()) {
      Fail("unknown label '" + label + "'");
      break;
    }
    // The distance counts from the byte after the field: field 4 and label 20 give 12, label 0
    // gives -8 as 0xFFFFFFF8. m_base would cancel out, so it isn't used.
    Patch(field, found->second - (field + 4));
  }
  result.streamLength = uint32_t(m_out.size());
  // The data area: texts and arrays, each 4-byte aligned, their offsets patched into the fields.
  for (KelAsmData& data : m_data) {
    Align();
    Patch(data.field, m_base + uint32_t(m_out.size()));
    if (data.kind == KelAsmData::kText) {
      m_out.insert(m_out.end(), data.text.begin(), data.text.end());
      Byte(0);
    } else if (data.kind == KelAsmData::kWords) {
      for (uint32_t w : data.words) Word(w);
    } else {
      const bool entries = data.kind == KelAsmData::kParamEntries;
      // The whole array is written first with empty references, since the names behind it vary in
      // length. A position is kept, not a pointer, because m_out may move as it grows.
      const uint32_t array = uint32_t(m_out.size());
      for (const auto& entry : data.entries) {
        if (entries) Word(entry.first);
        Word(0);
      }
      for (size_t i = 0; i < data.entries.size(); ++i) {
        Align();
        // An entry is 8 bytes (word, reference) or 4 (reference alone), so the second entry's
        // reference is at array + 12 or array + 4.
        Patch(array + uint32_t(i) * (entries ? 8 : 4) + (entries ? 4 : 0),
              m_base + uint32_t(m_out.size()));
        m_out.insert(m_out.end(), data.entries[i].second.begin(), data.entries[i].second.end());
        Byte(0);
      }
    }
  }
  Align();
  // The constant file: header (table offset at word 28), the {kind, value} table, then texts.
  std::vector<uint8_t>& c = result.constants;
  // Reserves the full table before any text is added, so with two items the first text starts 16
  // bytes after the header.
  c.assign(kKelConstFileHeaderSize + 8 * m_items.size(), 0);
  KelWriteU32(&c[kKelConstFileTableWord], kKelConstFileHeaderSize);
  for (size_t i = 0; i < m_items.size(); ++i) {
    uint8_t* entry = &c[kKelConstFileHeaderSize + 8 * i];
    KelWriteU32(entry, m_items[i].kind);
    uint32_t value = m_items[i].value;
    if (m_items[i].kind == kKelConstString) {
      value = uint32_t(c.size());
      c.insert(c.end(), m_items[i].text.begin(), m_items[i].text.end());
      c.push_back(0);
      // The insertions may have moved c's bytes, so the earlier entry pointer can't be used any
      // more.
      entry = &c[kKelConstFileHeaderSize + 8 * i];
    }
    KelWriteU32(entry + 4, value);
  }
  while (c.size() % 4) c.push_back(0);
  result.image = std::move(m_out);
  result.itemCount = uint32_t(m_items.size());
  // After an error the other fields still hold what was assembled so far, so callers must look at
  // this one first.
  result.error = m_error;
  return result;
}

}  // namespace

KelAsmOutput KelAssemble(const std::string& listing, bool bounded) {
  return KelAssembler(bounded, 0, 0).Run(listing);
}

// The result's itemCount covers this stream alone; the next stream's firstItem is this firstItem
// plus itemCount.
KelAsmOutput KelAssembleAt(const std::string& listing, uint32_t base, uint32_t firstItem,
                           bool bounded) {
  return KelAssembler(bounded, base, firstItem).Run(listing);
}
