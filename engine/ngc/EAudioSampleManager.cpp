/*
 * Publishes the latest sample manager and ties it to the audio heap. With no unreferenced sample,
 * MakeSpace returns 0 without asking the cache.
 */
#include "engine/ngc/EAudioSampleManager.h"

#include "base/memory/QvHeap.h"

EAudioSampleManager* _pAudiosampleman = nullptr;

EAudioSampleManager::EAudioSampleManager() { _pAudiosampleman = this; }

EAudioSampleManager::~EAudioSampleManager() {
  if (_pAudiosampleman == this) _pAudiosampleman = nullptr;
}

QvHeap* EAudioSampleManager::GetHeap() { return AudioHeap(); }

uint32_t EAudioSampleManager::MakeSpace() {
  if (GetUnreferencedResourceCount() == 0) return 0;
  return GetFreeResources().MakeSpace(kSampleMakeSpaceCount);
}
