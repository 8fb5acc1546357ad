// Sound samples (ERSampledata) as the sample manager loads them from the samples archive: mono or
// stereo DSP-ADPCM channels, each header's counts checked against the entry's length. A load
// leaves the file just past the entry whether it works or not.
#include "engine/ngc/ENgcAudioSampleManager.h"
#include "fuzz/FuzzFile.h"

namespace {

uint64_t SamplesHeaderWord(const uint8_t* header, uint32_t at) {
  if (header == nullptr) return ~uint64_t{0};
  return (uint64_t{header[at]} << 24) | (uint64_t{header[at + 1]} << 16) |
         (uint64_t{header[at + 2]} << 8) | header[at + 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool s_samplesReady = [] {
    _ngcAudioSampleMan.Init("samples");
    return true;
  }();
  (void)s_samplesReady;
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    const uint32_t start = file.Tell();
    EResource* resource = _ngcAudioSampleMan.AllocateAndLoadResource(&file, length, 5);
    if (file.Tell() != start + length) FuzzFail("a sample load left the file inside its entry");
    FuzzResult result{resource != nullptr};
    if (auto* sample = static_cast<ERSampledata*>(resource)) {
      const uint32_t nibbles = uint32_t(SamplesHeaderWord(sample->GetLeftHeader(), 4));
      result.push_back(nibbles);
      result.push_back(sample->IsLooping());
      result.push_back(SamplesHeaderWord(sample->GetRightHeader(), 4));
      // The last byte of each channel's data, which the load bounded by the entry.
      if (sample->GetData() != nullptr && nibbles / 2 != 0) {
        result.push_back(sample->GetData()[nibbles / 2 - 1]);
      }
      if (sample->GetRightData() != nullptr) {
        const uint32_t right = uint32_t(SamplesHeaderWord(sample->GetRightHeader(), 4));
        if (right / 2 != 0) result.push_back(sample->GetRightData()[right / 2 - 1]);
      }
      delete sample;
    }
    return result;
  });
  return 0;
}
