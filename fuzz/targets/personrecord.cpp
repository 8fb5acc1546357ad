// The neighbourhood's person records ('NBRS': per slot a presence flag and the whole person
// record with its moodlets and their timers, sources and instance tails, commodities, skills,
// family ties, inventory, knowledge and social manager) read at the version the first two bytes give (100 to
// 229). Records that read write bytes that read back whole into the same persons. Commodities are
// written in the order their hash map holds them, which depends on the order they were added, so
// persons are compared with their commodities sorted.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "game/simulator/social/SocialManager.h"
#include "tools/fuzzseeds/PersonRecordWorld.h"

namespace {

// The bytes one part of the person writes at the version.
template <typename Part>
std::vector<uint8_t> PersonPartBytes(Part* part, int version) {
  return ReconWrittenBytes([&](ReconBuffer* b) { part->DoStream(b, version); });
}

// What the person holds, independent of the commodities' order in their map.
std::vector<uint8_t> PersonContents(Neighbor& tuk, int version) {
  std::vector<uint8_t> out = PersonPartBytes(tuk.GetMoodletManager(), version);
  std::vector<std::pair<uint32_t, float>> commodities;
  for (const auto& [kind, commodity] : tuk.GetCommodityManager()->GetCommodities())
    commodities.push_back({kind, commodity.GetValue()});
  std::sort(commodities.begin(), commodities.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [kind, value] : commodities) {
    uint8_t entry[8];
    std::memcpy(entry, &kind, 4);
    std::memcpy(entry + 4, &value, 4);
    out.insert(out.end(), entry, entry + 8);
  }
  const std::vector<uint8_t> skills = PersonPartBytes(tuk.GetSkillManager(), version);
  out.insert(out.end(), skills.begin(), skills.end());
  const std::vector<uint8_t> ties = PersonPartBytes(&tuk.GetFamilyRelationships(), version);
  out.insert(out.end(), ties.begin(), ties.end());
  const short* data = tuk.GetNeighborPersonDataArray();
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(data);
  out.insert(out.end(), raw, raw + sizeof(short) * PersistentData::kNumNeighborData);
  const int32_t identity[] = {tuk.GetID(), tuk.GetGUID(), tuk.GetPersistentWord(),
                              tuk.GetConceptionTime(), tuk.GetBabyBiologicalFatherGuid()};
  raw = reinterpret_cast<const uint8_t*>(identity);
  out.insert(out.end(), raw, raw + sizeof(identity));
  for (int16_t id : tuk.KnownRecipes()) out.push_back(uint8_t(id));
  for (int16_t id : tuk.KnownCompositions()) out.push_back(uint8_t(id));
  const std::vector<uint8_t> social = PersonPartBytes(tuk.GetSocialManager(), version);
  out.insert(out.end(), social.begin(), social.end());
  return out;
}

void FreePersonRecords(std::vector<Neighbor*>& slots) {
  for (Neighbor* record : slots) delete record;
  slots.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PersonRecordWorld s_world;
  if (size < 2) return 0;
  const int version = 100 + ((data[0] << 8) | data[1]) % 130;
  std::vector<uint8_t> input(data + 2, data + size);
  std::vector<Neighbor*> first;
  ReconBuffer reader(input.data(), int(input.size()), ReconBuffer::kRead);
  StreamPersonRecords(first, &reader, version);
  if (reader.Failed()) {
    FreePersonRecords(first);
    return 0;
  }

  std::vector<uint8_t> written = WritePersonRecords(first, version);
  if (written.empty()) FuzzFail("person records that read do not write");
  std::vector<Neighbor*> second;
  ReconBuffer again(written.data(), int(written.size()), ReconBuffer::kRead);
  StreamPersonRecords(second, &again, version);
  if (again.Failed() || again.GetPosition() != int(written.size()))
    FuzzFail("written person records do not read back whole");
  if (second.size() != first.size()) FuzzFail("person records read back in other slots");
  for (size_t i = 0; i < first.size(); ++i) {
    if ((first[i] == nullptr) != (second[i] == nullptr))
      FuzzFail("a slot read back present or absent the other way");
    if (first[i] != nullptr &&
        PersonContents(*first[i], version) != PersonContents(*second[i], version))
      FuzzFail("a person record read back holds something else");
  }
  FreePersonRecords(first);
  FreePersonRecords(second);
  return 0;
}
