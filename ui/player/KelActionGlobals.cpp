// The interpreter's global script functions (isNaN, escape, unescape, Boolean, the property-flag
// setter, setInterval and clearInterval, registerClass), the number test, host commands and the
// loading of URL-encoded variables.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelArray.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelString.h"
#include "ui/player/KelUserFunctions.h"

namespace {

bool KelIsDigit(char c) { return c >= '0' && c <= '9'; }
bool KelIsSign(char c) { return c == '+' || c == '-'; }

// A text that reads as a number: hexadecimal after "0x", or digits with at most one "." and an
// exponent "e" that is not the first digit's neighbour.
bool KelNumberText(const char* s) {
  const size_t n = std::strlen(s);
  if (n == 0) return false;
  // Only a lower-case "x" counts, and at least one character must follow it. strtoul has to stop
  // at the terminator, so "0x1F" passes, while "0x1G" falls through to the decimal rules and fails
  // there.
  if (n > 2 && s[0] == '0' && s[1] == 'x') {
    char* end = nullptr;
    std::strtoul(s, &end, 16);
    if (end && *end == '\0') return true;
  }
  const char last = s[n - 1];
  // A text may end in "e" or a sign because an exponent without digits is accepted: "12e" and
  // "12e+" both pass. A sign that does not follow an "e" is still refused by the loop.
  if (!KelIsDigit(last) && !KelIsSign(last) && last != '.' && last != 'e') return false;
  const char first = s[0];
  if (!KelIsDigit(first) && first != '.' && !KelIsSign(first)) return false;
  const bool sign = KelIsSign(first);
  bool dot = first == '.';
  for (size_t i = 1; i < n; ++i) {
    const char c = s[i];
    if (KelIsDigit(c)) continue;
    if (c == '.' && !dot) {
      dot = true;
      continue;
    }
    // The "e" needs two characters before it, not counting a leading sign: "12e5" and "1.5e3"
    // pass, "1e5" and "-1e5" do not. Reading s[i + 1] stays in bounds, since at the last character
    // it is the terminator. The extra step skips the exponent's sign or first digit.
    if (c == 'e' && i != 1 && !(sign && i == 2)) {
      const char next = s[i + 1];
      if (next == '\0') continue;
      if (!KelIsSign(next) && !KelIsDigit(next)) return false;
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

int KelHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Arguments lie on the interpreter's stack with the first on top, so index i is argument i.
KelValue* KelGlobalArgument(int i) { return gKelActionInterpreter.stackAt(i); }

}  // namespace

// Strings are judged by their text alone. Undefined fails the number test only when the version
// equals 7, and kinds not named here, booleans among them, always fail it. The value must not be
// null.
bool KelActionInterpreter::_isNaN(const KelValue* value) {
  if (value->isInteger() || value->isFloat()) return false;
  if (value->isString()) {
    QvStringC text;
    value->toString(text);
    return !KelNumberText(text.GetBuffer());
  }
  if (value->isUndefined()) return KelGetSwfVersion() == 7;
  return true;
}

// Bad digits are tolerated: '4','1' gives 0x41, '4','g' gives just 4, and 'g','1' gives the
// character '1' as it stands.
char KelActionInterpreter::_escape2Char(char high, char low) {
  const int h = KelHexDigit(high);
  if (h < 0) return low;
  const int l = KelHexDigit(low);
  return char(l < 0 ? h : h * 16 + l);
}

void KelActionInterpreter::_escape(QvStringC& text) {
  // Room for the worst case, in which each byte becomes three characters, plus the terminator.
  QvStringC out(text.GetLength() * 3 + 1);
  for (const char* p = text.GetBuffer(); *p; ++p) {
    // Through a signed char, a byte such as 0xE9 would be negative, which isalnum does not allow
    // and which "%X" would print as FFFFFFE9 instead of E9.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 127 && std::isalnum(c)) {
      out.Append(p, 1);
    } else {
      char encoded[8];
      std::snprintf(encoded, sizeof encoded, "%%%X", c);
      out += encoded;
    }
  }
  text = out;
}

void KelActionInterpreter::_unEscape(QvStringC& text) {
  // Decoding never lengthens the text, so its own length is enough.
  QvStringC out(text.GetLength() + 1);
  const char* p = text.GetBuffer();
  while (*p) {
    char c = *p++;
    if (c == '+') {
      c = ' ';
    } else if (c == '%' && *p) {
      if (!p[1]) {
        // Only one byte follows: it alone is the value, and the text ends.
        const int h = KelHexDigit(*p);
        const char byte = char(h);
        if (h > 0) out.Append(&byte, 1);
        break;
      }
      c = _escape2Char(p[0], p[1]);
      p += 2;
      // A decoded zero byte is dropped, as it would end the string early for whoever reads the
      // buffer.
      if (c == 0) continue;
    }
    out.Append(&c, 1);
  }
  text = out;
}

KelValue* KelActionInterpreter::cbCallMethod_isNaN(KelValue*, int count) {
  // A call without arguments answers true and never looks at the stack.
  return KelBoolean::Create(count <= 0 || _isNaN(KelGlobalArgument(0)));
}

KelValue* KelActionInterpreter::cbCallMethod_escape(KelValue*, int count) {
  KelValue* text = KelGlobalArgument(0);
  // Other kinds are not converted first: escaping the integer 5 gives an empty string.
  if (count <= 0 || !text->isString()) return KelString::Create("");
  QvStringC out;
  text->toString(out);
  _escape(out);
  return KelString::Create(out.GetBuffer());
}

KelValue* KelActionInterpreter::cbCallMethod_unescape(KelValue*, int) {
  KelValue* text = KelGlobalArgument(0);
  if (!text->isString()) return KelString::Create("");
  QvStringC out;
  text->toString(out);
  _unEscape(out);
  return KelString::Create(out.GetBuffer());
}

KelValue* KelActionInterpreter::cbCallMethod_boolean(KelValue*, int count) {
  if (count <= 0) return gpUndefinedValue;
  KelValue* v = KelGlobalArgument(0);
  bool result = false;
  if (v->isCIH() || v->isObject()) {
    result = true;
  } else if (v->isUndefined()) {
    result = false;
  } else if (v->isInteger() || v->isFloat() || !_isNaN(v)) {
    result = v->toFloat() != 0.0f;
  } else if (v->isBoolean()) {
    result = v->toBool();
  } else if (v->isString()) {
    QvStringC text;
    v->toString(text);
    result = KelGetSwfVersion() == 7 && !text.IsEmpty();
  }
  return KelBoolean::Create(result);
}

KelValue* KelActionInterpreter::cbCallMethod_ASSetPropFlags(KelValue*, int) {
  return gpUndefinedValue;
}

KelValue* KelActionInterpreter::cbCallMethod_registerClass(KelValue*, int count) {
  // Both slots are filled whatever the call passed, so the count goes along to tell how many are
  // real.
  KelValue* arguments[2] = {KelGlobalArgument(0), KelGlobalArgument(1)};
  return KelBoolean::Create(KelRegisterClassWithArguments(count, arguments));
}

bool KelActionInterpreter::isFSCommand(const char* url) {
  return url && std::strncmp(url, "FSCommand:", 10) == 0;
}

void KelActionInterpreter::doFSCommand(const char* url, const char* argument) {
  // The prefix is 10 characters long, so "FSCommand:quit" reaches the host as "quit". A null
  // argument becomes an empty string.
  if (isFSCommand(url) && gKelFuncs.command) gKelFuncs.command(url + 10, argument ? argument : "");
}

const char* KelActionInterpreter::urlDecode(const char* text, QvStringC& name, QvStringC& value) {
  name.Clear();
  value.Clear();
  const char* end = std::strchr(text, '&');
  const size_t length = end ? size_t(end - text) : std::strlen(text);
  const char* equals = nullptr;
  for (size_t i = 0; i < length; ++i) {
    // The search runs on to the last "=" of the pair, so "a=b=c" gives the name "a=b" and the
    // value "c".
    if (text[i] == '=') equals = text + i;
  }
  if (!equals) return nullptr;
  name.Append(text, unsigned(equals - text));
  value.Append(equals + 1, unsigned(text + length - equals - 1));
  // Decoding waits until the pair is split, so an encoded "&" or "=" cannot act as a separator.
  _unEscape(name);
  _unEscape(value);
  // Points into the caller's text, at the next pair or at the terminator: for "x=1&y=2" first at
  // "y=2", then at the end.
  return end ? end + 1 : text + length;
}

void KelActionInterpreter::loadVariables(KelValue* target, KelValue* scope, const char* url) {
  if (!gKelFuncs.loadVariables || !target || target->isUndefined()) return;
  KelValue* answer = gKelFuncs.loadVariables(url ? url : "");
  if (!answer) return;
  QvStringC text;
  answer->toString(text);
  const char* at = text.GetBuffer();
  while (at && *at) {
    QvStringC name, value;
    at = urlDecode(at, name, value);
    // A pair without "=" yields null and ends the loading there, while a pair with an empty name
    // is only skipped: "=5&b=2" still sets b.
    if (!at || name.IsEmpty()) continue;
    setVariable(target, scope, &name, KelString::Create(value.GetBuffer()), true);
  }
}

KelValue* KelActionInterpreter::cbCallMethod_setInterval(KelValue*, int count) {
  KelValue* first = KelGlobalArgument(0);
  KelAnimationTarget* stage = KelGetAnimationTarget();
  if (count <= 0 || first->isUndefined() || !stage) return gpUndefinedValue;
  KelValue* function = first;
  KelValue* context = nullptr;
  // The period's argument index, which also marks where the extra arguments begin: 1 after a
  // function, 2 after an object and a method name.
  int period = 1;
  if (!first->isScriptFunction() && !first->isNativeFunction()) {
    // An object and the name of its method.
    QvStringC name;
    KelGlobalArgument(1)->toString(name);
    function = first->findChild(&name, nullptr);
    context = first;
    period = 2;
  }
  const int id = stage->SetInterval(function, context, KelGlobalArgument(period)->toFloat());
  // An id of 0 means that no timer was made.
  if (!id) return gpUndefinedValue;
  // The extra arguments (as many as the timer holds), the first one on top: it is argument 0 of
  // every call.
  if (KelValuePtrStack<KelValue>* parameters = stage->GetIntervalParams(id)) {
    int last = count - 1;
    // When there are too many extra arguments, the trailing ones are dropped. For (f, 100, a, b)
    // the count is 4, so last is 3 and the loop pushes b, then a. With no extras last is not above
    // period, and nothing is pushed.
    if (last - period > parameters->capacity()) last = period + parameters->capacity();
    for (int i = last; i > period; --i) parameters->push(KelGlobalArgument(i));
  }
  return KelInteger::Create(id);
}

KelValue* KelActionInterpreter::cbCallMethod_clearInterval(KelValue*, int count) {
  KelValue* first = KelGlobalArgument(0);
  KelAnimationTarget* stage = KelGetAnimationTarget();
  if (count <= 0 || first->isUndefined() || !stage) return gpUndefinedValue;
  // Takes the id that setInterval returned. The script gets undefined whether or not a timer had
  // that id.
  stage->ClearInterval(first->toInteger());
  return gpUndefinedValue;
}
