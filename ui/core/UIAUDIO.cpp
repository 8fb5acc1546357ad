#include "ui/core/UIAUDIO.h"

#include <cstring>

UIAUDIO* UIAUDIO::s_pInstance = nullptr;

UIAUDIO* UIAUDIO::Instance() {
  if (!s_pInstance) s_pInstance = new UIAUDIO();
  return s_pInstance;
}

void UIAUDIO::Shutdown() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

bool UIAUDIO::InstallEntry(const char* name, uint32_t soundId, const char* owner) {
  if (!name) return false;
  UIAudioRecord* free = nullptr;
  for (UIAudioRecord& r : m_records) {
    if (r.name && std::strcmp(r.name, name) == 0) {
      r = UIAudioRecord{name, soundId, owner};
      return true;
    }
    if (!r.name && !free) free = &r;
  }
  if (!free) return false;
  *free = UIAudioRecord{name, soundId, owner};
  return true;
}

bool UIAUDIO::UnInstallAllName(const char* owner) {
  bool any = false;
  for (UIAudioRecord& r : m_records) {
    if (!r.name) continue;
    if (r.owner == owner || (r.owner && owner && std::strcmp(r.owner, owner) == 0)) {
      r = UIAudioRecord{};
      any = true;
    }
  }
  return any;
}

uint32_t UIAUDIO::GetSoundId(const char* name) const {
  if (!name) return 0;
  for (const UIAudioRecord& r : m_records) {
    if (r.name && std::strcmp(r.name, name) == 0) return r.soundId;
  }
  return 0;
}
