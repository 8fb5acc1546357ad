// The opcode handlers of the action interpreter and their table.
#include <strings.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ui/player/KelActionClips.h"
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelArray.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelSavedInputs.h"
#include "ui/player/KelString.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/player/StringPool.h"

// The handlers are static functions that share no state of their own: they work on the
// interpreter's operand stack and on the stream's local context, which holds the instruction
// pointer, clip and scope object. Operand 0 is the top, so for two operands `a` is the right one
// and `b` the left. A handler reads its operands in place, since the stack's references keep them
// alive, and takes them off when it stores its result. Those with operands in the byte-code also
// move c.ip past them.
struct KelActionHandlers {
  using I = KelActionInterpreter;
  using C = LocalContextT;

  // ---- helpers ----
  static KelValue* A(I& in, int i) { return in.stackAt(i); }
  static void PushInt(I& in, int v) { in.stackPush(KelInteger::Create(v)); }
  static void PushFloat(I& in, float v) { in.stackPush(KelFloat::Create(v)); }
  static void PushBool(I& in, bool v) { in.stackPush(KelBoolean::Create(v)); }
  static void PushText(I& in, const char* text) { in.stackPush(KelString::Create(text)); }
  // Removes n operands and leaves v as a single step. Handlers pass values that may be held by
  // those very operands (CastOp passes the operand itself), so a separate pop followed by a push
  // could free the result first.
  [[gnu::always_inline]] static void Replace(I& in, int n, KelValue* v) {
    in.stackPopAndPush(n, v);
  }
  [[gnu::always_inline]] static void ReplaceInt(I& in, int n, int v) {
    Replace(in, n, KelInteger::Create(v));
  }
  static void ReplaceFloat(I& in, int n, float v) { Replace(in, n, KelFloat::Create(v)); }
  [[gnu::always_inline]] static void ReplaceBool(I& in, int n, bool v) {
    Replace(in, n, KelBoolean::Create(v));
  }
  static void ReplaceUndefined(I& in, int n) { Replace(in, n, gpUndefinedValue); }
  static bool V7() { return KelGetSwfVersion() == 7; }
  // The shared version 7 rule: an undefined operand makes the whole result undefined, where other
  // versions go on to convert it. `b` may be null for a test of one operand.
  static bool V7Undefined(KelValue* a, KelValue* b) {
    return V7() && (a->isUndefined() || (b && b->isUndefined()));
  }
  // Parked values are released just when the whole operand stack is empty, not merely the current
  // function's part of it. A function called while its caller still has operands waiting therefore
  // releases nothing.
  static void FlushIfEmpty(I& in) {
    if (in.stackSize() == 0 && gpValuesToRelease && gpValuesToRelease->GetNumValues() > 0) {
      gpValuesToRelease->ReleaseValues();
    }
  }
  static QvStringC Text(KelValue* v) {
    // A string shares its text (the first rule of toString), without the call.
    if (v->getIsDefined() && v->getVtblIndex() == kKelTypeString) {
      return static_cast<KelString*>(v)->GetInternalString();
    }
    // Returned by value, so the text stays usable after the operand has been popped.
    QvStringC out;
    v->toString(out);
    return out;
  }
  // The same text as Text, without a copy for a string: its own text, which lives as long as the
  // string does.
  static const QvStringC& TextOf(KelValue* v, QvStringC& storage) {
    if (v->getIsDefined() && v->getVtblIndex() == kKelTypeString) {
      return static_cast<KelString*>(v)->GetInternalString();
    }
    // The reference now points into the caller's storage, which must outlive its use.
    v->toString(storage);
    return storage;
  }
  static bool IsNumber(const KelValue* v) { return v->isInteger() || v->isFloat(); }
  // toInteger, with an integer read in place.
  static int Int(const KelValue* v) {
    return v->isInteger() ? static_cast<const KelInteger*>(v)->GetInt() : v->toInteger();
  }

  static bool PassesNumberTest(KelValue* v) { return !I::_isNaN(v); }
  // Decides between float and integer conversion for text: "1.0" counts as a float because of its
  // point, "10" does not.
  static bool FloatLike(KelValue* v) {
    return v->isFloat() || (v->isString() && std::strchr(Text(v).GetBuffer(), '.'));
  }

  // An aligned record of `size` bytes at the instruction pointer; null (and the script ends) when
  // it would leave the image.
  static const uint8_t* Record(I& in, C& c, uint32_t size) {
    const uint8_t* base = c.image->base;
    // Alignment is counted from the image base, not from the address. With ip at offset 5 and a
    // size of 4, the record is at 8 to 11 and ip moves to 12. The test of `at` against the size
    // comes first, as the unsigned subtraction after it would wrap.
    const uint32_t at = (uint32_t(c.ip - base) + 3) & ~3u;
    if (at > c.image->size || c.image->size - at < size) {
      in.Fault("operand past the end of the byte-code");
      c.ip = base + c.image->size;
      return nullptr;
    }
    c.ip = base + at + size;
    return base + at;
  }
  // Like Record but without alignment: these operands follow the opcode byte directly, so callers
  // must read them with the byte-wise helpers.
  static const uint8_t* Inline(I& in, C& c, uint32_t size) {
    const uint8_t* at = c.ip;
    if (uint32_t(c.image->base + c.image->size - at) < size) {
      in.Fault("operand past the end of the byte-code");
      c.ip = c.image->base + c.image->size;
      return nullptr;
    }
    c.ip += size;
    return at;
  }
  // A text referenced from the image; null when it does not end inside the image.
  static const char* ImageText(const C& c, uint32_t offset) {
    // Offset 0 stands for no text, which is why callers can take null as "absent". The bounded
    // search for the terminator is what lets them use ordinary string functions on the result.
    if (offset == 0 || offset >= c.image->size) return nullptr;
    const char* text = reinterpret_cast<const char*>(c.image->base + offset);
    return std::memchr(text, 0, c.image->size - offset) ? text : nullptr;
  }
  // An index past the pool or an empty entry reads as undefined, so a script that has set no
  // dictionary still pushes one value per opcode.
  static KelValue* PoolItem(I& in, uint32_t i) {
    return i < in.m_pool.count && in.m_pool.items[i] ? in.m_pool.items[i] : gpUndefinedValue;
  }
  static void Branch(I& in, C& c, const uint8_t* field, bool take) {
    if (take) {
      // The displacement counts from the end of its four-byte field: a field at offset 20 with -12
      // leads to 24 - 12 = 12. The sum is made in 64 bits so that an extreme displacement cannot
      // wrap back into range.
      const int64_t target = int64_t(field + 4 - c.image->base) + int32_t(KelReadU32(field));
      // A target equal to the image size is allowed; it leaves no code to run.
      if (target < 0 || target > int64_t(c.image->size)) {
        in.Fault("branch outside the byte-code");
        return;
      }
      c.ip = c.image->base + target;
    }
  }

  // Members along the __proto__ chain, after the value's own handling.
  static KelValue* MemberGet(KelValue* object, const QvStringC* name) {
    if (KelValue* hit = object->objectMemberLookup(object, name)) return hit;
    KelValue* v = object;
    // Script can assign __proto__ freely and so build a cycle; the step limit ends the walk.
    for (int steps = 0; v && steps < KelValue::kMaxProtoChain; ++steps) {
      KelNativeHash* hash = v->GetNativeHashVirtual();
      if (!hash) break;
      if (KelValue* hit = hash->Lookup(name)) return hit;
      v = hash->Get__Proto__();
    }
    return nullptr;
  }
  // The value's own handling comes first, then its own member table. Prototypes are never written
  // through, and a value without a table drops the write.
  static void MemberSet(KelValue* object, const QvStringC* name, KelValue* value) {
    if (object->objectMemberSet(object, name, value)) return;
    if (KelNativeHash* hash = object->GetNativeHashVirtual()) hash->Set(name, value);
  }

  // ---- opcodes without operands ----
  static void Invalid(I& in, C&) { in.Fault("invalid opcode"); }
  static void Nop(I&, C&) {}
  // endOpcode marks this ending as different from Return, which calls Finish alone.
  static void End(I&, C& c) {
    c.Finish();
    c.endOpcode = true;
  }
  // With no clip interface installed the clip opcodes do nothing, so the interpreter can run
  // without a display list.
  static void NextFrame(I&, C& c) {
    if (KelClipActions* clips = KelGetClipActions()) clips->NextFrame(c.contextClip);
  }
  static void PrevFrame(I&, C& c) {
    if (KelClipActions* clips = KelGetClipActions()) clips->PrevFrame(c.contextClip);
  }
  static void Play(I&, C& c) {
    if (KelClipActions* clips = KelGetClipActions()) clips->Play(c.contextClip, c.target);
  }
  static void Stop(I&, C& c) {
    if (KelClipActions* clips = KelGetClipActions()) clips->Stop(c.contextClip);
  }

  // kOp is 0 for add, 1 for subtract and 2 for multiply; pushing 7, then 3, and subtracting gives
  // 4. Two integers stay an integer and are computed unsigned, so 2147483647 + 1 wraps to
  // -2147483648 instead of being signed overflow. Any other pair is computed in floats.
  template <int kOp>
  static void Arithmetic(I& in, C&) {
    KelValue* a = A(in, 0);
    KelValue* b = A(in, 1);
    if (V7Undefined(a, b)) return ReplaceUndefined(in, 2);
    if (a->isInteger() && b->isInteger()) {
      const uint32_t x = uint32_t(Int(b)), y = uint32_t(Int(a));
      return ReplaceInt(in, 2, int(kOp == 0 ? x + y : kOp == 1 ? x - y : x * y));
    }
    const float x = b->toFloat(), y = a->toFloat();
    ReplaceFloat(in, 2, kOp == 0 ? x + y : kOp == 1 ? x - y : x * y);
  }
  // The quotient is a float even for two integers, and a divisor of zero gives undefined, not
  // infinity.
  static void Divide(I& in, C&) {
    KelValue* a = A(in, 0);
    KelValue* b = A(in, 1);
    if (V7Undefined(a, b) || a->toFloat() == 0.0f) return ReplaceUndefined(in, 2);
    ReplaceFloat(in, 2, b->toFloat() / a->toFloat());
  }
  // fmod keeps the sign of the left operand: -7 modulo 3 is -1. The result is a float here too.
  static void Modulo(I& in, C&) {
    KelValue* a = A(in, 0);
    KelValue* b = A(in, 1);
    if (V7Undefined(a, b) || a->toFloat() == 0.0f) return ReplaceUndefined(in, 2);
    ReplaceFloat(in, 2, std::fmod(b->toFloat(), a->toFloat()));
  }
  // Two integers must match exactly; any other pair is equal when less than 0.001 apart, so 1
  // equals 1.0005.
  static void Equals(I& in, C&) {
    KelValue* a = A(in, 0);
    KelValue* b = A(in, 1);
    if (V7Undefined(a, b)) return ReplaceUndefined(in, 2);
    if (a->isInteger() && b->isInteger()) return ReplaceBool(in, 2, Int(a) == Int(b));
    ReplaceBool(in, 2, std::fabs(a->toFloat() - b->toFloat()) < 0.001f);
  }
  static void LessThan(I& in, C&) {
    KelValue* a = A(in, 0);
    KelValue* b = A(in, 1);
    if (V7Undefined(a, b)) return ReplaceUndefined(in, 2);
    if (a->isInteger() && b->isInteger()) return ReplaceBool(in, 2, Int(b) < Int(a));
    ReplaceBool(in, 2, b->toFloat() < a->toFloat());
  }
  // Both operands are already on the stack, so nothing is short-circuited here; a script that
  // needs that has to branch. The result is a boolean, never one of the operands.
  template <bool kOr>
  static void Logic(I& in, C&) {
    KelValue* a = A(in, 0);
    KelValue* b = A(in, 1);
    if (V7Undefined(a, b)) return ReplaceUndefined(in, 2);
    bool x, y;
    if (a->isInteger() && b->isInteger()) {
      x = Int(b) != 0;
      y = Int(a) != 0;
    } else {
      x = b->toFloat() != 0.0f;
      y = a->toFloat() != 0.0f;
    }
    ReplaceBool(in, 2, kOr ? (x || y) : (x && y));
  }
  static void Not(I& in, C&) { ReplaceBool(in, 1, !A(in, 0)->toBool()); }
  // Under version 7 two undefined values are equal, while a single one makes the result undefined.
  // In other versions undefined is compared by its text, like any other value.
  static void StringEquals(I& in, C&) {
    KelValue* a = A(in, 0);
    KelValue* b = A(in, 1);
    if (V7() && (a->isUndefined() || b->isUndefined())) {
      if (a->isUndefined() && b->isUndefined()) return ReplaceBool(in, 2, true);
      return ReplaceUndefined(in, 2);
    }
    ReplaceBool(in, 2, std::strcmp(Text(a).GetBuffer(), Text(b).GetBuffer()) == 0);
  }
  // Counts bytes up to the terminator, whereas SubString below counts UTF-8 characters.
  static void StringLength(I& in, C&) {
    ReplaceInt(in, 1, int(std::strlen(Text(A(in, 0)).GetBuffer())));
  }
  // A continuation byte met as a lead counts as one byte, so malformed text still moves forward.
  static int Utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  }
  // The byte offset of character `index` in `s` (the end when there are fewer characters).
  static size_t Utf8Offset(const char* s, long index) {
    size_t at = 0;
    while (index-- > 0 && s[at]) {
      const int n = Utf8Length(static_cast<unsigned char>(s[at]));
      // Testing each byte for the terminator keeps a sequence cut off at the end from carrying the
      // offset past the text.
      for (int k = 0; k < n && s[at]; ++k) ++at;
    }
    return at;
  }
  // The operands are the text, a start counted from 1, and a count on top. For "abcdef", 2, 3 the
  // index becomes 1, from is 1 and to is 1 + 3 = 4, which gives "bcd". A start below 1 means the
  // first character, and a negative count takes the rest of the text.
  static void SubString(I& in, C&) {
    const int count = A(in, 0)->toInteger();
    long index = long(A(in, 1)->toInteger()) - 1;
    if (index < 0) index = 0;
    const QvStringC text = Text(A(in, 2));
    const char* s = text.GetBuffer();
    if (count == 0) return Replace(in, 3, KelString::Create(""));
    const size_t from = Utf8Offset(s, index);
    const size_t to = count < 0 ? std::strlen(s) : from + Utf8Offset(s + from, count);
    QvStringC part;
    part.Append(s + from, unsigned(to - from));
    Replace(in, 3, KelString::Create(part.GetBuffer()));
  }
  static void Pop(I& in, C&) {
    // Read before the pop, so that popping a stack that is already empty releases nothing.
    const bool last = in.stackSize() == 1;
    in.stackPop(1);
    if (last && gpValuesToRelease && gpValuesToRelease->GetNumValues() > 0) {
      gpValuesToRelease->ReleaseValues();
    }
  }
  static void ToInteger(I& in, C&) {
    KelValue* a = A(in, 0);
    if (V7() && a->isUndefined()) return ReplaceUndefined(in, 1);
    ReplaceInt(in, 1, a->toInteger());
  }
  // An undefined name is left on the stack and serves as the result. Otherwise the name is copied
  // first, and without a scope object the lookup takes the shorter route through ContextVariable.
  static void GetVariable(I& in, C& c) {
    KelValue* a = A(in, 0);
    if (a->isUndefined()) return;
    const QvStringC name = Text(a);
    Replace(in, 1,
            c.target ? in.getVariable(c.contextClip, c.target, &name)
                     : in.ContextVariable(c.contextClip, name));
  }
  // The value lies on top of its name. Both stay on the stack until the variable is set, because
  // the stack may hold the last reference to the value.
  static void SetVariable(I& in, C& c) {
    const QvStringC name = Text(A(in, 1));
    in.setVariable(c.contextClip, c.target, &name, A(in, 0), true);
    in.stackPop(2);
    FlushIfEmpty(in);
  }
  // The new object is held before the old one is released, so setting the same object again cannot
  // free it. The end mark of a With block is cleared as well; With has to set its own after this
  // call.
  static void SetTargetSlot(C& c, KelValue* object) {
    if (object) object->AddRef();
    if (c.target) c.target->Release();
    c.target = object;
    c.SetTargetEnd(nullptr);
  }
  // An empty name and a name that leads nowhere both end with no scope object, and lookups then
  // start at the context clip.
  static void SetTarget2(I& in, C& c) {
    KelValue* a = A(in, 0);
    const QvStringC name = Text(a);
    KelValue* found = nullptr;
    if (*name.GetBuffer()) {
      KelClipActions* clips = KelGetClipActions();
      found = clips ? clips->FindTarget(c.contextClip, name.GetBuffer())
                    : in.valueToObject(c.contextClip, nullptr, a);
    }
    SetTargetSlot(c, found);
    in.stackPop(1);
  }
  static void StringAdd(I& in, C&) {
    QvStringC joined = Text(A(in, 1));
    joined += Text(A(in, 0));
    Replace(in, 2, KelString::Create(joined.GetBuffer()));
  }
  static const QvStringC* PropertyName(KelValue* index) {
    static const char* const kNames[22] = {
        "_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
        "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
        "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
        "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
        "_xmouse",      "_ymouse"};
    // Every property name is one of the string pool's constants, which live as long as the pool:
    // a cache of strings of its own would outlive the player's pool at exit.
    static int s_codes[22];  // code + 1 of each name, 0 until looked up
    // Indices follow the order of kNames, so 1 is "_y". Anything outside 0 to 21 gives null, which
    // GetProperty answers with undefined and SetProperty ignores.
    const int i = index->toInteger();
    if (i < 0 || i >= 22) return nullptr;
    // The codes are stored one higher so that 0 can mean "not found yet"; the pool is searched on
    // the first use of a name and not again once it is found.
    if (s_codes[i] == 0) {
      for (int code = 0; code < StringPool::kConstantCount; ++code) {
        if (std::strcmp(StringPool::GetConstantText(code), kNames[i]) == 0) s_codes[i] = code + 1;
      }
    }
    return s_codes[i] != 0 ? StringPool::GetString(s_codes[i] - 1) : nullptr;
  }
  // A property is read as an ordinary variable of the resolved object, so the special handling of
  // names such as "_x" lives in getVariable.
  static void GetProperty(I& in, C& c) {
    const QvStringC* name = PropertyName(A(in, 0));
    KelValue* object = in.valueToObject(c.contextClip, c.target, A(in, 1));
    Replace(in, 2, object && name ? in.getVariable(object, nullptr, name) : gpUndefinedValue);
  }
  // From the top: value, property index, object. All three leave the stack even when nothing could
  // be set.
  static void SetProperty(I& in, C& c) {
    const QvStringC* name = PropertyName(A(in, 1));
    KelValue* object = in.valueToObject(c.contextClip, c.target, A(in, 2));
    if (object && name) in.setVariable(object, nullptr, name, A(in, 0), true);
    in.stackPop(3);
  }
  // The operands are popped outside the test for the clip interface; otherwise the opcodes after
  // this one would find a shifted stack.
  static void CloneSprite(I& in, C& c) {
    if (KelClipActions* clips = KelGetClipActions()) {
      clips->CloneSprite(c.contextClip, c.target, A(in, 2), A(in, 1), A(in, 0)->toInteger());
    }
    in.stackPop(3);
  }
  static void RemoveSprite(I& in, C& c) {
    KelClipActions* clips = KelGetClipActions();
    if (clips && !A(in, 0)->isUndefined()) clips->RemoveSprite(c.contextClip, c.target, A(in, 0));
    in.stackPop(1);
  }
  static void StartDrag(I& in, C& c) {
    // The kind of operand 2 decides how many operands there are: with an integer there, four
    // bounds lie below it and 7 are popped, else 3. It is read once, before the call, so that the
    // pop matches what was passed.
    const bool bounded = A(in, 2)->isInteger();
    if (KelClipActions* clips = KelGetClipActions()) {
      const float bounds[4] = {A(in, 6)->toFloat(), A(in, 5)->toFloat(), A(in, 4)->toFloat(),
                               A(in, 3)->toFloat()};
      clips->StartDrag(c.contextClip, A(in, 0), !A(in, 1)->isInteger(), bounded ? bounds : nullptr);
    }
    in.stackPop(bounded ? 7 : 3);
  }
  static void StopDrag(I&, C&) {
    if (KelClipActions* clips = KelGetClipActions()) clips->StopDrag();
  }
  static void Trace(I& in, C&) {
    const QvStringC text = Text(A(in, 0));
    if (gKelFuncs.trace) {
      QvStringC line("KelTrace: ");
      line += text;
      line += "\n";
      // The text goes through "%s", so a percent sign in a script's string is not taken as a
      // format.
      gKelFuncs.trace("%s", line.GetBuffer());
    }
    in.stackPop(1);
  }
  // The value is handed over before the pop, as the stack may hold the last reference to it.
  static void Throw(I& in, C&) {
    in.throwValue(A(in, 0));
    in.stackPop(1);
  }
  // isObjectOfType: the instance test of an object against a constructor.
  static bool IsInstance(KelValue* object, KelValue* constructor) {
    // When both sides have a member table, the constructor's prototype decides: script objects
    // test it themselves, which can take interfaces into account, and other values search their
    // __proto__ chain. A constructor that has no prototype yet has made no instances, so the
    // answer is false. Without two tables, plain values match by kind.
    KelNativeHash* ctorHash = constructor->GetNativeHashVirtual();
    if (object->GetNativeHashVirtual() && ctorHash) {
      KelValue* prototype = ctorHash->GetPrototype();
      if (!prototype) return false;
      if (object->isObject())
        return static_cast<KelObject*>(object)->DoesImplementObject(prototype);
      return ProtoChainHas(object, prototype);
    }
    if (!object->isScriptFunction() && !object->isObject()) {
      return object->getVtblIndex() == constructor->getVtblIndex();
    }
    return false;
  }
  static void CastOp(I& in, C&) {
    // Counts the operands of the current function alone, so a short stack never eats into those of
    // its caller. With fewer than two, what is there is replaced by undefined. The object is on
    // top here, while InstanceOf has the constructor on top.
    const int n = in.stackSize() - in.frameBase();
    if (n < 2) return ReplaceUndefined(in, n);
    KelValue* a = A(in, 0);
    Replace(in, 2, IsInstance(a, A(in, 1)) ? a : gpUndefinedValue);
  }
  static void InstanceOf(I& in, C&) {
    const int n = in.stackSize() - in.frameBase();
    if (n < 2) return ReplaceUndefined(in, n);
    ReplaceBool(in, 2, IsInstance(A(in, 1), A(in, 0)));
  }
  // The constructor a records the prototypes of the count interfaces below it.
  static void ImplementsOp(I& in, C&) {
    KelValue* constructor = A(in, 0);
    int count = A(in, 1)->toInteger();
    // The constructor and the count are left out. In a frame of 5 values at most 3 can be
    // interfaces, so a count of 9 is cut to 3.
    const int available = in.stackSize() - in.frameBase() - 2;
    if (count < 0) count = 0;
    if (count > available) count = available < 0 ? 0 : available;
    KelNativeHash* hash = constructor->GetNativeHashVirtual();
    if (hash && (constructor->isScriptFunction() || constructor->isNativeFunction())) {
      auto* interfaces = new KelArray();
      for (int i = 0; interfaces && i < count; ++i) {
        KelNativeHash* face = A(in, 2 + i)->GetNativeHashVirtual();
        if (!face) {
          interfaces->set(i, gpUndefinedValue);
          continue;
        }
        // An interface that nothing has used yet gets its prototype now, so that later instance
        // tests compare against the same object that is recorded here.
        if (!face->GetPrototype()) {
          if (auto* prototype = new KelPrototype()) face->SetPrototype(prototype);
        }
        interfaces->set(i, face->GetPrototype());
      }
      // Construct looks up this key on the constructor and hands the list to each new object.
      const QvStringC key("__INTERFACES__");
      if (interfaces) hash->Set(&key, interfaces);
    }
    in.stackPop(2 + count);
  }
  // The player's generator (KelRand), whatever the stream: the same sequence in every run.
  static void Random(I& in, C&) {
    KelValue* a = A(in, 0);
    // An undefined maximum returns before the generator is used and so leaves its sequence alone.
    if (a->isUndefined()) return ReplaceInt(in, 1, 0);
    const uint32_t max = uint32_t(a->toInteger());
    // Drawn before the maximum is examined, so a maximum of 0 still moves the sequence on by one.
    const uint32_t drawn = KelRand();
    // A maximum of 0 gives 0 rather than a remainder by zero.
    ReplaceInt(in, 1, max == 0 ? 0 : int(drawn % max));
  }
  // Makes a string of one byte from the low eight bits of the code: 65 and 321 both give "A", and
  // 0 gives an empty string.
  static void AsciiToChar(I& in, C&) {
    KelValue* a = A(in, 0);
    if (a->isUndefined()) return ReplaceUndefined(in, 1);
    const char text[2] = {char(a->toInteger()), 0};
    Replace(in, 1, KelString::Create(text));
  }
  static void GetTimer(I& in, C&) { PushInt(in, int(gnCurTick)); }
  // Removes the name from the object's own table, not from its prototypes. The result is 1 whether
  // or not there was something to remove.
  static void Delete(I& in, C&) {
    const QvStringC name = Text(A(in, 0));
    if (KelNativeHash* hash = A(in, 1)->GetNativeHashVirtual()) hash->Unset(&name);
    ReplaceInt(in, 2, 1);
  }
  static void Delete2(I& in, C& c) {
    const QvStringC name = Text(A(in, 0));
    in.setVariable(c.contextClip, c.target, &name, nullptr, true);
    ReplaceInt(in, 1, 1);
  }
  // Differs from SetVariable in the last argument, false, which makes this a declaration in the
  // current scope instead of an assignment.
  static void DefineLocal(I& in, C& c) {
    const QvStringC name = Text(A(in, 1));
    in.setVariable(c.contextClip, c.target, &name, A(in, 0), false);
    in.stackPop(2);
  }
  // A declaration without a value must not disturb an existing one. Inside a function just the
  // local scope is asked, so a variable of the same name further out is shadowed; outside, the
  // name is set only if it reads as undefined.
  static void DefineLocal2(I& in, C& c) {
    const QvStringC name = Text(A(in, 0));
    if (in.m_currentFunction) {
      KelFrameStack* local = in.LocalScope();
      if (local && !local->GetNativeHash()->Lookup(&name)) {
        local->GetNativeHash()->Set(&name, gpUndefinedValue);
      }
    } else if (in.getVariable(c.contextClip, c.target, &name)->isUndefined()) {
      in.setVariable(c.contextClip, c.target, &name, gpUndefinedValue, false);
    }
    in.stackPop(1);
  }
  static void Return(I& in, C& c) {
    // The caller of a function expects one result, so a frame that holds nothing returns
    // undefined.
    if (in.stackSize() == in.frameBase()) in.stackPush(gpUndefinedValue);
    c.Finish();
  }

  // ---- calls and objects ----
  // A function named by a string runs with `this` = the object its path leads to ("o.f" runs
  // on o; a plain name on the scope object, else the context clip); an array stands for its
  // element 0, which may itself be such a name.
  static void CallFunction(I& in, C& c) {
    // From the top: the function or its name, the argument count, then the arguments. The first
    // two are popped before the call so that the arguments are on top when callFunction takes
    // them.
    KelValue* a = A(in, 0);
    const int count = Int(A(in, 1));
    if (a->isArray()) a = static_cast<KelArray*>(a)->get(0);
    KelValue* function = a;
    KelValue* self = c.target ? c.target : c.contextClip;
    if (a->isString()) {
      QvStringC storage;
      const QvStringC& name = TextOf(a, storage);
      function = c.target ? in.getVariable(c.contextClip, c.target, &name)
                          : in.ContextVariable(c.contextClip, name);
      if (IsPathName(name)) self = PathContext(in, c, name);
    }
    // The array (and so its element) may leave with the operands.
    function->Hold();
    if (self) self->Hold();
    in.stackPop(2);
    in.callFunction(self ? self : c.contextClip, function, count);
    if (self) self->Drop();
    function->Drop();
  }
  // True when a name may be a path: a character below "0" or a ":".
  static bool IsPathName(const QvStringC& name) {
    // A quick filter that may say yes too often: "." and "/" sort below "0", but so does "$", so
    // "$f" also goes through the full path lookup. Names of letters and digits skip it.
    for (const char* at = name.c_str(); *at; ++at) {
      if (static_cast<unsigned char>(*at) < '0' || *at == ':') return true;
    }
    return false;
  }
  // The object a path's final name is looked up on (tried again without the scope object, as
  // the lookup is), or the context clip when the path leads nowhere.
  static KelValue* PathContext(I& in, C& c, const QvStringC& path) {
    QvStringC last;
    for (KelValue* scope : {c.target, static_cast<KelValue*>(nullptr)}) {
      KelValue* context = nullptr;
      if (in.getContext(c.contextClip, scope, &path, &context, &last) && context &&
          !context->isUndefined()) {
        return context;
      }
      // With no scope object the first pass is already the null one, so this avoids doing the same
      // lookup twice.
      if (!scope) break;
    }
    return c.contextClip;
  }
  // The value the name "super" has for the stream's context clip.
  static KelValue* StreamSuper(I& in, C& c) {
    return in.getVariable(c.contextClip, nullptr, StringPool::GetString(StringPool::kSuper));
  }
  // Takes `this` and the count for a call or apply made through CallMethod on a function
  // itself; gives the (possibly lowered) count. The count operand is already off the stack.
  static int CallThis(I& in, KelValue* countValue, int count, KelValue** self) {
    // For f.call(o, 1, 2) the count is 3 and o is on top: o becomes `this` and 2 arguments remain.
    // It is held before the pop, and the caller gives that reference back.
    if (IsNumber(countValue)) {
      if (count < 1) {
        *self = gpUndefinedValue;
        return count;
      }
      *self = A(in, 0);
      (*self)->Hold();
      in.stackPop(1);
      return count - 1;
    }
    // A count that is no number: it stands for `this`, and the top holds the count.
    *self = countValue;
    count = A(in, 0)->toInteger();
    // With a count of 3 here, the value below it replaces countValue as `this` unless it is
    // undefined; both leave the stack and 2 arguments remain.
    if (count >= 2) {
      if (!A(in, 1)->isUndefined()) *self = A(in, 1);
      (*self)->Hold();
      in.stackPop(2);
      return count - 1;
    }
    (*self)->Hold();
    in.stackPop(1);
    return count;
  }
  // From the top: name, object, count, arguments. The handler finds the function, settles which
  // object is `this`, notes the running class instance, makes the call and then undoes its pushes
  // in reverse. Once stackTake has run, the three operands are owned by this function and the
  // `this` entry is pushed, so every later path has to reach the clean-up at the end; an early
  // return there would lose references and leave both stacks out of step.
  static void CallMethod(I& in, C& c) {
    KelValue* a = A(in, 0);
    KelValue* object = A(in, 1);
    KelValue* countValue = A(in, 2);
    int count = Int(countValue);
    if (object->isUndefined()) {
      // The arguments have to go too, or they would lie under the undefined result. A negative
      // count is taken as none.
      in.stackPop(3 + (count > 0 ? count : 0));
      return (void)in.stackPush(gpUndefinedValue);
    }
    KelValue* function = nullptr;
    KelValue* superObject = nullptr;
    // A string name is read in place (the string stays held through the call); any other is
    // converted here.
    QvStringC storage;
    const QvStringC* name = &storage;
    const bool superCall = a->isUndefined();
    const bool stringName = a->getIsDefined() && a->getVtblIndex() == kKelTypeString;
    if (superCall) {
      // A super call: on a prototype, its super constructor for the object under construction.
      storage = *StringPool::GetString(StringPool::kSuper);
      if (object->isPrototype()) {
        function = static_cast<KelPrototype*>(object)->GetSuperConstructor();
        KelValue* constructing = in.ConstructionTop();
        // The constructor called by super() must work on the object being built, not on the
        // prototype the call was written against.
        if (constructing && constructing->ContainsNativeHashVirtual()) superObject = constructing;
      } else {
        function = object;
      }
    } else if (stringName) {
      name = &static_cast<KelString*>(a)->GetInternalString();
    } else {
      storage = Text(a);
    }
    // A failed push returns while the operands are still on the stack, so there is nothing to give
    // back yet.
    if (!in.PushThis(c.contextClip)) return;
    // The name, the object and the count leave the stack with their references, given back at
    // the end of the call (a name that is no string at once).
    KelValue* taken[3];
    in.stackTake(3, taken);
    // Undefined stands in for a name that was no string, so that the end of the function can drop
    // nameValue without a test.
    KelValue* nameValue = stringName ? taken[0] : gpUndefinedValue;
    if (!stringName) taken[0]->Drop();
    if (!function || function->isUndefined()) function = MemberGet(object, name);
    // A member is preferred over a child clip of the same name, as the child is asked for last.
    if (!function || function->isUndefined()) function = object->findChild(name, nullptr);
    // `self` is the object (held through the call) until a call, apply or clip rule names
    // another, which is then held here.
    KelValue* self = object;
    bool selfHeld = false;
    const bool missing = !function || function->isUndefined();
    // "call" and "apply" are recognised just when the lookup found nothing, so an object's own
    // member of either name still wins.
    const char* text = missing ? name->GetBuffer() : "";
    const bool isCall = missing && strcasecmp(text, "call") == 0;
    const bool isApply = missing && !isCall && strcasecmp(text, "apply") == 0;
    if (isCall || isApply) {
      function = object;
      count = CallThis(in, countValue, count, &self);
      selfHeld = true;
      // For apply(o, [1, 2, 3]) CallThis has left a count of 1 with the array on top. The elements
      // go on last to first, so 1 ends on top, and the count becomes 1 + 3 - 1 = 3; an empty array
      // gives 0.
      if (isApply && count >= 1 && A(in, 0)->isArray()) {
        // The array's elements become the arguments, element 0 on top.
        auto* list = static_cast<KelArray*>(A(in, 0));
        // The stack may hold the last reference to the array, and its elements are still to be
        // read after the pop.
        list->Hold();
        in.stackPop(1);
        const int n = list->GetCount();
        for (int i = n - 1; i >= 0 && !in.IsStopping(); --i) in.stackPush(list->get(i));
        count += n - 1;
        list->Drop();
      }
    }
    if (!function) function = gpUndefinedValue;
    function->Hold();
    // An instance of a class: its class code runs for it (the class-instance stack).
    bool pushedInstance = false;
    if (object->GetHasClass()) {
      // With no instance running, the object itself becomes it, or `this` when the object is the
      // stream's super. With one running, the object takes over if it is the same instance, a
      // child clip of it, or unrelated to it. If the object is on the running instance's prototype
      // chain, this is a call upwards in the class, and the running instance stays.
      KelValue* top = in.ClassInstanceTop();
      KelValue* instance = nullptr;
      if (!top) {
        instance = object;
        if (object == StreamSuper(in, c)) {
          instance =
              in.getVariable(c.contextClip, nullptr, StringPool::GetString(StringPool::kThis));
        }
      } else if (object == top || ClipChildOf(object, top) || !ProtoChainHas(top, object)) {
        instance = object;
      }
      if (instance && in.PushClassInstance(instance)) {
        pushedInstance = true;
        if (instance->isObject()) static_cast<KelObject*>(instance)->setInMainInst(true);
      }
    }
    KelValue* passSuper = superObject;
    KelScriptFunction* rebound = nullptr;
    KelValue* savedOwner = nullptr;
    if (self == object && object->isMCInParentChain()) {
      passSuper = nullptr;
      // A method called on the MovieClip prototype itself is meant for the clip whose code is
      // running. The entry for this call was pushed above, so ThisAt(1) is the one below it.
      if (object == gpGlobalMovieclipPrototype && in.ThisAt(1)) {
        if (selfHeld) self->Drop();
        self = in.ThisAt(1);
        self->Hold();
        selfHeld = true;
      } else if (function->isScriptFunction() &&
                 function->getVtblIndex() != kKelTypeScriptFunctionBlock &&
                 object == StreamSuper(in, c)) {
        // A super method of a clip class runs for the calling clip.
        rebound = static_cast<KelScriptFunction*>(function);
        // The function object is shared, so its owner is changed for this one call and must be put
        // back after it.
        savedOwner = rebound->SwapOwner(c.contextClip);
      }
    }
    // When the script is being stopped the call is left out, but all the clean-up below still
    // runs.
    if (!in.IsStopping()) in.callFunction(self, function, count, passSuper);
    if (rebound) {
      // SwapOwner hands back the owner it replaces together with its reference: first the lent
      // clip is dropped, then the reference kept in savedOwner.
      if (KelValue* lent = rebound->SwapOwner(savedOwner)) lent->Drop();
      if (savedOwner) savedOwner->Drop();
    }
    if (pushedInstance) {
      // The callee has undone its own pushes, so the top is again the instance pushed above.
      KelValue* instance = in.ClassInstanceTop();
      if (instance->isObject()) static_cast<KelObject*>(instance)->setInMainInst(false);
      in.PopClassInstance();
    }
    function->Drop();
    if (selfHeld) self->Drop();
    in.PopThis();
    taken[1]->Drop();
    taken[2]->Drop();
    nameValue->Drop();
  }
  static bool ProtoChainHas(KelValue* value, KelValue* target) {
    // Starts one step up: a value is not part of its own chain. The step limit ends the search on
    // a cycle.
    KelNativeHash* hash = value->GetNativeHashVirtual();
    KelValue* p = hash ? hash->Get__Proto__() : nullptr;
    for (int steps = 0; p && steps < KelValue::kMaxProtoChain; ++steps) {
      if (p == target) return true;
      hash = p->GetNativeHashVirtual();
      p = hash ? hash->Get__Proto__() : nullptr;
    }
    return false;
  }
  // True when `value` is a clip whose display-list parent is `parent`.
  static bool ClipChildOf(KelValue* value, KelValue* parent) {
    return value->getVtblIndex() == kKelTypeCIH && parent &&
           static_cast<KelCIH*>(value)->GetDisplayListParent() == parent;
  }
  // A new object of the kind the constructor's name gives, from `count` arguments on the stack.
  static KelObject* MakeObject(I& in, KelValue* base, const char* name, int count) {
    // Arguments are read but stay on the stack, because Construct passes the same ones to the
    // constructor afterwards. The kind is chosen by the name alone, ignoring case, so a class
    // under a name not listed here starts as a plain object and gets its behaviour from its
    // prototype.
    const auto arg = [&in, count](int i) { return i < count ? A(in, i) : gpUndefinedValue; };
    if (strcasecmp(name, "Array") == 0) {
      auto* array = new KelArray();
      if (!array) return nullptr;
      KelValue* first = A(in, 0);
      // One non-negative whole number is a length: Array(3) sets element 2 to undefined, which
      // makes the length 3. Array(2.5) and Array(-1) are one-element lists instead. `first` is
      // used just when the count is 1, since with none the top belongs to something else.
      if (count == 1 && ((first->isInteger() && first->toInteger() >= 0) ||
                         (first->isFloat() && first->toFloat() == std::floor(first->toFloat())))) {
        const int length = first->toInteger();
        if (length > 0) array->set(length - 1, gpUndefinedValue);
      } else {
        for (int i = 0; i < count; ++i) array->set(i, A(in, i));
      }
      return array;
    }
    if (strcasecmp(name, "String") == 0) {
      auto* object = new KelStringObject();
      if (!object) return nullptr;
      // Any count other than one gives the empty string.
      object->setString(KelString::Create(count == 1 ? Text(A(in, 0)).GetBuffer() : ""));
      return object;
    }
    // The seven date fields are read (-1 for each missing one) and not kept.
    if (strcasecmp(name, "Date") == 0) return new KelDate();
    if (strcasecmp(name, "TextFormat") == 0) {
      // Arguments 0 and 8 as values, 1 as a float, the others as integers (6 and 7: 0 when
      // missing, the rest -1).
      const auto integer = [&in, count](int i, int missing) {
        return i < count ? A(in, i)->toInteger() : missing;
      };
      const TextFormat format(arg(0), count > 1 ? A(in, 1)->toFloat() : -1.0f,
                              unsigned(integer(2, -1)), integer(3, -1), integer(4, -1),
                              integer(5, -1), integer(6, 0), integer(7, 0), arg(8), integer(9, -1),
                              integer(10, -1), integer(11, -1), integer(12, -1));
      return new KelTextFormat(format);
    }
    if (strcasecmp(name, "Color") == 0) {
      KelValue* target = arg(0);
      if (target->isString()) {
        target = in.valueToObject(base, nullptr, target);
      }
      return new KelScriptColour(target);
    }
    if (strcasecmp(name, "MovieClip") == 0) return new KelMovieClip();
    if (strcasecmp(name, "XML") == 0) return new KelXml(arg(0));
    if (strcasecmp(name, "Error") == 0) {
      return count >= 1 ? new KelError(Text(A(in, 0)).GetBuffer()) : new KelError();
    }
    return new KelObject();
  }
  // _createObject: a new object made by `constructor` with `count` arguments on the stack, which
  // are consumed; the caller gets one reference. Null when the constructor cannot make objects.
  static KelValue* Construct(I& in, KelValue* base, KelValue* constructor, const char* name,
                             int count) {
    // Takes the arguments off on the failure paths as well, so callers find the stack in the same
    // state whether they get an object or null.
    if (count < 0) count = 0;
    if (!constructor || constructor->isUndefined() || !constructor->CanCreateScriptObject()) {
      in.stackPop(count);
      return nullptr;
    }
    KelObject* object = MakeObject(in, base, name, count);
    if (!object) {
      in.stackPop(count);
      return nullptr;
    }
    // Held before the constructor runs, since script may store the object and let it go again;
    // this is also the reference the caller receives.
    object->AddRef();
    constructor->AddRef();
    object->SetHasClass(true);
    object->setInMainInst(true);
    // The global string value constructs string objects but has no member table of its own.
    if (KelNativeHash* ctorHash = constructor->GetNativeHashVirtual()) {
      // A constructor gets its prototype when its first object is made, and the prototype
      // remembers the constructor so that super calls can find it.
      if (!ctorHash->GetPrototype()) {
        if (auto* prototype = new KelPrototype()) {
          prototype->SetSuperConstructor(constructor);
          ctorHash->SetPrototype(prototype);
        }
      }
      if (KelValue* prototype = ctorHash->GetPrototype()) {
        // Linked before the constructor is called, so its body can already use the methods of the
        // class.
        object->GetNativeHash()->Set__Proto__(prototype);
      }
      if (constructor->isObject() || constructor->isScriptFunction()) {
        const QvStringC key("__INTERFACES__");
        KelValue* interfaces = ctorHash->Lookup(&key);
        if (interfaces && interfaces->isArray()) {
          object->SetImplementedObjects(interfaces, static_cast<KelArray*>(interfaces)->GetCount());
        }
      }
    }
    // The construction stack is where CallMethod finds the object for a super() call. The entries
    // are popped in the reverse order of their pushes.
    if (in.PushThis(object)) {
      if (in.PushConstruction(object)) {
        in.callFunction(object, constructor, count);
        in.PopConstruction();
        // The constructor's return value is discarded; the new object is the result. A stopping
        // script may have left no value to pop.
        if (!in.IsStopping()) in.stackPop(1);
      }
      in.PopThis();
    }
    object->setInMainInst(false);
    constructor->Release();
    return object;
  }
  // The stack takes its own reference first and Construct's is released after; in the other order
  // the object could be gone before the push.
  static void PushConstructed(I& in, KelValue* object) {
    in.stackPush(object);
    if (object) object->Release();
  }
  static void NewObject(I& in, C& c) {
    const QvStringC name = Text(A(in, 0));
    const int count = A(in, 1)->toInteger();
    // Popped before the lookup so that the arguments are on top for Construct; name is a copy and
    // survives this.
    in.stackPop(2);
    KelValue* constructor = in.getVariable(c.contextClip, c.target, &name);
    PushConstructed(in, Construct(in, c.contextClip, constructor, name.GetBuffer(), count));
  }
  static void NewMethod(I& in, C&) {
    const QvStringC name = Text(A(in, 0));
    KelValue* object = A(in, 1);
    const int count = A(in, 2)->toInteger();
    object->AddRef();
    KelValue* constructor = object->isUndefined() ? nullptr : MemberGet(object, &name);
    // Both the object and the constructor may be held by nothing but the operands about to be
    // popped, and running the constructor can change the members they came from.
    if (constructor) constructor->AddRef();
    in.stackPop(3);
    PushConstructed(in, Construct(in, object, constructor, name.GetBuffer(), count));
    if (constructor) constructor->Release();
    object->Release();
  }
  // An object literal: made by the Object constructor, then given its members.
  static void InitObject(I& in, C& c) {
    int count = A(in, 0)->toInteger();
    // A member takes two operands, and the count itself is left out: with 6 values in the frame at
    // most (6 - 1) / 2 = 2 pairs are taken.
    const int available = (in.stackSize() - in.frameBase() - 1) / 2;
    if (count < 0) count = 0;
    if (count > available) count = available;
    KelValue* constructor =
        in.getVariable(c.contextClip, nullptr, StringPool::GetString(StringPool::kObject));
    KelValue* object = Construct(in, c.contextClip, constructor, "object", 0);
    // If Construct gives nothing, a plain object is used instead; it is held once by hand so that
    // the Release at the end fits both ways.
    if (!object && (object = new KelObject())) object->AddRef();
    if (!object) return ReplaceUndefined(in, 1 + 2 * count);
    // In each pair the value lies above its name, and the pairs are read from the top down, so the
    // pair pushed first is set last.
    for (int i = 0; i < count; ++i) {
      const QvStringC name = Text(A(in, 2 + 2 * i));
      object->GetNativeHashVirtual()->Set(&name, A(in, 1 + 2 * i));
    }
    Replace(in, 1 + 2 * count, object);
    object->Release();
  }
  // Element 0 is the operand just below the count, so a script pushes the elements last to first.
  // The count is cut to what the current frame holds.
  static void InitArray(I& in, C&) {
    int count = A(in, 0)->toInteger();
    const int available = in.stackSize() - in.frameBase() - 1;
    if (count < 0) count = 0;
    if (count > available) count = available;
    auto* array = new KelArray();
    if (!array) return ReplaceUndefined(in, 1 + count);
    for (int i = 0; i < count; ++i) array->set(i, A(in, 1 + i));
    Replace(in, 1 + count, array);
  }
  // "movieclip" for sprites and loaded movies, "undefined" for an empty level, else "object".
  static const char* ClipTypeName(const KelCIH* clip) {
    if (clip->getVtblIndex() != kKelTypeCIH) return "object";
    if (clip->IsSpriteInstBase()) return "movieclip";
    return clip->IsLevelInst() ? "undefined" : "object";
  }
  static void TypeOf(I& in, C&) {
    KelValue* a = A(in, 0);
    // Stays empty for a value that none of the tests below recognises.
    const char* type = "";
    if (a->isUndefined())
      type = "undefined";
    else if (IsNumber(a))
      type = "number";
    else if (a->isBoolean())
      type = "boolean";
    else if (a->isString())
      type = "string";
    else if (a->isObject() || a->isArray())
      type = "object";
    else if (a->isCIH())
      type = ClipTypeName(static_cast<KelCIH*>(a));
    else if (a->isScriptFunction() || a->isNativeFunction())
      type = "function";
    else if (a->ContainsNativeHashVirtual())
      type = "object";
    Replace(in, 1, KelString::Create(type));
  }
  static void TargetPath(I& in, C& c) {
    KelValue* object = in.valueToObject(c.contextClip, c.target, A(in, 0));
    if (!object) return ReplaceUndefined(in, 1);
    QvStringC path;
    KelClipActions* clips = KelGetClipActions();
    if (clips && !clips->GetTargetPath(object, path)) path.Clear();
    Replace(in, 1, KelString::Create(path.GetBuffer()));
  }
  static void Enumerate(I& in, C& c) {
    KelValue* a = A(in, 0);
    KelValue* object = a;
    if (a->isString()) {
      const QvStringC name = Text(a);
      object = in.getVariable(c.contextClip, c.target, &name);
    }
    object->AddRef();
    // This undefined stays beneath the names as their end mark: a script takes names off until it
    // meets it. The operand leaves the stack here, hence the reference taken above.
    Replace(in, 1, gpUndefinedValue);
    KelValue* v = object;
    // Names found on prototypes follow the object's own, and one that exists at both levels is
    // pushed twice.
    for (int steps = 0; v && steps < KelValue::kMaxProtoChain; ++steps) {
      KelNativeHash* hash = v->GetNativeHashVirtual();
      if (!hash) break;
      for (KelHashItem* item = hash->GetFirstItem(); item; item = hash->GetNextItem(item)) {
        const char* key = item->key.GetBuffer();
        if (strcasecmp(key, "__proto__") == 0 || strcasecmp(key, "prototype") == 0) continue;
        PushText(in, key);
      }
      v = hash->Get__Proto__();
    }
    object->Release();
  }
  // The string test comes before the undefined one, so a string plus undefined is joined text even
  // under version 7. The left operand's text goes first: "1" + 2 is "12".
  static void Add2(I& in, C&) {
    KelValue* a = A(in, 0);
    KelValue* b = A(in, 1);
    if (a->isString() || b->isString()) {
      QvStringC joined = Text(b);
      joined += Text(a);
      return Replace(in, 2, KelString::Create(joined.GetBuffer()));
    }
    if (V7Undefined(a, b)) return ReplaceUndefined(in, 2);
    // One integer is enough for an integer sum as long as neither operand is a float; two
    // booleans, for example, go on to the float sum.
    if ((a->isInteger() || b->isInteger()) && !a->isFloat() && !b->isFloat()) {
      return ReplaceInt(in, 2, int(uint32_t(b->toInteger()) + uint32_t(a->toInteger())));
    }
    ReplaceFloat(in, 2, b->toFloat() + a->toFloat());
  }
  // b < a (LessThan2) or b > a (Greater): two strings by byte order; else as floats when either
  // is a float value (a string holding "." is no float here) and as integers otherwise. Only
  // LessThan2 gives undefined for an operand that fails the number test; both give undefined
  // for an undefined operand under version 7.
  static void Compare(I& in, bool greater) {
    KelValue* a = A(in, 0);
    KelValue* b = A(in, 1);
    if (a->isString() && b->isString()) {
      // Two strings are not compared as numbers: "10" is less than "9" because "1" sorts before
      // "9", while the integer 10 against "9" is compared as numbers.
      const int order = std::strcmp(Text(b).GetBuffer(), Text(a).GetBuffer());
      return ReplaceBool(in, 2, greater ? order > 0 : order < 0);
    }
    if (V7Undefined(a, b) || (!greater && (!PassesNumberTest(a) || !PassesNumberTest(b)))) {
      return ReplaceUndefined(in, 2);
    }
    if (a->isFloat() || b->isFloat()) {
      return ReplaceBool(in, 2,
                         greater ? b->toFloat() > a->toFloat() : b->toFloat() < a->toFloat());
    }
    ReplaceBool(in, 2, greater ? b->toInteger() > a->toInteger() : b->toInteger() < a->toInteger());
  }
  static void LessThan2(I& in, C&) { Compare(in, false); }
  static void Greater(I& in, C&) { Compare(in, true); }
  // The tests run from exact kinds to conversions, and their order matters. Under version 7
  // undefined equals just undefined; then values of different kinds are unequal unless both are
  // numbers, booleans or strings; then matching kinds compare directly. Mixed pairs are converted
  // after that, and what is left, such as two objects, is equal only if it is the same object.
  static bool Equal2(KelValue* a, KelValue* b) {
    if (V7() && (a->isUndefined() || b->isUndefined())) return a->isUndefined() && b->isUndefined();
    const auto simple = [](KelValue* v) { return IsNumber(v) || v->isBoolean() || v->isString(); };
    if ((!simple(a) || !simple(b)) && a->getVtblIndex() != b->getVtblIndex()) {
      return a->isUndefined() && b->isUndefined();
    }
    if (a->isUndefined()) return true;
    if (a->isInteger() && b->isInteger()) return a->toInteger() == b->toInteger();
    if (a->isFloat() && b->isFloat()) return a->toFloat() == b->toFloat();
    if (a->isString() && b->isString()) {
      return std::strcmp(Text(a).GetBuffer(), Text(b).GetBuffer()) == 0;
    }
    // A number against text that reads as a number: 5 and "5" compare as integers, while 1 and
    // "1.0" compare as floats because of the point.
    if ((IsNumber(a) && PassesNumberTest(b)) || (IsNumber(b) && PassesNumberTest(a))) {
      if (a->isInteger() && !FloatLike(b)) return a->toInteger() == b->toInteger();
      if (b->isInteger() && !FloatLike(a)) return a->toInteger() == b->toInteger();
      return std::fabs(a->toFloat() - b->toFloat()) < 0.001f;
    }
    if (a->isString() && !b->isBoolean()) {
      return std::strcmp(Text(a).GetBuffer(), Text(b).GetBuffer()) == 0;
    }
    if ((a->isBoolean() && !b->isString()) || (b->isBoolean() && !a->isString())) {
      return a->toInteger() == b->toInteger();
    }
    return a == b;
  }
  static void Equals2(I& in, C&) { ReplaceBool(in, 2, Equal2(A(in, 0), A(in, 1))); }
  static bool StrictEqual(KelValue* a, KelValue* b) {
    if (V7() && (a->isUndefined() || b->isUndefined())) return a->isUndefined() && b->isUndefined();
    // Integer and float count as one kind here: 2 and 2.0005 differ by less than 0.001 and are
    // strictly equal. Other kinds are not converted to each other.
    if (IsNumber(a) && IsNumber(b)) {
      if (a->isInteger() && b->isInteger()) return a->toInteger() == b->toInteger();
      return std::fabs(a->toFloat() - b->toFloat()) < 0.001f;
    }
    if (a->isString() && b->isString()) {
      return strcasecmp(Text(a).GetBuffer(), Text(b).GetBuffer()) == 0;
    }
    if (a->getVtblIndex() != b->getVtblIndex()) return false;
    if (a->isBoolean()) return a->toInteger() == b->toInteger();
    return a == b;
  }
  static void StrictEquals(I& in, C&) { ReplaceBool(in, 2, StrictEqual(A(in, 0), A(in, 1))); }
  // A number stays in place untouched. Text gives an integer or a float depending on its point, so
  // "7" becomes 7 and "7.5" becomes 7.5; a value that fails the number test becomes undefined.
  static void ToNumber(I& in, C&) {
    KelValue* a = A(in, 0);
    if (IsNumber(a)) return;
    if (!PassesNumberTest(a) || (V7() && a->isUndefined())) return ReplaceUndefined(in, 1);
    if (FloatLike(a)) return ReplaceFloat(in, 1, a->toFloat());
    ReplaceInt(in, 1, a->toInteger());
  }
  static void ToString(I& in, C&) {
    KelValue* a = A(in, 0);
    if (a->isString()) return;
    Replace(in, 1, KelString::Create(Text(a).GetBuffer()));
  }
  static void PushDuplicate(I& in, C&) { in.stackPush(A(in, 0)); }
  // Popping may drop the last references, so both values are held until they are back on the
  // stack.
  static void StackSwap(I& in, C&) {
    KelValue* a = A(in, 0);
    KelValue* b = A(in, 1);
    a->AddRef();
    b->AddRef();
    in.stackPop(2);
    in.stackPush(a);
    in.stackPush(b);
    a->Release();
    b->Release();
  }
  // The member `name` of the value an operand gives (GetMember's rule), remembered for plain
  // objects.
  static KelValue* MemberOf(I& in, C& c, KelValue* object, const QvStringC& name) {
    // A string value answers for its own members. Passed to valueToObject it would be taken as the
    // name of some object instead.
    if (object->isString() && !object->ContainsNativeHashVirtual()) {
      return object->objectMemberLookup(object, &name);
    }
    object = in.valueToObject(c.contextClip, c.target, object);
    KelValue* hit = object ? MemberGet(object, &name) : nullptr;
    // Stored after the lookup, so that CachedMember can answer the next read of the same name
    // without walking the chain.
    if (object) in.RememberMember(object, name, hit);
    return hit;
  }
  // An array's element named by an index name (what its member lookup answers first), or null.
  static KelValue* ArrayElement(KelValue* object, const QvStringC& name) {
    if (!object->isArray()) return nullptr;
    const char* text = name.GetBuffer();
    int index = 0;
    // The digit test rejects names such as "length" on their first character, before the full
    // parse.
    if (text[0] < '0' || text[0] > '9' || !KelArray::IndexName(text, &index)) return nullptr;
    return static_cast<KelArray*>(object)->get(index);
  }
  // A member of the extern value is the host's variable of that name (undefined when the host
  // does not answer).
  static KelValue* ExternMember(const QvStringC& name) {
    KelValue* answer =
        gKelFuncs.getExternVariable ? gKelFuncs.getExternVariable(name.GetBuffer()) : nullptr;
    return answer ? answer : gpUndefinedValue;
  }
  // The routes go from special to general: element by number, host variable, remembered member,
  // full lookup. An undefined name or object ends it early in every version.
  static void GetMember(I& in, C& c) {
    KelValue* a = A(in, 0);
    KelValue* object = A(in, 1);
    if (a->isUndefined() || object->isUndefined()) return ReplaceUndefined(in, 2);
    // A numeric index names an element by its integer conversion (a[1.5] is a[1]).
    if (object->isArray() && IsNumber(a)) {
      return Replace(in, 2, static_cast<KelArray*>(object)->get(Int(a)));
    }
    const QvStringC name = Text(a);
    if (object->isExtern()) return Replace(in, 2, ExternMember(name));
    if (KelValue* hit = in.CachedMember(object, name)) return Replace(in, 2, hit);
    Replace(in, 2, MemberOf(in, c, object, name));
  }
  static void SetMember(I& in, C&) {
    KelValue* nameValue = A(in, 1);
    KelValue* object = A(in, 2);
    if (nameValue->getIsDefined() && nameValue->getVtblIndex() == kKelTypeString) {
      const QvStringC& key = static_cast<KelString*>(nameValue)->GetInternalString();
      // This shortcut skips both objectMemberSet and the __proto__ rule further down, so a change
      // to either must be checked against the slots that CachedSlot gives out.
      if (KelHashItem* slot = in.CachedSlot(object, key)) {
        // What the plain object's member table does for a key it holds: the slot takes the value.
        KelNativeHash* hash = static_cast<KelObject*>(object)->GetNativeHash();
        hash->SetAt(hash->SlotOf(slot), A(in, 0));
        in.stackPop(3);
        return FlushIfEmpty(in);
      }
    }
    if (object->isArray() && IsNumber(nameValue)) {
      // A numeric index names an element by its integer conversion.
      static_cast<KelArray*>(object)->set(Int(nameValue), A(in, 0));
    } else if (!object->isUndefined()) {
      const QvStringC name = Text(nameValue);
      MemberSet(object, &name, A(in, 0));
      // An object or clip given a prototype chain by hand counts as an instance of a class.
      if (strcasecmp(name.GetBuffer(), "__proto__") == 0) object->SetHasClass(true);
    }
    // Setting a member of undefined is silently ignored, but its operands still leave the stack.
    in.stackPop(3);
    FlushIfEmpty(in);
  }
  // kStep is 1 or -1. As unsigned, -1 becomes 4294967295, and adding that with wrap-around is the
  // same as subtracting 1, so an integer wraps at either end of its range.
  template <int kStep>
  static void Step(I& in, C&) {
    KelValue* a = A(in, 0);
    if (V7() && a->isUndefined()) return ReplaceUndefined(in, 1);
    if (a->isInteger()) return ReplaceInt(in, 1, int(uint32_t(a->toInteger()) + uint32_t(kStep)));
    ReplaceFloat(in, 1, a->toFloat() + float(kStep));
  }
  // kOp is 0 for and, 1 for or, 2 for exclusive or, 3 for a left shift and 4 for a right shift
  // that keeps the sign.
  template <int kOp>
  static void Bits(I& in, C&) {
    KelValue* a = A(in, 0);
    KelValue* b = A(in, 1);
    if (V7Undefined(a, b)) return ReplaceUndefined(in, 2);
    const int32_t x = b->toInteger();
    const int32_t y = a->toInteger();
    // Only the low six bits of the count matter, so 64 shifts by 0. Counts from 32 to 63 are
    // answered apart, because C++ leaves such a shift of a 32-bit value undefined: a left shift
    // gives 0 and a right shift the sign, so -8 >> 40 is -1 while -8 >> 1 is -4.
    const int shift = y & 63;
    int32_t r = 0;
    switch (kOp) {
      case 0:
        r = x & y;
        break;
      case 1:
        r = x | y;
        break;
      case 2:
        r = x ^ y;
        break;
      case 3:
        r = shift >= 32 ? 0 : int32_t(uint32_t(x) << shift);
        break;
      default:
        r = shift >= 32 ? (x < 0 ? -1 : 0) : (x >> shift);
        break;
    }
    ReplaceInt(in, 2, r);
  }
  // The parent constructor is on top, the child below it. The child's prototype is created if
  // needed or else kept with its methods, then linked to the parent's prototype. The recorded
  // parent constructor is what a super call in CallMethod reads, and the class flags send calls on
  // these values through its class-instance step.
  static void Extends(I& in, C&) {
    KelValue* super = A(in, 0);
    KelValue* sub = A(in, 1);
    KelNativeHash* superHash = super->GetNativeHashVirtual();
    KelNativeHash* subHash = sub->GetNativeHashVirtual();
    if (superHash && sub->isScriptFunction() && subHash) {
      if (!subHash->GetPrototype()) {
        if (auto* prototype = new KelPrototype()) subHash->SetPrototype(prototype);
      }
      if (auto* prototype = static_cast<KelPrototype*>(subHash->GetPrototype())) {
        prototype->SetSuperConstructor(super);
        super->SetHasClass(true);
        sub->SetHasClass(true);
        if (superHash->GetPrototype()) {
          prototype->GetNativeHash()->Set__Proto__(superHash->GetPrototype());
        }
      }
    }
    in.stackPop(2);
  }
  // Pushes the text "this", which a following GetVariable resolves; PushThisVariable does both at
  // once and pushes the value.
  static void PushThis(I& in, C&) { PushText(in, "this"); }
  static void PushGlobal(I& in, C&) { PushText(in, "_global"); }
  static void Push0(I& in, C&) { PushInt(in, 0); }
  static void Push1(I& in, C&) { PushInt(in, 1); }
  static void PushTrue(I& in, C&) { PushBool(in, true); }
  static void PushFalse(I& in, C&) { PushBool(in, false); }
  static void PushUndefined(I& in, C&) { in.stackPush(gpUndefinedValue); }
  static void PushThisVariable(I& in, C& c) {
    in.stackPush(in.getVariable(c.contextClip, c.target, StringPool::GetString(StringPool::kThis)));
  }
  static void PushGlobalVariable(I& in, C&) { in.stackPush(gpGlobalGlobalObject); }
  // The variable's name must already be on the stack; the 0 goes on top of it as the value.
  static void PushZeroSetVar(I& in, C& c) {
    PushInt(in, 0);
    SetVariable(in, c);
  }
  static void CallFuncAndPop(I& in, C& c) {
    CallFunction(in, c);
    // A finished call leaves exactly one result to discard. If the script is stopping, that result
    // may not be there.
    if (!in.IsStopping()) in.stackPop(1);
    FlushIfEmpty(in);
  }
  // The name was pushed before the arguments, so once the call has consumed those its result lies
  // directly above the name, as SetVariable needs.
  static void CallFuncSetVar(I& in, C& c) {
    CallFunction(in, c);
    if (!in.IsStopping()) SetVariable(in, c);
  }
  static void CallMethodPop(I& in, C& c) {
    CallMethod(in, c);
    if (!in.IsStopping()) in.stackPop(1);
    FlushIfEmpty(in);
  }
  static void CallMethodSetVar(I& in, C& c) {
    CallMethod(in, c);
    if (!in.IsStopping()) SetVariable(in, c);
  }

  // ---- opcodes with operands ----
  static void GotoFrame(I& in, C& c) {
    const uint8_t* r = Record(in, c, 4);
    if (!r) return;
    if (KelClipActions* clips = KelGetClipActions()) {
      clips->GotoFrame(c.contextClip, c.target, int32_t(KelReadU32(r)), false);
    }
    FlushIfEmpty(in);
  }
  static void GotoLabel(I& in, C& c) {
    const char* label = RecordText(in, c);
    KelClipActions* clips = KelGetClipActions();
    if (label && clips) clips->GotoLabel(c.contextClip, c.target, label);
  }
  // True when the text ends in ".swf" in any case.
  static bool EndsWithSwf(const char* url) {
    const size_t length = std::strlen(url);
    // The length is tested first, or the pointer would start before a text shorter than four
    // characters.
    return length >= 4 && strcasecmp(url + length - 4, ".swf") == 0;
  }
  static void GetUrl(I& in, C& c) {
    const uint8_t* r = Record(in, c, 8);
    if (!r) return;
    const char* url = ImageText(c, KelReadU32(r));
    const char* target = ImageText(c, KelReadU32(r + 4));
    // Commands are sorted out before the ".swf" test, which would otherwise reject them.
    if (I::isFSCommand(url)) return I::doFSCommand(url, target);
    // Only an empty URL (an unload) or a movie ending ".swf" loads; any other does nothing.
    if (url && *url && !EndsWithSwf(url)) return;
    if (KelClipActions* clips = KelGetClipActions()) {
      clips->LoadMovie(c.contextClip, url ? url : "", target ? target : "");
    }
  }
  // The URL picks one of three routes: a command goes to the host, an empty or ".swf" URL loads or
  // unloads a movie, and any other loads variables into the target. The last route is the one
  // GetUrl does not have.
  static void GetUrl2(I& in, C& c) {
    const QvStringC url = Text(A(in, 1));
    KelValue* target = A(in, 0);
    if (I::isFSCommand(url.GetBuffer())) {
      I::doFSCommand(url.GetBuffer(), Text(target).GetBuffer());
    } else if (QvStringC movie = url; movie.IsEmpty() || movie.EndWithRemoveIgnoreCase(".swf")) {
      // A movie load: a target naming a variable that holds a clip goes by the clip's path.
      if (KelClipActions* clips = KelGetClipActions()) {
        QvStringC where = Text(target);
        KelValue* named = in.getVariable(c.contextClip, c.target, &where);
        QvStringC path;
        if (clips->GetTargetPath(named, path)) where = path;
        clips->LoadMovie(c.contextClip, movie.GetBuffer(), where.GetBuffer());
      }
    } else {
      if (target->isString()) {
        const QvStringC name = Text(target);
        target = in.getVariable(c.contextClip, c.target, &name);
      }
      // The target may be held by nothing but the variable it was read from, and the load can
      // replace that variable.
      target->AddRef();
      in.loadVariables(target, nullptr, url.GetBuffer());
      target->Release();
    }
    in.stackPop(2);
  }
  // The value stays on the stack, so a script that wants it in the register alone follows with
  // Pop.
  static void StoreRegister(I& in, C& c) {
    const uint8_t* r = Record(in, c, 4);
    if (r) in.SetRegisterValue(int(KelReadU32(r)), A(in, 0));
  }
  // The items of a Push or DefineDictionary record, checked against the image and value table.
  static bool Items(I& in, C& c, uint32_t* count, const uint8_t** slots) {
    const uint8_t* r = Record(in, c, 8);
    if (!r) return false;
    *count = KelReadU32(r);
    const uint32_t array = KelReadU32(r + 4);
    const uint32_t size = c.image->size;
    // The room is divided by four instead of multiplying the count, which could wrap: 1073741825
    // items of four bytes come to 4 in 32 bits and would pass. For a count of 0 the offset is not
    // checked, so the slots must not be read.
    if (*count && (array == 0 || array > size || (size - array) / 4 < *count)) {
      in.Fault("item array past the end of the byte-code");
      return false;
    }
    *slots = c.image->base + array;
    return true;
  }
  static void DefineDictionary(I& in, C& c) {
    uint32_t count = 0;
    const uint8_t* slots = nullptr;
    if (!Items(in, c, &count, &slots)) return;
    // The slots hold consecutive indices into the value table: the pool is that run of values.
    const uint32_t first = count ? KelReadU32(slots) : 0;
    // A run that leaves the value table empties the pool, and later dictionary pushes then give
    // undefined.
    if (count && (first >= c.image->valueCount || c.image->valueCount - first < count)) {
      in.m_pool = {};
      return;
    }
    // With a count of 3 and a first index of 10 the pool is values 10 to 12. It points into the
    // image and owns nothing, so the image has to outlive it.
    in.m_pool = {count, count ? c.image->values + first : nullptr};
  }
  static void Push(I& in, C& c) {
    uint32_t count = 0;
    const uint8_t* slots = nullptr;
    if (!Items(in, c, &count, &slots)) return;
    // The stop test and the space test are made once for the whole record, and this is what allows
    // the direct writes below.
    if (!in.IsStopping() && uint32_t(in.m_capacity - in.m_count) >= count) {
      // Room for every item: no push can fail, so the items go on without a check between them.
      KelValue* const* values = c.image->values;
      const uint32_t valueCount = c.image->valueCount;
      KelValue** top = in.m_stack + in.m_count;
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t index = KelReadU32(slots + 4 * i);
        KelValue* item = index < valueCount ? values[index] : nullptr;
        // A counted item (no register, lookup or undefined value) stands for itself.
        if (item && !item->IsUncounted()) {
          item->HoldCounted();
          *top++ = item;
          continue;
        }
        // Items that refer to a register or a lookup are turned into their current value now, at
        // the time of the push.
        KelValue* value = in.ItemValue(item);
        value->Hold();
        *top++ = value;
      }
      // The new values count from here on, so nothing called inside the loop may push or pop.
      in.m_count += int(count);
      return;
    }
    // Without enough room each push is checked by itself, and the loop ends at the first one that
    // stops the script.
    for (uint32_t i = 0; i < count && !in.IsStopping(); ++i) {
      in.stackPushIndirect(KelImageItem(*c.image, KelReadU32(slots + 4 * i)));
    }
  }
  static void SetTarget(I& in, C& c) {
    const uint8_t* r = Record(in, c, 4);
    if (!r) return;
    const char* name = ImageText(c, KelReadU32(r));
    // An empty name ends the scope, as the closing half of a scope change does.
    if (!name || !*name) return SetTargetSlot(c, nullptr);
    if (KelClipActions* clips = KelGetClipActions()) {
      return SetTargetSlot(c, clips->FindTarget(c.contextClip, name));
    }
    const QvStringC key(name);
    KelValue* found = in.getVariable(c.contextClip, nullptr, &key);
    SetTargetSlot(c, found && found->ContainsNativeHashVirtual() ? found : nullptr);
  }
  template <bool kSecond>
  static void DefineFunction(I& in, C& c) {
    // The two record forms differ in size and in where the body length lies: at byte 16 in the
    // second form, at 12 in the first.
    const uint32_t size = kSecond ? kKelFunction2RecordSize : kKelFunctionRecordSize;
    const uint8_t* r = Record(in, c, size);
    if (!r) return;
    const uint32_t length = KelReadU32(r + (kSecond ? 16 : 12));
    if (uint32_t(c.image->base + c.image->size - c.ip) < length) {
      return in.Fault("function body past the end of the byte-code");
    }
    // The body follows its record in the same stream. It is stepped over here and runs only when
    // the function is called.
    c.ip += length;
    // The function takes along the pool in force now, since its body uses dictionary indices from
    // this point, and the local scope of the function that defines it, if there is one.
    auto* function = new KelScriptFunction(kSecond, c.image, r, in.m_pool, c.contextClip,
                                           in.m_currentFunction ? in.LocalScope() : nullptr);
    if (!function) return in.Fault("out of memory");
    const char* name = ImageText(c, KelReadU32(r));
    if (name && *name) {
      // Copied, because setting the variable may run script that reuses the name cache. A named
      // function is stored and pushes nothing; one without a name is left on the stack as a value.
      const QvStringC key = *in.NameOf(name);
      in.setVariable(c.contextClip, c.target, &key, function, true);
    } else {
      in.stackPush(function);
    }
  }
  // The record gives the lengths of the try, catch and finally blocks, which follow it in that
  // order. Flag 1 means there is a catch block, 2 a finally block, and 4 that the caught value
  // goes to a register instead of a named variable.
  static void Try(I& in, C& c) {
    const uint8_t* r = Record(in, c, kKelTryRecordSize);
    if (!r) return;
    const uint32_t lengths[3] = {KelReadU32(r), KelReadU32(r + 4), KelReadU32(r + 8)};
    const uint8_t flags = r[12];
    // Added in 64 bits so that three large lengths cannot wrap to a small total and pass the range
    // test.
    const uint64_t total = uint64_t(lengths[0]) + lengths[1] + lengths[2];
    if (uint64_t(c.image->base + c.image->size - c.ip) < total) {
      return in.Fault("try blocks past the end of the byte-code");
    }
    const uint8_t* block = c.ip;
    // Moved past all three blocks before any of them runs, so the stream goes on behind them
    // however they end.
    c.ip += total;
    const int noted = in.stackSize();
    in.runStream(c.image, block, c.contextClip, int32_t(lengths[0]));
    if (in.hasThrownValue() && (flags & 1)) {
      KelValue* caught = in.getThrownValue();
      caught->AddRef();
      // Cleared before the catch block runs, so that a value thrown inside that block is
      // recognised as a new one.
      in.clearThrownValue();
      if (flags & 4) {
        in.SetRegisterValue(r[15], caught);
      } else if (const char* name = ImageText(c, KelReadU32(r + 16))) {
        const QvStringC key(name);
        // The last argument is true outside a function, an assignment, and false inside one, where
        // the caught value becomes a local variable.
        in.setVariable(c.contextClip, nullptr, &key, caught, in.m_currentFunction == nullptr);
      }
      caught->Release();
      in.runStream(c.image, block + lengths[0], c.contextClip, int32_t(lengths[1]));
    }
    if (flags & 2) {
      // A value that was not caught, or that the catch block threw, is set aside so that the
      // finally block can run. It is thrown again afterwards unless the finally block has thrown
      // one of its own.
      KelValue* kept = in.getThrownValue();
      if (kept) kept->AddRef();
      in.clearThrownValue();
      in.runStream(c.image, block + lengths[0] + lengths[1], c.contextClip, int32_t(lengths[2]));
      if (kept) {
        if (!in.hasThrownValue()) in.throwValue(kept);
        kept->Release();
      }
    }
    // A block that was cut short can leave operands behind: with 2 noted and 5 now there, 3 are
    // popped.
    in.stackPop(in.stackSize() - noted);
  }
  static void With(I& in, C& c) {
    const uint8_t* r = Record(in, c, 4);
    if (!r) return;
    const uint32_t length = KelReadU32(r);
    if (uint32_t(c.image->base + c.image->size - c.ip) < length) {
      return in.Fault("with block past the end of the byte-code");
    }
    const uint8_t* blockEnd = c.ip + length;
    KelValue* a = A(in, 0);
    if (a->isUndefined()) {
      SetTargetSlot(c, nullptr);
      // With nothing to use as scope, the whole block is skipped.
      c.ip = blockEnd;
    } else {
      SetTargetSlot(c, in.valueToObject(c.contextClip, c.target, a));
      // Has to follow SetTargetSlot, which clears the end mark. The slot holds its own reference
      // by now, so the operand can be popped.
      c.SetTargetEnd(blockEnd);
    }
    in.stackPop(1);
  }
  template <int kKind>  // 0 always, 1 if true, 2 if false
  static void BranchOp(I& in, C& c) {
    const uint8_t* r = Record(in, c, 4);
    if (!r) return;
    bool take = true;
    if (kKind != 0) {
      // The condition is consumed whether or not the branch is taken.
      take = A(in, 0)->toBool() == (kKind == 1);
      in.stackPop(1);
    }
    Branch(in, c, r, take);
    // A loop passes through a branch on each round, so parked values are released while it runs
    // instead of piling up until it ends.
    FlushIfEmpty(in);
  }
  static void GotoFrame2(I& in, C& c) {
    const uint8_t* r = Record(in, c, 4);
    if (!r) return;
    if (KelClipActions* clips = KelGetClipActions()) {
      clips->GotoFrame2(c.contextClip, c.target, A(in, 0), KelReadU32(r) != 0);
    }
    in.stackPop(1);
  }
  static void CallFrame(I& in, C& c) {
    if (KelClipActions* clips = KelGetClipActions())
      clips->CallFrame(c.contextClip, c.target, A(in, 0));
    in.stackPop(1);
  }
  // Null means that the record itself did not fit and the script has faulted. A bad or missing
  // text gives "" instead, so callers need to test just for null.
  static const char* RecordText(I& in, C& c) {
    const uint8_t* r = Record(in, c, 4);
    if (!r) return nullptr;
    const char* text = ImageText(c, KelReadU32(r));
    return text ? text : "";
  }
  // The name-cache entry of the record's text. A text the cache knows in this image generation
  // was checked when it was entered; any other is checked against the image first.
  static I::NameCacheEntry* RecordName(I& in, C& c) {
    const uint8_t* r = Record(in, c, 4);
    if (!r) return nullptr;
    const uint32_t offset = KelReadU32(r);
    if (offset != 0 && offset < c.image->size) {
      const char* text = reinterpret_cast<const char*>(c.image->base + offset);
      if (I::NameCacheEntry* known = in.KnownEntry(text)) return known;
    }
    const char* text = ImageText(c, offset);
    // An unusable text shares the entry of the empty name, so here too null means nothing but a
    // missing record.
    return &in.NameEntry(text ? text : "");
  }
  static void PushString(I& in, C& c) {
    if (I::NameCacheEntry* entry = RecordName(in, c)) {
      // An entry that already has its string value pushes that one again, which saves making a new
      // string each time the opcode runs.
      in.stackPush(entry->value ? entry->value : in.MakeStringOf(*entry));
    }
  }
  static void PushStringGetVar(I& in, C& c) {
    const I::NameCacheEntry* entry = RecordName(in, c);
    if (!entry) return;
    // The shortcut is limited to code with neither a scope object nor a running function, since
    // names found in those come before the clip's own members.
    if (!c.target && !in.m_currentFunction && c.contextClip) {
      if (KelValue* hit = in.CachedMember(c.contextClip, entry->name)) {
        return (void)in.stackPush(hit);
      }
    }
    // A copy: the lookup may run script that reuses the cache entry.
    const QvStringC name = entry->name;
    if (!c.target) return (void)in.stackPush(in.ContextVariable(c.contextClip, name));
    // A name that cannot be a path goes to LookupName directly and skips the path handling in
    // getVariable.
    in.stackPush(entry->path ? in.getVariable(c.contextClip, c.target, &name)
                             : in.LookupName(c.contextClip, c.target, &name, true));
  }
  // Reads the member named by the record's text straight away: the same as pushing the text and
  // GetMember, without making a string value.
  static void PushStringGetMember(I& in, C& c) {
    const I::NameCacheEntry* entry = RecordName(in, c);
    if (!entry) return;
    KelValue* object = A(in, 0);
    if (object->isExtern()) return Replace(in, 1, ExternMember(entry->name));
    if (KelValue* hit = in.CachedMember(object, entry->name)) return Replace(in, 1, hit);
    // Tried after the cache and before the general lookup: "2" on an array then needs neither a
    // copy of the name nor a walk along the chain.
    if (KelValue* element = ArrayElement(object, entry->name)) return Replace(in, 1, element);
    const QvStringC name = entry->name;
    Replace(in, 1, MemberOf(in, c, object, name));
  }
  // The record's text is the value set.
  static void PushStringSetVar(I& in, C& c) {
    if (const char* text = RecordText(in, c)) {
      PushText(in, text);
      SetVariable(in, c);
    }
  }
  static void PushStringSetMember(I& in, C& c) {
    if (const char* text = RecordText(in, c)) {
      PushText(in, text);
      SetMember(in, c);
    }
  }
  // One byte reaches pool entries 0 to 255; PushDictWord covers indices up to 65535.
  static void PushDictByte(I& in, C& c) {
    if (const uint8_t* p = Inline(in, c, 1)) in.stackPush(PoolItem(in, p[0]));
  }
  static void PushDictWord(I& in, C& c) {
    if (const uint8_t* p = Inline(in, c, 2)) in.stackPush(PoolItem(in, KelReadU16(p)));
  }
  static void DictGetVar(I& in, C& c) {
    const uint8_t* p = Inline(in, c, 1);
    if (!p) return;
    const QvStringC name = Text(PoolItem(in, p[0]));
    in.stackPush(in.getVariable(c.contextClip, c.target, &name));
  }
  // Pushes a pool entry and goes on into another handler, as if the two opcodes stood in sequence.
  // For GetMember the entry is the member name above its object; for the call forms it is the
  // function or method name above the operands already pushed.
  template <void (*kThen)(KelActionInterpreter&, LocalContextT&)>
  static void DictThen(I& in, C& c) {
    const uint8_t* p = Inline(in, c, 1);
    if (!p) return;
    in.stackPush(PoolItem(in, p[0]));
    kThen(in, c);
  }
  static void PushFloatOp(I& in, C& c) {
    const uint8_t* p = Inline(in, c, 4);
    if (!p) return;
    const uint32_t bits = KelReadU32(p);
    float f;
    // Copies the bits instead of converting the number: 0x3F800000 becomes 1.0. memcpy also avoids
    // reading the integer through a float pointer, which the language does not allow.
    std::memcpy(&f, &bits, 4);
    PushFloat(in, f);
  }
  // The operand is signed: 0xFF pushes -1, and the range is -128 to 127, so 200 needs PushWord.
  static void PushByte(I& in, C& c) {
    if (const uint8_t* p = Inline(in, c, 1)) PushInt(in, int8_t(p[0]));
  }
  static void PushWord(I& in, C& c) {
    if (const uint8_t* p = Inline(in, c, 2)) PushInt(in, int16_t(KelReadU16(p)));
  }
  static void PushDWord(I& in, C& c) {
    if (const uint8_t* p = Inline(in, c, 4)) PushInt(in, int32_t(KelReadU32(p)));
  }
};

namespace {

using H = KelActionHandlers;

// Every slot starts as Invalid, so an opcode without a line below faults the script instead of
// calling a null pointer.
constexpr std::array<KelActionHandler, 256> KelBuildHandlerTable() {
  std::array<KelActionHandler, 256> t{};
  for (auto& slot : t) slot = &H::Invalid;
  t[0x00] = &H::End;
  t[0x04] = &H::NextFrame;
  t[0x05] = &H::PrevFrame;
  t[0x06] = &H::Play;
  t[0x07] = &H::Stop;
  // These opcodes are accepted and have no effect, unlike unknown ones, which stop the script with
  // a fault.
  for (int op : {0x08, 0x09, 0x29, 0x31, 0x32, 0x35, 0x36, 0x37, 0x65, 0x8A}) t[op] = &H::Nop;
  t[0x0A] = &H::Arithmetic<0>;
  t[0x0B] = &H::Arithmetic<1>;
  t[0x0C] = &H::Arithmetic<2>;
  t[0x0D] = &H::Divide;
  t[0x0E] = &H::Equals;
  t[0x0F] = &H::LessThan;
  t[0x10] = &H::Logic<false>;
  t[0x11] = &H::Logic<true>;
  t[0x12] = &H::Not;
  t[0x13] = &H::StringEquals;
  t[0x14] = &H::StringLength;
  t[0x15] = &H::SubString;
  t[0x17] = &H::Pop;
  t[0x18] = &H::ToInteger;
  t[0x1C] = &H::GetVariable;
  t[0x1D] = &H::SetVariable;
  t[0x20] = &H::SetTarget2;
  t[0x21] = &H::StringAdd;
  t[0x22] = &H::GetProperty;
  t[0x23] = &H::SetProperty;
  t[0x24] = &H::CloneSprite;
  t[0x25] = &H::RemoveSprite;
  t[0x26] = &H::Trace;
  t[0x27] = &H::StartDrag;
  t[0x28] = &H::StopDrag;
  t[0x2A] = &H::Throw;
  t[0x2B] = &H::CastOp;
  t[0x2C] = &H::ImplementsOp;
  t[0x30] = &H::Random;
  t[0x33] = &H::AsciiToChar;
  t[0x34] = &H::GetTimer;
  t[0x3A] = &H::Delete;
  t[0x3B] = &H::Delete2;
  t[0x3C] = &H::DefineLocal;
  t[0x3D] = &H::CallFunction;
  t[0x3E] = &H::Return;
  t[0x3F] = &H::Modulo;
  t[0x40] = &H::NewObject;
  t[0x41] = &H::DefineLocal2;
  t[0x42] = &H::InitArray;
  t[0x43] = &H::InitObject;
  t[0x44] = &H::TypeOf;
  t[0x45] = &H::TargetPath;
  t[0x46] = &H::Enumerate;
  t[0x47] = &H::Add2;
  t[0x48] = &H::LessThan2;
  t[0x49] = &H::Equals2;
  t[0x4A] = &H::ToNumber;
  t[0x4B] = &H::ToString;
  t[0x4C] = &H::PushDuplicate;
  t[0x4D] = &H::StackSwap;
  t[0x4E] = &H::GetMember;
  t[0x4F] = &H::SetMember;
  t[0x50] = &H::Step<1>;
  t[0x51] = &H::Step<-1>;
  t[0x52] = &H::CallMethod;
  t[0x53] = &H::NewMethod;
  t[0x54] = &H::InstanceOf;
  // Shares its handler with 0x46, because Enumerate itself tells a variable name from an object by
  // the operand's kind.
  t[0x55] = &H::Enumerate;
  t[0x56] = &H::PushThis;
  t[0x58] = &H::PushGlobal;
  t[0x59] = &H::Push0;
  t[0x5A] = &H::Push1;
  t[0x5B] = &H::CallFuncAndPop;
  t[0x5C] = &H::CallFuncSetVar;
  t[0x5D] = &H::CallMethodPop;
  t[0x5E] = &H::CallMethodSetVar;
  t[0x60] = &H::Bits<0>;
  t[0x61] = &H::Bits<1>;
  t[0x62] = &H::Bits<2>;
  t[0x63] = &H::Bits<3>;
  t[0x64] = &H::Bits<4>;
  t[0x66] = &H::StrictEquals;
  t[0x67] = &H::Greater;
  t[0x69] = &H::Extends;
  t[0x70] = &H::PushThisVariable;
  t[0x71] = &H::PushGlobalVariable;
  t[0x72] = &H::PushZeroSetVar;
  t[0x73] = &H::PushTrue;
  t[0x74] = &H::PushFalse;
  t[0x75] = &H::PushUndefined;
  t[0x76] = &H::PushUndefined;
  t[0x81] = &H::GotoFrame;
  t[0x83] = &H::GetUrl;
  t[0x87] = &H::StoreRegister;
  t[0x88] = &H::DefineDictionary;
  t[0x8B] = &H::SetTarget;
  t[0x8C] = &H::GotoLabel;
  t[0x8E] = &H::DefineFunction<true>;
  t[0x8F] = &H::Try;
  t[0x94] = &H::With;
  t[0x96] = &H::Push;
  t[0x99] = &H::BranchOp<0>;
  t[0x9A] = &H::GetUrl2;
  t[0x9B] = &H::DefineFunction<false>;
  t[0x9D] = &H::BranchOp<1>;
  t[0x9E] = &H::CallFrame;
  t[0x9F] = &H::GotoFrame2;
  t[0xA1] = &H::PushString;
  t[0xA2] = &H::PushDictByte;
  t[0xA3] = &H::PushDictWord;
  t[0xA4] = &H::PushStringGetVar;
  t[0xA5] = &H::PushStringGetMember;
  t[0xA6] = &H::PushStringSetVar;
  t[0xA7] = &H::PushStringSetMember;
  t[0xAE] = &H::DictGetVar;
  t[0xAF] = &H::DictThen<&H::GetMember>;
  t[0xB0] = &H::DictThen<&H::CallFuncAndPop>;
  t[0xB1] = &H::DictThen<&H::CallFuncSetVar>;
  t[0xB2] = &H::DictThen<&H::CallMethodPop>;
  t[0xB3] = &H::DictThen<&H::CallMethodSetVar>;
  t[0xB4] = &H::PushFloatOp;
  t[0xB5] = &H::PushByte;
  t[0xB6] = &H::PushWord;
  t[0xB7] = &H::PushDWord;
  t[0xB8] = &H::BranchOp<2>;
  return t;
}

// Built at compile time, so it is complete before any static constructor could run a script.
constexpr std::array<KelActionHandler, 256> kKelHandlerTable = KelBuildHandlerTable();

}  // namespace

// With 256 entries an opcode byte is in range whatever its value, so the table can be indexed
// without a bounds test.
const KelActionHandler* const KelActionInterpreter::sGlobalTable = kKelHandlerTable.data();
