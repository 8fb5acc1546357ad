// The Math, Key and Mouse objects: their member tables and methods.
#include <cmath>
#include <cstring>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelSavedInputs.h"

const KelInput gNullInput{};

const int BUTTONACTIONCODE_TO_KEYCODE[20] = {-1, 37, 39, 36, 35, 45, 46, -1, 8, -1,
                                             -1, -1, -1, 13, 38, 40, 33, 34, 9, 27};

// PENDING(KelInputQueue): the input side writes the stick positions here.
KelAStickRecord sgAStickLeft[kKelStickControllers];
KelAStickRecord sgAStickRight[kKelStickControllers];

namespace {

struct KelNamedId {
  const char* name;
  int id;
};

// An exact, case-sensitive match of the whole name in a table; 0 when none matches.
template <size_t N>
int KelFindNamedId(const KelNamedId (&table)[N], const QvStringC& name) {
  const char* text = name.GetBuffer();
  const size_t length = name.GetLength();
  for (const KelNamedId& entry : table) {
    if (std::strlen(entry.name) == length && std::memcmp(entry.name, text, length) == 0) {
      return entry.id;
    }
  }
  return 0;
}

KelValue* KelMathArgument(int i) { return gKelActionInterpreter.stackAt(i); }
float KelMathFloat(int i) { return KelMathArgument(i)->toFloat(); }
KelValue* KelMathNumber(float f) { return KelFloat::Create(f); }

// ---- Math ----

constexpr KelNamedId kMathMembers[] = {
    {"sin", 1},    {"cos", 2},  {"atan2", 3}, {"round", 4},   {"min", 5},   {"max", 6},
    {"abs", 7},    {"acos", 8}, {"asin", 9},  {"atan", 10},   {"ceil", 11}, {"exp", 12},
    {"floor", 13}, {"log", 14}, {"pow", 15},  {"random", 16}, {"sqrt", 17}, {"tan", 18},
};
constexpr int kMathMethods = 18;
// Arguments each method needs, by id - 1.
constexpr int kMathArgumentCounts[kMathMethods] = {1, 1, 2, 1, 2, 2, 1, 1, 1,
                                                   1, 1, 1, 1, 1, 2, 0, 1, 1};
KelNativeFunction* s_mathMethods[kMathMethods] = {};

KelValue* KelMathCompute(int id, int count) {
  if (count < kMathArgumentCounts[id - 1]) return gpUndefinedValue;
  switch (id) {
    case 1:
      return KelMathNumber(std::sin(KelMathFloat(0)));
    case 2:
      return KelMathNumber(std::cos(KelMathFloat(0)));
    case 3:
      return KelMathNumber(std::atan2(KelMathFloat(0), KelMathFloat(1)));
    case 4: {
      const float x = KelMathFloat(0);
      // Half away from zero, then truncation toward zero (saturating).
      return KelInteger::Create(KelValue::FloatToInteger(x > 0.0f ? x + 0.5f : x - 0.5f));
    }
    case 5: {
      const float a = KelMathFloat(0), b = KelMathFloat(1);
      return KelMathNumber(a < b ? a : b);
    }
    case 6: {
      const float a = KelMathFloat(0), b = KelMathFloat(1);
      return KelMathNumber(a > b ? a : b);
    }
    case 7: {
      KelValue* x = KelMathArgument(0);
      if (x->isInteger()) {
        const int v = x->toInteger();
        // Two's complement negation: the lowest integer stays as it is.
        return KelInteger::Create(v < 0 ? int(0u - uint32_t(v)) : v);
      }
      return KelMathNumber(std::fabs(x->toFloat()));
    }
    case 8:
      return KelMathNumber(std::acos(KelMathFloat(0)));
    case 9:
      return KelMathNumber(std::asin(KelMathFloat(0)));
    case 10:
      return KelMathNumber(std::atan(KelMathFloat(0)));
    case 11:
      return KelMathNumber(std::ceil(KelMathFloat(0)));
    case 12:
      return KelMathNumber(std::exp(KelMathFloat(0)));
    case 13:
      return KelMathNumber(std::floor(KelMathFloat(0)));
    case 14:
      return KelMathNumber(std::log(KelMathFloat(0)));
    case 15:
      return KelMathNumber(std::pow(KelMathFloat(0), KelMathFloat(1)));
    case 16:
      return KelMathNumber(KelMathObj::RandomFromWord(KelRand()));
    case 17:
      return KelMathNumber(std::sqrt(KelMathFloat(0)));
    case 18:
      return KelMathNumber(std::tan(KelMathFloat(0)));
    default:
      return gpUndefinedValue;
  }
}

template <int kId>
KelValue* KelMathMethod(KelValue*, int count) {
  return KelMathCompute(kId, count);
}

constexpr KelNativeRoutine kMathRoutines[kMathMethods] = {
    KelMathMethod<1>,  KelMathMethod<2>,  KelMathMethod<3>,  KelMathMethod<4>,  KelMathMethod<5>,
    KelMathMethod<6>,  KelMathMethod<7>,  KelMathMethod<8>,  KelMathMethod<9>,  KelMathMethod<10>,
    KelMathMethod<11>, KelMathMethod<12>, KelMathMethod<13>, KelMathMethod<14>, KelMathMethod<15>,
    KelMathMethod<16>, KelMathMethod<17>, KelMathMethod<18>};

// ---- Key ----

constexpr KelNamedId kKeyMembers[] = {
    {"BACKSPACE", 1},
    {"CAPSLOCK", 2},
    {"CONTROL", 3},
    {"DELETEKEY", 4},
    {"DOWN", 5},
    {"END", 6},
    {"ENTER", 7},
    {"ESCAPED", 8},
    {"HOME", 9},
    {"INSERT", 10},
    {"LEFT", 11},
    {"PGDN", 12},
    {"PGUP", 13},
    {"RIGHT", 14},
    {"SHIFT", 15},
    {"SPACE", 16},
    {"TAB", 17},
    {"UP", 18},
    {"isDown", 100},
    {"isToggled", 101},
    {"getCode", 102},
    {"getController", 103},
    {"addListener", 104},
    {"removeListener", 105},
    {"getAnalogStickInfo", 106},
    {"getAscii", 107},
};
// The key codes of the constants, by id - 1.
constexpr int kKeyConstants[18] = {8,  20, 17, 46, 40, 35, 13, 27, 36,
                                   45, 37, 34, 33, 39, 16, 32, 9,  38};
constexpr int kKeyMethods = 8;
KelNativeFunction* s_keyMethods[kKeyMethods] = {};

// The fields of the current event's code word.
uint32_t KelEventWord() { return gKelActionInterpreter.m_currentInput[0]; }
bool KelEventIsButton() { return (KelEventWord() & 3u) == 1u; }
int KelEventController() { return int((KelEventWord() >> 2) & 0xFFu); }
int KelEventKey() { return int32_t(KelEventWord()) >> 17; }

KelValue* KelKeyIsDown(KelValue*, int count) {
  if (!KelEventIsButton() || count < 1) return KelBoolean::Create(false);
  return KelBoolean::Create(KelKey::MapKey(KelEventKey()) == KelMathArgument(0)->toInteger());
}
KelValue* KelKeyIsToggled(KelValue*, int) { return KelBoolean::Create(false); }
KelValue* KelKeyGetCode(KelValue*, int) {
  return KelInteger::Create(KelKey::MapKey(KelEventKey()));
}
KelValue* KelKeyGetController(KelValue*, int) {
  return KelInteger::Create(KelEventController() - 2);
}
KelValue* KelKeyGetAscii(KelValue*, int) {
  const int key = KelEventKey();
  if (KelEventController() == 0 || key < 0 || key > 19) return KelInteger::Create(key);
  return KelInteger::Create(BUTTONACTIONCODE_TO_KEYCODE[key]);
}

KelValueSet<KelValue*>* KelKeyListeners() {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  return stage ? stage->GetListenerSet() : nullptr;
}
KelValueSet<KelValue*>* KelMouseListeners() {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  return stage ? stage->GetMouseListenerSet() : nullptr;
}
KelValue* KelKeyAddListener(KelValue*, int count) {
  return KelKey::AddListener(KelKeyListeners(), count, KelMathArgument(0));
}
KelValue* KelKeyRemoveListener(KelValue*, int count) {
  return KelKey::RemoveListener(KelKeyListeners(), count, KelMathArgument(0));
}
KelValue* KelMouseAddListener(KelValue*, int count) {
  return KelKey::AddListener(KelMouseListeners(), count, KelMathArgument(0));
}
KelValue* KelMouseRemoveListener(KelValue*, int count) {
  return KelKey::RemoveListener(KelMouseListeners(), count, KelMathArgument(0));
}

void KelSetNumberMember(KelObject* object, const char* name, KelValue* value) {
  const QvStringC key(name);
  object->GetNativeHash()->Set(&key, value);
}

KelValue* KelKeyGetAnalogStickInfo(KelValue*, int) {
  const uint32_t* event = gKelActionInterpreter.m_currentInput;
  int controller = 0;
  int key = 501;
  if (event[0] != gNullInput.words[0] || event[1] != gNullInput.words[1]) {
    controller = KelEventController();
    key = KelEventKey();
  }
  auto* info = new KelObject();
  if (!info) return gpUndefinedValue;
  if (!info->GetNativeHash()) return info;
  KelSetNumberMember(info, "controller", KelInteger::Create(controller - 2));
  // Only keys 501 (left) and 502 (right) of controller fields 0..9 have a stick record; any
  // other event reports both axes 0.
  const KelAStickRecord* stick = nullptr;
  if (controller < kKelStickControllers) {
    if (key == 501) stick = &sgAStickLeft[controller];
    if (key == 502) stick = &sgAStickRight[controller];
  }
  KelSetNumberMember(info, "fXAxisValue", KelFloat::Create(stick ? stick->fXAxisValue : 0.0f));
  KelSetNumberMember(info, "fYAxisValue", KelFloat::Create(stick ? stick->fYAxisValue : 0.0f));
  return info;
}

// By id - 100.
constexpr KelNativeRoutine kKeyRoutines[kKeyMethods] = {KelKeyIsDown,
                                                        KelKeyIsToggled,
                                                        KelKeyGetCode,
                                                        KelKeyGetController,
                                                        KelKeyAddListener,
                                                        KelKeyRemoveListener,
                                                        KelKeyGetAnalogStickInfo,
                                                        KelKeyGetAscii};

// ---- Mouse ----

KelNativeFunction* s_mouseAddListener = nullptr;
KelNativeFunction* s_mouseRemoveListener = nullptr;

}  // namespace

int KelMathObj::MathMembersIndex(const QvStringC& name) {
  return KelFindNamedId(kMathMembers, name);
}

float KelMathObj::RandomFromWord(uint32_t u) { return float(u) / 4294967296.0f; }

KelValue* KelMathObj::objectMemberLookup(KelValue* context, const QvStringC* name) {
  if (!context || !name) return nullptr;
  const int id = MathMembersIndex(*name);
  if (id == 0) return nullptr;
  return KelNativeFunction::Method(s_mathMethods[id - 1], kMathRoutines[id - 1]);
}

void KelMathObj::CleanNativeFunctions() {
  for (KelNativeFunction*& function : s_mathMethods) KelNativeFunction::DropMethod(function);
}

int KelKey::KeyMembersIndex(const QvStringC& name) { return KelFindNamedId(kKeyMembers, name); }

int KelKey::MapKey(int key) {
  if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
  if (key >= 0 && key <= 19) return BUTTONACTIONCODE_TO_KEYCODE[key];
  return key;
}

KelValue* KelKey::AddListener(KelValueSet<KelValue*>* set, int count, KelValue* listener) {
  if (count != 1 || !set || !listener || listener->isUndefined()) return gpUndefinedValue;
  if (listener->getVtblIndex() == kKelTypeCIH &&
      static_cast<KelCIH*>(listener)->GetCIHState() != KelCIH::kNormal) {
    return gpUndefinedValue;
  }
  // A full set refuses the listener and stays as it is.
  if (!set->has(listener) && set->size() < set->capacity()) set->add(listener);
  return gpUndefinedValue;
}

KelValue* KelKey::RemoveListener(KelValueSet<KelValue*>* set, int count, KelValue* listener) {
  if (count != 1 || !set || !listener || listener->isUndefined()) return KelBoolean::Create(false);
  return KelBoolean::Create(set->size() > 0 && set->remove(listener));
}

KelValue* KelKey::objectMemberLookup(KelValue* context, const QvStringC* name) {
  if (context != this || !name) return nullptr;
  const int id = KeyMembersIndex(*name);
  if (id >= 1 && id <= 18) return KelInteger::Create(kKeyConstants[id - 1]);
  if (id < 100) return nullptr;
  return KelNativeFunction::Method(s_keyMethods[id - 100], kKeyRoutines[id - 100]);
}

void KelKey::CleanNativeFunctions() {
  for (KelNativeFunction*& function : s_keyMethods) KelNativeFunction::DropMethod(function);
}

KelValue* KelMouse::objectMemberLookup(KelValue*, const QvStringC* name) {
  if (!name) return nullptr;
  if (name->GetLength() == 11 && name->Equal("addListener")) {
    return KelNativeFunction::Method(s_mouseAddListener, KelMouseAddListener);
  }
  if (name->GetLength() == 14 && name->Equal("removeListener")) {
    return KelNativeFunction::Method(s_mouseRemoveListener, KelMouseRemoveListener);
  }
  return nullptr;
}

void KelMouse::CleanNativeFunctions() {
  KelNativeFunction::DropMethod(s_mouseAddListener);
  KelNativeFunction::DropMethod(s_mouseRemoveListener);
}
