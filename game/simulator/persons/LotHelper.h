// The neighbourhood's table of datasets with, for each, the lots whose objects need it, so that a
// lot's datasets can be referenced before the lot is entered and released after it is left. The
// table has a sorted part (binary search) and, after it, the entries queued since it was last
// sorted (linear search); both together hold at most kMaxEntries. Lots 1 to 32 have a mask bit
// (lot - 1); other lot numbers have none.
//
// Payload (part of the neighbourhood record): s16 entry count, then that many pairs { s32 dataset
// id, s32 lot mask }, in ascending id order.
#pragma once

#include <cstdint>

class ReconBuffer;

class LotHelper {
 public:
  static constexpr int kMaxEntries = 1024;

  LotHelper();

  // Empties the table.
  void ResetResFiles();
  // Sets or clears the lot's bit of the dataset, adding the dataset when it is new; nothing when
  // the table is full.
  void FlagDatasetForLot(unsigned int datasetId, int lot, bool on);
  // The index of the dataset's entry, appended to the queued part with an empty mask when it is
  // not there; -1 when it is not there and the table is full.
  int findResFileObjectIndex(unsigned int datasetId);
  // Sorts the queued entries into the sorted part (by unsigned id, equal ids keep their order).
  void FinalizeQueuedResFileAdds();
  // Clears the lot's bit in the sorted part only.
  void ResetFlagsForLot(int lot);
  // References (asynchronously) or releases every dataset whose mask has the lot's bit.
  void AddRefObjectsInLot(int lot);
  void DelRefObjectsInLot(int lot);

  // Writing sorts the queued entries in first; reading empties the table first and fails the
  // stream when the stored count is outside 0 to kMaxEntries.
  void DoStream(ReconBuffer* b, int version);

  int GetEntryCount() const { return m_entryCount; }
  int GetQueuedCount() const { return m_queuedCount; }
  unsigned int GetDatasetId(int index) const { return m_ids[index]; }
  uint32_t GetLotMask(int index) const { return m_masks[index]; }

 private:
  short m_entryCount = 0;
  uint32_t m_ids[kMaxEntries];
  uint32_t m_masks[kMaxEntries];
  short m_queuedCount = 0;
};

// A block of the neighbourhood record kept for saves before version 210 and skipped when read: s16
// n (written 1, any positive n read as 1), n pairs { s16, s32 }, one s16, s16 length (written 72)
// and length bytes. Nothing from version 210 on. A negative length fails the stream.
void LotManager_DoStream(ReconBuffer* b, int version);
