#include "game/simulator/objects/ObjectModule.h"

#include "game/simulator/objects/Commander.h"

#include <algorithm>

#include "base/EBound3.h"
#include "engine/core/EApp.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/Commander.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectDataBehaviorTree.h"
#include "game/simulator/routing/cXPortal.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/RelMatrix.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/objects/cXShell.h"
#include "game/simulator/objects/cXSwimmingPool.h"
#include "game/simulator/objects/cXVehicle.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"
#include "game/simulator/routing/TileDataSet.h"
#include "game/simulator/routing/TileWorldServices.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "platform/os/os.h"

namespace {

// The global namespace's slot list of the shared routing slots.
constexpr short kGlobalRoutingSlotList = 100;
// Ordinary IDs stay below the ID that asks for a special slot.
constexpr int kLastOrdinaryID = ObjectModule::kAnySpecialID - 1;
constexpr int kLastSpecialID = ObjectModule::kFirstSpecialID + ObjectModule::kNumSpecialSlots - 1;
// Idle status -1, no flags.
constexpr int32_t kNewStatusWord = 0x0000FFFF;
// The idle status of an idle that was cut short: the object runs on its next tick.
constexpr short kIdleCleared = -2;
// The opcode of the idle primitive.
constexpr int kIdleOpcode = 0;
// The last node number of a tree; targets above it return.
constexpr int kLastNode = 250;
// The game state in which new IDs start at 1025.
constexpr int kGameStateFromHigh = 2;
constexpr short kFirstHighID = 1025;

// Commands.
constexpr short kCommandCreated = 138;
constexpr short kCommandRemoving = 131;
constexpr short kCommandRemoved = 132;
constexpr short kCommandLighting = 141;
constexpr short kCommandWalls = 148;
constexpr short kCommandRoutingSlots = 153;
// The object type of global objects.
constexpr short kGlobalObjectType = 7;
// The room number of no room.
constexpr int kNoRoom = 251;
// The misc flag of an object out of the world, and of one queued for killing without its flag.
constexpr uint32_t kMiscQueuedUnflagged = 0x1000;
// Entry points.
constexpr ObjEntryPoint kEntryRoomsChanged = 7;
constexpr ObjEntryPoint kEntryPortal = 15;
constexpr ObjEntryPoint kEntryKillAll = 17;
// Walks over links from saved data stop after this many steps.
constexpr int kMaxLinkSteps = 0x8000;

void ModuleDispatch(short command, int argument) { GlobalDispatch(command, argument); }

short DefWord(const ObjSelector* selector, int offset) {
  const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
  return def != nullptr ? ObjDefFields::Word(*def, offset) : 0;
}

}  // namespace

template <typename T>
void ObjectModule::Drop(std::vector<T>& list, T value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

ObjectModule::ObjectModule()
    : m_tiles(std::make_shared<std::vector<std::vector<short>>>(
          cXObject::sWorldHooks.worldSizeY > 0 ? cXObject::sWorldHooks.worldSizeY : 0,
          std::vector<short>(
              cXObject::sWorldHooks.worldSizeX > 0 ? cXObject::sWorldHooks.worldSizeX : 0, 0))) {}

ObjectModule::~ObjectModule() {
  DeleteRemovedObjects();
  // Objects it made that are still listed go with it.
  const std::vector<cXObject*> made = m_made;
  for (cXObject* o : made) o->DestroyObject();
}

// ---- Life -----------------------------------------------------------------------------------

void ObjectModule::Init() {
  if (m_initialized) return;
  std::fill(std::begin(m_special), std::end(m_special), nullptr);
  m_initialized = true;
  LoadGlobalRoutingSlots();
}

void ObjectModule::Destroy() {
  if (!m_initialized) return;
  m_destroying = true;
  const std::vector<cXObject*> table = m_idTable;
  for (cXObject* o : table)
    if (o != nullptr) RemoveObject(o);
  for (cXObject* o : m_special)
    if (o != nullptr) RemoveObject(o);
  m_idTable.clear();
  std::fill(std::begin(m_special), std::end(m_special), nullptr);
  m_statusWords.clear();
  DeleteRemovedObjects();
  m_destroying = false;
  m_initialized = false;
}

void ObjectModule::LoadGlobalRoutingSlots() {
  m_globalRoutingSlots.clear();
  SlotLoader(ObjectFolder::GetGlobNamespaceID())
      .Load(kGlobalRoutingSlotList, nullptr, &m_globalRoutingSlots, nullptr, nullptr);
}

void ObjectModule::PostTuk(bool paused) {
  if (!paused) {
    KillQueueFlush();
    if (m_loadedSinceNeighborhoodUpdate && GetObjectSimLink()->GetTicks() % 40 == 0) {
      if (cXObject::sWorldHooks.neighborhoodPostTuk != nullptr)
        cXObject::sWorldHooks.neighborhoodPostTuk();
      m_loadedSinceNeighborhoodUpdate = false;
    }
  }
  GameFlowService* flow = GetGameFlowService();
  if (flow->GetSelectedPerson() == nullptr) flow->AdvanceSelectedPerson();
  DeleteRemovedObjects();
}

bool ObjectModule::DoCommand(short command, int argument) {
  switch (command) {
    case kCommandRoutingSlots:
      LoadGlobalRoutingSlots();
      return true;
    case kCommandLighting:
      if (cXObject* o = Lookup(static_cast<short>(argument))) {
        // Only a room of the room manager at the object's position is relit.
        const ObjectWorldHooks& hooks = cXObject::sWorldHooks;
        if (o->GetRoom() != kNoRoom && hooks.roomLightingChanged != nullptr &&
            hooks.roomManagerAt != nullptr && hooks.roomManagerAt(o->GetLocationVec()) != nullptr)
          hooks.roomLightingChanged(o, o->GetRoom());
      }
      return true;
    case kCommandWalls:
      UpdateWallAdjacencies();
      return true;
    default:
      return false;
  }
}

void ObjectModule::TurnOffAllHighlights(unsigned int kind) {
  static const uint16_t kMasks[3] = {0x05, 0x28, 0x2D};
  if (kind >= 3) return;
  for (cXObject* o = m_first; o != nullptr; o = o->GetNext()) o->SetHighlight(kMasks[kind], false);
}

void ObjectModule::DayChanged() {
  for (cXObject* o : GetObjects()) o->DayPassed();
}

void ObjectModule::UpdateWallAdjacencies() {
  for (cXObject* o : GetObjects()) o->UpdateWallAdjacency();
}

void ObjectModule::InvalidateAllRoutes() {
  for (cXObject* person : m_persons)
    if (person != nullptr) person->InvalidateRoutes();
  cXPortal::DirtyAllRoutes(this);
}

void ObjectModule::UpdateTukObjects() {
  ObjectFolder* folder = GetObjectFolder();
  if (folder == nullptr) return;
  for (ObjSelector* s = folder->GetNextSelector(nullptr); s != nullptr;
       s = folder->GetNextSelector(s)) {
    if (DefWord(s, ObjDefFields::kObjectType) != kGlobalObjectType ||
        DefWord(s, ObjDefFields::kGlobalObject) == 0)
      continue;
    for (;;) {
      cXObject* found = nullptr;
      cXObject* second = nullptr;
      for (cXObject* o = m_first; o != nullptr && second == nullptr; o = o->GetNext()) {
        if (o->GetSelector() != s) continue;
        (found == nullptr ? found : second) = o;
      }
      if (found == nullptr) {
        MakeNewOutOfWorldObject(s, nullptr);
        break;
      }
      if (second == nullptr) break;
      const short id = second->GetID();
      KillObject(id);
      // An object the kill could not remove would keep the loop going.
      if (IsValidObject(second)) break;
    }
  }
}

void ObjectModule::UpdateRooms(int level) {
  std::vector<cXObject*> changed;
  for (cXObject* o = m_first; o != nullptr; o = o->GetNext()) {
    // An object without a level stands on the first.
    if (o->GetLevel() == 0) o->SetLevel(1);
    if (level != 0 && o->GetLevel() != level) continue;
    const int room = cXObject::sWorldHooks.resolveRoomID != nullptr
                         ? cXObject::sWorldHooks.resolveRoomID(o->GetLocation(), o->GetLevel())
                         : 0;
    o->SetData(29, static_cast<short>(room & 0xFF));
    if (o->IsPerson()) o->UpdateCurrentRoom();
    changed.push_back(o);
  }
  for (cXObject* o : changed) o->RunTree(kEntryRoomsChanged, 0, nullptr);
}

// ---- Lookup ---------------------------------------------------------------------------------

short ObjectModule::GetObjectIDOf(const cXObject* object) { return object->GetObjectID(); }

cXObject* ObjectModule::GetObjectFromID(int id) const {
  if (id < 1 || id > static_cast<int>(m_idTable.size())) return nullptr;
  return m_idTable[id - 1];
}

cXObject* ObjectModule::GetObject(int index) const {
  if (index >= kFirstSpecialID && index <= kLastSpecialID)
    return m_special[index - kFirstSpecialID];
  if (index < 0 || index >= static_cast<int>(m_idTable.size())) return nullptr;
  return m_idTable[index];
}

cXObject* ObjectModule::Lookup(short id) const {
  if (id >= kFirstSpecialID && id <= kLastSpecialID) return m_special[id - kFirstSpecialID];
  return GetObjectFromID(id);
}

int ObjectModule::GetNumObjects() const {
  int n = static_cast<int>(m_idTable.size());
  for (cXObject* o : m_special)
    if (o != nullptr) ++n;
  return n;
}

cXObject* ObjectModule::GetObjectByGUID(int guid) const {
  ObjectFolder* folder = GetObjectFolder();
  ObjSelector* selector = folder != nullptr ? folder->GetSelectorByGUID(guid) : nullptr;
  if (selector == nullptr) return nullptr;
  for (cXObject* o : m_idTable)
    if (o != nullptr && o->GetSelector() == selector) return o;
  for (cXObject* o : m_special)
    if (o != nullptr && o->GetSelector() == selector) return o;
  return nullptr;
}

cXObject* ObjectModule::GetPersonByGUID(int guid) const {
  for (cXObject* p : m_persons)
    if (p->GetSelector() != nullptr && p->GetSelector()->GetGUID() == guid) return p;
  return nullptr;
}

bool ObjectModule::IsValidObject(const cXObject* object) const {
  for (cXObject* o = m_first; o != nullptr; o = o->GetNext())
    if (o == object) return true;
  return false;
}

short ObjectModule::GetTileObjectID(const CTilePt& tile) const {
  const int x = tile.GetX(), y = tile.GetY();
  if (y < 0 || y >= static_cast<int>(m_tiles->size())) return 0;
  const std::vector<short>& row = (*m_tiles)[y];
  return x >= 0 && x < static_cast<int>(row.size()) ? row[x] : 0;
}

void ObjectModule::SetTileObjectID(const CTilePt& tile, short id) {
  const int x = tile.GetX(), y = tile.GetY();
  if (y < 0 || y >= static_cast<int>(m_tiles->size())) return;
  std::vector<short>& row = (*m_tiles)[y];
  if (x >= 0 && x < static_cast<int>(row.size())) row[x] = id;
}

// ---- Creation -------------------------------------------------------------------------------

cXObject* ObjectModule::ConstructObject(ObjSelector* selector, cXMTObject* lead) {
  const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
  if (def == nullptr) return nullptr;
  if (!ObjDefFields::IsSingleTile(*def)) {
    cXObject* part = nullptr;
    if (ObjDefFields::IsPoolDataSet(*def)) {
      part = new cXSwimmingPool(selector, lead);
    } else if (ObjDefFields::Word(*def, ObjDefFields::kObjectType) == 8) {
      part = new cXPortal(selector, lead);
    } else {
      part = new cXMTObject(selector, lead);
    }
    m_made.push_back(part);
    return part;
  }
  const short type = ObjDefFields::Word(*def, ObjDefFields::kObjectType);
  cXObject* object = nullptr;
  if (ObjDefFields::Word(*def, ObjDefFields::kBuildModeType) == 10) {
    object = new cXShell(selector);
  } else if (type == ObjDefFields::kPersonType) {
    // The person class lives above this layer: the persons layer installs its factory.
    if (cXObject::sWorldHooks.makePerson != nullptr)
      object = cXObject::sWorldHooks.makePerson(selector);
  } else if (type == 8 || type == 9) {
    return nullptr;
  } else if (type == ObjDefFields::kVehicleType) {
    object = new cXVehicle(selector);
  } else {
    object = new cXObject(selector);
  }
  if (object != nullptr) m_made.push_back(object);
  return object;
}

short ObjectModule::GetNewId() const {
  const bool high = _pApp != nullptr && _pApp->GetGameState() == kGameStateFromHigh;
  const int start = high ? kFirstHighID : 1;
  const int length = static_cast<int>(m_idTable.size());
  int id = start;
  while (id <= length && m_idTable[id - 1] != nullptr) ++id;
  // Past the table: the ID after it (or the start when that lies further).
  if (id > length) id = std::max(length + 1, start);
  return id <= kLastOrdinaryID ? static_cast<short>(id) : 0;
}

void ObjectModule::InternalAddObject(cXObject* object, short& id, bool atTail) {
  if (id == 0) id = GetNewId();
  if (id < 1) {
    id = 0;
    return;
  }
  if (id == kAnySpecialID) {
    id = kLastSpecialID;
    for (int i = 0; i < kNumSpecialSlots - 1; ++i) {
      if (m_special[i] == nullptr) {
        id = static_cast<short>(kFirstSpecialID + i);
        break;
      }
    }
  } else {
    if (static_cast<int>(m_idTable.size()) < id) {
      m_idTable.resize(id, nullptr);
      m_statusWords.resize(id, 0);
    }
  }
  const bool special = id >= kFirstSpecialID && id <= kLastSpecialID;
  cXObject* present = special ? m_special[id - kFirstSpecialID] : nullptr;
  if (present == nullptr && id <= static_cast<int>(m_idTable.size())) present = m_idTable[id - 1];
  if (present != nullptr) {
    OSReport("overwriting object [id %d] %s with object %s.\n", id,
             present->GetSelector() != nullptr ? present->GetSelector()->GetName() : "",
             object->GetSelector() != nullptr ? object->GetSelector()->GetName() : "");
    id = 0;
    return;
  }
  if (special) {
    m_special[id - kFirstSpecialID] = object;
  } else {
    m_idTable[id - 1] = object;
    m_statusWords[id - 1] = kNewStatusWord;
  }
  object->SetObjectID(id);
  if (atTail) {
    object->SetNext(nullptr);
    if (m_last != nullptr) m_last->SetNext(object);
    m_last = object;
    if (m_first == nullptr) m_first = object;
  } else {
    object->SetNext(m_first);
    m_first = object;
    if (m_last == nullptr) m_last = object;
  }
  if (object->IsPerson()) {
    m_persons.push_back(object);
  } else {
    m_outOfWorld.push_back(object);
  }
  if (object->IsVehicle()) m_vehicles.push_back(object);
  if (object->IsPortal() && object->GetTreeID(kEntryPortal) != 0) m_portals.push_back(object);
}

short ObjectModule::AddObject(cXObject* object, short id, bool atTail) {
  InternalAddObject(object, id, atTail);
  if (id != 0) PostAddObject(object);
  return id;
}

void ObjectModule::PostAddObject(cXObject* object) {
  if (cXObject::sWorldHooks.layoutAddObject != nullptr) cXObject::sWorldHooks.layoutAddObject(object);
  if (cXObject::sWorldHooks.houseAddObject != nullptr) cXObject::sWorldHooks.houseAddObject(object);
}

short ObjectModule::MakeNewOutOfWorldObject(ObjSelector* selector, short* ids) {
  if (selector == nullptr) return 0;
  selector->GetFile();
  const ObjDefinition* def = selector->GetDefinition();
  if (def == nullptr) return 0;
  if (!ObjDefFields::IsSingleTile(*def)) {
    if (!ObjDefFields::IsMasterObject(*def)) return 0;
    return MakeNewMultiTileObject(selector, ids);
  }
  cXObject* object = ConstructObject(selector, nullptr);
  if (object == nullptr) return 0;
  const short wanted = ids != nullptr ? ids[0] : 0;
  const short id = AddObject(object, wanted, false);
  if (id == 0) {
    // The failed add leaves the object it made with no owner: it goes at once.
    Drop(m_made, object);
    object->DestroyObject();
    return 0;
  }
  object->Initialize();
  object->PostInit();
  object->JustBorn();
  object->SetMiscFlag(cXObject::kMiscOutOfWorld, true);
  object->Reset(true);
  object->SetData(41, DefWord(selector, ObjDefFields::kPrice));
  SetTukFlag(id, kTukSimulated, true);
  ModuleDispatch(kCommandCreated, id);
  return id;
}

short ObjectModule::MakeNewMultiTileObject(ObjSelector* master, short* ids) {
  ObjectFolder* folder = master->GetFolder();
  if (folder == nullptr) return 0;
  std::vector<ObjSelector*> parts;
  if (ObjSelector* lead = folder->GetLeadSelector(master)) parts.push_back(lead);
  for (int n = 0;; ++n) {
    ObjSelector* sub = folder->GetNthSubSelector(master, n);
    if (sub == nullptr) break;
    parts.push_back(sub);
  }
  cXMTObject* first = nullptr;
  cXMTObject* last = nullptr;
  bool failed = false;
  for (ObjSelector* part : parts) {
    if (first != nullptr && part == first->GetSelector()) continue;
    cXObject* made = ConstructObject(part, first);
    auto* mt = dynamic_cast<cXMTObject*>(made);
    const short wanted = ids != nullptr && *ids != 0 ? *ids++ : 0;
    const short id = mt != nullptr ? AddObject(mt, wanted, false) : 0;
    if (id == 0) {
      // A part that could not be added has no owner: it goes at once.
      if (made != nullptr) {
        Drop(m_made, made);
        made->DestroyObject();
      }
      failed = true;
      continue;
    }
    mt->Initialize();
    mt->PostInit();
    mt->JustBorn();
    if (first == nullptr) first = mt;
    last = mt;
  }
  if (failed || first == nullptr) {
    if (first != nullptr) KillOutOfWorldObject(first->GetID(), false);
    return 0;
  }
  first->SetData(41, DefWord(master, ObjDefFields::kPrice));
  last->Reset(true);
  first->ForEachPart([this](cXMTObject* part) {
    part->SetMiscFlag(cXObject::kMiscOutOfWorld, true);
    SetTukFlag(part->GetID(), kTukSimulated, true);
    return true;
  });
  ModuleDispatch(kCommandCreated, first->GetID());
  return first->GetID();
}

// ---- Removal --------------------------------------------------------------------------------

void ObjectModule::KillObject(short id) {
  cXObject* object = Lookup(id);
  if (object == nullptr) return;
  object->SetBeingKilled(true);
  const short impact = object->GetData(7);
  const int room = object->GetRoom();
  const short lot = object->GetLogicalLotFromObjData();
  const FTilePt at = object->GetLocation();
  if (auto* mt = dynamic_cast<cXMTObject*>(object)) {
    mt->ForEachPart([](cXMTObject* part) {
      part->SetBeingKilled(true);
      part->ExtractContainedTuks();
      part->LeaveLot();
      return true;
    });
  } else {
    object->ExtractContainedTuks();
  }
  // The lot's object list never holds a killed object (autonomy pools from it).
  const CTilePt killedTile = object->GetCTilePt();
  object->LeaveLot();
  object->Pickup();
  if (!m_bulkKill && (DefWord(object->GetSelector(), ObjDefFields::kDefFlags) & 6) != 0 &&
      cXObject::sWorldHooks.reCalcHouse != nullptr)
    cXObject::sWorldHooks.reCalcHouse();
  // Unless killing all, a structure, portal or roof (types 5, 8 and 14) on a lot's tile data
  // updates its room styles.
  const short type = object->GetType();
  if (!m_killingAll && (type == 5 || type == 8 || type == 14)) {
    cFixedWorld* world = GetFixedWorld();
    if (std::shared_ptr<TileDataSet> data =
            world != nullptr ? world->GetTileDataSetFromTile(killedTile) : nullptr)
      data->UpdateRoomStyles();
  }
  // A portal on a logical lot leaves the lot's portals, which are gathered again (the portal is
  // out of the world now; the lot is the one it stood on).
  if (object->IsPortal() && !m_bulkKill) {
    if (TileWorldServices* lots = cFixedWorld::GetServices()) {
      if (LogicalLot* logical = lots->GetLogicalLotPtrFromPosition(
              EVec2(float(at.x.Integer()), float(at.y.Integer()))))
        lots->InitPortals(logical);
    }
  }
  KillOutOfWorldObject(id, false);
  if (impact != 0 && !m_bulkKill && lot != 0 && room != kNoRoom &&
      cXObject::sWorldHooks.roomScoreChanged != nullptr)
    cXObject::sWorldHooks.roomScoreChanged(room);
}

void ObjectModule::KillOutOfWorldObject(short id, bool single) {
  cXObject* object = Lookup(id);
  if (object == nullptr) return;
  auto* mt = dynamic_cast<cXMTObject*>(object);
  if (mt != nullptr && !single && mt->IsReallyMultiTile()) {
    // A group goes through its lead, part by part in chain order.
    cXMTObject* lead = mt->GetFirstMultiTileObject();
    if (lead->GetMiscFlag(cXObject::kMiscRemovedOutOfWorld)) return;
    std::vector<short> parts;
    lead->ForEachPart([&parts](cXMTObject* part) {
      part->SetMiscFlag(cXObject::kMiscRemovedOutOfWorld, true);
      parts.push_back(part->GetID());
      return true;
    });
    for (short part : parts) KillOutOfWorldObject(part, true);
    return;
  }
  // An object already on its way out (contents whose saved links loop back) is not killed again;
  // a part its group's kill marked goes on.
  if (!single && object->GetMiscFlag(cXObject::kMiscRemovedOutOfWorld)) return;
  ModuleDispatch(kCommandRemoving, id);
  object->SetMiscFlag(cXObject::kMiscRemovedOutOfWorld, true);
  if (m_tutorialObject == object) m_tutorialObject = nullptr;
  // A selected person hands the selection on to the next of its household; when none takes it,
  // the selection is cleared at the end.
  GameFlowService* flow = GetGameFlowService();
  const bool wasSelected = flow->GetSelectedPerson() == object;
  if (wasSelected) flow->AdvanceSelectedPerson();
  CleanupPeople(object);
  // No person goes on looking at it.
  ClearAwarenessOfObject(object);
  object->Cleanup(nullptr);
  std::vector<short> contents;
  for (int n = 0; n < object->CountObjectSlots(); ++n)
    if (cXObject* content = object->GetContainedObject(n)) contents.push_back(content->GetID());
  for (short content : contents) KillObject(content);
  object->HierSever();
  RemoveObject(object);
  if (cXObject::sWorldHooks.pieMenuForget != nullptr) cXObject::sWorldHooks.pieMenuForget(object);
  if (wasSelected && flow->GetSelectedPerson() == object) flow->SetSelectedPerson(nullptr);
  // The remaining objects forget what their relationship matrices held about it.
  for (cXObject* o = m_first; o != nullptr; o = o->GetNext())
    if (RelMatrix* matrix = o->GetRelMatrix()) matrix->RemoveArray(id);
  ModuleDispatch(kCommandRemoved, id);
}

void ObjectModule::RemoveObject(cXObject* object) {
  object->CleanupForDelete();
  const short id = object->GetObjectID();
  // Special-slot objects are listed too: they leave their slot and the list like the others.
  const bool special = id >= kFirstSpecialID && id <= kLastSpecialID;
  if (special) {
    if (m_special[id - kFirstSpecialID] != object) return;
    m_special[id - kFirstSpecialID] = nullptr;
  } else {
    if (GetObjectFromID(id) != object) return;
    m_idTable[id - 1] = nullptr;
  }
  Unlink(object);
  Drop(m_killQueue, id);
  Drop(m_persons, object);
  Drop(m_vehicles, object);
  Drop(m_outOfWorld, object);
  if (std::find(m_portals.begin(), m_portals.end(), object) != m_portals.end()) {
    CleanupPeople(object);
    object->Cleanup(nullptr);
    Drop(m_portals, object);
  }
  if (cXObject::sWorldHooks.houseRemoveObject != nullptr)
    cXObject::sWorldHooks.houseRemoveObject(object);
  if (cXObject::sWorldHooks.layoutRemoveObject != nullptr)
    cXObject::sWorldHooks.layoutRemoveObject(object);
  Drop(m_buildBuyBlockers, object);
  AddObjectsToDeleteList(object);
}

void ObjectModule::Unlink(cXObject* object) {
  cXObject* previous = nullptr;
  for (cXObject* o = m_first; o != nullptr; previous = o, o = o->GetNext()) {
    if (o != object) continue;
    if (previous != nullptr) {
      previous->SetNext(o->GetNext());
    } else {
      m_first = o->GetNext();
    }
    if (m_last == object) m_last = previous;
    object->SetNext(nullptr);
    return;
  }
}

void ObjectModule::AddObjectsToDeleteList(cXObject* object) {
  // Only the objects the manager made are its to delete; whoever made the others destroys them.
  if (std::find(m_made.begin(), m_made.end(), object) == m_made.end()) return;
  // The streaming region takes the object over: the streamer destroys it once its instance is
  // gone, so it is no longer this manager's to destroy. While the manager itself is taken down
  // nothing streams for its objects any more, and it destroys them itself.
  if (!m_destroying && cXObject::sWorldHooks.removeDeletedObject != nullptr &&
      cXObject::sWorldHooks.removeDeletedObject(object)) {
    Drop(m_made, object);
    return;
  }
  if (std::find(m_deleteList.begin(), m_deleteList.end(), object) == m_deleteList.end())
    m_deleteList.push_back(object);
}

void ObjectModule::DeleteRemovedObjects() {
  const std::vector<cXObject*> gone = std::move(m_deleteList);
  m_deleteList.clear();
  for (cXObject* o : gone) {
    Drop(m_made, o);
    o->DestroyObject();
  }
}

bool ObjectModule::IsQueued(short id) const {
  return std::find(m_killQueue.begin(), m_killQueue.end(), id) != m_killQueue.end();
}

void ObjectModule::AddToKillQueue(short id, bool flag) {
  cXObject* object = Lookup(id);
  if (object == nullptr) return;
  // A part of a multi-tile object that is not dynamic is queued by its group's first object.
  if (auto* mt = dynamic_cast<cXMTObject*>(object); mt != nullptr && !mt->IsDynamic()) {
    object = mt->GetFirstMultiTileObject();
    id = object->GetID();
  }
  cXObject* up = object->GetContainer();
  for (int steps = 0; up != nullptr && steps < kMaxLinkSteps; ++steps) {
    if (up == object) break;  // a loop of saved links
    if (IsQueued(up->GetID())) return;
    up = up->GetContainer();
  }
  if (IsQueued(id)) return;
  object->Pickup();
  object->SetMiscFlag(kMiscQueuedUnflagged, !flag);
  m_killQueue.push_back(id);
}

void ObjectModule::KillQueueFlush() {
  while (!m_killQueue.empty()) {
    const short id = m_killQueue.front();
    m_killQueue.erase(m_killQueue.begin());
    cXObject* object = Lookup(id);
    if (object == nullptr) continue;
    // A dynamic multi-tile object leaves its dynamic group first.
    if (auto* mt = dynamic_cast<cXMTObject*>(object); mt != nullptr && mt->IsDynamic())
      mt->RemoveFromDynamic();
    KillObject(id);
  }
}

void ObjectModule::KillAllObjects() {
  // No streaming load may finish for an object being killed; the unloads of the killed objects,
  // which destroy them, are drained at the end.
  if (cXObject::sWorldHooks.cancelStreaming != nullptr) cXObject::sWorldHooks.cancelStreaming();
  m_killingAll = true;
  cXObject::ReleasePendingCameraAnim();
  std::vector<cXObject*> all;
  for (cXObject* o = m_first; o != nullptr; o = o->GetNext()) all.push_back(o);
  for (cXObject* o : all)
    if (IsValidObject(o)) o->RunTree(kEntryKillAll, 0, nullptr);
  m_bulkKill = true;
  while (cXObject* first = m_first) {
    KillObject(first->GetID());
    // An object the kill could not remove (its ID names another object) leaves the list anyway,
    // so the loop ends.
    if (m_first == first) Unlink(first);
  }
  m_bulkKill = false;
  m_idTable.clear();
  std::fill(std::begin(m_special), std::end(m_special), nullptr);
  m_statusWords.clear();
  m_persons.clear();
  m_vehicles.clear();
  m_portals.clear();
  m_outOfWorld.clear();
  if (cXObject::sPresentationHooks.removeMarkedSprites != nullptr)
    cXObject::sPresentationHooks.removeMarkedSprites();
  if (PassiveInfluenceSystem* influences = PassiveInfluenceSystem::s_passiveInfluenceSystem)
    influences->FlushSystem();
  m_killingAll = false;
  if (cXObject::sWorldHooks.cancelStreaming != nullptr) cXObject::sWorldHooks.cancelStreaming();
}

void ObjectModule::KillBoundedObjects(const EBound3& box, bool inside, bool despawn,
                                      bool teleport) {
  // A kill also kills contents, which may be later objects of the list: the IDs are taken first,
  // and each is killed only if it still exists.
  std::vector<short> ids;
  for (cXObject* o = m_first; o != nullptr; o = o->GetNext()) ids.push_back(o->GetID());
  for (short id : ids) {
    cXObject* o = Lookup(id);
    if (o == nullptr) continue;
    const CTilePt tile = o->GetCTilePt();
    if (tile.GetX() == -1 || tile.GetY() == -1) continue;
    const EVec3 centre = tile.ToFTilePt().ToWorldSpace3();
    const bool in = centre.x >= box.min.x && centre.x <= box.max.x && centre.y >= box.min.y &&
                    centre.y <= box.max.y;
    if (in != inside) continue;
    if (!o->IsPerson()) {
      // The rest of a multi-tile group goes with the part; its IDs are then no longer found.
      KillObject(id);
    } else if (despawn) {
      if (cXObject::sPrimitiveHooks.despawnTuk != nullptr) cXObject::sPrimitiveHooks.despawnTuk(o);
    } else if (teleport) {
      o->SetLevel(1);
      if (cXObject::sPrimitiveHooks.teleportPerson != nullptr)
        cXObject::sPrimitiveHooks.teleportPerson(o, centre);
    }
  }
}

void ObjectModule::ClearAwarenessOfObject(cXObject* object) {
  for (cXObject* person : m_persons)
    if (person->IsInitDone()) person->SetAwareOfObjectKilled(object);
}

void ObjectModule::CleanupPeople(cXObject* object) {
  // A person's cleanup may run trees that change the list: walk a copy.
  const std::vector<cXObject*> persons = m_persons;
  for (cXObject* person : persons)
    if (person != object) person->Cleanup(object);
}

// ---- Status ---------------------------------------------------------------------------------

short ObjectModule::GetIdleStatus(int id) const {
  if (id < 1 || id > static_cast<int>(m_statusWords.size())) return -1;
  return static_cast<short>(m_statusWords[id - 1] & 0xFFFF);
}

void ObjectModule::SetIdleStatus(int id, int status) {
  if (id < 1 || id > static_cast<int>(m_statusWords.size())) return;
  int32_t& word = m_statusWords[id - 1];
  word = static_cast<int32_t>((static_cast<uint32_t>(word) & 0xFFFF0000u) |
                              (static_cast<uint32_t>(status) & 0xFFFFu));
}

void ObjectModule::ClearIdleStatus(int id) {
  if (cXObject* object = Lookup(static_cast<short>(id))) {
    StackElem* frame = object->GetMainTukElem();
    const BehaviorNode* node = nullptr;
    const short pending = GetIdleStatus(id);
    // A frame that is returning (node above 250) stands on no node.
    if (frame != nullptr && frame->GetBehavior() != nullptr && frame->GetCurNode() >= 0 &&
        frame->GetCurNode() <= kLastNode &&
        frame->GetBehavior()->GetNodeRef(frame->GetTreeID(), frame->GetCurNode(), &node) &&
        node->GetPrimCode() == kIdleOpcode && pending >= 0)
      frame->SetParam(0, pending);
  }
  SetIdleStatus(id, kIdleCleared);
}

bool ObjectModule::GetTukFlag(int id, TukFlag flag) const {
  if (id < 1 || id > static_cast<int>(m_statusWords.size())) return false;
  return (static_cast<uint32_t>(m_statusWords[id - 1]) >> 16 & flag) != 0;
}

void ObjectModule::SetTukFlag(int id, TukFlag flag, bool on) {
  if (id < 1 || id > static_cast<int>(m_statusWords.size())) return;
  uint32_t word = static_cast<uint32_t>(m_statusWords[id - 1]);
  const uint32_t bit = static_cast<uint32_t>(flag) << 16;
  word = on ? word | bit : word & ~bit;
  m_statusWords[id - 1] = static_cast<int32_t>(word);
}

bool ObjectModule::SetTutorialObject(cXObject* object) {
  if (m_tutorialObject != nullptr && object != nullptr) return false;
  m_tutorialObject = object;
  return true;
}

void ObjectModule::EnableBuyAndBuild(cXObject* object) {
  auto it = std::find(m_buildBuyBlockers.begin(), m_buildBuyBlockers.end(), object);
  if (it != m_buildBuyBlockers.end()) m_buildBuyBlockers.erase(it);
}

void ObjectModule::ComputeStats(int* objectsValue, int* extraArchValue, bool* hasPhone,
                                bool* hasBaby, bool* catalogObjectOnLot) const {
  constexpr int kKindAttribute = 59, kPhoneKind = 1, kBabyKind = 9, kGlobalObjectType = 7;
  constexpr uint32_t kNotEditableFlag = 0x20;
  *objectsValue = *extraArchValue = 0;
  *hasPhone = *hasBaby = *catalogObjectOnLot = false;
  for (cXObject* o = m_first; o != nullptr; o = o->GetNext()) {
    const short kind = o->GetData(kKindAttribute);
    if (kind == kPhoneKind) *hasPhone = true;
    if (kind == kBabyKind) *hasBaby = true;
    if (o->GetType() == kGlobalObjectType || o->GetLeadObject() != o) continue;
    if (!*catalogObjectOnLot && o->IsFromCatalog() && o->IsInWorld()) {
      const uint32_t flags = cXObject::sWorldHooks.tileFlags != nullptr
                                 ? cXObject::sWorldHooks.tileFlags(o->GetCTilePt())
                                 : 0;
      if ((flags & kNotEditableFlag) == 0) *catalogObjectOnLot = true;
    }
    const ObjSelector* selector = o->GetSelector();
    if (selector != nullptr && selector->IsDeletedByEvict()) {
      *objectsValue += o->GetCurrentValue();
    } else if (o->GetBuildModeType() != 0 && o->GetBuildModeType() != 4) {
      *extraArchValue += o->GetCurrentValue();
    }
  }
}

std::vector<cXObject*> ObjectModule::GetObjects() const {
  std::vector<cXObject*> objects;
  for (cXObject* o = m_first; o != nullptr; o = o->GetNext()) objects.push_back(o);
  return objects;
}

void ObjectModule::UpdateAnimControllers(bool (*advancedElsewhere)(cXObject* object)) {
  const EVec3 unitScale(1.0f, 1.0f, 1.0f);
  for (cXObject* o = m_first; o != nullptr; o = o->GetNext()) {
    if (advancedElsewhere != nullptr && advancedElsewhere(o)) continue;
    o->GetAnimController().Update(nullptr, nullptr, unitScale);
  }
}
