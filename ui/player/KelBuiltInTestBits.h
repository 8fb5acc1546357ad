// Test support for the built-in objects: calling a member method as the interpreter does, reading
// members, and a short text for a value's kind and content.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ui/player/KelActionTestBits.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelString.h"

// Mixed into a fixture (after the base that owns the player, so that its references go first).
class KelBuiltInCalls {
 public:
  KelBuiltInCalls() = default;
  KelBuiltInCalls(const KelBuiltInCalls&) = delete;
  KelBuiltInCalls& operator=(const KelBuiltInCalls&) = delete;
  ~KelBuiltInCalls() {
    for (KelValue* value : m_held) value->Release();
  }

  // Keeps one reference to `value` until the test ends.
  template <class T>
  T* Hold(T* value) {
    value->AddRef();
    m_held.push_back(value);
    return value;
  }

  // Calls the method `name` that `object` answers, with `args` (argument 0 first) on the value
  // stack as a script call puts them; null when the object has no such method.
  static KelValue* Call(KelValue* object, const char* name, const std::vector<KelValue*>& args) {
    const QvStringC key(name);
    KelValue* method = object->objectMemberLookup(object, &key);
    if (!method || !method->isNativeFunction()) {
      ADD_FAILURE() << "no method " << name;
      return gpUndefinedValue;
    }
    return CallRoutine(static_cast<KelNativeFunction*>(method), object, args);
  }
  static KelValue* CallRoutine(KelNativeFunction* method, KelValue* self,
                               const std::vector<KelValue*>& args) {
    for (auto it = args.rbegin(); it != args.rend(); ++it) gKelActionInterpreter.stackPush(*it);
    KelValue* result = method->GetRoutine()(self, int(args.size()));
    // Kept while the arguments go; a new result then waits on the release list again.
    if (result) result->Hold();
    gKelActionInterpreter.stackPop(int(args.size()));
    if (result) result->Drop();
    return result;
  }

  // What the object's own lookup and then its member table give for `name`, or null.
  static KelValue* MemberValue(KelValue* object, const char* name) {
    const QvStringC key(name);
    if (KelValue* hit = object->objectMemberLookup(object, &key)) return hit;
    KelNativeHash* hash = object->GetNativeHashVirtual();
    return hash ? hash->Lookup(&key) : nullptr;
  }

  // "null", "undefined", "int:N", "float:F", "bool:B", "str:TEXT", or "tag:N".
  static std::string Describe(const KelValue* value) {
    if (!value) return "null";
    QvStringC text;
    value->toString(text);
    if (value->isUndefined()) return "undefined";
    switch (value->getVtblIndex()) {
      case kKelTypeInteger:
        return "int:" + std::string(text.GetBuffer());
      case kKelTypeFloat: {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.9g", double(value->toFloat()));
        return "float:" + std::string(digits);
      }
      case kKelTypeBoolean:
        return "bool:" + std::string(text.GetBuffer());
      case kKelTypeString:
        return "str:" + std::string(text.GetBuffer());
      default:
        return "tag:" + std::to_string(value->getVtblIndex());
    }
  }

 private:
  std::vector<KelValue*> m_held;
};

class KelBuiltInTest : public KelActionTest, public KelBuiltInCalls {};
