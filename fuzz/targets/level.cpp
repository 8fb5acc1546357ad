// Level files (ERLevel) as the level manager loads them: a level that loads is prepared (Init),
// takes run-time instances in and out, and writes a stream form that reads back and writes the
// same bytes again.
#include "base/stream/EMemoryReadStream.h"
#include "base/stream/EMemoryWriteStream.h"
#include "fuzz/FuzzFile.h"
#include "game/level/BitArray2D.h"
#include "game/level/EIStaticModel.h"
#include "game/level/ERLevel.h"

namespace {

std::vector<uint8_t> LevelStreamBytes(ERLevel* level) {
  EMemoryWriteStream stream;
  stream << level;
  std::vector<uint8_t> bytes(stream.GetPos());
  for (uint32_t i = 0; i < stream.GetPos(); ++i) bytes[i] = stream[i];
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    ERLevel* level = ERLevel::AllocAndLoadLevel(file, length);
    FuzzResult r = {level != nullptr};
    if (level == nullptr) return r;
    level->Init();
    r.push_back(uint64_t(level->GetNumInstances()));
    r.push_back(uint64_t(level->GetSkydomeCount()));
    r.push_back(level->GetNumMidLotObjects());
    r.push_back(level->GetPriorityMap().size());
    for (int m = 0; m < ERLevel::kMasks; ++m)
      r.push_back(level->GetMask(m) != nullptr ? uint64_t(level->GetMask(m)->GetSize()) : 99u);
    // A run-time instance comes and goes; the room count changes.
    auto* runTime = new EIStaticModel();
    level->InsertInstance(runTime, nullptr);
    level->SetRoomCount(2);
    runTime->SafeDelete();
    const std::vector<uint8_t> once = LevelStreamBytes(level);
    EMemoryReadStream in(once.data(), static_cast<uint32_t>(once.size()));
    ERLevel* copy = nullptr;
    in >> copy;
    if (copy == nullptr) __builtin_trap();  // what the level wrote must read back
    copy->Init();
    if (LevelStreamBytes(copy) != once) __builtin_trap();
    copy->SafeDelete();
    level->SafeDelete();
    return r;
  });
  return 0;
}
