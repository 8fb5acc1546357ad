/*
 * Publishes the latest audio device, steps the music volume through the device's own getter and
 * setter, and converts linear levels to the mixer's scale.
 */
#include "engine/ngc/EAudio.h"

#include <cmath>

#include "engine/resource/EResourceManager.h"

EAudio* _pActualAudio = nullptr;
int gAudioEnabled = 1;
int gAudioInitialised = 0;

EPMDesc::EPMDesc(const char* name, bool looping)
    : m_id(EResourceManager::CalcId(name, true)), m_looping(looping) {}

EAudio::EAudio() { _pActualAudio = this; }

EAudio::~EAudio() {
  // A device that has already been replaced must not clear its successor's pointer.
  if (_pActualAudio == this) _pActualAudio = nullptr;
}

bool EAudio::AdjustMusicVolume(float delta) {
  float v = GetMusicVolume() + delta;
  bool held = false;
  if (v > 1.0f) {
    v = 1.0f;
    held = true;
  } else if (v < 0.0f) {
    v = 0.0f;
    held = true;
  }
  SetMusicVolume(v);
  return held;
}

int ConvertVolToDB(unsigned char v) {
  float x = static_cast<float>(v) / 127.0f;
  if (x < 0.01f) x = 0.01f;
  return static_cast<int>(-904.0f * (std::log10(x) / -2.0f));
}
