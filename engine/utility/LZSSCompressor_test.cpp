#include "engine/utility/LZSSCompressor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 64;

// Runs the codec into an output of the given capacity with guard bytes behind it; checks that the
// guard is untouched and returns the result with the bytes written (the whole capacity when the
// result is -1).
struct Coded {
  int result;
  Bytes out;
};

template <typename Fn>
Coded Call(Fn fn, const Bytes& in, size_t capacity) {
  Bytes buffer(capacity + kGuardBytes, kGuard);
  Bytes input = in;  // the codec takes non-const pointers
  int r = fn(input.empty() ? nullptr : input.data(), static_cast<int>(input.size()), buffer.data(),
             static_cast<int>(capacity));
  for (size_t i = capacity; i < buffer.size(); ++i) {
    EXPECT_EQ(buffer[i], kGuard) << "write past the capacity at " << i;
  }
  EXPECT_EQ(input, in) << "the input changed";
  size_t written = r < 0 ? capacity : static_cast<size_t>(r);
  EXPECT_LE(written, capacity);
  buffer.resize(std::min(written, capacity));
  return {r, buffer};
}

Coded Encode(const Bytes& in, size_t capacity) {
  return Call(LZSSCompressor::Encode, in, capacity);
}
Coded Decode(const Bytes& in, size_t capacity) {
  return Call(LZSSCompressor::Decode, in, capacity);
}

// The largest stream an input can give: every item a literal, one flag byte for every eight.
size_t WorstCase(size_t n) { return n + (n + 7) / 8; }

Bytes Compress(const Bytes& in) {
  Coded r = Encode(in, WorstCase(in.size()));
  EXPECT_GE(r.result, 0);
  return r.out;
}

// Test inputs of the kinds a save holds.
Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (uint8_t& c : b) c = static_cast<uint8_t>(rng());
  return b;
}

Bytes SaveLike(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b;
  const std::string words[] = {"Tuk ",         "household ",  "career ",
                               "need:hunger ", "mood=happy ", "\n"};
  while (b.size() < n) {
    switch (rng() % 4) {
      case 0:  // a run of zeros or of one byte
        b.insert(b.end(), rng() % 300, static_cast<uint8_t>(rng() % 3 == 0 ? rng() : 0));
        break;
      case 1: {  // a record with small fields, repeated with changes
        uint8_t record[24] = {0, 0, 0, 1, 0x3F, 0x80, 0, 0};
        for (int k = 0; k < 1 + static_cast<int>(rng() % 6); ++k) {
          record[8 + rng() % 16] = static_cast<uint8_t>(rng());
          b.insert(b.end(), record, record + sizeof record);
        }
        break;
      }
      case 2: {
        const std::string& w = words[rng() % 6];
        b.insert(b.end(), w.begin(), w.end());
        break;
      }
      default:
        b.push_back(static_cast<uint8_t>(rng()));
    }
  }
  b.resize(n);
  return b;
}

TEST(LZSSCompressor, GoldenStreams) {
  struct Case {
    const char* what;
    Bytes plain;
    Bytes stream;
  };
  Bytes wrapped;  // 20 literals 1..20, then the match b0 0xFF b1 0xFF
  for (int k = 0; k < 6; ++k) wrapped.insert(wrapped.end(), {18, 19, 20});
  Bytes plainWrapped;
  for (int i = 1; i <= 20; ++i) plainWrapped.push_back(static_cast<uint8_t>(i));
  plainWrapped.insert(plainWrapped.end(), wrapped.begin(), wrapped.end());

  const Case cases[] = {
      {"empty", {}, {}},
      {"one byte", {0x41}, {0x01, 0x41}},
      {"two bytes", {0x41, 0x00}, {0x03, 0x41, 0x00}},
      {"eight literals fill one group",
       {1, 2, 3, 4, 5, 6, 7, 8, 9},
       {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 9}},
      // Position 0xFFF, length 18: reads window[4095] (the 18th literal), wraps to window[0] and
      // window[1] (the 19th and 20th), then the bytes the match itself writes from window[2] on.
      {"match across the window's end", plainWrapped, {0xFF, 1,  2,  3,  4,  5,    6,   7,  8,
                                                       0xFF, 9,  10, 11, 12, 13,   14,  15, 16,
                                                       0x0F, 17, 18, 19, 20, 0xFF, 0xFF}},
      // A match into the zero-filled window before anything was written.
      {"match of the initial zeros", Bytes(5, 0), {0x00, 0x00, 0x02}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Coded d = Decode(c.stream, c.plain.size());
    EXPECT_EQ(d.result, static_cast<int>(c.plain.size()));
    EXPECT_EQ(d.out, c.plain);
  }
  // Streams the encoder itself must give.
  for (int i : {0, 1, 2, 3}) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(Compress(cases[i].plain), cases[i].stream);
  }
}

TEST(LZSSCompressor, HundredZerosAreMatchesFromTheFirstItem) {
  Bytes stream = Compress(Bytes(100, 0));
  // 100 = 5 x 18 + 10: six matches in one group, the first already 18 bytes long.
  ASSERT_EQ(stream.size(), 13u);
  EXPECT_EQ(stream[0], 0x00);
  EXPECT_EQ(stream[2] & 0x0F, 15);
  EXPECT_EQ(stream[12] & 0x0F, 10 - 3);
  Coded d = Decode(stream, 100);
  EXPECT_EQ(d.result, 100);
  EXPECT_EQ(d.out, Bytes(100, 0));
}

TEST(LZSSCompressor, StreamsCutShortGiveTheCompletedItems) {
  // Literal 'a', match (position 4078, 3 bytes) = "aaa", literal 'b'.
  const Bytes stream = {0x05, 'a', 0xEE, 0xF0, 'b'};
  struct Case {
    size_t length;
    std::string plain;
  };
  const Case cases[] = {{0, ""},     {1, ""},      {2, "a"},    {3, "a"},
                        {4, "aaaa"}, {5, "aaaab"}, {6, "aaaab"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Bytes in(stream.begin(), stream.begin() + static_cast<long>(std::min(c.length, stream.size())));
    if (c.length > stream.size()) in.push_back(0xFF);  // half of a fourth item, a match
    Coded d = Decode(in, 16);
    EXPECT_EQ(d.result, static_cast<int>(c.plain.size()));
    EXPECT_EQ(std::string(d.out.begin(), d.out.end()), c.plain);
  }
}

TEST(LZSSCompressor, RoundTripsKeepEveryByte) {
  struct Case {
    const char* kind;
    Bytes (*make)(size_t, uint32_t);
  };
  const Case kinds[] = {{"random", RandomBytes},
                        {"save-like", SaveLike},
                        {"zeros", [](size_t n, uint32_t) { return Bytes(n, 0); }},
                        {"period 4095", [](size_t n, uint32_t s) {
                           Bytes b = RandomBytes(4095, s);
                           Bytes out;
                           while (out.size() < n) out.insert(out.end(), b.begin(), b.end());
                           out.resize(n);
                           return out;
                         }}};
  const size_t sizes[] = {1,    2,    3,    17,   18,   19,    100,  4077,
                          4078, 4095, 4096, 4097, 4114, 10000, 70000};
  for (const Case& k : kinds) {
    for (size_t n : sizes) {
      SCOPED_TRACE(std::string(k.kind) + " " + std::to_string(n));
      Bytes plain = k.make(n, static_cast<uint32_t>(n));
      Bytes stream = Compress(plain);
      Coded exact = Decode(stream, n);
      ASSERT_EQ(exact.result, static_cast<int>(n));
      ASSERT_EQ(exact.out, plain);
    }
  }
}

TEST(LZSSCompressor, RedundantDataShrinks) {
  Bytes plain = SaveLike(1 << 18, 7);
  Bytes stream = Compress(plain);
  EXPECT_LT(stream.size(), plain.size() / 3);
  EXPECT_EQ(Decode(stream, plain.size()).out, plain);
  // The same input gives the same stream whatever ran before (the work memory is reused).
  Compress(RandomBytes(5000, 1));
  EXPECT_EQ(Compress(plain), stream);
}

TEST(LZSSCompressor, FullOutputsKeepWhatFitted) {
  for (size_t n : {size_t{40}, size_t{5000}}) {
    Bytes plain = SaveLike(n, 3);
    Bytes stream = Compress(plain);
    for (size_t capacity : {size_t{0}, size_t{1}, stream.size() / 2, stream.size() - 1}) {
      SCOPED_TRACE(std::to_string(n) + " encode into " + std::to_string(capacity));
      Coded e = Encode(plain, capacity);
      EXPECT_EQ(e.result, -1);
      EXPECT_EQ(e.out, Bytes(stream.begin(), stream.begin() + static_cast<long>(capacity)));
    }
    for (size_t capacity : {size_t{0}, size_t{1}, n / 2, n - 1}) {
      SCOPED_TRACE(std::to_string(n) + " decode into " + std::to_string(capacity));
      Coded d = Decode(stream, capacity);
      EXPECT_EQ(d.result, -1);
      EXPECT_EQ(d.out, Bytes(plain.begin(), plain.begin() + static_cast<long>(capacity)));
    }
    EXPECT_EQ(Encode(plain, stream.size()).result, static_cast<int>(stream.size()));
    EXPECT_EQ(Decode(stream, n + 1).result, static_cast<int>(n));
  }
}

TEST(LZSSCompressor, AnyStreamDecodesWithinItsCapacity) {
  // Arbitrary bytes are a valid stream; decoding must stay inside the output.
  for (uint32_t seed = 0; seed < 50; ++seed) {
    Bytes junk = RandomBytes(1 + seed * 37, seed);
    Coded d = Decode(junk, 257);
    EXPECT_TRUE(d.result == -1 || (d.result >= 0 && d.result <= 257));
  }
}

}  // namespace
