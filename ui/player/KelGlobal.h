// The values that exist once for the whole player: the undefined value, the global object with the
// nine built-in constructors and their prototypes, the global extension object, the Math, Key,
// Mouse and Stage objects, the global string value, the extern value, the global native functions
// and the class registration table; their creation and shutdown.
#pragma once

#include "ui/player/KelObject.h"

class KelNativeHash;
class KelRenderingContext;
class KelString;

// The global object ("_global"): members of the global extension object come first and cannot be
// replaced by scripts.
class KelGlobal : public KelObject {
 public:
  static constexpr int kBuckets = 11;
  KelGlobal() : KelObject(kKelTypeGlobal, kBuckets) {}
  KelValue* objectMemberLookup(KelValue* context, const QvStringC* name) override;
  bool objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) override;
  KelValue* Lookup(const QvStringC* name) const;
  void Set(const QvStringC* name, KelValue* value);
};

// Members supplied by the host, read before the global object's own.
class KelGlobalExtensionObject : public KelObject {
 public:
  KelGlobalExtensionObject() : KelObject(kKelTypeGlobalExtension) {}
  KelValue* Lookup(const QvStringC* name) const;
};

// The value of the name "extern": member writes go to the host's extern-variable setter.
class KelExtern : public KelValueNoGC {
 public:
  KelExtern();
  void AddRef() override {}
  void Release() override {}
  bool objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) override;
};

extern KelExtern* gpExternValue;
// The render state that display objects use when they compute bounds; made by KelValueInitialize,
// deleted by KelValueShutdown.
extern KelRenderingContext* gpRenderingContext;
extern KelMathObj* gpGlobalMathObject;
extern KelKey* gpGlobalKeyObject;
extern KelMouse* gpGlobalMouseObject;
extern KelStage* gpGlobalStageObject;
extern KelGlobal* gpGlobalGlobalObject;
extern KelGlobalExtensionObject* gpGlobalExtensionObject;
extern KelString* gpGlobalStringObject;
extern KelPrototype* gpObjectPrototype;
extern KelPrototype* gpGlobalObjectPrototype;
extern KelPrototype* gpGlobalMovieclipPrototype;
extern KelNativeFunction* gpObjRegistrationFunc;
extern KelNativeHash* gpObjRegistrationHash;
extern KelNativeFunction* gpCBsetInterval;
extern KelNativeFunction* gpCBclearInterval;
extern KelNativeFunction* gpCBisNaN;
extern KelNativeFunction* gpCBunescape;
extern KelNativeFunction* gpCBescape;
extern KelNativeFunction* gpCBboolean;
extern KelNativeFunction* gpASSetPropFlags;

// Names of the nine built-in constructors, as members of the global object, in creation order.
extern const int kKelConstructorNameCodes[9];

void KelValueInitialize();
void _constructBuiltInObjects();
void KelValueShutdown(int);
void KelValueShutdownRemaining();

// registerClass(name, constructor) on its arguments: false for a wrong count or a name that is not
// a defined string; the undefined value as constructor removes the registration.
bool KelRegisterClassWithArguments(int count, KelValue* const* arguments);
