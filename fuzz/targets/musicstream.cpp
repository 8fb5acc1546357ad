// Streamed music resources as the audio device plans them before playing: the input is the
// resource's stretch of the archive. Every channel that is set up to play must have its header and
// its data inside the stretch; the planning must not depend on anything but the stretch.
#include "engine/ngc/MusicStreamLayout.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kMusicHeaderSize) {
    uint8_t header[kMusicHeaderSize] = {};
    for (size_t i = 0; i < size; ++i) header[i] = data[i];
    if (PlanMusicStream(header, size).channels != 0)
      FuzzFail("a stretch shorter than a header plays");
    return 0;
  }
  const MusicStreamLayout layout = PlanMusicStream(data, size);
  if (layout.channels < 0 || layout.channels > 2) FuzzFail("a channel count outside 0..2");
  const uint32_t starts[2] = {0, layout.secondStart};
  const uint32_t rooms[2] = {layout.firstRoom, layout.secondRoom};
  for (int c = 0; c < layout.channels; ++c) {
    if (uint64_t{starts[c]} + kMusicHeaderSize + rooms[c] > size)
      FuzzFail("a channel's room runs past the stretch");
    NGCStreamInfo record{};
    if (!FillMusicRecord(record, data + starts[c], nullptr, starts[c] + kMusicHeaderSize, rooms[c],
                         false)) {
      continue;
    }
    if (uint64_t{record.dataOffset} + record.dataLength > size)
      FuzzFail("a channel's data run past the stretch");
    if (c == 1 && record.dataOffset < layout.firstRoom + kMusicHeaderSize)
      FuzzFail("the second channel overlaps the first");
  }
  return 0;
}
