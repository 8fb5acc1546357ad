/*
 * Chooses the icons and names that menus and the action queue show for objects and interactions,
 * and ranks interaction colours. The object lookup tries special cases in a fixed order and falls
 * back to the "UNDEFINED" icon. A queued interaction without its own queue icon goes through that
 * same lookup.
 */
#include "ui/core/MenuIcons.h"

#include "engine/graphics/ERShader.h"
#include "engine/resource/EResourceManager.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"

namespace {

uint32_t MenuIconsUndefined() { return EResourceManager::CalcId("UNDEFINED"); }

// The icon id of a definition's data-set record; false without a record.
bool MenuIconsDataSetIcon(const ObjDefinition* def, uint32_t* icon) {
  if (!def || !ObjDefFields::DataSet(*def)) return false;
  *icon = ObjDefFields::DataSetShaderID(*def);
  return true;
}

}  // namespace

uint32_t GetShaderForObject(cXObject* object, ERShader** thumbnail) {
  // Cleared before any return, so the caller can tell from a non-null pointer that it has a
  // reference to release.
  if (thumbnail) *thumbnail = nullptr;
  if (!object) return MenuIconsUndefined();
  const ObjDefinition* def = object->GetDef();
  // Checked before the data-set record, so an object of this type shows "GO_HERE" even if it has a
  // record.
  if (def && ObjDefFields::Word(*def, ObjDefFields::kObjectType) == kGoHereDefinitionType) {
    return EResourceManager::CalcId("GO_HERE");
  }
  ObjSelector* selector = object->GetSelector();
  if (selector && selector->GetIsPerson()) {
    // With `thumbnail` given, the person's big thumbnail goes to the caller (who releases its
    // reference) and its resource id is the icon.
    ERShader* picture = nullptr;
    if (thumbnail && selector->GetBigThumbnail(&picture) && picture) {
      *thumbnail = picture;
      return picture->GetResId();
    }
    return MenuIconsUndefined();
  }
  uint32_t icon = 0;
  if (object->IsMultiTile()) {
    // The chain of a loaded group: bounded, so that a damaged chain that loops still ends.
    int n = 0;
    // Starts at the lead object whichever part was passed in, so all parts of a group give the
    // same icon.
    for (cXObject* part = object->GetLeadObject(); part && n < cXMTObject::kMaxChainParts;
         part = part->GetNextMultiTileObject(), ++n) {
      if (MenuIconsDataSetIcon(part->GetDef(), &icon)) return icon;
    }
    return MenuIconsUndefined();
  }
  return MenuIconsDataSetIcon(def, &icon) ? icon : MenuIconsUndefined();
}

// Clears the thumbnail but never fills it in; the result is a plain icon id.
uint32_t GetShaderForAction(const Interaction* interaction, ERShader** thumbnail) {
  if (thumbnail) *thumbnail = nullptr;
  if (!interaction) return 0;
  if (interaction->IsIconShown() && interaction->IsCustomIconShown()) {
    return interaction->GetShaderIcon();
  }
  return 0;
}

uint32_t GetShaderForActionQueue(const Interaction* interaction, ERShader** thumbnail) {
  if (thumbnail) *thumbnail = nullptr;
  if (!interaction) return 0;
  if (interaction->ShouldUseCustomQueueIcon()) return interaction->GetCustomQueueIcon();
  // Without an icon object this gives "UNDEFINED", not the 0 returned for a null interaction.
  return GetShaderForObject(interaction->GetIconObject(), thumbnail);
}

const unsigned short* GetObjectMenuName(cXObject* object) {
  if (!object) return nullptr;
  ObjSelector* selector = object->GetSelector();
  if (selector && selector->GetIsPerson()) return selector->GetUserName().c_str();
  return object->GetObjectCatalogShortName(false);
}

bool ColorIsHigherPriority(Interaction::tColor a, Interaction::tColor b) {
  // Must come first: otherwise 4 against 4 would count as higher, and sorting needs equal colours
  // to rank neither way.
  if (a == b) return false;
  if (a == 4) return true;
  if (b == 4) return false;
  if (a == 0) return true;
  if (b == 0) return false;
  // Neither colour is 4 or 0 here, so 7 outranks 5.
  return a > b;
}
