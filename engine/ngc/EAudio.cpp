#include "engine/ngc/EAudio.h"

EAudio* _pActualAudio = nullptr;
int gAudioEnabled = 1;
int gAudioInitialised = 0;

EAudio::EAudio() { _pActualAudio = this; }

EAudio::~EAudio() {
  if (_pActualAudio == this) _pActualAudio = nullptr;
}
