// Test fixture of the ambient score and sound tests: a sound system whose effects keep what they
// are told, scores built in code and entered in the ambient-score manager, the simulation's random
// generator seeded, and seeds found for the draws a test needs.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EEngine.h"
#include "engine/resource/EAmbientScoreManager.h"
#include "engine/resource/ERAmbientScore.h"
#include "game/audio/AmbientScorePlayer.h"
#include "game/audio/AmbientSoundPlayer.h"
#include "game/audio/cIGZSnd.h"
#include "game/audio/cTrack.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/weather/WeatherManager.h"

inline bool SamePoint(const EVec3& a, const EVec3& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

class AmbientTestSnd : public cIGZSnd {
 public:
  explicit AmbientTestSnd(unsigned int sample) : m_sample(sample) {}
  int AddRef() override { return ++m_refs; }
  int Release() override {
    const int left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  bool Play() override { return m_playing = true; }
  bool IsPlaying() override { return m_playing; }
  bool Stop() override {
    m_playing = false;
    return true;
  }
  bool Pause() override { return m_paused = true; }
  bool Unpause() override {
    m_paused = false;
    return true;
  }
  int GetVolume() override { return m_volume; }
  bool SetVolume(int v) override {
    m_volume = v;
    return true;
  }
  bool FadeVolume(int, int target, unsigned int) override { return SetVolume(target); }
  int GetPan() override { return m_pan; }
  int GetSpan() override { return m_span; }
  bool SetPan(int p) override {
    m_pan = p;
    return true;
  }
  bool SetSpan(int s) override {
    m_span = s;
    return true;
  }

  unsigned int m_sample;
  int m_refs = 1;
  bool m_playing = false;
  bool m_paused = false;
  int m_volume = 0;
  int m_pan = 512;
  int m_span = 512;
};

class AmbientTestSndSys : public cIGZSndSys {
 public:
  bool Initialize() override { return true; }
  bool Update() override { return true; }
  cIGZSnd* CreateSoundEffect(unsigned int sample, float, bool) override {
    auto* e = new AmbientTestSnd(sample);
    m_made.push_back(sample);
    return e;
  }
  cIGZSnd* CreateAudioStream(unsigned int, bool, float) override { return nullptr; }
  std::vector<unsigned int> m_made;
};

class AmbientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ambientscoreman.Init("ambientscores");
    m_savedSndSys = g_pSndSys;
    g_pSndSys = &m_sndSys;
    m_savedDt = _dt;
    SetSRandSeed(77);
  }
  void TearDown() override {
    delete m_player;
    m_player = nullptr;
    g_pSndSys = m_savedSndSys;
    _dt = m_savedDt;
    cFixedWorld::DestroyTheWorld();
    cXObject::sWorldHooks.worldSizeX = m_savedSizeX;
    cXObject::sWorldHooks.worldSizeY = m_savedSizeY;
    g_ambientscoreman.Shutdown();
  }

  // A sound of the kind with one sample, full volume, always in hours, weight w, radius r, its
  // box from (x0, y1, z1) to (x1, y0, z0) as the resource stores it.
  static ERAmbientSound Sound(uint8_t kind, uint8_t weight, uint8_t flags = 0, uint8_t radius = 5) {
    ERAmbientSound s;
    s.bytes[0] = 100;
    s.bytes[1] = flags;
    s.bytes[2] = kind;
    s.bytes[3] = weight;
    s.bytes[4] = radius;
    s.ids.Add(1000u + kind);
    return s;
  }
  static void Box(ERAmbientSound& s, float x0, float y0, float z0, float x1, float y1, float z1) {
    const float f[6] = {x0, y1, z1, x1, y0, z0};
    for (int i = 0; i < 6; ++i) s.floats[i] = f[i];
  }

  // Enters a score of the sounds under the name; minimum and maximum counts and volume percent.
  void AddScore(const char* name, const std::vector<ERAmbientSound>& sounds, int minimum = 0,
                int maximum = 2, int volume = 100) {
    auto* score = new ERAmbientScore;
    score->m_s5 = static_cast<uint8_t>(minimum);
    score->m_s6 = static_cast<uint8_t>(maximum);
    score->m_s7 = static_cast<uint8_t>(volume);
    for (const ERAmbientSound& s : sounds) score->m_sounds.Add(s);
    ASSERT_TRUE(g_ambientscoreman.AddResource(score, EResourceManager::CalcId(name)));
  }
  AmbientScorePlayer& LoadedPlayer(const char* name) {
    m_player = new AmbientScorePlayer;
    EXPECT_TRUE(m_player->Load(name));
    return *m_player;
  }

  // A seed after which the first draw below n is r.
  static unsigned int SeedFor(unsigned int n, unsigned int r) {
    for (unsigned int seed = 1; seed < 1000000; ++seed) {
      SetSRandSeed(seed);
      if (SRand(n) == r) {
        SetSRandSeed(seed);
        return seed;
      }
    }
    ADD_FAILURE() << "no seed draws " << r << " below " << n;
    return 0;
  }

  void MakeWorld(int xSize, int ySize) {
    cXObject::sWorldHooks.worldSizeX = xSize;
    cXObject::sWorldHooks.worldSizeY = ySize;
    cFixedWorld::CreateTheWorld();
  }

  AmbientTestSndSys m_sndSys;
  cIGZSndSys* m_savedSndSys = nullptr;
  float m_savedDt = 0.0f;
  int m_savedSizeX = cXObject::sWorldHooks.worldSizeX;
  int m_savedSizeY = cXObject::sWorldHooks.worldSizeY;
  AmbientScorePlayer* m_player = nullptr;
};
