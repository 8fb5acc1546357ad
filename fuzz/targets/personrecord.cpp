// A person record's saved parts (moodlets with their timers, sources, passive moodlets and the
// kinds' instance tails, commodities, skills, family ties) read at the version the first two bytes give (100 to 229). A record that
// reads writes bytes that read back whole into the same person. Commodities are written in the
// order their hash map holds them, which depends on the order they were added, so persons are
// compared with their commodities sorted.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "fuzz/FuzzFile.h"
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
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PersonRecordWorld s_world;
  if (size < 2) return 0;
  const int version = 100 + ((data[0] << 8) | data[1]) % 130;
  std::vector<uint8_t> input(data + 2, data + size);
  Neighbor first;
  ReconBuffer reader(input.data(), int(input.size()), ReconBuffer::kRead);
  StreamPersonRecord(first, &reader, version);
  if (reader.Failed()) return 0;

  std::vector<uint8_t> written = WritePersonRecord(first, version);
  if (written.empty() && reader.GetPosition() > 0)
    FuzzFail("a person record that read does not write");
  Neighbor second;
  ReconBuffer again(written.data(), int(written.size()), ReconBuffer::kRead);
  StreamPersonRecord(second, &again, version);
  if (again.Failed() || again.GetPosition() != int(written.size()))
    FuzzFail("a written person record does not read back whole");
  if (PersonContents(first, version) != PersonContents(second, version))
    FuzzFail("a person record read back holds something else");
  return 0;
}
