/*
 * Turns movie source text into a big-endian image and the constant table its byte-code refers to.
 * Parse reads the statements into maps and frame lists; Run then writes the header, the main
 * record and the characters by id into m_out. Text and stream fields are queued by offset with a 0
 * in the image and filled in after the records, texts first and streams last. Streams are
 * assembled in queue order because that order sets their item numbers. The first error recorded in
 * m_error is the one returned.
 */
#include "tools/kelmovie/KelMovieAsm.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <tuple>

#include "tools/kelasm/KelAsm.h"
#include "ui/player/KelActionOpcodes.h"
#include "ui/player/KelMovieImage.h"

namespace {

struct KelMovieClipAction {
  uint32_t events = 0, key = 0;
  std::string listing;
};

// One control of a frame. The statement decides what is filled: fields for label, place, move and
// remove, listing for action and init, words for background, init and raw controls. clipActions is
// filled by onclip for type 3.
struct KelMovieControl {
  int type = 0;
  std::map<std::string, std::string> fields;
  std::string listing;
  std::vector<KelMovieClipAction> clipActions;
  std::vector<uint32_t> words;  // raw controls
};

struct KelMovieTextRecord {
  std::map<std::string, std::string> fields;
};

// A parsed character. frames is filled for kind 5 and for the main timeline, whose kind stays 0
// here because Run writes its 9 itself; records is filled for kind 10.
struct KelMovieCharacter {
  int kind = 0;
  std::map<std::string, std::string> fields;
  std::vector<std::vector<KelMovieControl>> frames;
  std::vector<KelMovieTextRecord> records;
};

// Splits a line into tokens: words, key:value pairs, quoted texts (kept with their quotes).
std::vector<std::string> KelMovieTokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::string token;
  bool quoted = false;
  // Blanks split only outside quotes, so name:"a b" stays one token, and an unclosed quote runs to
  // the end of the line. A carriage return counts as a blank, so CRLF sources parse the same.
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
      continue;
    }
    token += c;
  }
  if (!token.empty()) tokens.push_back(token);
  return tokens;
}

// Strips one outer pair of quotes. Other text comes back as it is, including a lone quote, which
// the size test keeps from being taken as both ends of a pair.
std::string KelMovieUnquote(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

class KelMovieAssembler {
 public:
  KelMovieOutput Run(const std::string& source);

 private:
  // Keeps the first error, so a general message added by a caller does not replace the precise one
  // from a callee. Returns false so that code can fail and return in one statement.
  bool Fail(const std::string& what) {
    if (m_error.empty()) m_error = "line " + std::to_string(m_line) + ": " + what;
    return false;
  }
  bool Parse(const std::string& source);
  bool Fields(const std::vector<std::string>& tokens, size_t from,
              std::map<std::string, std::string>& out);
  bool Listing(std::istringstream& lines, std::string& out);
  bool Number(const std::string& text, double& out);
  double Num(const std::map<std::string, std::string>& f, const char* key, double fallback);
  std::vector<double> List(const std::map<std::string, std::string>& f, const char* key,
                           char separator = ',');

  // Writing.
  void Word(uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) m_out.push_back(uint8_t(v >> s));
  }
  void Float(double v) {
    const float f = float(v);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Word(bits);
  }
  void Align() {
    while (m_out.size() % 4) m_out.push_back(0);
  }
  uint32_t Here() const { return uint32_t(m_out.size()); }
  // Fields are addressed by offset, not by pointer, because m_out may move when it grows.
  void Patch(uint32_t at, uint32_t v) { KelWriteU32(&m_out[at], v); }
  void Text(const std::string& text) {  // a string field, written later
    m_texts.push_back({Here(), text});
    Word(0);
  }
  void Stream(const std::string& listing) {  // a stream field, assembled later in walk order
    m_streams.push_back({Here(), listing});
    Word(0);
  }
  void WriteTimeline(uint32_t movieField, const KelMovieCharacter& c);
  void WriteCharacter(int id, const KelMovieCharacter& c);
  bool WriteStreams(std::vector<uint8_t>& constants);

  KelMovieCharacter m_main;
  std::map<std::string, std::string> m_movie;
  // Ordered by id: Run writes the characters in this order and takes the highest id from the last
  // key.
  std::map<int, KelMovieCharacter> m_characters;
  std::vector<std::tuple<int, std::string, std::string>> m_imports;
  std::vector<std::pair<int, std::string>> m_exports;
  std::vector<uint8_t> m_out;
  std::vector<std::pair<uint32_t, std::string>> m_texts;
  std::vector<std::pair<uint32_t, std::string>> m_streams;
  // Items numbered so far, which is also the first number of the next stream.
  uint32_t m_items = 0;
  std::string m_error;
  int m_line = 0;
};

// Accepts the text only if the conversion uses all of it: "12x" stops at x and fails. An empty
// text needs its own test, because there the end pointer also sits on the NUL. out is written even
// on failure.
bool KelMovieAssembler::Number(const std::string& text, double& out) {
  char* end = nullptr;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  out = hex ? double(std::strtoul(text.c_str(), &end, 16)) : std::strtod(text.c_str(), &end);
  return (!text.empty() && end && *end == '\0') || Fail("bad number '" + text + "'");
}

// A missing key gives the fallback quietly. A bad number gives it too, but also records an error,
// which Run returns at the end.
double KelMovieAssembler::Num(const std::map<std::string, std::string>& f, const char* key,
                              double fallback) {
  const auto it = f.find(key);
  double v = fallback;
  if (it != f.end() && !Number(it->second, v)) return fallback;
  return v;
}

// A missing key gives an empty list, which callers replace with their defaults. A bad part ends
// the list, keeps the values before it and records an error.
std::vector<double> KelMovieAssembler::List(const std::map<std::string, std::string>& f,
                                            const char* key, char separator) {
  std::vector<double> values;
  const auto it = f.find(key);
  if (it == f.end()) return values;
  std::string part;
  std::istringstream in(it->second);
  while (std::getline(in, part, separator)) {
    double v = 0;
    if (!Number(part, v)) break;
    values.push_back(v);
  }
  return values;
}

// Reads the tokens from index from on into out; a repeated key keeps its last value. Numbers are
// checked here, while m_line still names their line, because the writing code converts them after
// the whole source has been read.
bool KelMovieAssembler::Fields(const std::vector<std::string>& tokens, size_t from,
                               std::map<std::string, std::string>& out) {
  for (size_t i = from; i < tokens.size(); ++i) {
    const size_t colon = tokens[i].find(':');
    if (colon == std::string::npos) return Fail("key:value expected, not '" + tokens[i] + "'");
    const std::string key = tokens[i].substr(0, colon);
    const std::string value = KelMovieUnquote(tokens[i].substr(colon + 1));
    // Every field but the texts is numbers, separated by ',' (lists) or '/' (glyph pairs).
    if (key != "name" && key != "text" && key != "var" && key != "label" && key != "version") {
      std::string part;
      // Runs one step past the end so that the last part is checked too: for "1,2" the comma
      // closes "1" and at == 3 closes "2". An empty part, as in "1,", is a bad number.
      for (size_t at = 0; at <= value.size(); ++at) {
        if (at < value.size() && value[at] != ',' && value[at] != '/') {
          part += value[at];
          continue;
        }
        double ignored = 0;
        if (!Number(part, ignored)) return false;
        part.clear();
      }
    }
    out[key] = value;
  }
  return true;
}

// Collects raw lines from the same stream Parse reads, so Parse goes on after the closing end. A
// line closes the listing only if end is its sole token.
bool KelMovieAssembler::Listing(std::istringstream& lines, std::string& out) {
  std::string line;
  while (std::getline(lines, line)) {
    ++m_line;
    const auto tokens = KelMovieTokens(line);
    if (tokens.size() == 1 && tokens[0] == "end") return true;
    out += line + "\n";
  }
  return Fail("listing without end");
}

bool KelMovieAssembler::Parse(const std::string& source) {
  std::istringstream lines(source);
  std::string line;
  KelMovieCharacter* timeline = nullptr;  // the sprite or main timeline being written
  KelMovieCharacter* staticText = nullptr;
  while (std::getline(lines, line)) {
    ++m_line;
    const auto t = KelMovieTokens(line);
    if (t.empty() || t[0][0] == '#') continue;
    const std::string& word = t[0];
    // Reads token i as an id. For a malformed token Number has already recorded its own message,
    // so "id expected" shows only when the token is missing.
    auto id = [&](size_t i, int& out) {
      double v = 0;
      if (i >= t.size() || !Number(t[i], v)) return Fail("id expected");
      out = int(v);
      return true;
    };
    // Closes whichever block is open. The end of an action, init or onclip listing is consumed by
    // Listing and is not seen here.
    if (word == "end") {
      if (!timeline && !staticText) return Fail("end without block");
      timeline = nullptr;
      staticText = nullptr;
      continue;
    }
    if (staticText) {
      if (word != "record") return Fail("record expected");
      staticText->records.emplace_back();
      if (!Fields(t, 1, staticText->records.back().fields)) return false;
      continue;
    }
    if (timeline) {
      if (word == "frame") {
        timeline->frames.emplace_back();
        continue;
      }
      if (timeline->frames.empty()) return Fail("frame expected before '" + word + "'");
      auto& frame = timeline->frames.back();
      KelMovieControl control;
      if (word == "onclip") {
        // onclip extends the last control of the current frame, so it must follow its place or
        // move with nothing but other onclip blocks between them.
        if (frame.empty() || frame.back().type != 3) return Fail("onclip without place");
        KelMovieClipAction action;
        std::map<std::string, std::string> f;
        if (!Fields(t, 1, f)) return false;
        action.events = uint32_t(Num(f, "events", 0));
        action.key = uint32_t(Num(f, "key", 0));
        if (!Listing(lines, action.listing)) return false;
        frame.back().clipActions.push_back(action);
        continue;
      }
      if (word == "label") {
        control.type = 2;
        if (t.size() != 2) return Fail("label \"name\" expected");
        control.fields["label"] = KelMovieUnquote(t[1]);
      } else if (word == "place" || word == "move") {
        control.type = 3;
        if (!Fields(t, 1, control.fields)) return false;
        // The value does not matter: WriteTimeline tests only that the key is present.
        if (word == "move") control.fields["move"] = "1";
      } else if (word == "remove") {
        control.type = 4;
        if (!Fields(t, 1, control.fields)) return false;
      } else if (word == "background") {
        control.type = 5;
        double v = 0;
        if (t.size() != 2 || !Number(t[1], v)) return Fail("background COLOUR expected");
        control.words.push_back(uint32_t(v));
      } else if (word == "action") {
        control.type = 1;
        if (!Listing(lines, control.listing)) return false;
      } else if (word == "init") {
        control.type = 8;
        int sprite = 0;
        if (!id(1, sprite)) return false;
        control.words.push_back(uint32_t(sprite));
        if (!Listing(lines, control.listing)) return false;
      } else if (word == "control") {
        int type = 0;
        if (!id(1, type)) return false;
        control.type = type;
        for (size_t i = 2; i < t.size(); ++i) {
          double v = 0;
          if (!Number(t[i], v)) return false;
          // Goes through int64_t because converting a negative double straight to uint32_t is
          // undefined; this way -1 becomes 0xFFFFFFFF.
          control.words.push_back(uint32_t(int64_t(v)));
        }
      } else {
        return Fail("unknown control '" + word + "'");
      }
      frame.push_back(control);
      continue;
    }
    if (word == "movie") {
      if (!Fields(t, 1, m_movie)) return false;
    } else if (word == "timeline") {
      timeline = &m_main;
    } else if (word == "import") {
      int n = 0;
      if (!id(1, n) || t.size() != 4) return Fail("import ID \"movie\" \"name\" expected");
      m_imports.emplace_back(n, KelMovieUnquote(t[2]), KelMovieUnquote(t[3]));
    } else if (word == "export") {
      int n = 0;
      if (!id(1, n) || t.size() != 3) return Fail("export ID \"name\" expected");
      m_exports.emplace_back(n, KelMovieUnquote(t[2]));
    } else {
      static const std::map<std::string, int> kinds = {
          {"shape", 1}, {"text", 2},  {"font", 3},        {"sprite", 5},
          {"image", 7}, {"morph", 8}, {"statictext", 10}, {"other", 0}};
      const auto kind = kinds.find(word);
      int n = 0;
      if (kind == kinds.end()) return Fail("unknown statement '" + word + "'");
      if (!id(1, n)) return false;
      if (n < 1) return Fail("character ids start at 1");
      KelMovieCharacter& c = m_characters[n];
      c.kind = kind->second;
      if (!Fields(t, 2, c.fields)) return false;
      // The 0 of "other" is replaced by its kind field, or 4 if none is given. This comes before
      // the two tests below, so "other" with kind:5 or kind:10 opens a block as well.
      if (c.kind == 0) c.kind = int(Num(c.fields, "kind", 4));
      // A std::map node keeps its address, so this pointer into m_characters holds until the block
      // ends.
      if (c.kind == 5) timeline = &c;
      if (c.kind == 10) staticText = &c;
    }
  }
  if (timeline || staticText) return Fail("block without end");
  // Num can record an error without stopping the loop: events:1,2 passes Fields as a list and then
  // fails in Num. So m_error has the last word.
  return m_error.empty();
}

// Writes one timeline. movieField is the offset of three words the caller has already reserved, in
// the main record or in a sprite. The frame table has 8-byte rows of control count and table
// offset; after it, each frame has a table of control offsets followed by its controls. An empty
// timeline or frame keeps offset 0.
void KelMovieAssembler::WriteTimeline(uint32_t movieField, const KelMovieCharacter& c) {
  // KelMovie: frame count, frame table, label-table word (0).
  Patch(movieField, uint32_t(c.frames.size()));
  if (c.frames.empty()) return;
  Patch(movieField + 4, Here());
  const uint32_t frames = Here();
  for (size_t f = 0; f < c.frames.size(); ++f) {
    Word(uint32_t(c.frames[f].size()));
    Word(0);
  }
  for (size_t f = 0; f < c.frames.size(); ++f) {
    const auto& controls = c.frames[f];
    if (controls.empty()) continue;
    // Patches the second word of the frame's row: for f = 1 that is frames + 12.
    Patch(frames + 8 * uint32_t(f) + 4, Here());
    const uint32_t table = Here();
    for (size_t i = 0; i < controls.size(); ++i) Word(0);
    for (size_t i = 0; i < controls.size(); ++i) {
      const KelMovieControl& k = controls[i];
      Patch(table + 4 * uint32_t(i), Here());
      Word(uint32_t(k.type));
      switch (k.type) {
        case 1:
          Stream(k.listing);
          break;
        case 2:
          Text(k.fields.at("label"));
          break;
        case 3: {
          const auto& f = k.fields;
          // The flags tell which keys were given, not what they hold. The words of missing keys
          // are written all the same, so the record is 16 words (64 bytes) before any clip
          // actions.
          uint32_t flags = 0;
          if (f.count("move")) flags |= 0x01;
          if (f.count("char")) flags |= 0x02;
          if (f.count("matrix")) flags |= 0x04;
          if (f.count("cxform")) flags |= 0x08;
          if (f.count("ratio")) flags |= 0x10;
          if (f.count("name")) flags |= 0x20;
          if (!k.clipActions.empty()) flags |= 0x80;
          Word(flags);
          Word(uint32_t(int32_t(Num(f, "depth", 0))));
          Word(uint32_t(int32_t(Num(f, "char", -1))));
          std::vector<double> m = List(f, "matrix");
          // A short list is filled up with zeros, while a missing matrix becomes the identity on
          // the next line.
          m.resize(6, 0.0);
          if (!f.count("matrix")) m = {1, 0, 0, 1, 0, 0};
          for (double v : m) Float(v);
          std::vector<double> cx = List(f, "cxform");
          cx.resize(2, 0.0);
          // A double holds every 32-bit value exactly, so 0xFFFFFFFF survives the trip through the
          // list unchanged.
          if (!f.count("cxform")) cx = {double(0xFFFFFFFFu), 0};
          Word(uint32_t(int64_t(cx[0])));
          Word(uint32_t(int64_t(cx[1])));
          Float(Num(f, "ratio", 0.0));
          if (f.count("name")) {
            Text(f.at("name"));
          } else {
            Word(0);
          }
          Word(uint32_t(int32_t(Num(f, "clipdepth", -1))));
          if (k.clipActions.empty()) {
            Word(0);
            break;
          }
          // The clip-action set follows the record directly: a count, an offset, then rows of 12
          // bytes. Here() + 4 is the position just past the offset word, where the rows begin:
          // written at 200, the word holds 204.
          const uint32_t setField = Here();
          Word(0);
          Patch(setField, Here());
          Word(uint32_t(k.clipActions.size()));
          Word(Here() + 4);
          for (const auto& action : k.clipActions) {
            Word(action.events);
            Word(action.key);
            Stream(action.listing);
          }
          break;
        }
        case 4:
          Word(uint32_t(int32_t(Num(k.fields, "depth", 0))));
          break;
        case 8:
          Word(k.words[0]);
          Stream(k.listing);
          break;
        // The colour of a background and the words of a raw control follow the type as parsed.
        default:
          for (uint32_t w : k.words) Word(w);
          break;
      }
    }
  }
}

// Appends one record: kind, signature, then a body that depends on the kind. A kind without a case
// below gets just those two words. Texts and streams inside the body are queued, not written here.
void KelMovieAssembler::WriteCharacter(int, const KelMovieCharacter& c) {
  const auto& f = c.fields;
  auto rect = [&]() {
    std::vector<double> r = List(f, "bounds");
    r.resize(4, 0.0);
    for (double v : r) Float(v);
  };
  Word(uint32_t(c.kind));
  Word(kKelCharacterSignature);
  switch (c.kind) {
    case 1:
      rect();
      Word(0);  // geometry handle
      break;
    case 2:
      rect();
      Word(uint32_t(int32_t(Num(f, "font", -1))));
      Word(uint32_t(Num(f, "align", 0)));
      Word(uint32_t(int64_t(Num(f, "colour", 0xFF000000u))));
      Float(Num(f, "size", 12));
      Word(0);
      Word(uint32_t(int32_t(Num(f, "multiline", 0))));
      Word(uint32_t(int32_t(Num(f, "wrap", 0))));
      if (f.count("text"))
        Text(f.at("text"));
      else
        Word(0);
      if (f.count("var"))
        Text(f.at("var"));
      else
        Word(0);
      break;
    case 3: {
      if (f.count("name"))
        Text(f.at("name"));
      else
        Word(0);
      const std::vector<double> glyphs = List(f, "glyphs");
      Word(uint32_t(glyphs.size()));
      // The glyph ids follow this word directly, so their offset is 4 past it; with no glyphs it
      // is 0.
      Word(glyphs.empty() ? 0 : Here() + 4);
      for (double g : glyphs) Word(uint32_t(int32_t(g)));
      break;
    }
    case 5: {
      // The same three words as in the main record, so WriteTimeline can serve both.
      const uint32_t movie = Here();
      Word(0);
      Word(0);
      Word(0);
      WriteTimeline(movie, c);
      break;
    }
    case 7:
      Word(0);  // texture handle
      break;
    case 8:
      Word(uint32_t(int32_t(Num(f, "start", -1))));
      Word(uint32_t(int32_t(Num(f, "end", -1))));
      break;
    case 10: {
      rect();
      std::vector<double> m = List(f, "matrix");
      // Tested before the resize, which would otherwise turn a missing matrix into six zeros
      // instead of the identity.
      if (m.empty()) m = {1, 0, 0, 1, 0, 0};
      m.resize(6, 0.0);
      for (double v : m) Float(v);
      Word(uint32_t(c.records.size()));
      const uint32_t tableField = Here();
      Word(0);
      if (c.records.empty()) break;
      Patch(tableField, Here());
      const uint32_t table = Here();
      // The glyph lists wait here until the last record is out, because the records must lie side
      // by side to be found by index.
      std::vector<std::vector<double>> glyphs;
      for (const auto& r : c.records) {
        Word(uint32_t(int32_t(Num(r.fields, "font", -1))));
        std::vector<double> colour = List(r.fields, "colour");
        if (colour.empty()) colour = {1, 1, 1, 1, 0, 0, 0, 0};
        colour.resize(8, 0.0);
        for (double v : colour) Float(v);
        Float(Num(r.fields, "x", 0));
        Float(Num(r.fields, "y", 0));
        Float(Num(r.fields, "height", 12));
        std::vector<double> entries;
        const auto it = r.fields.find("glyphs");
        if (it != r.fields.end()) {
          std::istringstream in(it->second);
          std::string pair;
          while (std::getline(in, pair, ',')) {
            const size_t slash = pair.find('/');
            double index = 0, advance = 0;
            // Fields accepts a number without a slash, so a lone "5" gets this far and is caught
            // here.
            if (slash == std::string::npos || !Number(pair.substr(0, slash), index) ||
                !Number(pair.substr(slash + 1), advance)) {
              Fail("glyph INDEX/ADVANCE expected");
              break;
            }
            entries.push_back(index);
            entries.push_back(advance);
          }
        }
        Word(uint32_t(entries.size() / 2));
        Word(0);
        // Pushed even when empty, so that glyphs[i] stays matched to record i.
        glyphs.push_back(entries);
      }
      for (size_t i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i].empty()) continue;
        // Byte 52 is the offset word written as 0 above: font takes 4 bytes, colour 32, x, y and
        // height 12, and the glyph count 4.
        Patch(table + kKelStaticTextRecordSize * uint32_t(i) + 52, Here());
        for (size_t g = 0; g < glyphs[i].size(); g += 2) {
          // Each half is cut to 16 bits: 5/12 packs to 0x0005000C, and an advance of -1 is stored
          // as 0xFFFF.
          const uint32_t index = uint32_t(int32_t(glyphs[i][g])) & 0xFFFF;
          const uint32_t advance = uint32_t(int32_t(glyphs[i][g + 1])) & 0xFFFF;
          Word((index << 16) | advance);
        }
      }
      break;
    }
    default:
      break;
  }
}

// Assembles every stream at its place in the image, in walk order, and numbers its items from the
// running count; the stream's own constant table joins the movie's.
bool KelMovieAssembler::WriteStreams(std::vector<uint8_t>& constants) {
  std::vector<std::pair<uint32_t, uint32_t>> entries;  // kind, value (strings: text index)
  std::vector<std::string> texts;
  for (const auto& [field, listing] : m_streams) {
    // The texts before the streams can end at any byte, so the image is padded to a word first;
    // start must be taken after the padding.
    Align();
    const uint32_t start = Here();
    // The stream is assembled at its place: its references count from the image's start and its
    // items are numbered on from the streams before it (the order resolution walks them).
    const KelAsmOutput out = KelAssembleAt(listing, start, m_items);
    if (!out.error.empty()) return Fail("action at 0x" + std::to_string(start) + ": " + out.error);
    m_out.insert(m_out.end(), out.image.begin(), out.image.end());
    Patch(field, start);
    // The stream's constants join the movie's, in item order.
    for (uint32_t local = 0; local < out.itemCount; ++local) {
      const uint8_t* entry = &out.constants[kKelConstFileHeaderSize + 8 * local];
      const uint32_t kind = KelReadU32(entry);
      uint32_t value = KelReadU32(entry + 4);
      // A string's value is an offset into this stream's own constant file, which means nothing in
      // the merged one. The text is copied and its index kept until the final offset is known;
      // other values are taken as they are.
      if (kind == kKelConstString) {
        texts.emplace_back(reinterpret_cast<const char*>(&out.constants[value]));
        value = uint32_t(texts.size() - 1);
      }
      // Equal constants are not merged. An item number is an index into this table, so each item
      // needs its own entry, in the same order.
      entries.push_back({kind, value});
    }
    m_items += out.itemCount;
  }
  Align();
  // The constant file: main character at 20, table offset at 28, the table, then the texts.
  constants.assign(kKelConstFileHeaderSize + 8 * entries.size(), 0);
  std::memcpy(constants.data(), "TUKSCONST", 9);
  KelWriteU32(&constants[kKelConstFileTableWord], kKelConstFileHeaderSize);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint32_t value = entries[i].second;
    if (entries[i].first == kKelConstString) {
      const std::string& text = texts[value];
      value = uint32_t(constants.size());
      constants.insert(constants.end(), text.begin(), text.end());
      constants.push_back(0);
    }
    // The address is taken after the text is appended, because appending may move the buffer.
    KelWriteU32(&constants[kKelConstFileHeaderSize + 8 * i], entries[i].first);
    KelWriteU32(&constants[kKelConstFileHeaderSize + 8 * i + 4], value);
  }
  while (constants.size() % 4) constants.push_back(0);
  return true;
}

// A parse error returns with no image. An error found while writing returns the image as far as it
// got, together with the message, so callers must look at error first.
KelMovieOutput KelMovieAssembler::Run(const std::string& source) {
  KelMovieOutput result;
  if (!Parse(source)) {
    result.error = m_error;
    return result;
  }
  // Slot 0 belongs to the main character, so the count is the highest id + 1 and at least 1:
  // characters 1 and 5 with an import 8 give 9. characters:N can raise the count but not lower it.
  int count = m_characters.empty() ? 1 : m_characters.rbegin()->first + 1;
  for (const auto& import : m_imports) count = std::max(count, std::get<0>(import) + 1);
  count = std::max(count, int(Num(m_movie, "characters", 0)));
  // Bytes 0..7 are free; then ':' and the version digit.
  const char* magic = "KELMOVIE";
  m_out.assign(magic, magic + 8);
  const auto version = m_movie.find("version");
  // "none" is not a number, so it is tested before Num sees it. Both branches add four bytes,
  // which keeps the main record at offset 12.
  if (version != m_movie.end() && version->second == "none") {
    m_out.insert(m_out.end(), {0, 0, 0, 0});
  } else {
    const int digit = int(Num(m_movie, "version", 7));
    m_out.insert(m_out.end(), {':', uint8_t('0' + digit), 0, 0});
  }
  // The main character.
  const uint32_t main = Here();
  // The patches below rely on this word order: the timeline is at main + 8, the character table
  // offset at + 24, the import offset at + 44 and the export offset at + 52.
  Word(9);
  Word(kKelCharacterSignature);
  Word(0);
  Word(0);
  Word(0);  // KelMovie
  Word(uint32_t(count));
  Word(0);  // character table
  Word(uint32_t(int32_t(Num(m_movie, "width", 640))));
  Word(uint32_t(int32_t(Num(m_movie, "height", 480))));
  Word(uint32_t(int32_t(Num(m_movie, "period", 33))));
  Word(uint32_t(m_imports.size()));
  Word(0);
  Word(uint32_t(m_exports.size()));
  Word(0);
  Word(0);  // resolution counter
  const uint32_t table = Here();
  Patch(main + 24, table);
  Word(main);
  // Ids without a character record, such as those that are just imported, keep 0 in the table.
  for (int id = 1; id < count; ++id) Word(0);
  // Records in id order: the main timeline first, then each character.
  WriteTimeline(main + 8, m_main);
  for (const auto& [id, c] : m_characters) {
    Align();
    Patch(table + 4 * uint32_t(id), Here());
    WriteCharacter(id, c);
  }
  if (!m_imports.empty()) {
    Patch(main + 44, Here());
    for (const auto& [id, movie, name] : m_imports) {
      Text(movie);
      Text(name);
      Word(uint32_t(id));
      Word(0);
    }
  }
  if (!m_exports.empty()) {
    Patch(main + 52, Here());
    for (const auto& [id, name] : m_exports) {
      Text(name);
      Word(uint32_t(id));
    }
  }
  // Every record has been written by now, so the queue is complete. Each text gets its own
  // NUL-ended copy, even if the same text occurs twice.
  for (const auto& [field, text] : m_texts) {
    Patch(field, Here());
    m_out.insert(m_out.end(), text.begin(), text.end());
    m_out.push_back(0);
  }
  // WriteStreams gives the constant file its size, so the main character word can be set only
  // after it succeeds.
  if (m_error.empty() && WriteStreams(result.constants)) {
    KelWriteU32(&result.constants[kKelConstMainCharacterWord], main);
  }
  result.image = std::move(m_out);
  result.mainCharacter = main;
  result.itemCount = m_items;
  result.error = m_error;
  return result;
}

}  // namespace

// Uses a fresh assembler for each call, so no queue, item count or error carries over to the next
// movie.
KelMovieOutput KelAssembleMovie(const std::string& source) {
  return KelMovieAssembler().Run(source);
}
