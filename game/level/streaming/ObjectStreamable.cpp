/*
 * Prepares, fades in and attaches the render instance of a world object, and can destroy the
 * object after its unload. The prepared instance waits in mInstance between the worker's step and
 * the post step, which is retried until the fade is over and the old instance can be destroyed.
 * SwitchObjectInstance then attaches it and clears mInstance. The object manager is looked up
 * through the current house at each use, and the hooks in StreamingServices are tested for null
 * before they are called.
 */
#include "game/level/streaming/ObjectStreamable.h"

#include "base/EVec3.h"
#include "game/level/streaming/StreamableBudget.h"
#include "game/level/streaming/StreamingServices.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/objects/cXShell.h"
#include "game/world/EHouse.h"
#include "game/world/instances/EIObjectMan.h"
#include "game/world/instances/ITukInstance.h"

StreamingServices& GetStreamingServices() {
  static StreamingServices services;
  return services;
}

namespace {

EIObjectMan* ObjectManager() {
  EHouse* house = EHouse::GetCurrentHouse();
  return house != nullptr ? house->GetObjectManager() : nullptr;
}

// Accepts null, which DoUnLoad relies on as it does not test mObject itself. The cast is made only
// after IsShell has answered true.
bool IsShellWithLOD(cXObject* object) {
  return object != nullptr && object->IsShell() && static_cast<cXShell*>(object)->HaveLOD();
}

}  // namespace

ITukInstance* ObjectStreamable::ObjectInstance(cXObject* object) {
  return ITukInstance::FromObject(object);
}

void ObjectStreamable::SetBaseInstance(EBaseInstance* instance) {
  mInstance = static_cast<ITukInstance*>(instance);
}

EBaseInstance* ObjectStreamable::GetBaseInstance() const { return mInstance; }

// The first matching rule wins, so the order matters: an unselected person whose attribute 65 is 1
// gets 0, not 4.
int ObjectStreamable::GetPriority() const {
  if (mObject == nullptr) return 2;
  if (mObject->GetData(kForcedLoadAttribute) == 1) return 0;
  if (mObject->GetData(kCategoryAttribute) == kTopPriorityCategory) return 0;
  const StreamingServices& services = GetStreamingServices();
  if (mObject->IsPerson()) {
    const bool selected = services.selectedPerson != nullptr && services.selectedPerson() == mObject;
    return selected ? 0 : 4;
  }
  if (mObject->IsShell()) return 1;
  EVec3 position;
  int type = 0;
  cXObject* held = nullptr;
  if (services.playerInteractor != nullptr && services.playerInteractor(&position, &type, &held) &&
      (type == kPlaceToolInteractor || type == kHutToolInteractor) && held == mObject)
    return 0;
  return 2;
}

bool ObjectStreamable::IsLoadingReady() const {
  // The budget follows the request's own person bit rather than the object, so whoever makes a
  // request for a person must set that bit.
  const bool person = (GetStreamableOperation() & kStreamOpPerson) != 0;
  return (person ? StreamableBudget::PersonBudget() : StreamableBudget::ObjectBudget()).IsBudgetValid();
}

ITukInstance* ObjectStreamable::AllocInstance(bool high) {
  EIObjectMan* objects = ObjectManager();
  if (objects == nullptr) return nullptr;
  return objects->AllocStreamedInstance(mObject, high ? kLODInstanceHigh : kLODInstanceLow);
}

void ObjectStreamable::DoPreLoad() {
  if (mObject == nullptr) return;
  ITukInstance* current = ObjectInstance(mObject);
  // A shell's instance is not adopted, since DoLoad replaces it in any case.
  if (mInstance == nullptr && current != nullptr && !mObject->IsShell()) mInstance = current;
  if (mInstance != nullptr) SwitchObjectInstance();
}

// A shell without a lower level of detail is allocated with kLODInstanceLow; the other cases use
// kLODInstanceHigh.
void ObjectStreamable::DoLoad() {
  if (mObject == nullptr) return;
  if (mInstance == nullptr || mObject->IsShell()) {
    // A shell always gets a new instance: its high level of detail when it has a lower one. Any
    // other object has one model; it is made at the high level as ever.
    mInstance = AllocInstance(!mObject->IsShell() || IsShellWithLOD(mObject));
  }
}

void ObjectStreamable::DoPreUnload() {
  if (mInstance == nullptr) return;
  SwitchObjectInstance();
  // Needed when mInstance was already the attached instance: the switch then returns early and
  // leaves it set, and the unload would keep it.
  mInstance = nullptr;
}

void ObjectStreamable::DoUnLoad() {
  // An object about to be destroyed gets no low instance to fall back to.
  if (IsShellWithLOD(mObject) && (GetStreamableOperation() & kStreamOpDelete) == 0)
    mInstance = AllocInstance(false);
}

bool ObjectStreamable::DoPostLoad(unsigned int attempts) { return FinalizeStreamOperation(attempts); }

bool ObjectStreamable::DoPostUnLoad(unsigned int attempts) {
  bool done = FinalizeStreamOperation(attempts);
  if (done && (GetStreamableOperation() & kStreamOpDelete) != 0 && mObject != nullptr) {
    // A refusal makes the whole post step run again. The instance is gone by then, so the
    // finalizing part passes straight through and only this question is repeated.
    done = mObject->CanDestroy();
    if (done) {
      mObject->DestroyObject();
      // The handles are told after this, so they see a null key and a null base object for a
      // deleted object.
      mObject = nullptr;
    }
  }
  return done;
}

bool ObjectStreamable::FinalizeStreamOperation(unsigned int attempts) {
  if (mObject == nullptr) return true;
  ITukInstance* current = ObjectInstance(mObject);
  if (attempts == 0 && mInstance != nullptr && mInstance != current) {
    mInstance->SetInstAlpha(0.0f);
    if (EIObjectMan* objects = ObjectManager()) objects->RegisterStreamedInstance(mInstance);
    mInstance->Update();
  }
  if (!HandleFading(current, mInstance)) return false;
  // The fade stays at 1 while this refuses, so later tries come straight back to this test.
  if (current != nullptr && !current->CanDestroy()) return false;
  SwitchObjectInstance();
  return true;
}

void ObjectStreamable::SwitchObjectInstance() {
  ITukInstance* current = ObjectInstance(mObject);
  if ((mInstance == nullptr && current == nullptr) || mInstance == current) return;
  const StreamingServices& services = GetStreamingServices();
  // Read before the instance changes; the person is selected again only once the new instance is
  // attached and lit.
  const bool selected = services.selectedPerson != nullptr && services.selectedPerson() == mObject;
  if (current != nullptr)
    if (EIObjectMan* objects = ObjectManager()) objects->UnRegisterStreamedInstance(current);
  EIObjectMan::AttachStreamedInstance(mObject, mInstance);
  if (mInstance != nullptr) {
    mInstance->SetupLights();
    mInstance = nullptr;
  }
  if (selected && services.reselectPerson != nullptr) services.reselectPerson(mObject);
}
