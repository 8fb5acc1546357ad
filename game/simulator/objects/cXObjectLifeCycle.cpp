// The world object's data and life cycle: construction from its definition, Initialize, JustBorn,
// Reset, PostLoad, Cleanup, the latched error, and destruction through DestroyObject.
#include <cstddef>

#include "engine/core/EEngine.h"
#include "game/simulator/objects/CatalogResource.h"
#include "game/simulator/files/QuickStringSet.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/IBaseTukInstance.h"
#include "game/simulator/objects/NamespaceSelector.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/RelMatrix.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/RoutingSlotsCache.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"

#include "game/simulator/objects/IBaseTukInstance.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "platform/os/os.h"

namespace {

// A simulator global through the operand hooks the persons layer installs: 0 without them.
short LifeSimGlobal(int index) {
  short* ref = nullptr;
  short value = 0;
  if (cXObject::sOperandHooks.getGlobal == nullptr) return 0;
  return cXObject::sOperandHooks.getGlobal(short(index), &ref, &value) ? *ref : value;
}

void LifeSetSimGlobal(int index, short value) {
  if (cXObject::sOperandHooks.setGlobal != nullptr)
    cXObject::sOperandHooks.setGlobal(short(index), value);
}

constexpr int kDefaultAttributeCount = 8;
// The string set whose strings name the semi-static attributes.
constexpr short kSemiAttributeStringSet = 256;

// Simulator globals the object reads and writes.
constexpr int kGlobalHour = 0;
constexpr int kGlobalDay = 1;
constexpr int kGlobalMinute = 5;
constexpr int kGlobalMonth = 7;
constexpr int kGlobalYear = 8;
constexpr int kGlobalFreeWill = 30;
constexpr int kGlobalFreeWillClassic = 47;

// The 16-bit word of the definition at a byte offset; 0 without definition.
short ObjectDefWord(const ObjDefinition* def, int offset) {
  return def != nullptr ? ObjDefFields::Word(*def, offset) : 0;
}

// The number of strings of the semi-static attribute set of the namespace, 0 when none.
int SemiAttributeCount(ObjSelector* selector) {
  if (selector == nullptr || selector->GetSemiNamespaceID() == ObjectFolder::kNoNamespace) return 0;
  ObjectFolder* folder = GetObjectFolder();
  if (folder == nullptr) return 0;
  NamespaceSelector* ns = folder->GetNamespaceSelector(selector->GetSemiNamespaceID());
  StringSet* strings = ns != nullptr ? ns->GetStringSet(kSemiAttributeStringSet) : nullptr;
  const int count = strings != nullptr ? strings->size() : 0;
  return count > 0 ? count : 0;
}

// The data slots Reset keeps, in the order it restores them.
constexpr int kResetKeptSlots[] = {29, 1, 41, 45, 46, 47, 24, 21, 67};

}  // namespace

bool cXObject::sFreeWill = true;
bool cXObject::sFreeWillClassic = true;
bool cXObject::sbModalDialogDisplayed = false;
int cXObject::overrideDialogReturnCode = kTreeHalt;  // no answer pending

void cXObject::Construct() {
  TreeTuk::Initialize(0, m_temps);
  if (ObjectFolder* folder = GetFolder()) folder->CreatingInstance(m_selector);
  m_relMatrix = RelMatrix::CreateInstance();
  m_location = FTilePt(FInt(0), FInt(0));
  m_elevation = -100.0f;
  m_footprint.SetWhole(0, 0, 0, 0);
  m_miscFlags = 0;
  SetMiscFlag(kMiscConstructed, true);
  const short count = ObjectDefWord(GetDef(), ObjDefFields::kAttributeCount);
  m_attributes.assign(count > 0 ? count : kDefaultAttributeCount, 0);
  const short statics = ObjectDefWord(GetDef(), ObjDefFields::kStaticAttributeCount);
  m_staticAttributes.assign(statics > 0 ? statics : 0, 0);
  m_catalogResource = nullptr;
  m_semiAttributes.assign(SemiAttributeCount(m_selector), 0);
  m_objectArray.clear();
  m_animForwardTarget = 0;
  ClearSyncState();
  // A constructed object answers its data slots with its category's defaults until Initialize
  // fills the store for its ID.
  m_vars.Initialize(GetType(), m_objectId, 1);
  // The object's own inventory comes from the persons layer, which holds inventories.
  m_inventoryOps = nullptr;
  m_inventory = GetHouseholdService()->NewObjectInventory(&m_inventoryOps);
  if (m_inventoryOps == nullptr) m_inventory = nullptr;
}

void cXObject::DestroyInstance() {
  IBaseTukInstance* instance = GetBaseTukInstance();
  if (instance == nullptr) return;
  SetBaseTukInstance(nullptr);
  delete instance;
}

bool cXObject::CanDestroy() const {
  void* instance = GetBaseITukInstance();
  return instance == nullptr || sWorldHooks.instanceCanDestroy == nullptr ||
         sWorldHooks.instanceCanDestroy(instance);
}

void cXObject::Destruct() {
  // An object given to the world goes only through DestroyObject.
  if (m_initDone && !m_destructionPermitted) OSPanic("object", 235, "QV_DEBUG_BREAK");
  if (sWorldHooks.objectBailingOut != nullptr) sWorldHooks.objectBailingOut(this);
  DestroyInstance();
  if (ObjectFolder* folder = GetFolder()) folder->DeletingInstance(m_selector);
  if (m_ownsCatalogResource) CatalogResource::DestroyInstance(m_catalogResource);
  m_catalogResource = nullptr;
  if (m_inventory != nullptr) m_inventoryOps->destroy(m_inventory);
  m_inventory = nullptr;
  QuietSounds();
  RelMatrix::DestroyInstance(m_relMatrix);
  m_relMatrix = nullptr;
}

void cXObject::DestroyObject() {
  m_initDone = false;
  m_destructionPermitted = true;
  delete this;
}

const ObjDefinition* cXObject::GetDef() const {
  return m_selector != nullptr ? m_selector->GetDefinition() : nullptr;
}

uint32_t cXObject::GetDefinitionGUID() const {
  const ObjDefinition* def = GetDef();
  return def != nullptr ? static_cast<uint32_t>(def->guid) : 0;
}

Behavior* cXObject::GetBehavior() const {
  return m_selector != nullptr ? m_selector->GetBehavior() : nullptr;
}

ObjectFolder* cXObject::GetFolder() const { return GetObjectFolder(); }

short cXObject::GetType() const { return ObjectDefWord(GetDef(), ObjDefFields::kObjectType); }

ObjFnTable* cXObject::GetFnTable() const {
  return m_selector != nullptr ? m_selector->GetFnTable() : nullptr;
}

short cXObject::GetTreeID(ObjEntryPoint entryPoint) const {
  ObjFnTable* table = GetFnTable();
  return table != nullptr ? table->GetTreeID(entryPoint) : 0;
}

void cXObject::Error(short code) {
  SetMiscFlag(kMiscErrorLatched, true);
  SetFlag(kFlagError, true);
}

void cXObject::SetHilite(int style) {
  const uint32_t cut = static_cast<uint32_t>(style) & kMiscHiliteMask;
  auto set = [cut](cXObject* o) {
    if ((o->m_miscFlags & kMiscHiliteMask) == cut) return;
    o->m_miscFlags = (o->m_miscFlags & ~static_cast<uint32_t>(kMiscHiliteMask)) | cut;
  };
  // A static multi-tile group is highlighted as one.
  auto* group = dynamic_cast<cXMTObject*>(this);
  if (group == nullptr || group->IsDynamic()) {
    set(this);
    return;
  }
  group->ForEachPart([&set](cXMTObject* part) {
    set(part);
    return true;
  });
}

bool cXObject::HaveGraphicsBeenTagged() {
  const bool tagged = m_graphicsTagged;
  m_graphicsTagged = false;
  return tagged;
}

void cXObject::SetOverrideDialogReturnCode(TreeReturnCode code) {
  if (!sbModalDialogDisplayed) return;
  overrideDialogReturnCode = code;
  if (code == kTreeFalse || code == kTreeTrue) sbModalDialogDisplayed = false;
}

void cXObject::SetFreeWill(bool on) {
  sFreeWill = on;
  if (GetObjectSimLink()->HasSimulator()) LifeSetSimGlobal(kGlobalFreeWill, on ? 1 : 0);
}

void cXObject::SetFreeWillClassic(bool on) {
  sFreeWillClassic = on;
  if (GetObjectSimLink()->HasSimulator()) LifeSetSimGlobal(kGlobalFreeWillClassic, on ? 1 : 0);
}

void cXObject::ClearSyncState() {
  m_syncPartner = nullptr;
  m_syncWait = 0.0f;
  m_waitingForSync = false;
  m_syncStartFrame = _framecount;
}

void cXObject::Initialize() {
  ClearSyncState();
  TreeTuk::Initialize(ObjectDefWord(GetDef(), ObjDefFields::kFrames), m_temps);
  // The stack link, then the definition's slots.
  m_objectSlots.assign(1, ObjectSlot());
  m_spriteSlots.clear();
  LoadSlots();
  m_vars = QueltVariableSet();
  m_vars.Initialize(this);
  SetLocation(FTilePt(-1, -1), 1);
  const short length = ObjectDefWord(GetDef(), ObjDefFields::kArrayLength);
  m_objectArray.assign(length > 0 ? length : 0, 0);
  m_animForwardTarget = 0;
  CalcRoomScoreImpact();
  InitDialog();
  m_initDone = true;
}

void cXObject::LoadSlots() {
  const ObjDefinition* def = GetDef();
  const short list = ObjectDefWord(def, ObjDefFields::kSlotListID);
  if (list == 0) return;
  std::vector<RoutingSlot> routing;
  SlotLoader loader(m_selector->GetNamespaceID());
  if (!loader.Load(list, &m_objectSlots, &routing, &m_spriteSlots, this) &&
      m_selector->GetSemiNamespaceID() != ObjectFolder::kNoNamespace) {
    loader.SetFileID(m_selector->GetSemiNamespaceID());
    loader.Load(list, &m_objectSlots, &routing, &m_spriteSlots, this);
  }
  RoutingSlotsCache::Instance().AddRoutingSlots(m_selector->GetNamespaceID(),
                                                m_selector->GetSemiNamespaceID(), list, routing);
}

namespace {

// The shared cache's key of the object's definition: its selector's namespaces and slot list.
RoutingSlotsCache::SlotsCacheKey RoutingKey(ObjSelector* selector, const ObjDefinition* def) {
  if (selector == nullptr) return {};
  return {selector->GetNamespaceID(), selector->GetSemiNamespaceID(),
          ObjectDefWord(def, ObjDefFields::kSlotListID)};
}

}  // namespace

int cXObject::GetNumRoutingSlots() const {
  if (!m_routingSlots.empty()) return static_cast<int>(m_routingSlots.size());
  return RoutingSlotsCache::Instance().GetNumRoutingSlots(RoutingKey(m_selector, GetDef()));
}

const RoutingSlot* cXObject::GetRoutingSlot(int n) const {
  if (!m_routingSlots.empty())
    return n >= 0 && n < static_cast<int>(m_routingSlots.size()) ? &m_routingSlots[n] : nullptr;
  return RoutingSlotsCache::Instance().GetRoutingSlot(RoutingKey(m_selector, GetDef()), n);
}

void cXObject::SetRoutingSlot(int n, const RoutingSlot& slot) {
  if (m_routingSlots.empty()) {
    m_routingSlots.push_back(slot);
  } else if (n >= 0 && n < static_cast<int>(m_routingSlots.size())) {
    m_routingSlots[n] = slot;
  }
}

void cXObject::SetRoutingSlotsModelOffset(float x, float y) {
  if (m_routingSlots.empty()) {
    // The copy is taken whole before it becomes the object's own (which then answers the reads).
    if (const std::vector<RoutingSlot>* shared =
            RoutingSlotsCache::Instance().GetRoutingSlots(RoutingKey(m_selector, GetDef())))
      m_routingSlots = *shared;
  }
  for (RoutingSlot& slot : m_routingSlots) slot.SetModelOffset(x, y);
}

void cXObject::JustBorn() {
  SetData(45, LifeSimGlobal(kGlobalYear));
  SetData(46, LifeSimGlobal(kGlobalMonth));
  SetData(47, LifeSimGlobal(kGlobalDay));
  SetData(24, LifeSimGlobal(kGlobalHour));
  SetData(21, LifeSimGlobal(kGlobalMinute));
}

void cXObject::Reset(bool runMain) {
  ClearSyncState();
  // The object leaves its place in the hierarchy while its data is reset, and goes back to it.
  HierarchySite site;
  HierGetSite(&site);
  HierSever();
  const bool placedByPlayer = GetWasPlacedByPlayer();

  const QueltVariableSet kept = m_vars;
  m_vars.Reset();
  for (int slot : kResetKeptSlots) SetData(slot, kept[slot]);
  SetData(11, m_objectId);
  SetData(58, ObjectDefWord(GetDef(), ObjDefFields::kResetValue));
  CalcRoomScoreImpact();
  SetWasPlacedByPlayer(placedByPlayer);

  for (short& a : m_attributes) a = 0;
  for (short& a : m_semiAttributes) a = 0;
  for (short& t : m_temps) t = 0;

  const short mainTree = GetMainTreeID();
  SetNoMainTreeTuk(mainTree == 0);
  TreeTuk::Reset(GetBehavior(), mainTree);

  HierSetSite(&site);
  if (cXObject* container = GetContainer()) {
    SetData(kDataContainer, container->GetID());
    SetData(kDataContainerSlot, static_cast<short>(GetContainedSlotNum()));
  } else {
    SetData(kDataContainer, 0);
    SetData(kDataContainerSlot, -1);
  }

  UpdateAge();
  if (PassiveInfluenceSystem* influences = PassiveInfluenceSystem::s_passiveInfluenceSystem)
    influences->RemoveObjectFromMap(this);
  SetIdleStatus(-1);
  ObjectSimLink* sim = GetObjectSimLink();
  sim->RemoveAlarms(m_objectId);

  // A multi-tile group's lead runs these for every part.
  if (!IsMultiTile() && !IsReallyMultiTile()) {
    RunTree(kEntryInit, 0, nullptr);
    if (!sim->IsAuthorMode()) RunTree(kEntryPostInit, 0, nullptr);
    if (runMain && !sim->IsAuthorMode() && HasMainTreeTuk()) Simulate(0);
    UpdateTukFlags();
  }
}

void cXObject::PostLoad(int ignored, int transition) {
  // A loaded object without a level stands on the first.
  SetLocation(m_location, GetLevel() == 0 ? short(1) : GetLevel());
  // A loaded object was never reset, so it learns here, as a reset would tell it, whether it has
  // a main tree: without this, one that has none finds its restored stack empty on its first tick,
  // raises 1102 and is cleaned up, which resets it and loses the attributes it was saved with.
  SetNoMainTreeTuk(GetMainTreeID() == 0);
  ObjectSimLink* sim = GetObjectSimLink();
  ObjectFolder* folder = GetFolder();
  const bool needsReset = m_selector != nullptr && m_selector->GetNeedsReset();
  if (needsReset ||
      (m_selector != nullptr && folder != nullptr && m_selector == folder->GetPlaceholder())) {
    if (ObjectModule* objects = sim->GetObjectModule()) objects->CleanupPeople(this);
    Cleanup(nullptr);
    if (needsReset) {
      RunTree(kEntryInit, 0, nullptr);
      if (!sim->IsAuthorMode()) RunTree(kEntryPostInit, 0, nullptr);
    }
  }
  if (!sim->IsAuthorMode()) {
    short params[TreeTuk::kDefaultArgs] = {static_cast<short>(transition), 0, 0, 0};
    RunTree(kEntryLoad, 0, params);
  }
  UpdateTukFlags();
}

void cXObject::Cleanup(cXObject* person) {
  // Persons clean up their own use of the object.
  if (person != nullptr) return;
  SetData(62, 0);
  SetDataBit(8, 0x20, false);
  if (GetTreeID(kEntryCleanup) != 0) {
    // A multi-tile object cleans up every part of its group; each part's stack goes back onto the
    // main tree of the part the cleanup was called on.
    const short mainTree = GetMainTreeID();
    auto cleanPart = [mainTree](cXObject* part) {
      part->SetData(62, 0);
      part->SetDataBit(8, 0x20, false);
      if (part->GetTreeID(kEntryCleanup) != 0) {
        // The cleanup tree runs as a check tree, which a latched error would refuse: the error it
        // cleans up after goes first.
        part->ClearError();
        part->RunTree(kEntryCleanup, 0, nullptr);
      }
      part->TreeTuk::Reset(part->GetBehavior(), mainTree);
    };
    if (auto* group = dynamic_cast<cXMTObject*>(this)) {
      group->ForEachPart([&cleanPart](cXMTObject* part) {
        cleanPart(part);
        return true;
      });
    } else {
      cleanPart(this);
    }
  } else {
    // Without a cleanup tree the object is taken out of the world, reset and put back where it
    // stood (an object removed out of the world stays out).
    FTilePt location;
    int level = 0;
    cXObject* container = nullptr;
    short slot = 0;
    bool placed = false;
    GetPlacementInfo(&location, &level, &container, &slot, &placed);
    Pickup();
    if (!GetMiscFlag(kMiscRemovedOutOfWorld)) {
      Reset(true);
      if (placed) Place(location, level, container, slot);
    }
  }
  SetIdleStatus(-1);
  QuietSounds();
  ObjectSimLink* sim = GetObjectSimLink();
  if (ObjectModule* objects = sim != nullptr ? sim->GetObjectModule() : nullptr;
      objects != nullptr && objects->GetTutorialObject() == this)
    objects->SetTutorialObject(nullptr);
}

void cXObject::QuietSounds() {
  if (sPresentationHooks.quietBySourceID != nullptr) sPresentationHooks.quietBySourceID(GetID());
}
