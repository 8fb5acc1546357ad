/*
 * Formats printf-style text and sends it piece by piece to a writer callback. Format passes plain
 * text straight on; at each '%' ReadFormat8 fills a FormatData, the argument is fetched by its
 * modifier, WriteInteger or WriteDouble builds number text in a work area, and WriteField adds the
 * padding and the count. Arguments must be taken in the order star width, star precision, value,
 * or all later ones shift. Vsnprintf runs this core with StringWriter8, which drops what does not
 * fit while the count goes on. A writer that returns false ends the run with -1.
 */
#include "base/Printf.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Zero fill is a request only: an integer with an explicit precision falls back to right
// alignment.
enum : int32_t { kAlignLeft = 0, kAlignRight = 1, kAlignZeroFill = 2 };
enum : int32_t { kSignNegativeOnly = 1, kSignPlus = 2, kSignSpace = 3 };
// For c and s conversions ReadFormat8 reduces these to two cases, kModHH for 8-bit text and
// kModWide for 16-bit text.
enum : int32_t {
  kModNone = 0,
  kModHH = 1,
  kModH = 2,
  kModL = 3,
  kModLL = 4,
  kModJ = 5,
  kModZ = 6,
  kModT = 7,
  kModBigL = 8,
  kModWide = 9,
  kModI8 = 10,
  kModI16 = 11,
  kModI32 = 12,
  kModI64 = 13,
  kModI128 = 14,
  // Host only: %p reads a whole pointer.
  kModPointer = 15,
};

// For strings this value stays in place and serves as the length limit, which in effect means no
// limit. Numbers get a default precision instead.
constexpr int32_t kPrecisionUnspecified = 0x7FFFFFFF;
constexpr int32_t kMaxFieldSize = 512;

// The longest text built in the work area: a float's 39 integer digits plus a carry digit, a sign,
// the point and 512 fraction digits; integers need at most 512 digits and a two-character prefix.
constexpr int kWorkAreaSize = 640;

// One conversion directive, as read from the format.
struct FormatData {
  // One of the kAlign values; '-' wins over '0' in whatever order they come.
  int32_t alignment;
  int32_t sign;
  bool alternate;
  // Smallest number of characters to produce, 0 to 512 in a valid directive. Longer text is not
  // cut.
  int32_t width;
  // Least digits for integers, fraction digits for floats, most characters for strings.
  int32_t precision;
  int32_t modifier;
  // The conversion letter, or 0 if reading stopped before one. 'p' is stored as 'x'.
  int32_t conversion;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits; stops adding once the value is past the largest accepted field size, so
// that long digit runs neither overflow nor pass the limit.
const char* ReadDecimal(const char* p, int32_t* value) {
  int32_t v = 0;
  while (IsDigit(*p)) {
    // For "99999" v goes 9, 99, 999 and then stays, which is enough for the caller to see that it
    // passes 512. The remaining digits are still skipped. Without digits the result is 0.
    if (v <= kMaxFieldSize) v = v * 10 + (*p - '0');
    ++p;
  }
  *value = v;
  return p;
}

// Reads the conversion directive after a '%'. Returns where reading stopped; *valid tells whether
// the directive can be converted.
const char* ReadFormat8(const char* p, FormatData* fd, va_list* args, bool* valid) {
  fd->alignment = kAlignRight;
  fd->sign = kSignNegativeOnly;
  fd->alternate = false;
  fd->width = 0;
  fd->precision = kPrecisionUnspecified;
  fd->modifier = kModNone;
  fd->conversion = 0;
  *valid = false;

  if (*p == '%') {
    fd->conversion = '%';
    *valid = true;
    return p + 1;
  }

  // Flags may come in any order and may repeat; the first other character ends them. A '0' met
  // here is a flag, so a width cannot begin with one.
  for (;; ++p) {
    if (*p == '-') {
      fd->alignment = kAlignLeft;
    } else if (*p == '+') {
      fd->sign = kSignPlus;
    } else if (*p == ' ') {
      // '+' wins over a space whichever comes first.
      if (fd->sign != kSignPlus) fd->sign = kSignSpace;
    } else if (*p == '#') {
      fd->alternate = true;
    } else if (*p == '0') {
      if (fd->alignment != kAlignLeft) fd->alignment = kAlignZeroFill;
    } else {
      break;
    }
  }

  if (*p == '*') {
    ++p;
    int width = va_arg(*args, int);
    // A negative width argument means left alignment with the magnitude as the width, so -8 acts
    // like the flag '-' with width 8.
    if (width < 0) {
      fd->alignment = kAlignLeft;
      // The magnitude, kept in range also for the most negative int.
      width = width < -kMaxFieldSize ? kMaxFieldSize + 1 : -width;
    }
    fd->width = width;
  } else {
    p = ReadDecimal(p, &fd->width);
  }
  // Returning with *valid still false makes Format copy what was read so far: "%600d" comes out as
  // "%600", and the "d" follows as plain text.
  if (fd->width > kMaxFieldSize) return p;

  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++p;
      int precision = va_arg(*args, int);
      fd->precision = precision < 0 ? 0 : precision;
    } else {
      // A point without digits gives precision 0, so "%.f" prints no fraction.
      p = ReadDecimal(p, &fd->precision);
    }
    // The second test lets through a star argument equal to the marker, which then counts as
    // unspecified.
    if (fd->precision > kMaxFieldSize && fd->precision != kPrecisionUnspecified) return p;
  }

  switch (*p) {
    case 'h':
      ++p;
      // The second letter has to be looked at before settling on 'h', or "%hhd" would take the
      // second 'h' as its conversion.
      if (*p == 'h') {
        ++p;
        fd->modifier = kModHH;
      } else {
        fd->modifier = kModH;
      }
      break;
    case 'l':
      ++p;
      if (*p == 'l') {
        ++p;
        fd->modifier = kModLL;
      } else {
        fd->modifier = kModL;
      }
      break;
    case 'j':
      ++p;
      fd->modifier = kModJ;
      break;
    case 'z':
      ++p;
      fd->modifier = kModZ;
      break;
    case 't':
      ++p;
      fd->modifier = kModT;
      break;
    case 'L':
      ++p;
      fd->modifier = kModBigL;
      break;
    case 'I':
      ++p;
      // The size is spelled in bits after the 'I' and the digits are consumed here; an 'I' without
      // a known size makes the directive invalid.
      if (p[0] == '8') {
        p += 1;
        fd->modifier = kModI8;
      } else if (p[0] == '1' && p[1] == '6') {
        p += 2;
        fd->modifier = kModI16;
      } else if (p[0] == '3' && p[1] == '2') {
        p += 2;
        fd->modifier = kModI32;
      } else if (p[0] == '6' && p[1] == '4') {
        p += 2;
        fd->modifier = kModI64;
      } else if (p[0] == '1' && p[1] == '2' && p[2] == '8') {
        p += 3;
        fd->modifier = kModI128;
      } else {
        return p;
      }
      break;
    default:
      break;
  }

  // The format ended inside the directive. p stays on the terminator, so the loop in Format stops
  // there and does not run past the string.
  if (*p == '\0') return p;
  fd->conversion = static_cast<unsigned char>(*p++);

  switch (fd->conversion) {
    case 'c':
    case 's':
    case 'C':
    case 'S':
      // An h or l modifier decides the character size, and otherwise the case of the letter does:
      // "%ls" and "%S" read 16-bit text, "%s" and "%hS" read 8-bit text.
      if (fd->modifier == kModH || fd->modifier == kModHH) {
        fd->modifier = kModHH;
      } else if (fd->modifier == kModL) {
        fd->modifier = kModWide;
      } else {
        fd->modifier = (fd->conversion == 'c' || fd->conversion == 's') ? kModHH : kModWide;
      }
      break;
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
    case 'b':
      // The default of 1 makes the value 0 print as "0". An explicit precision turns zero fill
      // off: "%08.3d" with 5 gives five spaces and "005".
      if (fd->precision == kPrecisionUnspecified) {
        fd->precision = 1;
      } else if (fd->alignment == kAlignZeroFill) {
        fd->alignment = kAlignRight;
      }
      break;
    case 'e':
    case 'f':
    case 'a':
    case 'E':
    case 'F':
    case 'A':
      if (fd->precision == kPrecisionUnspecified) fd->precision = 6;
      break;
    case 'g':
    case 'G':
      if (fd->precision == kPrecisionUnspecified) fd->precision = 1;
      break;
    case 'p':
      // A pointer prints as "%#x" would, but with a whole pointer read from the arguments. Null
      // gives "0x0".
      fd->conversion = 'x';
      fd->modifier = kModPointer;
      fd->precision = 1;
      fd->alternate = true;
      break;
    default:
      break;
  }
  *valid = true;
  return p;
}

typedef unsigned __int128 UInt128;

// Returns the magnitude and reports the sign apart, so that WriteInteger works on unsigned values
// alone. The type taken by va_arg must match what the caller passed, or the arguments after it are
// misread.
UInt128 ReadSigned(const FormatData& fd, va_list* args, bool* negative) {
  __int128 value;
  switch (fd.modifier) {
    case kModLL:
    case kModI64:
      value = va_arg(*args, long long);
      break;
    case kModL:
      value = va_arg(*args, long);
      break;
    case kModJ:
      value = va_arg(*args, intmax_t);
      break;
    case kModZ:
    case kModT:
      value = va_arg(*args, ptrdiff_t);
      break;
    case kModI128: {
      // A 128-bit value is taken as two 64-bit arguments, low half first.
      uint64_t low = va_arg(*args, uint64_t);
      uint64_t high = va_arg(*args, uint64_t);
      value = static_cast<__int128>((static_cast<UInt128>(high) << 64) | low);
      break;
    }
    default:
      // Also covers char and short, which arrive promoted to int in a variable argument list.
      value = va_arg(*args, int);
      break;
  }
  *negative = value < 0;
  // Negating in unsigned arithmetic keeps the most negative value exact.
  return *negative ? UInt128(0) - static_cast<UInt128>(value) : static_cast<UInt128>(value);
}

// The counterpart of ReadSigned for u, o, x, X and b; it needs the same match between modifier and
// argument type.
UInt128 ReadUnsigned(const FormatData& fd, va_list* args) {
  switch (fd.modifier) {
    case kModLL:
    case kModI64:
      return va_arg(*args, unsigned long long);
    case kModL:
      return va_arg(*args, unsigned long);
    case kModJ:
      return va_arg(*args, uintmax_t);
    case kModZ:
    case kModT:
      return va_arg(*args, size_t);
    case kModPointer:
      return reinterpret_cast<uintptr_t>(va_arg(*args, void*));
    case kModI128: {
      uint64_t low = va_arg(*args, uint64_t);
      uint64_t high = va_arg(*args, uint64_t);
      return (static_cast<UInt128>(high) << 64) | low;
    }
    default:
      return va_arg(*args, unsigned int);
  }
}

// Builds the text of an integer backwards from `end`; returns its first character.
char* WriteInteger(char* end, UInt128 magnitude, bool negative, const FormatData& fd) {
  const int conversion = fd.conversion;
  unsigned base = 10;
  const char* digits = "0123456789abcdef";
  if (conversion == 'x') {
    base = 16;
  } else if (conversion == 'X') {
    base = 16;
    digits = "0123456789ABCDEF";
  } else if (conversion == 'b') {
    base = 2;
  } else if (conversion == 'o') {
    base = 8;
  }

  // Working backwards puts the digits in order without a reversal. For "%+.4d" with 42 the text
  // grows from "42" to "0042" and then "+0042". The text is not terminated; its length is end
  // minus the returned pointer.
  char* p = end;
  // Value 0 with precision 0 gives no digits at all unless '#' is set. Otherwise the do loop
  // writes at least one digit, also for 0.
  if (!(magnitude == 0 && fd.precision == 0 && !fd.alternate)) {
    do {
      *--p = digits[static_cast<unsigned>(magnitude % base)];
      magnitude /= base;
    } while (magnitude != 0);
  }
  // The octal mark is a leading 0, added only when none is there: 8 gives "010", while 0 stays
  // "0".
  if (fd.alternate && base == 8 && (p == end || *p != '0')) *--p = '0';

  const bool prefixed = fd.alternate && (base == 16 || base == 2);
  int32_t fillTo = fd.precision;
  // Zeros have to go in before the sign or prefix, so room for these is kept back. "%05d" with -42
  // fills to four digits, "0042", and becomes "-0042"; "%#06x" with 255 becomes "0x00ff". With +42
  // and no sign flag the text is one short, and WriteField adds the missing zero.
  if (fd.alignment == kAlignZeroFill) {
    fillTo = fd.width;
    if (conversion == 'd' || conversion == 'i') {
      fillTo -= 1;
    } else if (prefixed) {
      fillTo -= 2;
    }
  }
  while (end - p < fillTo) *--p = '0';

  // At most one of these is written, so a sign takes the place of the prefix. The prefix goes in
  // back to front, letter first, and keeps the letter's case: "0x", "0X" or "0b".
  if (negative) {
    *--p = '-';
  } else if (fd.sign == kSignPlus) {
    *--p = '+';
  } else if (fd.sign == kSignSpace) {
    *--p = ' ';
  } else if (prefixed) {
    *--p = static_cast<char>(conversion);
    *--p = '0';
  }
  return p;
}

// Fixed-point text of a value rounded to single precision; returns its length.
int WriteDouble(char* out, float value, const FormatData& fd) {
  const int conversion = fd.conversion;
  const bool upper = conversion == 'E' || conversion == 'F' || conversion == 'G';
  char* p = out;
  if (std::isnan(value)) {
    std::memcpy(p, upper ? "NAN" : "nan", 3);
    return 3;
  }
  // Negative zero is not below 0, so it prints without a minus.
  bool negative = value < 0.0f;
  if (negative) value = -value;
  // The sign is written late, from a lambda, because the rounding below can still turn a negative
  // value into plain zeros.
  auto putSign = [&]() {
    if (negative) {
      *p++ = '-';
    } else if (fd.sign == kSignPlus) {
      *p++ = '+';
    } else if (fd.sign == kSignSpace) {
      *p++ = ' ';
    }
  };
  if (std::isinf(value)) {
    putSign();
    std::memcpy(p, upper ? "INF" : "inf", 3);
    return static_cast<int>(p + 3 - out);
  }

  // Integer digits, least significant first: each is the fraction of a tenth of what is left.
  char digits[kWorkAreaSize];
  int intDigits = 0;
  float integerPart;
  float fraction = std::modf(value, &integerPart);
  char reversed[48];
  while (integerPart != 0.0f && intDigits < static_cast<int>(sizeof(reversed))) {
    float quotient = integerPart / 10.0f;
    float quotientInteger;
    float quotientFraction = std::modf(quotient, &quotientInteger);
    // For 123 the quotient is 12.3 and its fraction 0.3, which gives 10 x 0.31 = 3.1 and so the
    // digit 3. The added 0.01 makes up for a fraction stored slightly low, which would otherwise
    // be cut to 2.
    int digit = static_cast<int>(10.0f * (0.01f + quotientFraction));
    // A fraction of 0.99 or more would give 10, which is no single digit.
    if (digit > 9) digit = 9;
    reversed[intDigits++] = static_cast<char>('0' + digit);
    integerPart = quotientInteger;
  }
  if (intDigits == 0) reversed[intDigits++] = '0';
  // One place is kept in front for a carry out of the first digit.
  char* first = digits + 1;
  for (int i = 0; i < intDigits; ++i) first[i] = reversed[intDigits - 1 - i];

  // The fraction digits follow the integer digits directly, without a point between them, so a
  // rounding carry can walk through both in one loop.
  char* fractionDigits = first + intDigits;
  int fracDigits = 0;
  // Stops early once nothing is left; the missing places are filled with zeros after the rounding.
  while (fracDigits < fd.precision && fraction != 0.0f) {
    float digit;
    fraction = std::modf(fraction * 10.0f, &digit);
    fractionDigits[fracDigits++] = static_cast<char>('0' + static_cast<int>(digit));
  }

  // The next digit decides the rounding, and 5 or more rounds up. For 9.96 with "%.1f" the digits
  // are "99" and the next one is 6: both turn to 0, the carry takes the spare place in front, and
  // the text becomes "10.0".
  if (fraction != 0.0f) {
    float next;
    std::modf(fraction * 10.0f, &next);
    if (static_cast<int>(next) > 4) {
      char* q = fractionDigits + fracDigits;
      bool carry = true;
      while (carry && q > first) {
        --q;
        if (*q == '9') {
          *q = '0';
        } else {
          ++*q;
          carry = false;
        }
      }
      if (carry) {
        *--first = '1';
        // Only the integer part grows by the carry; fractionDigits still points at the right
        // place.
        ++intDigits;
      }
    } else if (negative) {
      // Nothing was rounded up, so the digits may all be zero. -0.01 with "%.1f" then prints "0.0"
      // and not "-0.0".
      bool allZero = true;
      for (const char* q = first; q < fractionDigits + fracDigits; ++q)
        allZero = allZero && *q == '0';
      if (allZero) negative = false;
    }
  }
  while (fracDigits < fd.precision) fractionDigits[fracDigits++] = '0';

  putSign();
  std::memcpy(p, first, intDigits);
  p += intDigits;
  // With precision 0 the point appears only if '#' asks for it.
  if (fd.precision > 0 || fd.alternate) *p++ = '.';
  std::memcpy(p, fractionDigits, fracDigits);
  p += fracDigits;
  return static_cast<int>(p - out);
}

// Hands `count` 16-bit units to an 8-bit writer as their low bytes.
bool WriteWide(PrintfWriter8 writer, void* context, const uint16_t* text, uint32_t count) {
  char chunk[64];
  while (count > 0) {
    // Goes through a small buffer in pieces of at most 64 units. If the writer refuses one, the
    // pieces before it have already gone out.
    uint32_t n = count < sizeof(chunk) ? count : static_cast<uint32_t>(sizeof(chunk));
    for (uint32_t i = 0; i < n; ++i) chunk[i] = static_cast<char>(text[i] & 0xFF);
    if (!writer(chunk, n, context)) return false;
    text += n;
    count -= n;
  }
  return true;
}

// Sends c in blocks of up to 32, so a count of 70 goes out as 32, 32 and 6. A count of 0 calls the
// writer not at all.
bool WriteRepeated(PrintfWriter8 writer, void* context, char c, int32_t count) {
  char chunk[32];
  std::memset(chunk, c, sizeof(chunk));
  while (count > 0) {
    uint32_t n =
        count < static_cast<int32_t>(sizeof(chunk)) ? count : static_cast<uint32_t>(sizeof(chunk));
    if (!writer(chunk, n, context)) return false;
    count -= n;
  }
  return true;
}

// Writes a converted text with the fill its width asks for; adds the characters produced to *count.
bool WriteField(PrintfWriter8 writer, void* context, const FormatData& fd, const void* text,
                uint32_t length, bool wide, int* count) {
  // Text as long as the width or longer gets no fill and goes out whole.
  int32_t fill =
      fd.width > static_cast<int32_t>(length) ? fd.width - static_cast<int32_t>(length) : 0;
  // length counts characters, which are 16-bit units when wide is set. Empty text does not reach
  // the writer.
  auto writeText = [&](const void* t, uint32_t n) {
    if (n == 0) return true;
    return wide ? WriteWide(writer, context, static_cast<const uint16_t*>(t), n)
                : writer(t, n, context);
  };
  if (fill == 0) {
    if (!writeText(text, length)) return false;
  } else if (fd.alignment == kAlignLeft) {
    if (!writeText(text, length)) return false;
    if (!WriteRepeated(writer, context, ' ', fill)) return false;
  } else if (fd.alignment == kAlignZeroFill) {
    const char* bytes = static_cast<const char*>(text);
    // The zeros belong between sign and digits: "%08.2f" with -1.5 has the text "-1.50" and three
    // zeros to add, giving "-0001.50".
    if (!wide && length > 0 && (bytes[0] == '+' || bytes[0] == '-' || bytes[0] == ' ')) {
      if (!writer(bytes, 1, context)) return false;
      if (!WriteRepeated(writer, context, '0', fill)) return false;
      if (!writeText(bytes + 1, length - 1)) return false;
    } else {
      if (!WriteRepeated(writer, context, '0', fill)) return false;
      if (!writeText(text, length)) return false;
    }
  } else {
    if (!WriteRepeated(writer, context, ' ', fill)) return false;
    if (!writeText(text, length)) return false;
  }
  *count += static_cast<int>(length) + fill;
  return true;
}

// Stores the characters produced so far through the next pointer argument. The modifier picks the
// width of the store, so it must match the type pointed to.
void StoreCount(const FormatData& fd, va_list* args, int count) {
  switch (fd.modifier) {
    case kModHH:
      *va_arg(*args, signed char*) = static_cast<signed char>(count);
      break;
    case kModH:
      *va_arg(*args, short*) = static_cast<short>(count);
      break;
    case kModLL:
    case kModI64:
    case kModI128:
      *va_arg(*args, long long*) = count;
      break;
    case kModL:
      *va_arg(*args, long*) = count;
      break;
    case kModJ:
      *va_arg(*args, intmax_t*) = count;
      break;
    case kModZ:
    case kModT:
      *va_arg(*args, ptrdiff_t*) = count;
      break;
    default:
      *va_arg(*args, int*) = count;
      break;
  }
}

int Format(PrintfWriter8 writer, void* context, const char* format, va_list* args) {
  int count = 0;
  char work[kWorkAreaSize];
  const char* p = format;
  while (*p != '\0') {
    // Text up to the next '%' goes to the writer in one call, directly from the format string.
    const char* run = p;
    while (*p != '\0' && *p != '%') ++p;
    if (p != run) {
      if (!writer(run, static_cast<uint32_t>(p - run), context)) return -1;
      count += static_cast<int>(p - run);
    }
    if (*p == '\0') break;

    const char* specStart = p;
    FormatData fd;
    bool valid;
    // ReadFormat8 starts after the '%' and may already take star arguments from args, also for a
    // directive it then finds invalid.
    p = ReadFormat8(p + 1, &fd, args, &valid);

    bool ok = true;
    if (valid) {
      switch (fd.conversion) {
        case 'd':
        case 'i': {
          bool negative;
          UInt128 magnitude = ReadSigned(fd, args, &negative);
          char* end = work + sizeof(work);
          char* text = WriteInteger(end, magnitude, negative, fd);
          ok = WriteField(writer, context, fd, text, static_cast<uint32_t>(end - text), false,
                          &count);
          break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'b': {
          UInt128 magnitude = ReadUnsigned(fd, args);
          char* end = work + sizeof(work);
          char* text = WriteInteger(end, magnitude, false, fd);
          ok = WriteField(writer, context, fd, text, static_cast<uint32_t>(end - text), false,
                          &count);
          break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'E':
        case 'F':
        case 'G': {
          // A float argument arrives as double. Both types are narrowed to float here, so digits
          // beyond single precision are lost: 16777217 becomes 16777216.
          float value = fd.modifier == kModBigL ? static_cast<float>(va_arg(*args, long double))
                                                : static_cast<float>(va_arg(*args, double));
          int length = WriteDouble(work, value, fd);
          ok = WriteField(writer, context, fd, work, static_cast<uint32_t>(length), false, &count);
          break;
        }
        case 's':
        case 'S': {
          if (fd.modifier == kModWide) {
            const uint16_t* text = va_arg(*args, const uint16_t*);
            // The replacement is 8-bit text, hence wide = false here. It ignores the precision.
            if (text == nullptr) {
              ok = WriteField(writer, context, fd, "(null)", 6, false, &count);
            } else {
              // The precision is tested before the unit is read, so text with an explicit
              // precision needs no terminator within that length.
              uint32_t length = 0;
              while (static_cast<int32_t>(length) < fd.precision && text[length] != 0) ++length;
              ok = WriteField(writer, context, fd, text, length, true, &count);
            }
          } else {
            const char* text = va_arg(*args, const char*);
            // The replacement obeys the precision in this branch: "%.3s" with null prints "(nu".
            if (text == nullptr) text = "(null)";
            uint32_t length =
                static_cast<uint32_t>(strnlen(text, static_cast<size_t>(fd.precision)));
            ok = WriteField(writer, context, fd, text, length, false, &count);
          }
          break;
        }
        case 'c':
          // The length is given as 1, so a character of value 0 is also written and counted.
          work[0] = static_cast<char>(va_arg(*args, int));
          ok = WriteField(writer, context, fd, work, 1, false, &count);
          break;
        case 'n':
          StoreCount(fd, args, count);
          break;
        case '%':
          // "%%" has width 0, but "%5%" comes here as well and is padded to five characters.
          ok = WriteField(writer, context, fd, "%", 1, false, &count);
          break;
        default:
          valid = false;
          break;
      }
    }
    if (!valid) {
      // Unknown or unsupported specifications are copied to the output as they stand.
      uint32_t length = static_cast<uint32_t>(p - specStart);
      // specStart is the '%' itself, so the text appears just as it was written, up to where
      // reading stopped.
      ok = writer(specStart, length, context);
      count += static_cast<int>(length);
    }
    // Output handed over before the failure stays with the writer; only the count is lost.
    if (!ok) return -1;
  }
  return count;
}

}  // namespace

// Copies what fits and drops the rest. It returns true even when full, so that Format runs to the
// end and the count covers the whole text. It writes no terminator.
bool StringWriter8(const void* text, uint32_t count, void* context) {
  SnprintfContext8* ctx = static_cast<SnprintfContext8*>(context);
  if (ctx->buffer != nullptr && ctx->position < ctx->capacity) {
    uint32_t room = ctx->capacity - ctx->position;
    uint32_t n = count < room ? count : room;
    std::memcpy(ctx->buffer + ctx->position, text, n);
    ctx->position += n;
  }
  return true;
}

// Takes 16-bit units and stores the low byte of each, so count, position and capacity all advance
// by one per unit. Full buffers are handled as in StringWriter8.
bool StringWriter16To8(const void* text, uint32_t count, void* context) {
  SnprintfContext8* ctx = static_cast<SnprintfContext8*>(context);
  if (ctx->buffer != nullptr && ctx->position < ctx->capacity) {
    uint32_t room = ctx->capacity - ctx->position;
    uint32_t n = count < room ? count : room;
    const uint16_t* units = static_cast<const uint16_t*>(text);
    for (uint32_t i = 0; i < n; ++i)
      ctx->buffer[ctx->position + i] = static_cast<char>(units[i] & 0xFF);
    ctx->position += n;
  }
  return true;
}

int VprintfCore8(PrintfWriter8 writer, void* context, const char* format, va_list args) {
  // Format needs a pointer to a va_list. Where that type is an array, a parameter of it is really
  // a pointer and its address has the wrong type; a local copy avoids this and leaves the caller's
  // list untouched.
  va_list copy;
  va_copy(copy, args);
  int result = Format(writer, context, format, &copy);
  va_end(copy);
  return result;
}

int Vsnprintf(char* buffer, unsigned long capacity, const char* format, va_list args) {
  SnprintfContext8 context;
  context.buffer = buffer;
  context.position = 0;
  // The context counts in 32 bits, so larger capacities are cut to the maximum. A null buffer gets
  // capacity 0, which allows a call just to measure the text.
  context.capacity = buffer == nullptr         ? 0
                     : capacity > 0xFFFFFFFFul ? 0xFFFFFFFFu
                                               : static_cast<uint32_t>(capacity);
  context.unused = false;
  int length = VprintfCore8(StringWriter8, &context, format, args);
  // A buffer of capacity 0 has no room even for the terminator.
  if (buffer != nullptr && capacity > 0 && length >= 0) {
    // The writer may have filled the buffer to its last byte, which the terminator then replaces.
    // With capacity 4 and "hello" the buffer holds "hell", then "hel" and the terminator, and the
    // result is 5.
    unsigned long at = static_cast<unsigned long>(length) < capacity
                           ? static_cast<unsigned long>(length)
                           : capacity - 1;
    buffer[at] = '\0';
  }
  // This is the length of the full text without the terminator, so a result equal to capacity or
  // above means the text was cut.
  return length;
}

// Same behaviour and result as Vsnprintf under a second name.
int Vsnprintf8(char* buffer, unsigned long capacity, const char* format, va_list args) {
  return Vsnprintf(buffer, capacity, format, args);
}

int Snprintf(char* buffer, unsigned long capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int length = Vsnprintf(buffer, capacity, format, args);
  va_end(args);
  return length;
}

int Printf(const char* format, ...) {
  char buffer[kPrintfBufferSize];
  va_list args;
  va_start(args, format);
  int length = Vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  // The text is cut at the buffer size, though the returned length counts all of it. fputs also
  // stops at the first zero byte, such as one produced by "%c".
  if (length > 0) std::fputs(buffer, stdout);
  return length;
}

// Discards its message, but the caller's arguments are still evaluated, side effects included.
void ZEMDbgTrace(const char* format, ...) {}
