/*
 * Creates, links and tears down the values the player holds once, and handles member reads and
 * writes on the global object and the extern value. KelValueInitialize makes the undefined value
 * first, then the rooted objects, and then has _constructBuiltInObjects fill the global object.
 * Shutdown comes in two steps: KelValueShutdown gives up the rooted values, and
 * KelValueShutdownRemaining deletes the undefined and extern values, which other code may still
 * return until then. The global pointers declared here are the shared state, and creation ends by
 * emptying the gpValuesToRelease list, so a new value needs a reference before that point.
 */
#include "ui/player/KelGlobal.h"

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCXForm.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelRenderingContext.h"
#include "ui/player/KelString.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/player/StringPool.h"

KelExtern* gpExternValue = nullptr;
KelRenderingContext* gpRenderingContext = nullptr;
KelMathObj* gpGlobalMathObject = nullptr;
KelKey* gpGlobalKeyObject = nullptr;
KelMouse* gpGlobalMouseObject = nullptr;
KelStage* gpGlobalStageObject = nullptr;
KelGlobal* gpGlobalGlobalObject = nullptr;
KelGlobalExtensionObject* gpGlobalExtensionObject = nullptr;
KelString* gpGlobalStringObject = nullptr;
KelPrototype* gpObjectPrototype = nullptr;
KelPrototype* gpGlobalObjectPrototype = nullptr;
KelPrototype* gpGlobalMovieclipPrototype = nullptr;
KelNativeFunction* gpObjRegistrationFunc = nullptr;
KelNativeHash* gpObjRegistrationHash = nullptr;
KelNativeFunction* gpCBsetInterval = nullptr;
KelNativeFunction* gpCBclearInterval = nullptr;
KelNativeFunction* gpCBisNaN = nullptr;
KelNativeFunction* gpCBunescape = nullptr;
KelNativeFunction* gpCBescape = nullptr;
KelNativeFunction* gpCBboolean = nullptr;
KelNativeFunction* gpASSetPropFlags = nullptr;

// Object has to stay first: its prototype becomes gpObjectPrototype, which the constructors after
// it take as their __proto__.
const int kKelConstructorNameCodes[9] = {
    StringPool::kObject, StringPool::kArray,      StringPool::kColor,
    StringPool::kDate,   StringPool::kTextformat, StringPool::kMovieclip,
    StringPool::kXML,    StringPool::kError,      StringPool::kString,
};

namespace {
// The nine constructors share this routine, so what tells them apart is their name in the global
// object and the prototype in their own table.
KelValue* _constructorObject(KelValue*, int) { return gpUndefinedValue; }

// The root flag protects the value from the collector and the counted reference protects it from
// ReleaseValues; one without the other is not enough. A null from a failed allocation passes
// through unchanged.
template <class T>
T* MakeRoot(T* value) {
  if (value) {
    value->setGCRoot(1);
    value->AddRef();
  }
  return value;
}

// Undoes MakeRoot. The global pointer is cleared before the teardown, so code that runs during it
// finds null and not a half-dismantled value, and a second call does nothing. Release comes last
// because it may delete the value.
template <class T>
void DropRoot(T*& value) {
  if (!value) return;
  T* held = value;
  value = nullptr;
  held->DestroyGCPointers();
  held->setGCRoot(0);
  held->Release();
}
}  // namespace

KelValue* KelGlobal::objectMemberLookup(KelValue*, const QvStringC* name) {
  if (gpGlobalExtensionObject) {
    KelValue* value = gpGlobalExtensionObject->Lookup(name);
    if (value && value->getIsDefined()) return value;
  }
  return Lookup(name);
}

bool KelGlobal::objectMemberSet(KelValue*, const QvStringC* name, KelValue* value) {
  // A name the host supplies is reported as handled although nothing is stored, so the script sees
  // an ordinary successful write.
  if (gpGlobalExtensionObject && gpGlobalExtensionObject->Lookup(name)) return true;
  Set(name, value);
  return true;
}

KelValue* KelGlobal::Lookup(const QvStringC* name) const {
  return m_hash ? m_hash->Lookup(name) : nullptr;
}

void KelGlobal::Set(const QvStringC* name, KelValue* value) {
  if (m_hash) m_hash->Set(name, value);
}

KelValue* KelGlobalExtensionObject::Lookup(const QvStringC* name) const {
  return m_hash ? m_hash->Lookup(name) : nullptr;
}

// The count is pinned at its maximum, and AddRef and Release are empty overrides, so counting
// cannot end this value; KelValueShutdownRemaining deletes it explicitly.
KelExtern::KelExtern() : KelValueNoGC(kKelTypeExtern) {
  setRefCount(kMaxRefCount);
  setGCRoot(1);
}

// Nothing is stored on the value itself: the write is turned into text and passed on. It reports
// success even when the host has installed no setter or the name is null.
bool KelExtern::objectMemberSet(KelValue*, const QvStringC* name, KelValue* value) {
  QvStringC text;
  if (value) value->toString(text);
  if (gKelFuncs.setExternVariable && name) {
    gKelFuncs.setExternVariable(name->GetBuffer(), text.GetBuffer());
  }
  return true;
}

bool KelRegisterClassWithArguments(int count, KelValue* const* arguments) {
  if (count != 2 || !arguments) return false;
  KelValue* name = arguments[0];
  if (!name || !name->isString()) return false;
  // The table is made by the first call that passes the argument checks, so a refused call leaves
  // the pointer null.
  if (!gpObjRegistrationHash) gpObjRegistrationHash = new KelNativeHash(8);
  if (!gpObjRegistrationHash) return false;
  QvStringC text;
  name->toString(text);
  KelValue* constructor = arguments[1];
  // A null constructor removes the registration just as the undefined value does, and removing a
  // name that was not registered still returns true.
  if (!constructor || constructor->getVtblIndex() == kKelTypeNone) {
    gpObjRegistrationHash->Unset(&text);
  } else {
    gpObjRegistrationHash->Set(&text, constructor);
  }
  return true;
}

void _constructBuiltInObjects() {
  if (gpValuesToRelease) gpValuesToRelease->ReleaseValues();
  for (int code : kKelConstructorNameCodes) {
    KelNativeFunction* constructor = new KelNativeFunction(_constructorObject);
    if (constructor) gpGlobalGlobalObject->Set(StringPool::GetString(code), constructor);
  }
  // A second pass, once the constructors are stored, gives each a prototype. For Object the
  // prototype is recorded as gpObjectPrototype and gets no __proto__; Array, next in the list,
  // then gets that one as its __proto__.
  for (int code : kKelConstructorNameCodes) {
    KelValue* constructor = gpGlobalGlobalObject->Lookup(StringPool::GetString(code));
    if (!constructor) continue;
    KelPrototype* prototype = new KelPrototype();
    if (!prototype) continue;
    KelNativeHash* hash = constructor->GetNativeHashVirtual();
    if (!hash) continue;
    hash->SetPrototype(prototype);
    if (code == StringPool::kObject) {
      gpObjectPrototype = prototype;
      gpGlobalObjectPrototype = prototype;
    } else {
      hash->Set__Proto__(gpObjectPrototype);
      if (code == StringPool::kMovieclip) gpGlobalMovieclipPrototype = prototype;
    }
    // Only the flag is set here, without the reference MakeRoot adds, because the global object's
    // table holds the constructor and the constructor's table holds the prototype.
    constructor->setGCRoot(1);
    prototype->setGCRoot(1);
  }
  gpObjRegistrationFunc =
      MakeRoot(new KelNativeFunction(KelActionInterpreter::cbCallMethod_registerClass));
  if (gpValuesToRelease) gpValuesToRelease->ReleaseValues();
}

void KelValueInitialize() {
  if (!gpUndefinedValue) gpUndefinedValue = new KelNone();
  KelBoolean::Initialize();
  KelLookup::Initialize();
  KelRegister::Initialize();
  KelCharacterHelper::Initialize();
  if (!gpUndefinedCIH) gpUndefinedCIH = new KelCIHNone();
  if (!gpRenderingContext) gpRenderingContext = new KelRenderingContext();
  KelNativeHash::InitHashConstants();
  gpExternValue = new KelExtern();
  gpGlobalMathObject = MakeRoot(new KelMathObj());
  gpGlobalKeyObject = MakeRoot(new KelKey());
  gpGlobalMouseObject = MakeRoot(new KelMouse());
  gpGlobalStageObject = MakeRoot(new KelStage());
  gpGlobalGlobalObject = MakeRoot(new KelGlobal());
  gpGlobalExtensionObject = MakeRoot(new KelGlobalExtensionObject());
  gpGlobalStringObject = MakeRoot(KelString::Create(""));
  gpObjRegistrationHash = nullptr;
  // _constructBuiltInObjects uses the global object without checking it, hence the test here.
  if (gpGlobalGlobalObject) _constructBuiltInObjects();
  // Identity colour transform: a scale of 255 in each 8-bit channel, which stands for 1.0, and
  // nothing added.
  gIdentityCXForm.m_scale.SetValue(0xFFFFFFFFu);
  gIdentityCXForm.m_translate.SetValue(0);
  gIdentityMatrix = KelMatrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  using I = KelActionInterpreter;
  // Pairs the address of each global pointer with its routine, so that one loop can create and
  // root them alike.
  const struct {
    KelNativeFunction** function;
    KelNativeRoutine routine;
  } functions[] = {{&gpCBsetInterval, I::cbCallMethod_setInterval},
                   {&gpCBclearInterval, I::cbCallMethod_clearInterval},
                   {&gpCBisNaN, I::cbCallMethod_isNaN},
                   {&gpCBunescape, I::cbCallMethod_unescape},
                   {&gpCBescape, I::cbCallMethod_escape},
                   {&gpCBboolean, I::cbCallMethod_boolean},
                   {&gpASSetPropFlags, I::cbCallMethod_ASSetPropFlags}};
  for (const auto& entry : functions) {
    *entry.function = MakeRoot(new KelNativeFunction(entry.routine));
  }
  if (gpValuesToRelease) gpValuesToRelease->ReleaseValues();
}

void KelValueShutdown(int) {
  // The method values of strings and errors, made on first use.
  KelString::CleanNativeFunctions();
  KelError::CleanNativeFunctions();
  if (gpObjRegistrationHash) {
    KelNativeHash* hash = gpObjRegistrationHash;
    // Cleared before the table is destroyed, so that nothing reached from its teardown can look up
    // a class in it.
    gpObjRegistrationHash = nullptr;
    hash->DestroyGCPointers();
    delete hash;
  }
  // The global object's lookup and set both accept a null extension pointer, so this one can go
  // first.
  DropRoot(gpGlobalExtensionObject);
  DropRoot(gpGlobalGlobalObject);
  DropRoot(gpGlobalMathObject);
  DropRoot(gpGlobalKeyObject);
  DropRoot(gpGlobalMouseObject);
  DropRoot(gpGlobalStageObject);
  DropRoot(gpGlobalStringObject);
  delete gpRenderingContext;
  gpRenderingContext = nullptr;
  DropRoot(gpCBsetInterval);
  DropRoot(gpCBclearInterval);
  DropRoot(gpCBisNaN);
  DropRoot(gpCBunescape);
  DropRoot(gpCBescape);
  DropRoot(gpCBboolean);
  DropRoot(gpASSetPropFlags);
  DropRoot(gpObjRegistrationFunc);
  // These three pointers hold no reference of their own, so they are cleared and not released.
  gpObjectPrototype = nullptr;
  gpGlobalObjectPrototype = nullptr;
  gpGlobalMovieclipPrototype = nullptr;
}

void KelValueShutdownRemaining() {
  // The qualified name calls KelValue's own ForceDelete without virtual dispatch. Release would
  // not do for the extern value, whose override is empty.
  if (gpUndefinedValue) gpUndefinedValue->KelValue::ForceDelete();
  gpUndefinedValue = nullptr;
  KelBoolean::Shutdown();
  KelLookup::Shutdown();
  KelRegister::Shutdown();
  if (gpUndefinedCIH) gpUndefinedCIH->KelValue::ForceDelete();
  gpUndefinedCIH = nullptr;
  KelCharacterHelper::Shutdown();
  if (gpExternValue) gpExternValue->KelValue::ForceDelete();
  gpExternValue = nullptr;
}
