#include "engine/ngc/ENgcAudio.h"

void ENgcAudio::InitAudio() {
  if (gAudioEnabled == 0 || gAudioInitialised != 0) return;
  m_musicPaused = false;
  gAudioInitialised = 1;
}

void ENgcAudio::Shutdown() {
  if (gAudioEnabled == 0 || gAudioInitialised == 0) return;
  gAudioInitialised = 0;
}
