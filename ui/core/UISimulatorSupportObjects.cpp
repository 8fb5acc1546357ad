// The UI's answers about objects: catalogue texts, prices and icons of selectors, what an object
// sells back for, the current family's inventory, and player 0's interactor and action menu.
#include <cstdint>

#include "base/StringFunctions.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/ZEMCheats.h"
#include "game/interactor/GrabManipulator.h"
#include "game/interactor/Interactor.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/InteractorModule.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/core/UISimulatorSupport.h"

namespace {

// The definition of the selector's master, or null.
const ObjDefinition* SimObjectsMasterDefinition(ObjSelector* sel) {
  // Looks at the master because a part's own words may be blank or differ from those that count
  // for the whole group.
  ObjSelector* master = sel != nullptr ? sel->GetMasterSelector() : nullptr;
  return master != nullptr ? master->GetDefinition() : nullptr;
}

bool SimObjectsHasResData(ObjSelector* sel) {
  // A null selector or definition counts as having no data, so callers can pass on a lookup's
  // result unchecked.
  const ObjDefinition* def = sel != nullptr ? sel->GetDefinition() : nullptr;
  return def != nullptr && ObjDefFields::DataSet(*def) != nullptr;
}

// The definition words that say what the catalogue sells an object as: its catalogue type (the
// level of the catalogue that lists it) and its category bits (the other catalogue word).
uint16_t SimObjectsCatalogType(const ObjDefinition& def) {
  return static_cast<uint16_t>(ObjDefFields::Word(def, ObjDefFields::kCatalogBranch));
}
uint16_t SimObjectsCategoryBits(const ObjDefinition& def) {
  // The cast keeps the word's 16 bits as an unsigned value, so -1 becomes 0xFFFF before the
  // category mask is applied.
  return static_cast<uint16_t>(ObjDefFields::Word(def, ObjDefFields::kFirstCatalogWord));
}

}  // namespace

bool UISimulatorSupport::get_name(ObjSelector* sel, unsigned short* out) {
  // These early exits leave the buffer untouched; only a master without a name empties it. A
  // caller that shows the buffer after false must therefore fill it beforehand.
  if (sel == nullptr || out == nullptr) return false;
  ObjSelector* master = sel->GetMasterSelector();
  if (master == nullptr) return false;
  const unsigned short* name = master->GetSelectorCatalogName(false);
  if (name == nullptr) {
    out[0] = 0;
    return false;
  }
  // Copies the whole text without a length, so out needs room for it and its terminator.
  ewcscpy(out, name);
  return true;
}

bool UISimulatorSupport::get_desc(ObjSelector* sel, unsigned short* out) {
  if (sel == nullptr || out == nullptr) return false;
  ObjSelector* master = sel->GetMasterSelector();
  if (master == nullptr) return false;
  const unsigned short* description = master->GetSelectorCatalogDescription(false);
  if (description == nullptr)
    out[0] = 0;
  else
    ewcscpy(out, description);
  // True even when the text is empty; a caller who needs one must look at out[0].
  return true;
}

const ObjDefinition* UISimulatorSupport::get_definition(ObjSelector* sel) {
  // The selector's own definition, unlike get_price, which goes to the master: for a part the two
  // can differ.
  return sel != nullptr ? sel->GetDefinition() : nullptr;
}

int UISimulatorSupport::get_price(ObjSelector* sel) {
  const ObjDefinition* def = SimObjectsMasterDefinition(sel);
  // The price can be negative, and 0 may be a real price as well as a missing definition.
  return def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kPrice) : 0;
}

ObjSelector* UISimulatorSupport::FindSelectorContainingResData(ObjSelector* sel) {
  if (sel == nullptr) return nullptr;
  // The master is tried first, so its data wins even when sel is a part with data of its own.
  ObjSelector* tried = sel->GetMasterSelector();
  if (SimObjectsHasResData(tried)) return tried;
  ObjectFolder* folder = sel->GetFolder();
  // Without a group there are no other parts to ask.
  if (folder == nullptr) return nullptr;
  // Each part is asked of the one tried before it; every part of a group names the same group.
  for (int n = 0; (tried = folder->GetNthSubSelector(tried, n)) != nullptr; ++n)
    if (SimObjectsHasResData(tried)) return tried;
  return nullptr;
}

const unsigned char* UISimulatorSupport::GetResDataFromSelector(ObjSelector* sel) {
  ObjSelector* found = FindSelectorContainingResData(sel);
  // The definition needs no null check here, because a selector is only found when it has one with
  // a data set.
  return found != nullptr ? ObjDefFields::DataSet(*found->GetDefinition()) : nullptr;
}

unsigned UISimulatorSupport::GetObjectIconFromSelector(ObjSelector* sel) {
  ObjSelector* found = FindSelectorContainingResData(sel);
  return found != nullptr ? ObjDefFields::DataSetShaderID(*found->GetDefinition()) : 0u;
}

int UISimulatorSupport::GetObjectValue(cXObject* obj) {
  if (obj == nullptr) return 0;
  const int value = obj->GetCurrentValue();
  // The master's words decide, so a part whose own type and category are blank still sells as a
  // plaza shop object.
  const ObjDefinition* def = SimObjectsMasterDefinition(obj->GetSelector());
  // The cast drops the fraction towards zero: 75 gives 37, -75 gives -37 and 1 gives 0.
  if (def != nullptr && IsPlazaShopObject(SimObjectsCatalogType(*def), SimObjectsCategoryBits(*def)))
    return static_cast<int>(static_cast<float>(value) * GetPlazaSellBackRate());
  return value;
}

InventoryItems* UISimulatorSupport::GetInventoryFromCurrentFamily() {
  cXPerson* person = _globals.GetSelectedPerson();
  // Any link may be missing: nobody selected, a person without a record, or a record without a
  // family. Each ends in null.
  Neighbor* neighbor = person != nullptr ? person->GetNeighbor() : nullptr;
  Family* family = neighbor != nullptr ? neighbor->GetFamily() : nullptr;
  return family != nullptr ? family->GetInventory() : nullptr;
}

void UISimulatorSupport::NotifyInventoryOfObjectDeletion(cXObject* obj) {
  if (obj == nullptr) return;
  // Only the selected person's family is told; with nobody selected the deletion goes unreported.
  if (InventoryItems* inventory = GetInventoryFromCurrentFamily())
    inventory->NotifyItemDestroyed(obj);
}

void UISimulatorSupport::SellObjectInHand() {
  using namespace InteractorModule;
  // The cast also gives null when player 0 has no such interactor, so one test below covers both
  // cases.
  auto* grab = dynamic_cast<GrabManipulator*>(
      InteractorManager::GetSingleton().GetPlayerInteractor(0, kGrabManipulator));
  if (grab == nullptr || !grab->HasObjectInHand()) return;
  cXObject* object = grab->GetPlacementObject().GetObjectInHand();
  // The cheat skips only the payment; the object is still destroyed. The same happens when no
  // family is found.
  if (!_globals.GetCheatRecord().enable_free_items) {
    cXPerson* person = _globals.GetSelectedPerson();
    Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
    // Paid before the object is destroyed, because its value is read from it.
    if (Family* family = record != nullptr ? record->GetFamily() : nullptr)
      family->SetFunds(family->GetFunds() + GetObjectValue(object), nullptr);
  }
  // Noted now, since the object must not be read after it is destroyed.
  const bool light = object->GetObjectLightSource() != 0;
  grab->DestroyObjectInHand(GrabManipulator::kDestroySold);
  // Runs after the destruction so the grid is worked out without the sold light, and is skipped
  // for objects that gave none.
  if (light) RecomputeLightingGrid(nullptr);
  grab->SelectCursorState(false);
}

void UISimulatorSupport::set_interactor_to_null() {
  using namespace InteractorModule;
  InteractorManager& manager = InteractorManager::GetSingleton();
  const InteractorType type = manager.GetPlayerInteractorType(0);
  // The range test relies on the order of InteractorType: a type added between these two is
  // treated as a build/buy tool. The hut tool is tested by itself.
  if ((type >= kGrabManipulator && type <= kPlaceManipulator) || type == kHutPlaceManipulator) {
    // The build/buy tool leaves the blueprint view and puts the camera back.
    BlueprintInteractor::SetBlueprintMode(false);
    // Must come before the change to null below, while the tool is still player 0's interactor.
    // One that is no BlueprintInteractor skips the camera step.
    if (auto* tool = dynamic_cast<BlueprintInteractor*>(manager.GetPlayerInteractor(0, type)))
      tool->UpdateCameraMode(false);
  }
  manager.ChangeActiveInteractorToNull(0);
}

bool UISimulatorSupport::ClearActionMenu() {
  // Both targets are needed before the hook may run.
  if (_gd.GetH2DTarget() == nullptr || _gd.GetInGameTarget() == nullptr) return false;
  // The in-game arbiter's pie menu closes (the screens installed the hook).
  if (cXObject::sWorldHooks.pieMenuClose != nullptr) cXObject::sWorldHooks.pieMenuClose();
  // Says that both targets exist, not that a menu was open: the hook reports nothing back, and the
  // answer is the same when none is installed.
  return true;
}
