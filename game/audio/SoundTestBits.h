// Test fixture of the game/audio tests: the console's audio device started outside a run with its
// output captured, the sample, sound-track and sound-event managers holding resources the tests
// make (samples from tones, tracks from listings, events from their settings), a world with objects
// at positions the tests set, the player's camera, and the sound player initialised in the live mode. Frame()
// runs one game frame of the sound side and the audio frames of 33 ms.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/ENgcAudio.h"
#include "engine/ngc/ENgcAudioSampleManager.h"
#include "engine/resource/ERSoundEvent.h"
#include "engine/resource/ESoundEventManager.h"
#include "engine/resource/ESoundTrackDataManager.h"
#include "game/app/GameData.h"
#include "game/audio/cAudioInfo.h"
#include "game/audio/cBoxX.h"
#include "game/audio/cHitMan.h"
#include "game/audio/cSoundPlayer.h"
#include "game/audio/cTrack.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"
#include "platform/ax/AXHost.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/sc/SCHost.h"
#include "tools/adpcm/DspAdpcmWriter.h"
#include "tools/soundfx/SoundResourceWriter.h"
#include "tools/soundtrack/SoundTrackAsm.h"

// The player's camera, made on first use: the sound side listens through it.
inline ETuksCam& SoundTestPlayerCamera() {
  if (_gd.GetPlayerCamera() == nullptr) _gd.GetPlayer().Reset(0);
  return *_gd.GetPlayerCamera();
}

// Objects at positions, persons with person data, and a simulator at normal speed published as
// the game's while the world exists.
class SoundTestWorld : public cAudioWorld {
 public:
  SoundTestWorld() {
    m_savedSimulator = Globs::pSimulator;
    Globs::pSimulator = &m_simulator;
    m_simulator.SetSpeed(cSimulator::kSpeedNormal);
  }
  ~SoundTestWorld() override { Globs::pSimulator = m_savedSimulator; }
  SoundTestWorld(const SoundTestWorld&) = delete;
  SoundTestWorld& operator=(const SoundTestWorld&) = delete;

  bool GetObjectPosition(int instance, EVec3& position) override {
    auto found = m_positions.find(instance);
    if (found == m_positions.end()) return false;
    position = found->second;
    return true;
  }
  bool IsPerson(int instance) override { return m_personData.count(instance) != 0; }
  bool IsFemale(int instance) override { return m_female.count(instance) != 0; }
  int GetPersonData(int instance, int field) override {
    auto found = m_personData.find(instance);
    return found != m_personData.end() ? found->second[field] : 0;
  }
  int GetSelectedPerson() override { return m_selected; }
  unsigned int GetFrameCount() override { return m_frameCount; }

  cSimulator m_simulator;
  cSimulator* m_savedSimulator = nullptr;
  std::map<int, EVec3> m_positions;
  std::map<int, std::map<int, int>> m_personData;
  std::map<int, bool> m_female;
  int m_selected = 0;
  unsigned int m_frameCount = 0;
};

// An audio device that keeps what it is asked: the music it plays and its volume.
class MusicTestAudio : public EAudio {
 public:
  void InitAudio() override {}
  void Shutdown() override {}
  void Update() override {}
  void Flush(bool) override {}
  void AddEvent(QV_EVENT, EMsgQueue&, unsigned int) override {}
  void RemoveEvent(QV_EVENT, EMsgQueue&, unsigned int) override {}
  void PlayMusic(const EPMDesc& desc) override {
    m_played.push_back(desc.m_id);
    m_playing = true;
  }
  void StopMusic() override { m_playing = false; }
  void PauseMusic() override { m_paused = true; }
  void ResumeMusic() override { m_paused = false; }
  void SetMusicVolume(float v) override { m_volume = v < 0 ? 0 : (v > 1 ? 1 : v); }
  float GetMusicVolume() override { return m_volume; }
  void SetMusicPan(float) override {}
  float GetMusicPan() override { return 0; }
  void SetMusicSpan(float) override {}
  float GetMusicSpan() override { return 0; }
  bool IsPlayingMusic() override { return m_playing; }
  EVoice* AudioAllocVoice() override { return nullptr; }
  void FreeVoice(EVoice*) override {}
  void AudioBindVoice(EVoice*, unsigned int) override {}
  void UnbindVoice(EVoice*) override {}
  void GetVoiceState(EVoice*, EVoiceDesc&) override {}
  void SetVoiceState(EVoice*, const EVoiceDesc&) override {}
  unsigned int GetIndexFromVoice(EVoice*) override { return 0; }
  EVoice* GetVoiceFromIndex(unsigned char) override { return nullptr; }

  std::vector<uint32_t> m_played;
  bool m_playing = false;
  bool m_paused = false;
  float m_volume = 1.0f;
};

class SoundSceneTest : public ::testing::Test {
 protected:
  static constexpr int kAudioFramesPerFrame = 11;

  void SetUp() override { StartSound(); }
  void TearDown() override { StopSound(); }

  void StartSound() {
    SetSRandSeed(1234);
    AXHostReset();
    SCHostReset();
    gAudioEnabled = 1;
    _ngcAudioSampleMan.Init("samples");
    _ngcAudio.InitAudio();
    AXHostSetCapture(true);
    g_soundtrackdataman.Init("soundtrackdatas");
    g_soundeventman.Init("soundevents");
    cAudioInfo::SetWorld(&m_world);
    m_camera.SetEye(EVec3(0.0f, 0.0f, 2.0f));
    m_camera.SetTarget(EVec3(0.0f, 10.0f, 2.0f));  // the listener stands at (0, 3, 0), facing +y
    CameraManager::GetSingleton()->SetCamera(&m_camera);
    _gd.SetFrameDrawn(true);
    m_player = new cSoundPlayer;
    SetSoundPlayer(m_player);
    m_player->Initialize();
    m_player->SetGameMode(snd::kModeLive);
  }

  void StopSound() {
    if (m_player != nullptr) {
      m_player->Shutdown();
      delete m_player;
      m_player = nullptr;
    }
    SetSoundPlayer(nullptr);
    g_soundeventman.Shutdown();
    g_soundtrackdataman.Shutdown();
    _ngcAudio.Shutdown();
    _ngcAudioSampleMan.Shutdown();
    AXHostReset();
    cAudioInfo::SetWorld(nullptr);
    CameraManager::GetSingleton()->SetCamera(nullptr);
    _gd.SetFrameDrawn(false);
  }

  EFile* OpenBytes(const std::vector<uint8_t>& bytes) {
    const std::string name = "r" + std::to_string(m_files++) + ".bin";
    m_disc.Write(name, bytes);
    return ENgcFile::Creator(nullptr, name.c_str(), "r", EFile::kDeviceDisc, EFile::kAccessAny, 0,
                             0);
  }

  // A mono sample of a tone, entered under the name's id.
  uint32_t AddToneSample(const char* name, double hz, bool looping = true) {
    const uint32_t id = EResourceManager::CalcId(name, true);
    const std::vector<uint8_t> bytes =
        WriteSampleResource(MakeTone(3200, hz, 32000, 8000.0), nullptr, 32000, looping);
    EFile* f = OpenBytes(bytes);
    EResource* s =
        _ngcAudioSampleMan.AllocateAndLoadResource(f, static_cast<uint32_t>(bytes.size()), id);
    f->Destroy();
    EXPECT_NE(s, nullptr);
    if (s != nullptr) _ngcAudioSampleMan.AddResource(s, id);
    return id;
  }

  uint32_t AddTrack(const char* name, const std::string& listing) {
    const uint32_t id = EResourceManager::CalcId(name, true);
    std::string error;
    const std::vector<uint8_t> bytes = AssembleSoundTrackResource(name, listing, &error);
    EXPECT_EQ(error, "");
    EFile* f = OpenBytes(bytes);
    EResource* t =
        g_soundtrackdataman.AllocateAndLoadResource(f, static_cast<uint32_t>(bytes.size()), id);
    f->Destroy();
    EXPECT_NE(t, nullptr);
    if (t != nullptr) g_soundtrackdataman.AddResource(t, id);
    return id;
  }

  // A sound event of full volume that plays (type 1) and always starts; the program and hit lists
  // as given.
  static SoundEventFile EventSettings(const std::vector<std::vector<uint32_t>>& samples) {
    SoundEventFile e;
    e.eventType = 1;
    e.a0 = 1024;
    e.b1 = 100;
    for (const auto& row : samples) {
      std::vector<SoundEventFile::Patch> patches;
      for (uint32_t id : row) patches.push_back({0, id});
      e.hitLists.push_back(patches);
    }
    return e;
  }

  ERSoundEvent* AddEvent(const char* name, SoundEventFile e, const std::string& listing) {
    e.name = name;
    e.soundTrackId = AddTrack((std::string(name) + "_track").c_str(), listing);
    const uint32_t id = EResourceManager::CalcId(name, true);
    const std::vector<uint8_t> bytes = WriteSoundEventFile(e);
    EFile* f = OpenBytes(bytes);
    auto* ev = static_cast<ERSoundEvent*>(
        g_soundeventman.AllocateAndLoadResource(f, static_cast<uint32_t>(bytes.size()), id));
    f->Destroy();
    EXPECT_NE(ev, nullptr);
    if (ev != nullptr) g_soundeventman.AddResource(ev, id);
    return ev;
  }

  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ++m_world.m_frameCount;
      m_player->Update();
      AIHostRunFrames(kAudioFramesPerFrame);
    }
  }

  cTrack* TrackOf(ERSoundEvent* event) {
    return g_pHitMan != nullptr ? g_pHitMan->GetSoundCache().GetTrackObject(event, false) : nullptr;
  }

  // The level in decibels of one side (0 left, 1 right) of the captured output, from sample
  // `from` of that side on.
  static double SideDb(const std::vector<int16_t>& stereo, int side, size_t from = 0) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = 2 * from + side; i < stereo.size(); i += 2, ++n) {
      sum += double(stereo[i]) * stereo[i];
    }
    return n == 0 ? -200.0 : 10.0 * std::log10(sum / double(n) + 1e-12);
  }

  // Rising zero crossings per second of one side.
  static double SideHz(const std::vector<int16_t>& stereo, int side) {
    int crossings = 0;
    size_t n = 0;
    for (size_t i = side + 2; i < stereo.size(); i += 2, ++n) {
      crossings += stereo[i - 2] < 0 && stereo[i] >= 0;
    }
    return n == 0 ? 0.0 : crossings * 32000.0 / double(n);
  }

  SoundTestWorld m_world;
  ETuksCam& m_camera = SoundTestPlayerCamera();
  cSoundPlayer* m_player = nullptr;
  DVDTestDisc m_disc;
  int m_files = 0;
};
