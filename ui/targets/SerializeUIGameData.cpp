/*
 * Ties the UI's registry in the save file to three static callbacks and four buffers of 1024 bytes
 * that the load callback fills. Register has to run first, since Load drops its record while a
 * section's buffer is null. The flag and buffers are static, so every file registered here shares
 * them.
 */
#include "ui/targets/SerializeUIGameData.h"

#include <algorithm>
#include <cstring>

#include "base/memory/QvHeap.h"

uint8_t* SerializeUIGameData::m_pLoadBuffers[kSections] = {};
uint8_t* SerializeUIGameData::m_pBuffer = nullptr;
bool SerializeUIGameData::m_bInitialized = false;

bool SerializeUIGameData::Register(NghResFile* file) {
  if (file == nullptr) return m_bInitialized;
  // Only success is kept: after a refusal the flag stays false and the next call asks again.
  if (!m_bInitialized) m_bInitialized = file->RegisterSection(kRegistry, &Save, &Load, &SaveComplete);
  AllocateLoadBuffers();
  return m_bInitialized;
}

void SerializeUIGameData::AllocateLoadBuffers() {
  for (uint8_t*& buffer : m_pLoadBuffers) {
    if (buffer != nullptr) {
      MainHeap()->Free(buffer);
      buffer = nullptr;
    }
    buffer = static_cast<uint8_t*>(MainHeap()->MallocWrapper(kBufferSize, 0));
  }
}

void SerializeUIGameData::FreeLoadBuffers() {
  for (uint8_t*& buffer : m_pLoadBuffers) {
    MainHeap()->Free(buffer);
    buffer = nullptr;
  }
}

void SerializeUIGameData::Save(uint32_t, NghResFile::SaveRecord&) {}

void SerializeUIGameData::Load(uint32_t id, const NghResFile::SaveRecord& record) {
  // The range test comes before the subtraction, which is unsigned and would wrap for lower
  // identifiers. 0x55697834 gives index 3, the last.
  if (id < kFirstSection || id >= kFirstSection + kSections) return;
  uint8_t* buffer = m_pLoadBuffers[id - kFirstSection];
  if (buffer == nullptr || record.data == nullptr) return;
  std::memcpy(buffer, record.data, std::min(record.size, kBufferSize));
}

void SerializeUIGameData::SaveComplete(uint32_t, const NghResFile::SaveRecord&) {
  if (m_pBuffer == nullptr) return;
  MainHeap()->Free(m_pBuffer);
  m_pBuffer = nullptr;
}

void SerializeUIGameData::SerializeUIData(int, const unsigned int*, eUIGameData_Direction, bool) {}

void SerializeUIGameData::SetupDefaultUIData() {
  const auto* buffers = reinterpret_cast<const unsigned int*>(m_pLoadBuffers);
  SerializeUIData(0, buffers, UIGAMEDATA_DEFAULT, true);
  SerializeUIData(1, buffers, UIGAMEDATA_DEFAULT, true);
}
