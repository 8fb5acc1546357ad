/*
 * Implements the script string value: the methods scripts call on it and the reuse of its records.
 * objectMemberLookup matches a member name against the name table and hands back a native function
 * for the routine at the same index. A routine takes the text of self where it needs it, reads its
 * arguments from the interpreter's stack and leaves the subject unchanged. Positions and lengths
 * count UTF-8 characters, not bytes. Create and Destroy pass records through the free list in
 * StringPool.
 */
#include "ui/player/KelString.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelArray.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/StringPool.h"

namespace {

// These values index s_stringMethods, kStringRoutines and kStringMethodNames alike, so a new
// method needs its entry at the same place in the enum and in both tables.
enum KelStringMethod {
  kStringCharAt,
  kStringCharCodeAt,
  kStringConcat,
  kStringFromCharCode,
  kStringIndexOf,
  kStringLastIndexOf,
  kStringSlice,
  kStringSplit,
  kStringSubstr,
  kStringSubstring,
  kStringToLowerCase,
  kStringToUpperCase,
  kStringMethodCount
};
KelNativeFunction* s_stringMethods[kStringMethodCount] = {};

KelValue* KelStringArgument(int i) { return gKelActionInterpreter.stackAt(i); }

// A null value gives an empty text, so callers need not test for null first.
QvStringC KelStringText(KelValue* value) {
  QvStringC text;
  if (value) value->toString(text);
  return text;
}

// The position just past the end is a case of its own: for "abc", 3 gives "" (or "0" as a code),
// while 4 and -1 give undefined.
KelValue* KelStringCharAtCommon(KelValue* self, bool code) {
  const QvStringC text = KelStringText(self);
  const int i = KelStringArgument(0)->toInteger();
  const int n = text.UTF8_Size();
  if (i < 0 || i > n) return gpUndefinedValue;
  if (i == n) return KelString::Create(code ? "0" : "");
  const char* at = text.UTF8_GetBuffer(i);
  if (!code) {
    QvStringC out;
    out.UTF8_Append(at, 1);
    return KelString::Create(out.GetBuffer());
  }
  // The code is returned as a string of decimal digits, not as a number value: the character C3 A9
  // gives "233".
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", QvStringC::UTF8_GetCharacter(at));
  return KelString::Create(digits);
}

KelValue* KelStringCharAt(KelValue* self, int) { return KelStringCharAtCommon(self, false); }
KelValue* KelStringCharCodeAt(KelValue* self, int) { return KelStringCharAtCommon(self, true); }

KelValue* KelStringConcat(KelValue* self, int count) {
  QvStringC out = KelStringText(self);
  for (int i = 0; i < count; ++i) out += KelStringText(KelStringArgument(i));
  return KelString::Create(out.GetBuffer());
}

KelValue* KelStringFromCharCode(KelValue*, int count) {
  QvStringC out;
  for (int i = 0; i < count; ++i) {
    // Zeroed for each character, so the bytes after the encoded ones end the string that is
    // appended below.
    char bytes[8] = {};
    QvStringC::UTF8_SetCharacter(bytes, KelStringArgument(i)->toInteger());
    out += bytes;
  }
  return KelString::Create(out.GetBuffer());
}

KelValue* KelStringIndexOf(KelValue* self, int count) {
  if (count < 1) return gpUndefinedValue;
  const QvStringC text = KelStringText(self);
  const QvStringC pattern = KelStringText(KelStringArgument(0));
  // The start position counts only with exactly two arguments; with three, the search begins at 0,
  // so "banana" with "a", 2, 0 finds 1 and not 3.
  int start = count == 2 ? KelStringArgument(1)->toInteger() : 0;
  if (start < 0) start = 0;
  return KelInteger::Create(text.UTF8_Find(pattern.GetBuffer(), start));
}

KelValue* KelStringLastIndexOf(KelValue*, int) { return gpUndefinedValue; }

// The characters from `from` up to `to` of `text` (both already within 0 .. n).
KelValue* KelStringRange(const QvStringC& text, int from, int to) {
  if (to <= from) return KelString::Create("");
  return KelString::Create(text.UTF8_Mid(from, to - from).GetBuffer());
}

// Keeps a position within 0 .. n, as KelStringRange requires.
int KelStringClamp(int v, int n) { return v < 0 ? 0 : v > n ? n : v; }

// Negative positions count from the end, and clamping comes after that step. For "abcdef" with 1
// and -2, the end becomes 4 and the result is "bcd"; with 4 and 2 the range is reversed and gives
// "".
KelValue* KelStringSlice(KelValue* self, int count) {
  if (count < 1) return gpUndefinedValue;
  const QvStringC text = KelStringText(self);
  const int n = text.UTF8_Size();
  int start = KelStringArgument(0)->toInteger();
  int end = count >= 2 ? KelStringArgument(1)->toInteger() : 9999999;
  if (start < 0) start += n;
  if (end < 0) end += n;
  return KelStringRange(text, KelStringClamp(start, n), KelStringClamp(end, n));
}

// Without arguments the array holds self as its one element. A limit of zero or less gives an
// empty array, and an element that can't be set ends the split with the pieces stored so far.
KelValue* KelStringSplit(KelValue* self, int count) {
  auto* array = new KelArray();
  if (!array) return gpUndefinedValue;
  if (count < 1) {
    array->set(0, self);
    return array;
  }
  const QvStringC text = KelStringText(self);
  const QvStringC separator = KelStringText(KelStringArgument(0));
  const int limit = count >= 2 ? KelStringArgument(1)->toInteger() : 999999;
  const char* s = text.GetBuffer();
  int pieces = 0;
  if (separator.IsEmpty()) {
    while (*s && pieces < limit) {
      QvStringC piece;
      piece.UTF8_Append(s, 1);
      if (!array->set(pieces++, KelString::Create(piece.GetBuffer()))) break;
      // Moves on by the byte size of the character, since s is a byte pointer and a character may
      // take several bytes.
      s += QvStringC::UTF8_GetCharacterSize(s);
    }
    return array;
  }
  const size_t step = separator.GetLength();
  while (pieces < limit) {
    const char* next = std::strstr(s, separator.GetBuffer());
    QvStringC piece;
    piece.Append(s, unsigned(next ? size_t(next - s) : std::strlen(s)));
    // The piece is stored before next is tested, so the tail after the last separator is kept too:
    // "a,b,,c" gives "a", "b", "" and "c". An empty subject gives one empty piece.
    if (!array->set(pieces++, KelString::Create(piece.GetBuffer())) || !next) break;
    s = next + step;
  }
  return array;
}

KelValue* KelStringSubstr(KelValue* self, int count) {
  if (count < 1) return gpUndefinedValue;
  const QvStringC text = KelStringText(self);
  const int n = text.UTF8_Size();
  int start = KelStringArgument(0)->toInteger();
  const int length = count >= 2 ? KelStringArgument(1)->toInteger() : 9999999;
  if (start < 0) start += n;
  // The start is not clamped: for "abcdef" with -8 and 3 it is still -2 here, and only the part of
  // that window inside the text remains, "a".
  return KelString::Create(text.UTF8_Mid(start, length).GetBuffer());
}

KelValue* KelStringSubstring(KelValue* self, int count) {
  if (count < 1) return gpUndefinedValue;
  const QvStringC text = KelStringText(self);
  const int n = text.UTF8_Size();
  int a = KelStringArgument(0)->toInteger();
  int b = count >= 2 ? KelStringArgument(1)->toInteger() : 9999999;
  // Swapped before clamping, so 4 and 1 select the same "bcd" as 1 and 4. Unlike in slice, a
  // negative position means 0.
  if (a > b) std::swap(a, b);
  return KelStringRange(text, KelStringClamp(a, n), KelStringClamp(b, n));
}

KelValue* KelStringToLowerCase(KelValue* self, int) {
  QvStringC text = KelStringText(self);
  text.UTF8_MakeLower();
  return KelString::Create(text.GetBuffer());
}

KelValue* KelStringToUpperCase(KelValue* self, int) {
  QvStringC text = KelStringText(self);
  text.UTF8_MakeUpper();
  return KelString::Create(text.GetBuffer());
}

constexpr KelNativeRoutine kStringRoutines[kStringMethodCount] = {
    KelStringCharAt,  KelStringCharCodeAt,  KelStringConcat,      KelStringFromCharCode,
    KelStringIndexOf, KelStringLastIndexOf, KelStringSlice,       KelStringSplit,
    KelStringSubstr,  KelStringSubstring,   KelStringToLowerCase, KelStringToUpperCase};

constexpr const char* kStringMethodNames[kStringMethodCount] = {
    "charAt", "charCodeAt", "concat", "fromCharCode", "indexOf",     "lastIndexOf",
    "slice",  "split",      "substr", "substring",    "toLowerCase", "toUpperCase"};

}  // namespace

KelString* KelString::Create(const char* text) {
  if (KelString* record = StringPool::spFirstFree) {
    StringPool::spFirstFree = record->m_next;
    // The link must be cleared, or the live record would still point into the free list.
    record->m_next = nullptr;
    record->ListForRelease();
    if (!record->m_text.IsEmpty()) record->m_text.Delete(0, record->m_text.GetLength());
    if (text && *text) record->m_text = text;
    return record;
  }
  return new KelString(text);
}

// Puts the record at the head of the free list instead of releasing its memory. Call it once per
// Create: a second call in a row would make the record its own successor.
void KelString::Destroy() {
  m_next = StringPool::spFirstFree;
  StringPool::spFirstFree = this;
  if (m_text.GetCapacity() > kKeptCapacity) m_text.Clear();
}

KelValue* KelString::objectMemberLookup(KelValue* context, const QvStringC* name) {
  if (!context || !name) return nullptr;
  if (name->Equal("length")) {
    QvStringC text;
    context->toString(text);
    return KelInteger::Create(text.UTF8_Size());
  }
  const size_t length = name->GetLength();
  // The method names run from 5 characters ("slice") to 12 ("fromCharCode"), so other lengths can
  // skip the table.
  if (length < 5 || length > 12) return nullptr;
  const char* text = name->GetBuffer();
  for (int i = 0; i < kStringMethodCount; ++i) {
    if (text[0] != kStringMethodNames[i][0] || std::strcmp(text, kStringMethodNames[i]) != 0) {
      continue;
    }
    // The slot is shared by all strings, so each method has one function value, whichever string
    // it is looked up on.
    return KelNativeFunction::Method(s_stringMethods[i], kStringRoutines[i]);
  }
  return nullptr;
}

void KelString::CleanNativeFunctions() {
  for (KelNativeFunction*& function : s_stringMethods) KelNativeFunction::DropMethod(function);
}
