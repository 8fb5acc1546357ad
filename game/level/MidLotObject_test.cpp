// The scenery between the lots: its progression levels and packed streaming word, and the note
// clock of its looping animation (the window of notes a frame's step passes over, the wrap, the
// early sound notes and an animation without length).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EEngine.h"
#include "engine/graphics/EModelManager.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/EffectsAttachmentManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/level/EILight.h"
#include "game/level/EMidLotInstance.h"
#include "game/level/ERLevel.h"
#include "game/level/MidLotObject.h"
#include "game/level/WorldLighting.h"
#include "game/level/streaming/MidLotStreamable.h"
#include "game/simulator/objects/cXObject.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/soundfx/EffectsWriter.h"

namespace {

TEST(MidLotObjectTest, ProgressionLevelsShrinkTheCurrentOneAndStopAtTheLast) {
  MidLotObject object;
  object.SetNbProgressionLevel(6);
  object.SetCurrentProgressionLevel(5);
  object.SetHiResModelId(77, 1);
  object.SetNbProgressionLevel(2);
  EXPECT_EQ(object.GetNbProgressionLevel(), 2u);
  EXPECT_EQ(object.IncreaseCurrentProgressionLevel(), 1u) << "level 5 dropped to 1, the last";
  EXPECT_EQ(object.GetHiResModelId(), 77u);
  EXPECT_TRUE(object.HasMultipleLODs());
  object.SetCurrentProgressionLevel(0);
  EXPECT_EQ(object.IncreaseCurrentProgressionLevel(), 1u);
  EXPECT_FALSE(object.HasMultipleLODs() && object.GetHiResModelId() != 77u);
}

TEST(MidLotObjectTest, TheStreamingWordPacksTypeAndPriority) {
  const struct {
    uint32_t word, type, priority;
  } cases[] = {{0x85, 4, 5}, {0x1F, 0, 31}, {0x20, 1, 0}, {0x1FFF, 255, 31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    MidLotObject object;
    object.SetStreamingPriorityAndType(c.word);
    EXPECT_EQ(object.GetMidlotType(), c.type);
    EXPECT_EQ(object.GetStreamingPriorityAndType(), c.word);
  }
}

// Notes of a test animation, owned here.
class NoteList {
 public:
  NoteList& Add(int32_t time, uint32_t kind, const char* name) {
    auto note = std::make_unique<EAnimNote>();
    note->time = time;
    note->kind = kind;
    note->name = EString(name);
    list.Add(note.get());
    owned.push_back(std::move(note));
    return *this;
  }
  EAnimNoteVector list;

 private:
  std::vector<std::unique_ptr<EAnimNote>> owned;
};

std::vector<std::string> Advance(const NoteList& notes, uint32_t clock, uint32_t step,
                                 uint32_t length, uint32_t* now) {
  std::vector<std::string> fired;
  *now = EMidLotInstance::AdvanceNoteClock(
      notes.list, clock, step, length,
      [&](const EAnimNote& n) { fired.push_back(n.name.c_str()); });
  return fired;
}

TEST(MidLotNotesTest, AStepPastTheEndWrapsAndFiresBothEnds) {
  NoteList notes;
  notes.Add(50, 1, "a").Add(100, 1, "b").Add(101, 1, "c").Add(1900, 1, "d").Add(1901, 1, "e");
  uint32_t now = 0;
  EXPECT_EQ(Advance(notes, 1900, 200, 2000, &now), (std::vector<std::string>{"a", "b", "e"}));
  EXPECT_EQ(now, 100u);
  // Without a wrap: after the old clock, up to and with the new one.
  EXPECT_EQ(Advance(notes, 50, 51, 2000, &now), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(now, 101u);
  // Landing exactly on the end is no wrap yet.
  EXPECT_EQ(Advance(notes, 1901, 99, 2000, &now), std::vector<std::string>{});
  EXPECT_EQ(now, 2000u);
}

TEST(MidLotNotesTest, OnlySoundNotesFireEarlyAndNeverBeforeTheStart) {
  NoteList notes;
  // A sound note at 1,000 ms fires at 600; the effect note after it keeps its own time.
  notes.Add(1000, EAnimNote::kSoundNote, "thud").Add(1200, 10, "smoke");
  uint32_t now = 0;
  EXPECT_EQ(Advance(notes, 500, 150, 2000, &now), std::vector<std::string>{"thud"});
  EXPECT_EQ(Advance(notes, 1100, 150, 2000, &now), std::vector<std::string>{"smoke"});
  // A sound note within the first 400 ms fires at the start, once per loop.
  NoteList early;
  early.Add(100, EAnimNote::kSoundNote, "creak");
  EXPECT_EQ(Advance(early, 1950, 100, 2000, &now), std::vector<std::string>{"creak"});
  EXPECT_EQ(now, 50u);
  EXPECT_EQ(Advance(early, 50, 1000, 2000, &now), std::vector<std::string>{});
}

TEST(MidLotNotesTest, AnAnimationWithoutLengthFiresNothing) {
  NoteList notes;
  notes.Add(0, 1, "a");
  uint32_t now = 7;
  EXPECT_TRUE(Advance(notes, 0, 100, 0, &now).empty());
  EXPECT_EQ(now, 0u);
}

TEST(MidLotNotesTest, EffectNotesStartOneEffectPerAttachmentAndAStopEndsIt) {
  ResourceArchiveTestDisc disc;
  EffectsAttachmentFile smoke{"CHIMNEY_SMOKE", 3, {{1, 1, 0, 0}}, {}};
  disc.AddType("effectsAttachments", {{"CHIMNEY_SMOKE", WriteEffectsAttachmentFile(smoke)}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope attachments(g_effectsAttachmentMan, "effectsAttachments");
    MidLotObject object;
    EMidLotInstance* instance = object.AllocMidLotInstance(MidLotObject::kLowRes);
    ASSERT_NE(instance, nullptr);
    EAnimNote start;
    start.kind = 10;
    start.name = EString("CHIMNEY_SMOKE");
    instance->HandleAnimationEvent(start, 0);
    start.kind = 16;
    instance->HandleAnimationEvent(start, 0);
    EXPECT_EQ(instance->GetParticleEffectCount(), 1u) << "one runs already";
    // A text that names no attachment starts one anyway (nothing runs for it).
    EAnimNote other = start;
    other.kind = 17;
    other.name = EString("NO_SUCH_SMOKE");
    instance->HandleAnimationEvent(other, 0);
    EXPECT_EQ(instance->GetParticleEffectCount(), 2u);
    EAnimNote stop = start;
    stop.kind = 18;
    instance->HandleAnimationEvent(stop, 0);
    EXPECT_EQ(instance->GetParticleEffectCount(), 1u);
    instance->HandleAnimationEvent(stop, 0);
    EXPECT_EQ(instance->GetParticleEffectCount(), 1u) << "stopping what does not run does nothing";
    object.SetInstance(nullptr);
    _pResLoader->FlushCommandQueue();
  });
  EXPECT_EQ(status, 0);
}

TEST(MidLotNotesTest, ASoundNotePlaysThroughTheSoundPlayer) {
  static std::vector<std::string> played;
  played.clear();
  const auto saved = cXObject::sPresentationHooks.playBySource;
  cXObject::sPresentationHooks.playBySource = [](uint32_t, short source, int, bool footstep,
                                                 const char* name) {
    EXPECT_EQ(source, 0);
    EXPECT_FALSE(footstep);
    played.push_back(name);
  };
  MidLotObject object;
  EMidLotInstance* instance = object.AllocMidLotInstance(MidLotObject::kLowRes);
  EAnimNote sound;
  sound.kind = EAnimNote::kSoundNote;
  sound.name = EString("wind_chime");
  instance->HandleAnimationEvent(sound, 0);
  cXObject::sPresentationHooks.playBySource = nullptr;
  instance->HandleAnimationEvent(sound, 0);
  EXPECT_EQ(played, std::vector<std::string>{"wind_chime"});
  cXObject::sPresentationHooks.playBySource = saved;
  object.SetInstance(nullptr);
}

// A high-detail lamp post of the sample town's kind (the sample level's scenery has no lights: a
// model with two light records is made here): its point light stands at its local place turned
// with the object (half a turn about z) and moved to the object's place, the object's scale left
// out, and reaches 64; the directional light goes in as it is. Both enter the current level's
// world lighting and leave it when the instance goes.
TEST(MidLotLightsTest, AHighDetailPieceLightsTheWorldWithItsModelsLightsUntilItGoes) {
  ModelFile lamp;
  lamp.lights.resize(2);
  lamp.lights[0].type = 0;
  lamp.lights[0].intensity = 0.75f;
  lamp.lights[1].type = 1;
  lamp.lightsEx.resize(2);
  lamp.lightsEx[0].transform[12] = 1.0f;
  lamp.lightsEx[0].transform[13] = 0.0f;
  lamp.lightsEx[0].transform[14] = 2.0f;
  ResourceArchiveTestDisc disc;
  disc.AddType("models", {{"LAMPPOST", WriteModelFile(lamp)}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope models(_modelman, "models");
    EEngine* savedEngine = _pEngine;
    EEngine engine;
    _pEngine = &engine;
    ERLevel* level = new ERLevel();
    WorldLighting lighting;
    level->SetWorldLighting(&lighting);
    engine.SetCurrentLevel(level);
    {
      MidLotObject object;
      object.SetTransform(EVec3(10.0f, 20.0f, 0.5f));
      object.SetRotation(EVec3(0.0f, 0.0f, 3.14159265f));
      object.SetScale(EVec3(3.0f, 3.0f, 3.0f));
      object.SetLowResModelId(EResourceManager::CalcId("LAMPPOST"), 0);
      object.SetHiResModelId(EResourceManager::CalcId("LAMPPOST"), 0);
      EMidLotInstance* instance = object.AllocMidLotInstance(MidLotObject::kHighRes);
      ASSERT_NE(instance, nullptr);
      ASSERT_NE(instance->GetModel(), nullptr);
      EXPECT_TRUE(instance->GetLights().empty()) << "lights come only when asked for";
      const int before = lighting.GetLightList().GetCount();  // the sun's and the moon's
      instance->SetupLights();
      ASSERT_EQ(instance->GetLights().size(), 2u);
      EXPECT_EQ(lighting.GetLightList().GetCount(), before + 2);
      ASSERT_EQ(instance->GetLights()[0]->GetLightType(), EILight::kPoint);
      auto* point = static_cast<EIPointLight*>(instance->GetLights()[0]);
      EXPECT_NEAR(point->GetPositionValue().x, 9.0f, 1e-4f);
      EXPECT_NEAR(point->GetPositionValue().y, 20.0f, 1e-4f);
      EXPECT_NEAR(point->GetPositionValue().z, 2.5f, 1e-4f);
      EXPECT_FLOAT_EQ(point->GetFalloffEnd(), 64.0f);
      EXPECT_EQ(instance->GetLights()[1]->GetLightType(), EILight::kDirectional);
      // The streamer's switch to a new instance (its model in memory) is what sets its lights up
      // in the game; the old instance's lights go with it.
      MidLotStreamable streamable(&object, 0);
      streamable.SetBaseInstance(MidLotInstanceFactory::GetSingleton()->CreateMidLotInstance(
          0, object, MidLotObject::kHighRes));
      streamable.DoPreUnload();
      ASSERT_NE(object.GetMidLotInstance(), nullptr);
      EXPECT_NE(object.GetMidLotInstance(), instance);
      EXPECT_EQ(object.GetMidLotInstance()->GetLights().size(), 2u);
      EXPECT_EQ(lighting.GetLightList().GetCount(), before + 2);
      object.SetInstance(nullptr);
      EXPECT_EQ(lighting.GetLightList().GetCount(), before) << "the lights left with the instance";
    }
    engine.SetCurrentLevel(nullptr);
    level->SetWorldLighting(nullptr);
    level->SafeDelete();
    _pEngine = savedEngine;
    _pResLoader->FlushCommandQueue();
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
