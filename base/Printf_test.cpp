/*
 * Checks the formatter by comparing finished text with literals. The conversion tests build tables
 * of rows whose text is already formatted when the table is initialised, then hand them to one
 * comparing loop. The buffer tests instead call the entry points on tiny arrays filled with a
 * marker byte, so that both the cut text and the untouched bytes behind it can be examined. The
 * last tests go below the entry points and drive the core with a writer that can fail, and the
 * buffer writers with a context set up by hand.
 */
#include "base/Printf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Formats without the compiler's format checking, so that the engine's own extensions (%b, I64,
// 16-bit strings) can be written as callers write them.
std::string Fmt(const char* format, ...) {
  // Must stay larger than the longest text formatted through here, 553 characters for a negative
  // 3e38 with 512 decimals. A cut text would still return its full length and fail the comparison
  // with strlen below.
  char buffer[2048];
  va_list args;
  va_start(args, format);
  int length = Vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  // Tested before the cast below, which would turn -1 into a huge size. The non-fatal form is
  // needed because a fatal assertion cannot be used in a function that returns a value.
  EXPECT_GE(length, 0);
  // Holds only for text without a zero byte, since strlen stops at the first one; a row printing
  // character 0 with %c would fail here.
  EXPECT_EQ(static_cast<size_t>(length), std::strlen(buffer)) << format;
  return buffer;
}

int Measure(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int length = Vsnprintf(nullptr, 0, format, args);
  va_end(args);
  return length;
}

// The result is held as a std::string because the formatting buffer is gone once Fmt returns. It
// also makes the comparison with the literal one of contents, not of pointers.
struct Case {
  const char* what;
  std::string got;
  const char* want;
};

void ExpectAll(const Case* cases, size_t n) {
  // A failed row prints its description and the loop goes on, so one run shows all the wrong rows
  // of a table.
  for (size_t i = 0; i < n; ++i) EXPECT_EQ(cases[i].got, cases[i].want) << cases[i].what;
}

TEST(PrintfTest, IntegerConversions) {
  // Some rows tell two readings apart: narrowing 300 to a signed char would print 44, and 70000 as
  // a short 4464. In the I128 rows, low word 1 and high word 1 make 2^64 + 1, which is a 1,
  // fifteen zeros and a 1 in hex; two words of all ones are -1 in two's complement.
  const Case cases[] = {
      {"zero fill keeps the sign first", Fmt("%05d", -42), "-0042"},
      {"zero fill after the 0x prefix", Fmt("%#06x", 255), "0x00ff"},
      {"precision pads digits", Fmt("%.3d", 7), "007"},
      {"zero with precision 0 has no digits", Fmt("[%.0d]", 0), "[]"},
      {"binary", Fmt("%b", 5), "101"},
      {"binary alternate", Fmt("%#b", 5), "0b101"},
      {"star width negative is left aligned", Fmt("%*d|", -4, 7), "7   |"},
      {"star width", Fmt("%*d|", 4, 7), "   7|"},
      {"left alignment", Fmt("%-5d|", 42), "42   |"},
      {"left wins over zero", Fmt("%-05d|", 42), "42   |"},
      {"plus sign", Fmt("%+d", 5), "+5"},
      {"space sign", Fmt("% d", 5), " 5"},
      {"plus wins over space", Fmt("% +d", 5), "+5"},
      {"given precision cancels zero fill", Fmt("%08.3d", 7), "     007"},
      {"zero fill without a sign", Fmt("%05d", 42), "00042"},
      {"hex lower", Fmt("%x", 0xBEEFu), "beef"},
      {"hex upper", Fmt("%X", 0xBEEFu), "BEEF"},
      {"octal", Fmt("%o", 8), "10"},
      {"octal alternate gets a leading 0", Fmt("%#o", 8), "010"},
      {"octal alternate zero stays one 0", Fmt("%#o", 0), "0"},
      {"unsigned of -1", Fmt("%u", -1), "4294967295"},
      {"int minimum", Fmt("%d", INT_MIN), "-2147483648"},
      {"hh reads an int without narrowing", Fmt("%hhd", 300), "300"},
      {"h reads an int without narrowing", Fmt("%hd", 70000), "70000"},
      {"ll minimum", Fmt("%lld", LLONG_MIN), "-9223372036854775808"},
      {"ll unsigned maximum", Fmt("%llu", ULLONG_MAX), "18446744073709551615"},
      {"I64", Fmt("%I64d", -5LL), "-5"},
      {"I32", Fmt("%I32x", 0xABCu), "abc"},
      {"I128 takes the low word first", Fmt("%I128x", 1ULL, 1ULL), "10000000000000001"},
      {"I128 signed", Fmt("%I128d", ~0ULL, ~0ULL), "-1"},
      {"host long is 64-bit", Fmt("%ld", LONG_MIN), "-9223372036854775808"},
      {"host size_t", Fmt("%zu", SIZE_MAX), "18446744073709551615"},
      {"pointer", Fmt("%p", reinterpret_cast<void*>(0x1234abcdULL)), "0x1234abcd"},
      {"pointer keeps all bits", Fmt("%p", reinterpret_cast<void*>(0x7fff12345678ULL)),
       "0x7fff12345678"},
      {"plus on unsigned too", Fmt("%+u", 3u), "+3"},
  };
  ExpectAll(cases, std::size(cases));
}

TEST(PrintfTest, FloatingConversionsRoundThroughSinglePrecision) {
  // As a float 2.675 is about 2.67499995, hence 2.67. 2.25 is exact in binary and so a true tie:
  // half up gives 2.3, where half to even would give 2.2. 1e10 is 9765625 * 2^10 and fits a 24-bit
  // significand, so it survives the trip through single precision unchanged.
  const Case cases[] = {
      {"2.675 lies below in single precision", Fmt("%.2f", 2.675), "2.67"},
      {"carry adds a digit in front", Fmt("%.1f", 9.96), "10.0"},
      {"no minus on a value that rounds to zero", Fmt("%.2f", -0.001), "0.00"},
      {"minus kept when a digit remains", Fmt("%.2f", -0.006), "-0.01"},
      {"default precision 6", Fmt("%f", 1.5), "1.500000"},
      {"e prints the fixed-point form", Fmt("%e", 1234.5), "1234.500000"},
      {"E prints the fixed-point form", Fmt("%E", 0.25), "0.250000"},
      {"g defaults to precision 1", Fmt("%g", 2.5), "2.5"},
      {"G defaults to precision 1, half rounds up", Fmt("%G", 2.25), "2.3"},
      {"a is copied as it stands", Fmt("%a", 1.0), "%a"},
      {"A is copied as it stands", Fmt("[%A]", 1.0), "[%A]"},
      {"width", Fmt("%8.3f|", 3.14159), "   3.142|"},
      {"zero fill after the sign", Fmt("%08.3f", -3.5), "-003.500"},
      {"left", Fmt("%-7.1f|", 2.0), "2.0    |"},
      {"plus", Fmt("%+.1f", 2.0), "+2.0"},
      {"large exact value", Fmt("%.1f", 1e10), "10000000000.0"},
      {"integer value", Fmt("%.2f", 1234.0), "1234.00"},
      {"precision 0 rounds half up and shows no point", Fmt("%.0f", 2.5), "3"},
      {"precision 0 with # keeps the point", Fmt("%#.0f", 2.0), "2."},
      {"negative zero", Fmt("%.1f", -0.0), "0.0"},
      {"infinity", Fmt("%f", static_cast<double>(INFINITY)), "inf"},
      {"negative infinity", Fmt("%f", -static_cast<double>(INFINITY)), "-inf"},
      {"upper-case infinity", Fmt("%F", static_cast<double>(INFINITY)), "INF"},
      {"nan", Fmt("%f", static_cast<double>(NAN)), "nan"},
      {"upper-case nan", Fmt("%G", static_cast<double>(NAN)), "NAN"},
      {"long double", Fmt("%.2Lf", 1.25L), "1.25"},
  };
  ExpectAll(cases, std::size(cases));
}

TEST(PrintfTest, StringsCharactersAndCounts) {
  // The third unit does not fit a byte: the low byte of 0x141 is 0x41, the letter A. The closing 0
  // unit ends the string for the rows without a precision.
  const uint16_t wide[] = {'h', 'i', 0x141, 0};
  // The three counters start at -1, a value no count can have, so a %n that stored nothing would
  // show. Each type must match its length modifier, because the formatter writes through the
  // pointer with that size.
  int count = -1;
  signed char smallCount = -1;
  long long wideCount = -1;
  const Case cases[] = {
      {"null string", Fmt("%s", static_cast<const char*>(nullptr)), "(null)"},
      {"right aligned string", Fmt("%5s|", "ab"), "   ab|"},
      {"left aligned string", Fmt("%-5s|", "ab"), "ab   |"},
      {"precision cuts a string", Fmt("%.2s", "abcdef"), "ab"},
      {"precision reads no further than it needs", Fmt("%.3s", "ab"), "ab"},
      {"16-bit string, low bytes", Fmt("%S", wide), "hiA"},
      {"l makes s wide", Fmt("%ls", wide), "hiA"},
      {"h makes S narrow", Fmt("%hS", "xy"), "xy"},
      {"wide precision", Fmt("%.1S|", wide), "h|"},
      {"wide with width", Fmt("%4S|", wide), " hiA|"},
      {"character is the low byte", Fmt("%c", 0x141), "A"},
      {"character left", Fmt("%-3c|", 'x'), "x  |"},
      {"C is invalid", Fmt("%C", 'x'), "%C"},
      {"percent", Fmt("100%%"), "100%"},
      {"count", Fmt("abc%n", &count), "abc"},
      {"count hh", Fmt("abcd%hhn", &smallCount), "abcd"},
      {"count ll", Fmt("ab%lln", &wideCount), "ab"},
  };
  ExpectAll(cases, std::size(cases));
  // The counters were filled while the table was being built. Each holds the number of characters
  // produced before its %n, which itself adds no text.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(smallCount, 4);
  EXPECT_EQ(wideCount, 2);
}

TEST(PrintfTest, InvalidSpecificationsAreCopied) {
  // In the last row the rejected %y takes no argument, so the 7 is still there for the %d that
  // follows.
  const Case cases[] = {
      {"unknown conversion", Fmt("a%yb", 1), "a%yb"},
      {"I without a size", Fmt("%I5d", 1), "%I5d"},
      {"width above 512", Fmt("%600d", 1), "%600d"},
      {"precision above 512", Fmt("%.513d", 1), "%.513d"},
      {"percent at the end", Fmt("50%"), "50%"},
      {"formatting goes on after", Fmt("%y%d", 7), "%y7"},
  };
  ExpectAll(cases, std::size(cases));
  // The largest accepted fields still fit.
  EXPECT_EQ(Fmt("%512d", 1).size(), 512u);
  // 512 itself is accepted while 513 is rejected above; here the digit 1 gets 511 zeros in front.
  EXPECT_EQ(Fmt("%.512d", 1).size(), 512u);
}

TEST(PrintfTest, WritesIntoBuffersAreBounded) {
  // Both members are char arrays, so no padding separates them and a write one past the buffer
  // lands in the guard.
  struct Guarded {
    char buffer[4];
    char guard[4];
  };
  Guarded g;
  // The fill is renewed before each call. None of the texts formatted into it contains a z, so a
  // byte that is still z was not written.
  std::memset(&g, 'z', sizeof(g));
  // Capacity 4 leaves room for three characters and the terminator, yet the result is the uncut
  // length 5.
  EXPECT_EQ(Snprintf(g.buffer, sizeof(g.buffer), "%d", 12345), 5);
  EXPECT_STREQ(g.buffer, "123");
  EXPECT_EQ(std::memcmp(g.guard, "zzzz", 4), 0);

  std::memset(&g, 'z', sizeof(g));
  // The bound comes from the array type, N = 4; passing a plain pointer would not compile.
  EXPECT_EQ(Sprintf(g.buffer, "%s", "hello"), 5);
  EXPECT_STREQ(g.buffer, "hel");
  EXPECT_EQ(std::memcmp(g.guard, "zzzz", 4), 0);

  // Text that fits exactly leaves room for nothing else.
  std::memset(&g, 'z', sizeof(g));
  EXPECT_EQ(Snprintf(g.buffer, sizeof(g.buffer), "abc"), 3);
  EXPECT_STREQ(g.buffer, "abc");

  // Capacity 1 holds only the terminator; capacity 0 stores nothing at all.
  std::memset(&g, 'z', sizeof(g));
  EXPECT_EQ(Snprintf(g.buffer, 1, "abc"), 3);
  EXPECT_EQ(g.buffer[0], '\0');
  EXPECT_EQ(g.buffer[1], 'z');
  std::memset(&g, 'z', sizeof(g));
  EXPECT_EQ(Snprintf(g.buffer, 0, "abc"), 3);
  // With capacity 0 not even a terminator is stored, so the bytes are compared with memcmp and not
  // as a string.
  EXPECT_EQ(std::memcmp(g.buffer, "zzzz", 4), 0);

  // Measuring: a null buffer of capacity 0 gives the length and writes nothing.
  EXPECT_EQ(Measure("%s-%d", "abc", 12345), 9);
  // A null buffer only measures even when the capacity given with it is not 0.
  EXPECT_EQ(Snprintf(nullptr, 100, "%d", 42), 2);

  // Padding longer than the buffer is cut too.
  char small[8];
  // The text is 299 spaces and a 1. The first seven spaces are kept, and the digit is lost.
  EXPECT_EQ(Sprintf(small, "%300d", 1), 300);
  EXPECT_EQ(std::strlen(small), 7u);

  // The longest fixed-point text (39 integer digits, 512 decimals) fits the work area.
  std::string big = Fmt("%.512f", 3e38);
  // 3e38 is close to the largest float, about 3.4e38, so no finite value has more than 39 integer
  // digits.
  EXPECT_EQ(big.size(), 39u + 1u + 512u);
  EXPECT_EQ(big[39], '.');
  // The - in the format asks for left alignment and adds nothing without a width; the extra
  // character is the minus sign of the value.
  EXPECT_EQ(Fmt("%-.512f", -3e38).size(), 1u + 39u + 1u + 512u);
}

TEST(PrintfTest, PrintfShowsAtMost511Characters) {
  std::string text(600, 'x');
  // Only one capture can be open at a time, so each must be closed by GetCapturedStdout before the
  // next begins.
  testing::internal::CaptureStdout();
  int length = Printf("%s", text.c_str());
  std::string shown = testing::internal::GetCapturedStdout();
  EXPECT_EQ(length, 600);
  EXPECT_EQ(shown, std::string(511, 'x'));

  testing::internal::CaptureStdout();
  int reported = Printf("Trying to allocate : %f KB in %s\n", 1.5, "MainHeap");
  std::string report = testing::internal::GetCapturedStdout();
  EXPECT_EQ(report, "Trying to allocate : 1.500000 KB in MainHeap\n");
  EXPECT_EQ(reported, static_cast<int>(report.size()));

  testing::internal::CaptureStdout();
  EXPECT_EQ(Printf("%s", ""), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A writer that accepts a fixed number of calls and then fails.
struct LimitedWriter {
  int callsLeft;
  std::string text;
  // Static, so that it has the plain function type the core expects; the object itself travels
  // through the context pointer.
  static bool Write(const void* text, uint32_t count, void* context) {
    LimitedWriter* self = static_cast<LimitedWriter*>(context);
    // The count is tested before it is lowered: starting from 1, the first call passes and the
    // second fails.
    if (self->callsLeft-- <= 0) return false;
    // Appends by count, since a piece of text handed to a writer need not end in a zero byte.
    self->text.append(static_cast<const char*>(text), count);
    return true;
  }
};

// Calls the core directly, so a test sees its return value and the pieces it writes with no buffer
// in between.
int CoreFormat(LimitedWriter* writer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = VprintfCore8(LimitedWriter::Write, writer, format, args);
  va_end(args);
  return result;
}

TEST(PrintfTest, CoreCountsFillAndStopsWhenTheWriterFails) {
  LimitedWriter ok{100, {}};
  // The pieces are a (1), 42 padded to 5, b (1), x padded to 3 and c (1), together 11, so the fill
  // counts too.
  EXPECT_EQ(CoreFormat(&ok, "a%5db%-3sc", 42, "x"), 11);
  EXPECT_EQ(ok.text, "a   42bx  c");

  LimitedWriter failing{1, {}};
  // The single permitted call takes the whole literal run abc; the write for the number is then
  // refused and the result is -1. Text delivered before the failure stays with the writer.
  EXPECT_EQ(CoreFormat(&failing, "abc%d", 1), -1);
  EXPECT_EQ(failing.text, "abc");
}

TEST(PrintfTest, StringWritersCopyWhatFits) {
  char buffer[4] = {'z', 'z', 'z', 'z'};
  // The capacity is one less than the array, which leaves the last z as a guard. After ab there is
  // room for one more character, so c is stored and d dropped, and the writer still returns true.
  SnprintfContext8 context{buffer, 0, 3, false};
  EXPECT_TRUE(StringWriter8("ab", 2, &context));
  EXPECT_TRUE(StringWriter8("cd", 2, &context));
  EXPECT_EQ(context.position, 3u);
  // Built with an explicit length because the writers add no terminator.
  EXPECT_EQ(std::string(buffer, 4), "abcz");

  const uint16_t units[] = {0x141, 0x242};
  SnprintfContext8 wide{buffer, 0, 4, false};
  // The count is in 16-bit units, not bytes: two units advance the position by 2 and leave the low
  // bytes 0x41 and 0x42.
  EXPECT_TRUE(StringWriter16To8(units, 2, &wide));
  EXPECT_EQ(wide.position, 2u);
  EXPECT_EQ(std::string(buffer, 2), "AB");

  SnprintfContext8 none{nullptr, 0, 10, false};
  EXPECT_TRUE(StringWriter8("ab", 2, &none));
  // With no buffer the position stays at 0 although the capacity would allow the text, so a length
  // cannot be read from it.
  EXPECT_EQ(none.position, 0u);
}

}  // namespace
