/*
 * Turns a text listing into 32-bit track instruction words in two passes. The first strips
 * comments, records each label as the index of the instruction after it and looks up the
 * mnemonics; the second checks the operands and packs the words. Jumps name labels further down,
 * whose positions are known only once the whole listing has been read. The first error found ends
 * the work with an error text and an empty program, which the resource function answers with an
 * empty byte vector.
 */
#include "tools/soundtrack/SoundTrackAsm.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

#include "tools/soundfx/SoundResourceWriter.h"

namespace {

// How an instruction's operands are written.
enum class TrackForm { kNone, kA, kAN, kAB, kABC, kLabel, kRaw };

// The form decides both the operand count and the encoding case used in the second pass.
struct TrackMnemonic {
  const char* name;
  int opcode;
  TrackForm form;
};

// Names must stay unique, since the lookup keeps the last match. The -1 of "op" never reaches a
// word, because the raw form takes its opcode from the first operand.
const TrackMnemonic s_trackMnemonics[] = {
    {"noteon", 2, TrackForm::kNone},  {"nop", 3, TrackForm::kNone},
    {"set", 4, TrackForm::kAN},       {"move", 6, TrackForm::kAB},
    {"wait", 9, TrackForm::kA},       {"waitnote", 11, TrackForm::kNone},
    {"end", 12, TrackForm::kNone},    {"jump", 13, TrackForm::kLabel},
    {"test", 14, TrackForm::kA},      {"add", 16, TrackForm::kAB},
    {"sub", 17, TrackForm::kAB},      {"div", 18, TrackForm::kAB},
    {"mul", 19, TrackForm::kAB},      {"cmp", 20, TrackForm::kAB},
    {"rand", 24, TrackForm::kABC},    {"back", 32, TrackForm::kNone},
    {"mark", 33, TrackForm::kNone},   {"choose", 39, TrackForm::kA},
    {"jeq", 62, TrackForm::kLabel},   {"jne", 63, TrackForm::kLabel},
    {"jgt", 64, TrackForm::kLabel},   {"jlt", 65, TrackForm::kLabel},
    {"jge", 66, TrackForm::kLabel},   {"jle", 67, TrackForm::kLabel},
    {"hitlist", 68, TrackForm::kA},   {"sequence", 69, TrackForm::kA},
    {"source", 72, TrackForm::kABC},  {"waiteq", 77, TrackForm::kAB},
    {"firstlist", 83, TrackForm::kA}, {"sexlist", 84, TrackForm::kA},
    {"list", 85, TrackForm::kAN},     {"chooseany", 88, TrackForm::kA},
    {"listof", 89, TrackForm::kAB},   {"op", -1, TrackForm::kRaw},
};

const std::map<std::string, int> s_trackRegisterNames = {
    {"volume", 9},   {"pan", 10},        {"patch", 11},    {"ramp", 12}, {"rampstop", 13},
    {"rampreg", 14}, {"ramptarget", 15}, {"rampstep", 16}, {"duck", 17},
};

std::string TrackTrim(const std::string& s) {
  size_t a = 0;
  size_t b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Base 0 makes strtol read decimal, 0x hex and leading-zero octal, so 010 is 8. The whole text
// must be consumed. A value too big for long comes back clamped, which the callers' range checks
// then refuse.
bool TrackNumber(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 0);
  return end != nullptr && *end == '\0';
}

// Tries the names first, then "r" with a number from 0 to 127. On failure reg keeps its old value.
bool TrackRegister(const std::string& text, int& reg) {
  auto named = s_trackRegisterNames.find(text);
  if (named != s_trackRegisterNames.end()) {
    reg = named->second;
    return true;
  }
  long n = 0;
  if (text.size() < 2 || text[0] != 'r' || !TrackNumber(text.substr(1), n) || n < 0 || n > 127) {
    return false;
  }
  reg = static_cast<int>(n);
  return true;
}

// The source line number is kept so that second-pass errors can still name it.
struct TrackLine {
  int number;
  const TrackMnemonic* mnemonic;
  std::vector<std::string> operands;
};

uint32_t TrackWord(int opcode, int a, int b, int c) {
  // Narrowing to uint8_t before widening keeps a negative value in its own byte: -1 becomes 0xFF
  // there instead of setting the bits of the fields above.
  return uint32_t(uint8_t(opcode)) << 24 | uint32_t(uint8_t(a)) << 16 | uint32_t(uint8_t(b)) << 8 |
         uint32_t(uint8_t(c));
}

}  // namespace

SoundTrackAsmOutput AssembleSoundTrack(const std::string& listing) {
  SoundTrackAsmOutput out;
  std::vector<TrackLine> lines;
  std::map<std::string, size_t> labels;
  // Drops the words encoded so far, so a caller gets either a program or an error.
  auto fail = [&out](int line, const std::string& what) {
    out.program.clear();
    out.error = "line " + std::to_string(line) + ": " + what;
    return out;
  };

  // First pass: labels and instructions.
  std::istringstream in(listing);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so errors match the listing as written.
    ++number;
    std::string text = raw.substr(0, raw.find(';'));
    text = TrackTrim(text);
    if (text.empty()) continue;
    if (text.back() == ':') {
      const std::string label = TrackTrim(text.substr(0, text.size() - 1));
      if (label.empty() || labels.count(label) != 0) return fail(number, "bad label " + label);
      // This is the index the next instruction will get; a label after the last instruction lies
      // one past the end.
      labels[label] = lines.size();
      continue;
    }
    const size_t space = text.find_first_of(" \t");
    const std::string name = text.substr(0, space);
    TrackLine line{number, nullptr, {}};
    for (const TrackMnemonic& m : s_trackMnemonics) {
      if (name == m.name) line.mnemonic = &m;
    }
    if (line.mnemonic == nullptr) return fail(number, "unknown instruction " + name);
    if (space != std::string::npos) {
      std::istringstream operands(text.substr(space));
      std::string operand;
      while (std::getline(operands, operand, ',')) line.operands.push_back(TrackTrim(operand));
    }
    lines.push_back(line);
  }

  // Second pass: encode.
  for (size_t i = 0; i < lines.size(); ++i) {
    const TrackLine& line = lines[i];
    const TrackMnemonic& m = *line.mnemonic;
    const std::vector<std::string>& ops = line.operands;
    // Indexed by TrackForm, so the counts must stay in the order of the enum.
    static const size_t kOperandCounts[] = {0, 1, 2, 2, 3, 1, 4};
    if (ops.size() != kOperandCounts[static_cast<int>(m.form)]) {
      return fail(line.number, std::string("wrong operand count for ") + m.name);
    }
    // Registers the form doesn't use stay 0 in the word.
    int regs[3] = {0, 0, 0};
    long n = 0;
    switch (m.form) {
      case TrackForm::kNone:
        out.program.push_back(TrackWord(m.opcode, 0, 0, 0));
        break;
      case TrackForm::kA:
      case TrackForm::kAB:
      case TrackForm::kABC:
        for (size_t k = 0; k < ops.size(); ++k) {
          if (!TrackRegister(ops[k], regs[k])) return fail(line.number, "bad register " + ops[k]);
        }
        out.program.push_back(TrackWord(m.opcode, regs[0], regs[1], regs[2]));
        break;
      case TrackForm::kAN:
        if (!TrackRegister(ops[0], regs[0])) return fail(line.number, "bad register " + ops[0]);
        // The range admits signed and unsigned spellings of 16 bits: -1 and 65535 both encode as
        // 0xFFFF.
        if (!TrackNumber(ops[1], n) || n < -32768 || n > 65535) {
          return fail(line.number, "bad number " + ops[1]);
        }
        out.program.push_back(TrackWord(m.opcode, regs[0], 0, 0) | (uint32_t(n) & 0xFFFFu));
        break;
      case TrackForm::kLabel: {
        auto target = labels.find(ops[0]);
        if (target == labels.end()) return fail(line.number, "unknown label " + ops[0]);
        if (target->second <= i) return fail(line.number, "a jump only goes forward");
        // The distance counts from the instruction after the jump: from index 3 to a label at 6 it
        // is 2, and to the very next instruction 0.
        out.program.push_back(TrackWord(m.opcode, 0, 0, 0) | uint32_t(target->second - i - 1));
        break;
      }
      case TrackForm::kRaw: {
        long v[4] = {};
        for (int k = 0; k < 4; ++k) {
          if (!TrackNumber(ops[k], v[k]) || v[k] < -128 || v[k] > 255) {
            return fail(line.number, "bad number " + ops[k]);
          }
        }
        out.program.push_back(TrackWord(int(v[0]), int(v[1]), int(v[2]), int(v[3])));
        break;
      }
    }
  }
  return out;
}

std::vector<uint8_t> AssembleSoundTrackResource(const std::string& name, const std::string& listing,
                                                std::string* error) {
  const SoundTrackAsmOutput out = AssembleSoundTrack(listing);
  // Also written on success, which clears an old message in the caller's string.
  if (error != nullptr) *error = out.error;
  if (!out.error.empty()) return {};
  return WriteSoundTrackDataFile(name, out.program);
}
