// Test helpers of the level tests: a read-only file over bytes in memory, level loads from written
// level files, and an instance class whose room, flags and calls the tests set and watch. Used only
// by *_test.cpp files.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/file/EFile.h"
#include "base/stream/EMemoryReadStream.h"
#include "base/stream/EMemoryWriteStream.h"
#include "game/level/EInstance.h"
#include "game/level/ERLevel.h"

namespace leveltest {

class MemoryFile : public EFile {
 public:
  explicit MemoryFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {
    m_ioMode = kIORead;
    m_accessMode = kAccessAny;
    m_deviceType = kDeviceDisc;
    m_length = static_cast<uint32_t>(m_bytes.size());
  }
  void Destroy() override {}
  unsigned long Read(void* buffer, unsigned long n) override {
    const uint32_t left = m_position < m_length ? m_length - m_position : 0;
    const uint32_t count = n < left ? static_cast<uint32_t>(n) : left;
    if (count != 0) std::memcpy(buffer, m_bytes.data() + m_position, count);
    m_position += count;
    return count;
  }
  unsigned long Write(const void*, unsigned long) override { return 0; }
  unsigned int Seek(unsigned int offset, SeekType type) override {
    m_position = type == kSeekStart ? offset : (type == kSeekCurrent ? m_position + offset
                                                                     : m_length - offset);
    return m_position;
  }
  unsigned int Tell() const override { return m_position; }
  bool Flush() override { return true; }
  int GetLastError() const override { return 0; }
  void* GetSystemHandle() const override { return nullptr; }

 private:
  std::vector<uint8_t> m_bytes;
  uint32_t m_position = 0;
};

// The level of a level file's bytes, or null.
inline ERLevel* LoadLevelBytes(const std::vector<uint8_t>& bytes) {
  MemoryFile file(bytes);
  return ERLevel::AllocAndLoadLevel(file);
}

// The level's stream form.
inline std::vector<uint8_t> WriteLevelStream(ERLevel* level) {
  EMemoryWriteStream stream;
  stream << level;
  std::vector<uint8_t> bytes(stream.GetPos());
  for (uint32_t i = 0; i < stream.GetPos(); ++i) bytes[i] = stream[i];
  return bytes;
}

inline ERLevel* ReadLevelStream(const std::vector<uint8_t>& bytes) {
  EMemoryReadStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ERLevel* level = nullptr;
  stream >> level;
  return level;
}

// An instance whose lighting group the test sets, recording the level's calls.
class ProbeInstance : public EIGameInstance {
 public:
  explicit ProbeInstance(short group = 0, uint32_t flags = 0xF) {
    SetFlags(flags);
    SetGroup(group);
  }
  ~ProbeInstance() override { RemoveFromLevel(); }
  // The this-side callback answers the group (carried in the user value) for room and group.
  void SetGroup(short group) {
    m_group = group;
    RegisterThisSideFn(uint32_t(uint16_t(group)), &GroupOf);
  }
  static void GroupOf(uint32_t user, bool, short& room, short& lightingGroup) {
    room = lightingGroup = short(uint16_t(user));
  }
  void AddedToLevel(ERLevel*) override { m_calls += "added "; }
  void AboutToBeRemovedFromLevel(ERLevel*) override { m_calls += "leaving "; }
  void RemovedFromLevel(ERLevel*) override { m_calls += "removed "; }
  void RegisterFloor() override { m_calls += "floor "; }
  void Init() override { m_calls += "init "; }
  int GetUpdatePriority() override { return m_priority; }
  void MakeWall(bool wall) { SetWall(wall); }

  short m_group = 0;
  int m_priority = 50;
  std::string m_calls;
};

}  // namespace leveltest
