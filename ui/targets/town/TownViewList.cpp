/*
 * Keeps the town map's flags in screen order and answers questions about lots for them.
 * TownViewList collects nodes through Add, and Sort then gives them their flag ids, so look-ups by
 * flag id are meaningful only after Sort. Later calls of Update move nodes without renumbering
 * them. TownViewTable holds no data of its own: it reads the lots layout, the objects and the
 * neighbourhood to find a lot and to choose its flag type, icon or filter name.
 */
#include "ui/targets/town/TownViewList.h"

#include <algorithm>

#include "base/memory/QvHeap.h"
#include "game/app/EGlobal.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighborhood.h"
#include "ui/core/ScreenTargetTables.h"
#include "ui/core/UIObjectBase.h"

namespace UI {

namespace {

struct stFilterInfo {
  int filter;
  int flagType;
  char key[64];
};
// Rows are reached by index, so row i must describe filter i, and there must be kFilters of them.
const stFilterInfo kFilterInfo[TownViewTable::kFilters] = {
    {0, kFlagHome, "TV1_filter0"},
    {1, kFlagFriend, "TV1_filter1"},
    {2, kFlagVenue, "TV1_filter2"},
    {3, kFlagAvailableJob, "TV1_filter3"},
};

TownViewTable* s_table = nullptr;

}  // namespace

// ---- TownViewList ----

void TownViewList::Add(const stNodeParams& params, eTownViewFlagTypes type) {
  // The flag id is not among the copied values; it stays 0 until Sort numbers the list.
  std::shared_ptr<TownViewNode> node(new (MainHeap()) TownViewNode());
  node->lotId = params.lotId;
  node->world = params.world;
  node->screen = params.screen;
  node->career = params.career;
  node->job = params.job;
  node->person = params.person;
  node->opportunity = params.opportunity;
  node->visible = params.visible;
  node->type = type;
  m_nodes.push_back(std::move(node));
}

bool TownViewList::CompareScreenPos(const std::shared_ptr<TownViewNode>& a,
                                    const std::shared_ptr<TownViewNode>& b) {
  // The row decides first and x only breaks a tie: (5, 10) comes before (2, 20), and (2, 20)
  // before (9, 20).
  if (a->screen.y != b->screen.y) return a->screen.y < b->screen.y;
  return a->screen.x < b->screen.x;
}

void TownViewList::Sort() {
  // Nodes at the same place, such as two friends living on one lot, keep the order in which they
  // were added.
  std::stable_sort(m_nodes.begin(), m_nodes.end(), CompareScreenPos);
  uint32_t id = 0;
  // Ids run from 0 without gaps: nodes at (40, 10), (10, 10) and (5, 30) get 1, 0 and 2. The names
  // of the flag commands are indexed by these ids.
  for (const std::shared_ptr<TownViewNode>& node : m_nodes) node->flagId = id++;
}

void TownViewList::Update(uint32_t flagId, const EVec2& screen) {
  // Only the position changes. Order and id stay as Sort left them, so the ids the movie already
  // holds remain valid while the map is panned.
  if (std::shared_ptr<TownViewNode> node = GetNodeByFlagId(flagId)) node->screen = screen;
}

std::shared_ptr<TownViewNode> TownViewList::GetNodeByLotID(int lotId) const {
  // Several nodes can share a lot; the first in list order is returned.
  for (const std::shared_ptr<TownViewNode>& node : m_nodes)
    if (node->lotId == lotId) return node;
  return nullptr;
}

std::shared_ptr<TownViewNode> TownViewList::GetNodeByFlagId(uint32_t flagId) const {
  for (const std::shared_ptr<TownViewNode>& node : m_nodes)
    if (node->flagId == flagId) return node;
  return nullptr;
}

// ---- TownViewTable ----

TownViewTable* TownViewTable::GetSingleton() {
  if (s_table == nullptr) s_table = new (MainHeap()) TownViewTable();
  return s_table;
}

void TownViewTable::DestroySingleton() {
  delete s_table;
  s_table = nullptr;
}

uint32_t TownViewTable::GetFlagShader(int type) {
  for (const ScreenTables::stFlagTypeInfo& info : ScreenTables::TownViewTable::kFlagTypeInfo)
    if (info.flagType == type) return info.icon;
  return UIObjectBase::get_blank_shader_id();
}

int TownViewTable::GetFilterFlagType(int filter) {
  if (filter < 0 || filter >= kFilters) return kFlagEmptyHouse;
  return kFilterInfo[filter].flagType;
}

ELocString TownViewTable::GetFilterName(int filter) {
  if (filter < 0 || filter >= kFilters) return ELocString();
  return EGlobal::GetNewUIString(kFilterInfo[filter].key, true);
}

LogicalLot* TownViewTable::GetLotPtrFromLotID(int lotId) {
  // The id is checked before the layout is asked for the lot, so callers can pass ids taken from a
  // node or an opportunity and test the result for null.
  const LotsLayout* layout = LotsLayout::GetInstance();
  if (layout == nullptr || !layout->IsValidLot(lotId) || LotsLayout::IsLotOutOfTown(lotId))
    return nullptr;
  return layout->GetLogicalLotFromID(lotId);
}

LogicalLot* TownViewTable::GetLotPtrFromCareer(const Simulation::Careers::Career* career) {
  if (career == nullptr) return nullptr;
  return GetLotPtrFromRabbitholdGuid(career->workplaceGuid);
}

LogicalLot* TownViewTable::GetLotPtrFromRabbitholdGuid(int32_t guid) {
  // A rabbit hole is known here by its object's GUID. The lot is the one that lies under the
  // object's position.
  const ObjectModule* objects = GetObjectModule();
  const cXObject* object = objects != nullptr ? objects->GetObjectByGUID(guid) : nullptr;
  const LotsLayout* layout = LotsLayout::GetInstance();
  if (object == nullptr || layout == nullptr) return nullptr;
  const EVec3 location = object->GetLocationVecInverted();
  return layout->GetLogicalLotPtrFromPosition(EVec2(location.x, location.y));
}

void TownViewTable::GetLotPosition(EVec3& out, const LogicalLot* lot) {
  // `out` keeps its former value for a null lot. A lot from 16 to 40 in x and 0 to 16 in y gives
  // (8, 28).
  if (lot == nullptr) return;
  const EBound3& bound = lot->GetBound();
  // Camera order: the layout's x and y exchanged.
  out = EVec3((bound.min.y + bound.max.y) * 0.5f, (bound.min.x + bound.max.x) * 0.5f,
              lot->GetElevation());
}

int TownViewTable::GetPrivateLotFlagType(const LogicalLot* lot) {
  const AbstractLot* owner = lot != nullptr ? lot->GetOwner() : nullptr;
  if (owner == nullptr || owner->IsPublic() || owner->IsRabbitHole()) return kFlagNone;
  // Tested before the household is looked for: a lot without a building counts as empty even if a
  // family has its number.
  if (lot->GetShell() == nullptr) return kFlagEmptyLot;
  // The household living on a lot is the one whose house number is the lot's id.
  const Neighborhood* hood = GetNeighborhood();
  const LotsLayout* layout = LotsLayout::GetInstance();
  const int id = layout != nullptr ? layout->GetLogicalLotIDFromPtr(lot) : 0;
  const bool occupied = hood != nullptr && id > 0 && hood->GetFamilyInHouse(id) != nullptr;
  return occupied ? kFlagFullHouse : kFlagEmptyHouse;
}

uint32_t TownViewTable::GetLotShader(int lotId) {
  const LogicalLot* lot = GetLotPtrFromLotID(lotId);
  const AbstractLot* owner = lot != nullptr ? lot->GetOwner() : nullptr;
  if (owner == nullptr) return UIObjectBase::get_blank_shader_id();
  if (owner->IsPublic() || owner->IsRabbitHole()) return owner->GetLotIconShader();
  const LotsLayout* layout = LotsLayout::GetInstance();
  // The player's own lot is tested before the general rule, which would give it the icon of any
  // other occupied house.
  if (layout->GetPlayerLogicalLot() == lot) return GetFlagShader(kFlagHome);
  const int type = GetPrivateLotFlagType(lot);
  return type == kFlagNone ? UIObjectBase::get_placeholder_shader_id() : GetFlagShader(type);
}

}  // namespace UI
