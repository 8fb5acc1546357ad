#include "game/simulator/objects/ObjectModule.h"

#include <algorithm>

#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/ObjectDataBehaviorTree.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// The global namespace's slot list of the shared routing slots.
constexpr short kGlobalRoutingSlotList = 100;

// IDs from here on address the special slots, which have no status word.
constexpr int kFirstSpecialID = 0x4000;
// Idle status -1, no flags.
constexpr int32_t kNewStatusWord = 0x0000FFFF;
// The idle status of an idle that was cut short: the object runs on its next tick.
constexpr short kIdleCleared = -2;
// The opcode of the idle primitive.
constexpr int kIdleOpcode = 0;
// The last node number of a tree; targets above it return.
constexpr int kLastNode = 250;

}  // namespace

ObjectModule::ObjectModule()
    : m_tiles(std::make_shared<std::vector<std::vector<short>>>(
          cXObject::sWorldHooks.worldSizeY > 0 ? cXObject::sWorldHooks.worldSizeY : 0,
          std::vector<short>(
              cXObject::sWorldHooks.worldSizeX > 0 ? cXObject::sWorldHooks.worldSizeX : 0, 0))) {}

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

void ObjectModule::Init() {
  if (m_initialized) return;
  m_initialized = true;
  LoadGlobalRoutingSlots();
}

void ObjectModule::Destroy() {
  if (!m_initialized) return;
  const std::vector<cXObject*> objects = m_objects;
  for (cXObject* o : objects) RemoveObject(o);
  m_statusWords.clear();
  m_initialized = false;
}

void ObjectModule::LoadGlobalRoutingSlots() {
  m_globalRoutingSlots.clear();
  SlotLoader(ObjectFolder::GetGlobNamespaceID())
      .Load(kGlobalRoutingSlotList, nullptr, &m_globalRoutingSlots, nullptr, nullptr);
}

cXObject* ObjectModule::GetObject(short id) const {
  for (cXObject* o : m_objects)
    if (o->GetObjectID() == id) return o;
  return nullptr;
}

void ObjectModule::AddObject(cXObject* object) {
  const int id = object->GetObjectID();
  if (id >= 1 && id < kFirstSpecialID) {
    if (static_cast<int>(m_statusWords.size()) < id) m_statusWords.resize(id, 0);
    m_statusWords[id - 1] = kNewStatusWord;
  }
  m_objects.push_back(object);
  (object->IsPerson() ? m_persons : m_outOfWorld).push_back(object);
}

void ObjectModule::RemoveObject(cXObject* object) {
  for (auto* list : {&m_objects, &m_persons, &m_outOfWorld})
    list->erase(std::remove(list->begin(), list->end(), object), list->end());
}

void ObjectModule::CleanupPeople(cXObject* object) {
  // A person's cleanup may run trees that change the list: walk a copy.
  const std::vector<cXObject*> persons = m_persons;
  for (cXObject* person : persons)
    if (person != object) person->Cleanup(object);
}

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
  if (cXObject* object = GetObject(static_cast<short>(id))) {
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
