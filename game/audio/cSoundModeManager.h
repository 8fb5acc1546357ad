// Follows the game's sound mode: starts the front-end and person-creation music on the audio
// device's music channel, fades music and effects out when the game asks, keeps the device music
// volume and the track groups' volumes in line with the player's settings, and keeps the effects
// setting at the music setting while the loading screen shows. Embedded in the mixer and updated
// once per frame through it.
#pragma once

class cSoundModeManager {
 public:
  static const char* const s_frontEndTracks[4];

  cSoundModeManager() = default;

  int Mode() const { return m_mode; }
  void SetMode(int mode);
  void Update();
  void FadeOutMusic(unsigned int rate) {
    m_fadingMusic = true;
    m_musicFadeRate = rate;
  }
  void FadeOutSFX(unsigned int step) {
    m_fadingSFX = true;
    m_sfxFadeStep = static_cast<int>(step);
  }
  bool IsFadingMusic() const { return m_fadingMusic; }
  bool IsFadingSFX() const { return m_fadingSFX; }
  void Pause();
  void Unpause();
  const char* GetFrontEndMusicTrack(bool) const { return s_frontEndTracks[0]; }
  void StartFrontEndMusic(bool loading);
  void StartRuqMusic();
  void StartMusicTrack(const char* name, float scale);
  int GetRuqTrack() const { return m_ruqTrack; }

 private:
  void UpdateMusicVolume();
  void UpdateSFXVolume();
  void EndMusicFade() {
    m_fadingMusic = false;
    m_fadedMusicVolume = 0.0f;
  }

  int m_mode = 0;
  bool m_fadingMusic = false;
  unsigned int m_musicFadeRate = 0;
  bool m_fadingSFX = false;
  float m_fadedMusicVolume = 0.0f;
  int m_sfxFadeStep = 0;
  int m_ruqTrack = 0;
};
