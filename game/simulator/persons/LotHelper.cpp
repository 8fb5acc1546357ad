/*
 * Keeps a table of dataset ids, each with a 32-bit mask of the lots that use it, and adds or drops
 * the dataset references of one lot from it. The front of the table is sorted by id for binary
 * search, and new ids queue behind it until FinalizeQueuedResFileAdds merges them. Writing merges
 * the queue first, so the stream holds a single list.
 */
#include "game/simulator/persons/LotHelper.h"

#include <cstring>

#include "engine/resource/EDatasetManager.h"
#include "game/simulator/files/ReconBuffer.h"

namespace {

constexpr int kLotHelperLotCount = 32;
constexpr int kLotManagerDroppedFromVersion = 210;
constexpr short kLotManagerWrittenLength = 72;

// The lot's mask bit; 0 for lots without one.
uint32_t LotBit(int lot) {
  // Lot 1 is bit 0 and lot 32 is bit 31; lot 0 or 33 gives 0, so flagging it changes no mask.
  return lot >= 1 && lot <= kLotHelperLotCount ? uint32_t(1) << (lot - 1) : 0;
}

}  // namespace

LotHelper::LotHelper() { ResetResFiles(); }

void LotHelper::ResetResFiles() {
  m_entryCount = 0;
  m_queuedCount = 0;
  std::memset(m_ids, 0, sizeof m_ids);
  std::memset(m_masks, 0, sizeof m_masks);
}

void LotHelper::FlagDatasetForLot(unsigned int datasetId, int lot, bool on) {
  const int index = findResFileObjectIndex(datasetId);
  if (index < 0) return;
  if (on) {
    m_masks[index] |= LotBit(lot);
  } else {
    m_masks[index] &= ~LotBit(lot);
  }
}

// A miss appends the id with an empty mask, so even clearing a flag can add an entry. The index
// holds only until the queue is merged, because sorting moves entries.
int LotHelper::findResFileObjectIndex(unsigned int datasetId) {
  int low = 0;
  int high = m_entryCount - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    if (m_ids[middle] == datasetId) return middle;
    if (m_ids[middle] < datasetId) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  const int end = m_entryCount + m_queuedCount;
  for (int i = m_entryCount; i < end; ++i) {
    if (m_ids[i] == datasetId) return i;
  }
  if (end >= kMaxEntries) return -1;  // full: the dataset is refused
  m_ids[end] = datasetId;
  m_masks[end] = 0;
  ++m_queuedCount;
  return end;
}

void LotHelper::FinalizeQueuedResFileAdds() {
  if (m_queuedCount == 0) return;
  m_entryCount = static_cast<short>(m_entryCount + m_queuedCount);
  m_queuedCount = 0;
  // Insertion sort that moves each mask with its id: 5, 9 and a queued 7 become 5, 7, 9.
  for (int i = 1; i < m_entryCount; ++i) {
    const uint32_t id = m_ids[i];
    const uint32_t mask = m_masks[i];
    int j = i;
    for (; j > 0 && m_ids[j - 1] > id; --j) {
      m_ids[j] = m_ids[j - 1];
      m_masks[j] = m_masks[j - 1];
    }
    m_ids[j] = id;
    m_masks[j] = mask;
  }
}

void LotHelper::ResetFlagsForLot(int lot) {
  for (int i = 0; i < m_entryCount; ++i) m_masks[i] &= ~LotBit(lot);
}

void LotHelper::AddRefObjectsInLot(int lot) {
  const uint32_t bit = LotBit(lot);
  // Covers the whole array, so queued entries take part too; unused slots have mask 0 and are
  // skipped.
  for (int i = 0; i < kMaxEntries; ++i) {
    if (m_masks[i] & bit) _datasetman.AddRefAsync(m_ids[i]);
  }
}

void LotHelper::DelRefObjectsInLot(int lot) {
  const uint32_t bit = LotBit(lot);
  for (int i = 0; i < kMaxEntries; ++i) {
    if (m_masks[i] & bit) _datasetman.DelRef(m_ids[i], EResourceManager::kDelRefNormal);
  }
}

void LotHelper::DoStream(ReconBuffer* b, int /*version*/) {
  if (b->IsReading()) {
    ResetResFiles();
  } else {
    FinalizeQueuedResFileAdds();
  }
  short count = m_entryCount;
  b->Recon16(&count);
  if (b->IsReading()) {
    // The count bounds writes into fixed arrays, so it is checked before it is stored.
    if (count < 0 || count > kMaxEntries) {
      b->Fail();
      return;
    }
    m_entryCount = count;
  }
  for (int i = 0; i < count && !b->Failed(); ++i) {
    b->Recon32(&m_ids[i]);
    b->Recon32(&m_masks[i]);
  }
  // A read that breaks off leaves an empty table, not a partial one.
  if (b->Failed() && b->IsReading()) ResetResFiles();
}

void LotManager_DoStream(ReconBuffer* b, int version) {
  if (version >= kLotManagerDroppedFromVersion) return;
  short count = 1;
  b->Recon16(&count);
  const int pairs = count > 0 ? 1 : 0;
  for (int i = 0; i < pairs; ++i) {
    short first = 0;
    int second = 0;
    b->Recon16(&first);
    b->Recon32(&second);
  }
  short other = 0;
  b->Recon16(&other);
  short length = kLotManagerWrittenLength;
  b->Recon16(&length);
  if (length < 0) {
    b->Fail();
    return;
  }
  unsigned char scratch[64] = {};
  // The default 72 bytes pass through the 64-byte buffer as 64, then 8; bytes read are discarded.
  for (int left = length; left > 0 && !b->Failed();) {
    const int step = left < int(sizeof scratch) ? left : int(sizeof scratch);
    b->Recon8(scratch, step);
    left -= step;
  }
}
