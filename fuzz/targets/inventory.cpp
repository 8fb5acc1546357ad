// An inventory's payload (inside the household and person records): the first byte chooses the
// save version (100 + byte mod 127), the rest is the payload. What reads writes a payload at the
// current version that reads back to the same items.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/persons/InventoryItems.h"

namespace {

// Reads an inventory from the input, writes it out, reads that back into a second inventory and
// compares the two. Reading and writing both go through DoStream, with the buffer's mode deciding
// the direction. A first read that fails just ends the run, but from then on every failure or
// difference is reported.
bool InventoryFuzzRead(InventoryItems& inventory, std::vector<uint8_t>& bytes, int version) {
  ReconBuffer reader(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kRead);
  inventory.DoStream(&reader, version);
  return !reader.Failed();
}

// Streams twice: a default-constructed buffer first counts the bytes, then a buffer of exactly
// that size takes them. Both passes must end at the same position.
std::vector<uint8_t> InventoryFuzzWrite(InventoryItems& inventory, int version) {
  ReconBuffer counter;
  inventory.DoStream(&counter, version);
  std::vector<uint8_t> bytes(static_cast<size_t>(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kWrite);
  inventory.DoStream(&writer, version);
  if (writer.Failed() || writer.GetPosition() != counter.GetPosition())
    FuzzFail("an inventory writes other than it counts");
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Gives versions 100 to 226: a byte of 126 gives 226, and 127 starts again at 100.
  const int version = 100 + data[0] % 127;
  std::vector<uint8_t> payload(data + 1, data + size);
  InventoryItems first;
  if (!InventoryFuzzRead(first, payload, version)) return 0;

  std::vector<uint8_t> saved = InventoryFuzzWrite(first, 226);
  InventoryItems second;
  if (!InventoryFuzzRead(second, saved, 226)) FuzzFail("a written inventory does not read back");
  // Equal counts are established first, so that each index in the loop below is valid in both
  // inventories.
  if (first.CountItems() != second.CountItems())
    FuzzFail("a written inventory reads back another number of items");
  for (int i = 0; i < first.CountItems(); ++i) {
    const InventoryItem* a = first.GetItem(i);
    const InventoryItem* b = second.GetItem(i);
    if (a->GetCategory() != b->GetCategory() || a->GetID() != b->GetID() ||
        a->GetCount() != b->GetCount() || a->GetGuid() != b->GetGuid() ||
        a->GetOwnerID() != b->GetOwnerID() || a->GetNumAttributes() != b->GetNumAttributes())
      FuzzFail("a written inventory reads back other items");
    // Instance IDs are the exception to the comparison: they must be positive and differ between
    // the two copies.
    if (a->GetInstanceID() <= 0 || a->GetInstanceID() == b->GetInstanceID())
      FuzzFail("items read did not get fresh instance IDs");
  }
  if (first.GetCollectedTokenMask() != second.GetCollectedTokenMask())
    FuzzFail("a written inventory reads back another collected-token mask");
  // Comparing bytes also covers written data that the getters above do not look at.
  if (InventoryFuzzWrite(second, 226) != saved) FuzzFail("an inventory written twice differs");
  return 0;
}
