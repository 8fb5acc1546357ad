#include "engine/ngc/ENgcAudio.h"

EAudio* _pActualAudio = nullptr;
int gAudioEnabled = 1;
int gAudioInitialised = 0;

EAudio::EAudio() { _pActualAudio = this; }

EAudio::~EAudio() {
  if (_pActualAudio == this) _pActualAudio = nullptr;
}

void ENgcAudio::InitAudio() {
  if (gAudioEnabled == 0 || gAudioInitialised != 0) return;
  m_musicPaused = false;
  gAudioInitialised = 1;
}

void ENgcAudio::Shutdown() {
  if (gAudioEnabled == 0 || gAudioInitialised == 0) return;
  gAudioInitialised = 0;
}
