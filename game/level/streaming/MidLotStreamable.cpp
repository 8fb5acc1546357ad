/*
 * Carries out the loads and unloads of a mid-lot piece, holding the instance being prepared in
 * mInstance until it replaces the one the piece shows. The pre step settles what mInstance starts
 * with, the main step allocates where a new instance is needed, and FinalizeStreamOperation is
 * repeated until the fade is done. Loads and unloads share that last step: with mInstance null it
 * fades the old instance out and leaves the piece with none.
 */
#include "game/level/streaming/MidLotStreamable.h"

#include "engine/graphics/EModelManager.h"
#include "game/level/EMidLotInstance.h"
#include "game/level/ERLevel.h"
#include "game/level/MidLotObject.h"
#include "game/level/streaming/StreamableBudget.h"
#include "game/world/EHouse.h"

bool (*MidLotStreamable::s_isModelLoaded)(unsigned int id) = nullptr;

namespace {

bool IsModelLoaded(unsigned int id) {
  if (MidLotStreamable::s_isModelLoaded != nullptr) return MidLotStreamable::s_isModelLoaded(id);
  return _modelman.IsLoaded(id);
}

ERLevel* MidLotHouseLevel() {
  EHouse* house = EHouse::GetCurrentHouse();
  return house != nullptr ? house->GetCurrentERLevel() : nullptr;
}

}  // namespace

void MidLotStreamable::SetBaseInstance(EBaseInstance* instance) {
  mInstance = static_cast<EMidLotInstance*>(instance);
}

EBaseInstance* MidLotStreamable::GetBaseInstance() const { return mInstance; }

int MidLotStreamable::GetPriority() const { return mMidLotObject->HasMultipleLODs() ? 1 : 3; }

bool MidLotStreamable::IsLoadingReady() const {
  const bool multiple = mMidLotObject->HasMultipleLODs();
  // Only a single-level piece skips the heap check, because its one model is already in memory.
  if (!multiple && IsModelLoaded(mMidLotObject->GetLowResModelId())) return true;
  return (multiple ? StreamableBudget::BuildingBudget() : StreamableBudget::SmallMidLotBudget())
      .IsBudgetValid();
}

EMidLotInstance* MidLotStreamable::AllocMidLotInstance(bool high) const {
  return MidLotInstanceFactory::GetSingleton()->CreateMidLotInstance(
      0, *mMidLotObject, high ? MidLotObject::kHighRes : MidLotObject::kLowRes);
}

void MidLotStreamable::DoPreLoad() {
  EMidLotInstance* current = mMidLotObject->GetMidLotInstance();
  // With the shown instance adopted, DoLoad finds mInstance set and allocates nothing.
  if (mInstance == nullptr && current != nullptr && !mMidLotObject->HasMultipleLODs())
    mInstance = current;
  if (mInstance != nullptr) SwitchObjectInstance();
}

void MidLotStreamable::DoLoad() {
  const bool multiple = mMidLotObject->HasMultipleLODs();
  if (mInstance == nullptr || multiple) mInstance = AllocMidLotInstance(multiple);
}

void MidLotStreamable::DoPreUnload() {
  if (mInstance == nullptr) return;
  SwitchObjectInstance();
  // SwitchObjectInstance returns early, leaving mInstance set, when it is already the shown
  // instance. Without this reset the post step would then find nothing to remove from a
  // single-level piece.
  mInstance = nullptr;
}

void MidLotStreamable::DoUnLoad() {
  if (mMidLotObject->HasMultipleLODs()) mInstance = AllocMidLotInstance(false);
}

bool MidLotStreamable::FinalizeStreamOperation(unsigned int attempts) {
  EMidLotInstance* current = mMidLotObject->GetMidLotInstance();
  // The count is 0 on the first try alone; doing this again would put the alpha back to 0 and
  // register the instance twice.
  if (attempts == 0 && mInstance != nullptr && mInstance != current) {
    mInstance->SetInstAlpha(0.0f);
    AddInstanceInLevel(mInstance);
    mInstance->Update();
  }
  if (!HandleFading(current, mInstance)) return false;
  SwitchObjectInstance();
  return true;
}

void MidLotStreamable::SwitchObjectInstance() {
  EMidLotInstance* current = mMidLotObject->GetMidLotInstance();
  // Going on with equal pointers would make the piece destroy the very instance it is being given.
  if ((mInstance == nullptr && current == nullptr) || mInstance == current) return;
  // The level has to drop the old instance while it still exists.
  RemoveInstanceInLevel(current);
  // The piece destroys the instance it showed before.
  mMidLotObject->SetInstance(mInstance);
  if (mInstance != nullptr) mInstance->SetupLights();
  mInstance = nullptr;
}

void MidLotStreamable::AddInstanceInLevel(EMidLotInstance* instance) {
  ERLevel* level = MidLotHouseLevel();
  if (level != nullptr && instance != nullptr && instance->GetInstanceData()->model != nullptr)
    level->RegisterMidLotInstance(instance);
}

void MidLotStreamable::RemoveInstanceInLevel(EMidLotInstance* instance) {
  ERLevel* level = MidLotHouseLevel();
  if (instance != nullptr && level != nullptr) level->UnRegisterMidLotInstance(instance);
}
