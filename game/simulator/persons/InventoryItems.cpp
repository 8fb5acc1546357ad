#include "game/simulator/persons/InventoryItems.h"

#include <algorithm>

#include "game/simulator/files/ReconBuffer.h"

namespace {

// The reserved byte after the count stops with this version; the collected-token mask starts with
// the other.
constexpr int kInventoryLastReservedByte = 187;
constexpr int kInventoryFirstTokenMask = 122;

}  // namespace

void InventoryItems::DoStream(ReconBuffer* b, int version) {
  short count = 0;
  b->Recon16(&count);
  if (version <= kInventoryLastReservedByte) {
    signed char reserved = 0;
    b->Recon8(&reserved);
  }
  // PENDING(InventoryItem): count items of their kinds, each with its own payload.
  if (count != 0) {
    b->Fail();
    return;
  }
  if (version < kInventoryFirstTokenMask) return;
  int words = static_cast<int>(m_collected.size());
  b->ReconInt(&words);
  if (!b->IsReading()) {
    b->Recon32(m_collected.data(), words);
    return;
  }
  if (words < 0 || !b->CountFits(words)) {
    b->Fail();
    return;
  }
  if (words != static_cast<int>(m_collected.size()))
    std::fill(m_collected.begin(), m_collected.end(), 0u);
  for (int i = 0; i < words; ++i) {
    unsigned int word = 0;
    b->Recon32(&word);
    if (i < static_cast<int>(m_collected.size())) m_collected[i] = word;
  }
}
