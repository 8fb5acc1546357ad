#include "game/level/ERLevel.h"

#include <cmath>
#include <new>
#include <vector>

#include "base/EVec3.h"
#include "engine/graphics/ERC.h"
#include "platform/libc/libc.h"

namespace {

struct LevelSortItem {
  EOrderTableData* record;
  float orderKey;
  float distanceKey;
};

// a before b gives -1.
int LevelCompareRecords(const void* pa, const void* pb) {
  const auto& a = *static_cast<const LevelSortItem*>(pa);
  const auto& b = *static_cast<const LevelSortItem*>(pb);
  const bool aLast = a.record->flags == EOrderTableData::kDrawsItself;
  const bool bLast = b.record->flags == EOrderTableData::kDrawsItself;
  if (aLast != bLast) return aLast ? 1 : -1;
  if (a.record->sortGroup != b.record->sortGroup)
    return a.record->sortGroup < b.record->sortGroup ? -1 : 1;
  if (a.orderKey != b.orderKey) return a.orderKey > b.orderKey ? -1 : 1;
  if (a.distanceKey != b.distanceKey) return a.distanceKey > b.distanceKey ? -1 : 1;
  if (a.record->userData != b.record->userData)
    return a.record->userData < b.record->userData ? -1 : 1;
  return 0;
}

}  // namespace

ERLevel::~ERLevel() {
  FreeList(m_orderTable);
  m_orderTableCount = 0;
  FreeList(m_dofForeground);
}

EOrderTableData* ERLevel::AllocAndCopyOTD(const EOrderTableData& record) {
  auto* copy = new (std::nothrow) EOrderTableData(record);
  if (copy != nullptr) copy->next = nullptr;
  return copy;
}

void ERLevel::FreeList(EOrderTableData*& list) {
  while (list != nullptr) {
    EOrderTableData* next = list->next;
    delete list;
    list = next;
  }
}

void ERLevel::InsertInOrderTable(EOrderTableData& record) {
  EOrderTableData* copy = AllocAndCopyOTD(record);
  if (copy == nullptr) return;
  float distance = 0.0f;
  if (copy->position != nullptr) {
    const EVec3& eye = m_drawData.GetEye();
    const float dx = copy->position->x - eye.x;
    const float dy = copy->position->y - eye.y;
    distance = std::sqrt(dx * dx + dy * dy);
  }
  copy->sortGroup &= 0x7E00;
  copy->orderKey = float(copy->order);
  copy->distanceKey = distance;
  copy->next = m_orderTable;
  m_orderTable = copy;
  ++m_orderTableCount;
}

void ERLevel::InsertInDOFForegroundObjectList(EOrderTableData& record) {
  EOrderTableData* copy = AllocAndCopyOTD(record);
  if (copy == nullptr) return;
  EOrderTableData** at = &m_dofForeground;
  while (*at != nullptr && (*at)->sortGroup <= copy->sortGroup) at = &(*at)->next;
  copy->next = *at;
  *at = copy;
}

void ERLevel::DrawOrderTableEntry(EOrderTableData* record, ERC* rc) {
  if (record == nullptr) return;
  if ((record->flags & EOrderTableData::kDrawsItself) == 0 && rc != nullptr) {
    // PENDING(EInstance): the animation controller's matrices and the instance's alpha.
    if (record->modelMatrix != nullptr) rc->ModelMatrices(record->modelMatrix, 1);
    rc->Lights(const_cast<ELights*>(record->lights));
  }
  if (record->callback != nullptr) record->callback(m_drawData, record);
}

void ERLevel::DrawOrderTable() {
  ERC* rc = m_drawData.GetRenderContext();
  if (m_orderTable == nullptr) return;
  if (m_orderTableCount == 1) {
    DrawOrderTableEntry(m_orderTable, rc);
  } else {
    std::vector<LevelSortItem> items;
    items.reserve(size_t(m_orderTableCount));
    for (EOrderTableData* r = m_orderTable; r != nullptr; r = r->next)
      items.push_back({r, r->orderKey, r->distanceKey});
    clib::qsort(items.data(), items.size(), sizeof(LevelSortItem), &LevelCompareRecords);
    for (const LevelSortItem& item : items) DrawOrderTableEntry(item.record, rc);
  }
  FreeList(m_orderTable);
  m_orderTableCount = 0;
  if (rc != nullptr) rc->SetAlpha(1.0f);
}
