// What a world object is and how it is shown: kinds by type, trees and GUID, the interaction
// leader of a group, the catalogue entry and the display position.
#include "base/EBound3.h"
#include "base/EVec4.h"
#include "engine/effects/EPrimitive.h"
#include "game/simulator/objects/CatalogResource.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// Catalogue objects the simulation knows by GUID.
constexpr uint32_t kKitesurfGUID = 0xB3593868u;
constexpr uint32_t kHugeObjectGUID = 0x591A0E25u;
constexpr uint32_t kTrashPileGUID = 0x7F907075u;
constexpr uint32_t kPuddleGUID = 0x3E7470F6u;
constexpr uint32_t kAshPileGUID = 0x63416BA1u;
// The TV objects, searched in this order.
constexpr uint32_t tvObjectsGuid[] = {0x1E2E9249u, 0x1C635767u, 0x1CB63CFCu,
                                      0x8D570158u, 0x915D7D5Eu, 0x917721D8u};

// Slot 68 between these names an entry of the master selector's catalogue.
constexpr short kFirstOwnCatalogEntry = 2000;
// Both ends count, so 2000 and 2063 are in and 1999 and 2064 are out.
constexpr short kLastOwnCatalogEntry = 2063;
constexpr int kDataCatalogEntry = 68;

constexpr int kBuildModeNeverInteraction = 2;
constexpr int kBuildModeNoInteractionTile = 12;
constexpr ObjEntryPoint kEntryInteractionTile = 8;
// Construct in the life-cycle code falls back to 8 as well; the two numbers must agree, or
// clearing would change how many attributes an object has.
constexpr int kDefaultAttributes = 8;
constexpr float kNoInstanceHalfSize = 0.5f;

// The sign carries the meaning: a positive value n hands interaction to the part whose value is
// -n, while zero or a negative value leaves it with the part itself. A missing definition reads as
// 0.
short KindsLeaderValue(const cXObject* o) {
  const ObjDefinition* def = o->GetDef();
  return def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kInteractionLeader) : 0;
}

}  // namespace

// An object without a selector or definition has GUID 0, which equals none of the constants, so it
// fails this and the other GUID tests.
bool cXObject::IsKitesurf() const { return GetDefinitionGUID() == kKitesurfGUID; }

bool cXObject::IsHugeObject() const { return GetDefinitionGUID() == kHugeObjectGUID; }

bool cXObject::IsTrashPile() const { return GetDefinitionGUID() == kTrashPileGUID; }

bool cXObject::IsPuddleOrAshPileObject() const {
  const uint32_t guid = GetDefinitionGUID();
  return guid == kPuddleGUID || guid == kAshPileGUID;
}

bool cXObject::IsTVObject() const {
  const uint32_t guid = GetDefinitionGUID();
  for (uint32_t tv : tvObjectsGuid) {
    if (guid == tv) return true;
  }
  return false;
}

short cXObject::GetStyle() const {
  const ObjDefinition* def = GetDef();
  return def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kStyle) : 0;
}

// The single-tile test comes first, so a leader value in the definition of a single-tile object
// has no effect.
bool cXObject::IsInteractionLeader() const { return !IsMultiTile() || KindsLeaderValue(this) <= 0; }

// A part of value 3 looks through its group for a part of value -3 and returns it. When none
// matches, the starting part is returned, so the result is never null.
cXObject* cXObject::GetInteractionLeader() {
  if (IsInteractionLeader()) return this;
  const int wanted = -KindsLeaderValue(this);
  cXObject* leader = this;
  AnyGroupPart([&](cXObject* part) {
    if (KindsLeaderValue(part) != wanted) return false;
    leader = part;
    return true;
  });
  return leader;
}

// The order of the tests decides the answer. Build-mode type 2 refuses even persons and
// single-tile objects, whereas type 12 refuses only multi-tile parts that the line between them
// has not already accepted.
bool cXObject::IsInteractionTile(bool inWorldOnly) {
  if (inWorldOnly && !IsInWorld()) return false;
  const short buildMode = GetBuildModeType();
  if (buildMode == kBuildModeNeverInteraction) return false;
  if (IsPerson() || !IsMultiTile() || KindsLeaderValue(this) < 0) return true;
  if (buildMode == kBuildModeNoInteractionTile) return false;
  // What is left is a multi-tile part of zero or positive leader value; it counts only if it has a
  // tree of its own at entry point 8.
  return GetTreeID(kEntryInteractionTile) != 0;
}

// The state is held twice, in the object's own flag and in the module's flag for its ID. Change it
// through here so that both stay equal; without a module only the object's flag is set.
void cXObject::EnableTuk(bool on) {
  SetFlag(kFlagSimulate, on);
  if (ObjectModule* objects = GetObjectSimLink()->GetObjectModule())
    objects->SetTukFlag(m_objectId, ObjectModule::kTukSimulated, on);
}

// The resource is looked up anew at each call, so a change of slot 68 takes effect at once. An
// owned resource from the call before is destroyed first, so callers must not keep the pointer
// across calls.
CatalogResource* cXObject::GetObjectCatalogResource() {
  if (m_ownsCatalogResource) CatalogResource::DestroyInstance(m_catalogResource);
  m_catalogResource = nullptr;
  m_ownsCatalogResource = false;
  if (m_selector == nullptr) return nullptr;
  const short entry = GetData(kDataCatalogEntry);
  if (entry >= kFirstOwnCatalogEntry && entry <= kLastOwnCatalogEntry) {
    ObjSelector* master = m_selector->GetMasterSelector();
    // A selector that has no master serves as its own.
    if (master == nullptr) master = m_selector;
    m_catalogResource = CatalogResource::CreateInstance();
    m_catalogResource->Load(master, entry, master->GetIsPerson());
    // Only the instance created here is owned. The selector's resource in the other branch is
    // borrowed, and setting the flag for it would make the next call or Destruct destroy it.
    m_ownsCatalogResource = true;
  } else {
    m_catalogResource = m_selector->GetSelectorCatalogResource();
  }
  return m_catalogResource;
}

const unsigned short* cXObject::GetObjectCatalogName(bool flag) {
  CatalogResource* resource = GetObjectCatalogResource();
  return resource != nullptr ? resource->GetName(flag) : nullptr;
}

const unsigned short* cXObject::GetObjectCatalogShortName(bool flag) {
  CatalogResource* resource = GetObjectCatalogResource();
  return resource != nullptr ? resource->GetShortName(flag) : nullptr;
}

// The graphics instance gives the position when there is one and the hook is installed; otherwise
// the average location, converted to world space, stands in.
EVec3 cXObject::GetObjectPosition() const {
  void* instance = GetBaseITukInstance();
  if (instance == nullptr || sWorldHooks.instancePosition == nullptr)
    return GetAverageLocation().ToWorldSpace3();
  EVec3 position(0.0f, 0.0f, 0.0f);
  sWorldHooks.instancePosition(instance, position);
  return position;
}

EBound3 cXObject::GetObjectBoundingBox() const {
  void* instance = GetBaseITukInstance();
  if (instance == nullptr || sWorldHooks.instanceBounds == nullptr)
    return EBound3(GetAverageLocation().ToWorldSpace3(), kNoInstanceHalfSize);
  EBound3 bounds;
  sWorldHooks.instanceBounds(instance, bounds);
  return bounds;
}

void cXObject::DebugDraw(ERC* rc) {
  if (rc == nullptr) return;
  // Magenta, half seen through: nothing in the world is drawn that colour.
  EPrimitive::Cube(rc, GetObjectBoundingBox(), EVec4(1.0f, 0.0f, 1.0f, 0.5f));
}

cXObject* cXObject::GetAnimForwardPerson() const {
  cXObject* target = GetObjectFromID(m_animForwardTarget);
  return target != nullptr && target->IsPerson() ? target : nullptr;
}

// The array is built again at the size the definition gives, so values are lost and a changed size
// is put right. A count of zero or less, or no definition, gives 8 attributes.
void cXObject::ClearAttributes() {
  const ObjDefinition* def = GetDef();
  const short count = def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kAttributeCount) : 0;
  m_attributes.assign(count > 0 ? count : kDefaultAttributes, 0);
}
