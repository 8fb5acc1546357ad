// The config block of the save file's cache: its checks, then the options record packed in its
// body. The block is tried as given and again with a sound checksum and build version, so that the
// record's stream is reached. A record that reads writes a block that reads back to the same
// settings.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/ByteOrder.h"
#include "base/EChecksum.h"
#include "fuzz/FuzzFile.h"
#include "game/app/OptionsRecon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> block(OptionsRecon::kConfigBlockSize, 0);
  std::memcpy(block.data(), data, std::min<size_t>(size, block.size()));
  OptionsRecon asGiven;
  asGiven.ReadConfigBlock(block.data());

  StoreBE32(block.data() + 4, OptionsRecon::CurrentBuildVersion());
  StoreBE32(block.data(), EChecksum::Compute(block.data() + 8, int(OptionsRecon::kConfigBodySize)));
  OptionsRecon first;
  if (first.ReadConfigBlock(block.data()) != 1) return 0;
  // The record may not fit the block again (names streamed long); then there is nothing to compare.
  std::vector<uint8_t> written(OptionsRecon::kConfigBlockSize, 0);
  if (!first.BuildConfigBlock(written.data())) return 0;
  OptionsRecon second;
  if (second.ReadConfigBlock(written.data()) != 1) FuzzFail("a written config block does not read back");
  if (first.GetEffectsVolume() != second.GetEffectsVolume() ||
      first.GetMusicVolume() != second.GetMusicVolume() ||
      first.GetScreenOffsetX() != second.GetScreenOffsetX() ||
      first.GetDirectControlSpeed() != second.GetDirectControlSpeed() ||
      first.GetTutorialsPlayed() != second.GetTutorialsPlayed() || second.GetRumble() ||
      first.GetLoadGameData().m_memberNames.size() != second.GetLoadGameData().m_memberNames.size() ||
      first.GetLoadGameData().m_funds != second.GetLoadGameData().m_funds)
    FuzzFail("a written config block reads back other settings");
  return 0;
}
