// A person's wishes record in a save (the person record's stream version first, 2 bytes, then the
// record), read over the sample's wish data. What reads writes a record that reads back to the
// same bytes, and every bookmark read refers to a node of the data or to none.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/goals/WishesManager.h"
#include "tools/wishdata/WishDataWriter.h"

namespace {

struct WishesFuzzData {
  WishesFuzzData() : body(WriteWishData(SampleWishData())) {
    if (!database.LoadWishes(body.data(), body.size())) FuzzFail("the sample wish data does not load");
  }
  std::vector<uint8_t> body;
  WishesDatabase database;
};

std::vector<uint8_t> WishesFuzzWrite(Simulation::WishesManager& wishes, int version) {
  ReconBuffer counter;
  wishes.DoStream(&counter, version);
  std::vector<uint8_t> bytes(static_cast<size_t>(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kWrite);
  wishes.DoStream(&writer, version);
  if (writer.Failed() || writer.GetPosition() != counter.GetPosition())
    FuzzFail("the wishes write other than they count");
  return bytes;
}

bool WishesFuzzRead(Simulation::WishesManager& wishes, std::vector<uint8_t>& bytes, int version) {
  ReconBuffer reader(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kRead);
  wishes.DoStream(&reader, version);
  return !reader.Failed();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static WishesFuzzData s_data;
  if (size < 2) return 0;
  // Versions 159 to 226, the save file's range around the wishes' record.
  const int version = 159 + (data[0] | data[1] << 8) % 68;
  std::vector<uint8_t> bytes(data + 2, data + size);
  Simulation::WishesManager first;
  if (!WishesFuzzRead(first, bytes, version)) return 0;
  for (int i = 0; i < Simulation::WishesManager::kSlots; ++i) {
    const Wishes::Bookmark* slot = first.GetPendingWishFromId(i);
    if (slot->IsAssigned() && s_data.database.FindTreeOfNode(slot->identifier.node) == nullptr)
      FuzzFail("a slot refers to no node of the data");
  }
  // Records older than 179 keep their active wishes apart; they are written as slot indices.
  if (version < 179) return 0;
  std::vector<uint8_t> saved = WishesFuzzWrite(first, version);
  Simulation::WishesManager second;
  if (!WishesFuzzRead(second, saved, version)) FuzzFail("written wishes do not read back");
  if (WishesFuzzWrite(second, version) != saved) FuzzFail("wishes written twice differ");
  return 0;
}
