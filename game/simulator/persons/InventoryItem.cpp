#include "game/simulator/persons/InventoryItem.h"

#include <bitset>

namespace {

constexpr int kInventoryItemLastID = 32767;

// The counter and the IDs that living items hold.
short s_nNextInstanceID = 1;
std::bitset<kInventoryItemLastID + 1>& InventoryItemIDsInUse() {
  static std::bitset<kInventoryItemLastID + 1> inUse;
  return inUse;
}

const char* const kInventoryItemQualityNames[7] = {
    "ui:Quality_Normal",    "ui:Quality_Nice",        "ui:Quality_VeryNice", "ui:Quality_Great",
    "ui:Quality_Excellent", "ui:Quality_Outstanding", "ui:Quality_Perfect"};

}  // namespace

const char* GetQualityName(int quality) {
  return quality >= 0 && quality <= 6 ? kInventoryItemQualityNames[quality] : nullptr;
}

InventoryItem::~InventoryItem() { SetInstanceID(0); }

void InventoryItem::SetInstanceID(short id) {
  if (m_instanceID > 0) InventoryItemIDsInUse().reset(static_cast<size_t>(m_instanceID));
  m_instanceID = id;
  if (id > 0) InventoryItemIDsInUse().set(static_cast<size_t>(id));
}

short InventoryItem::TakeNextInstanceID() {
  // The counter wraps from 32767 to 1, past the IDs that are still held: a run long enough to
  // hand out more than 32767 IDs would otherwise give negative IDs, which no look-up finds.
  for (int tries = 0; tries < kInventoryItemLastID; ++tries) {
    const short id = s_nNextInstanceID;
    s_nNextInstanceID = static_cast<short>(id >= kInventoryItemLastID ? 1 : id + 1);
    if (!InventoryItemIDsInUse().test(static_cast<size_t>(id))) return id;
  }
  return 0;
}

bool InventoryItem::IsInstanceIDInUse(short id) {
  return id > 0 && InventoryItemIDsInUse().test(static_cast<size_t>(id));
}

short InventoryItem::GetNextInstanceID() { return s_nNextInstanceID; }

void InventoryItem::SetNextInstanceID(short id) { s_nNextInstanceID = id > 0 ? id : short{1}; }
