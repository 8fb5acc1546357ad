#include "game/animation/SAnimator2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/resource/ENoteTracksManager.h"
#include "engine/resource/EffectsAttachmentManager.h"
#include "engine/resource/ERNoteTracks.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/animation/AwarenessManager.h"
#include "game/animation/IBaseETuk.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/vm/TreeStack.h"
#include "game/simulator/vm/TreeTuk.h"
#include "game/animation/EBoneParticle.h"
#include "tools/soundfx/EffectsWriter.h"
#include "tools/soundfx/NoteTrackWriter.h"

namespace {

// An animator that records the sounds its notes play.
class RecordingAnimator : public SAnimator2 {
 public:
  struct Sound {
    std::string name;
    short source;
    int offset;
  };
  void PlayBySource(const char* name, short source, int offset, bool) override {
    sounds.push_back({name, source, offset});
  }
  std::vector<Sound> sounds;
};

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bTreeAssert = 0;
    SAnimator2::ResetRumbleWindow();
    SAnimator2::Services() = AnimatorServices();
    tuk = std::make_unique<cXPerson>(nullptr);
    tuk->SetObjectID(1);
    anim.Initialize(tuk.get());
  }
  void TearDown() override {
    for (EResource* track : m_tracks) g_notetracksman.DelRef(track, EResourceManager::kDelRefNormal);
    SAnimator2::Services() = AnimatorServices();
    g_bTreeAssert = 0;
  }

  // A note track under the animation id of the name.
  AnimRef Notes(const char* name, const std::vector<NoteTrackFile::Note>& notes) {
    NoteTrackFile file;
    file.name = name;
    file.notes = notes;
    auto* track = new ERNoteTracks;
    EXPECT_TRUE(track->Load(m_disc.Open(WriteNoteTrackFile(file))));
    AnimRef ref;
    ref.id = EResourceManager::CalcId(name);
    EXPECT_TRUE(g_notetracksman.AddResource(track, ref.id));
    m_tracks.push_back(track);
    return ref;
  }
  std::vector<int> Drain(SAnimator2& a) {
    std::vector<int> events;
    int e = 0;
    while (a.DequeueAnimEvent(&e)) events.push_back(e);
    return events;
  }

  SimulatorTestWorld world;
  restest::ManagerScope m_notes{g_notetracksman, "notetracks"};
  ResourceArchiveTestDisc m_disc;
  std::vector<EResource*> m_tracks;
  std::unique_ptr<cXPerson> tuk;
  RecordingAnimator anim;
};

// ---- Note windows ----

TEST_F(AnimatorTest, SoundNotesFireFourHundredMillisecondsEarlyWithTheRestAsOffset) {
  const AnimRef ref = Notes("A_SOUNDS", {{250, 5, "tuk_hum"}, {1000, 5, "tuk_sigh"}, {300, 1, "step"}});
  anim.processEvents(ref, 0, 100, false, false);
  ASSERT_EQ(anim.sounds.size(), 1u);
  EXPECT_EQ(anim.sounds[0].name, "tuk_hum");
  EXPECT_EQ(anim.sounds[0].offset, -150);
  EXPECT_EQ(anim.sounds[0].source, 1);
  anim.sounds.clear();
  // 1000 - 400 = 600: the window that holds 600 and not the one just before.
  anim.processEvents(ref, 500, 100, false, false);
  EXPECT_TRUE(anim.sounds.empty());
  anim.processEvents(ref, 600, 1, false, false);
  ASSERT_EQ(anim.sounds.size(), 1u);
  EXPECT_EQ(anim.sounds[0].name, "tuk_sigh");
  EXPECT_EQ(anim.sounds[0].offset, 0);
  EXPECT_EQ(anim.GetFootstepCount(), 0) << "the footstep at 300 lies in no window asked for";
}

TEST_F(AnimatorTest, WindowsFireTheirNotesForwardAndMirroredBackward) {
  const AnimRef ref =
      Notes("A_COUNT", {{0, 6, "1"}, {1850, 6, "2"}, {1900, 6, "3"}, {1950, 6, "4"}, {2000, 6, "5"}});
  // Forward: [start, start + count).
  anim.processEvents(ref, 1900, 100, false, false);
  EXPECT_EQ(Drain(anim), (std::vector<int>{3, 4}));
  anim.processEvents(ref, 1950, -1, false, false);
  EXPECT_EQ(Drain(anim), (std::vector<int>{4, 5})) << "no upper bound";
  // Backward (0, 100) on a 2000 ms track: (1900, 2000], last note first.
  anim.processEvents(ref, 0, 100, true, false);
  EXPECT_EQ(Drain(anim), (std::vector<int>{5, 4}));
  anim.processEvents(ref, 1950, 100, true, false);
  EXPECT_EQ(Drain(anim), (std::vector<int>{1})) << "(-50, 50]";
  EXPECT_EQ(anim.GetFlags() & SAnimator2::kFlagProcessingNotes, 0u);
  anim.processEvents(ref, 5000, 10, false, true);
  EXPECT_NE(anim.GetFlags() & SAnimator2::kFlagProcessingNotes, 0u) << "the effect clock's notes";
  AnimRef none;
  none.id = EResourceManager::CalcId("A_NO_NOTES");
  anim.processEvents(none, 0, -1, false, false);
  EXPECT_TRUE(Drain(anim).empty());
}

TEST_F(AnimatorTest, NumberedNotesQueueTheirLeadingNumber) {
  const AnimRef ref = Notes("A_NUMBERS", {{0, 6, " -12abc"}, {1, 6, "x7"}, {2, 6, "+3"}, {3, 6, ""}});
  anim.processEvents(ref, 0, -1, false, false);
  EXPECT_EQ(Drain(anim), (std::vector<int>{-12, 0, 3, 0}));
  EXPECT_EQ(anim.GetSkillEventsHandled(), 4);
}

// ---- Rumble ----

struct RumbleLog {
  static std::vector<float>& Strengths() {
    static std::vector<float> s;
    return s;
  }
  static float& Now() {
    static float now = 0.0f;
    return now;
  }
};

// A rumble row as the objects database holds it: strength, two bytes, the duration (big-endian).
std::vector<uint8_t> RumbleRow(uint16_t strength, float duration) {
  uint32_t bits = 0;
  std::memcpy(&bits, &duration, 4);
  return {uint8_t(strength >> 8), uint8_t(strength), 0, 0, uint8_t(bits >> 24), uint8_t(bits >> 16),
          uint8_t(bits >> 8), uint8_t(bits)};
}

TEST_F(AnimatorTest, RumbleOpensWindowsOfTwoSecondsAndThenRestsThree) {
  AnimatorServices& services = SAnimator2::Services();
  services.rumbleEnabled = [] { return true; };
  services.playerController = [] { return 0; };
  services.realTime = [] { return RumbleLog::Now(); };
  services.vibrateAll = [](int, float one, float, float, float) {
    RumbleLog::Strengths().push_back(one);
  };
  RumbleLog::Strengths().clear();
  const std::vector<uint8_t> row = RumbleRow(255, 0.5f);
  const auto* pattern = reinterpret_cast<const RumbleDataElement*>(row.data());
  tuk->SetHilite(2);  // the selected person
  ASSERT_TRUE(tuk->IsSelected());
  const struct {
    float now;
    size_t played;
  } cases[] = {{10.0f, 1}, {11.0f, 2}, {12.5f, 2}, {15.0f, 2}, {15.5f, 3}};
  for (const auto& c : cases) {
    RumbleLog::Now() = c.now;
    anim.playRumble(pattern);
    EXPECT_EQ(RumbleLog::Strengths().size(), c.played) << c.now;
  }
  EXPECT_FLOAT_EQ(RumbleLog::Strengths()[0], 1.0f);

  // Only the selected person rumbles, only with the setting on and a duration above 1 ms.
  SAnimator2::ResetRumbleWindow();
  RumbleLog::Now() = 100.0f;
  const std::vector<uint8_t> brief = RumbleRow(128, 0.001f);
  anim.playRumble(reinterpret_cast<const RumbleDataElement*>(brief.data()));
  tuk->SetHilite(0);
  anim.playRumble(pattern);
  tuk->SetHilite(2);
  services.rumbleEnabled = [] { return false; };
  anim.playRumble(pattern);
  EXPECT_EQ(RumbleLog::Strengths().size(), 3u);
}

// ---- Bone particles ----

TEST_F(AnimatorTest, EffectNotesCreateRestartAndRemoveBoneParticles) {
  AnimParticleData data;
  data.bone = 4;
  data.effectId = 0x5151;
  const auto& map = anim.GetSkillParticles();
  anim.procBoneParticleEvt(&data, SAnimator2::kNoteEffectLasting);
  ASSERT_EQ(map.count(4), 1u);
  ASSERT_EQ(map.at(4).count(0x5151), 1u);
  EXPECT_TRUE(map.at(4).at(0x5151)->GetContinueOnSkillStart()) << "kind 16 survives a new skill";
  // The second note of kind 16 for the same bone and emitter removes the particle.
  anim.procBoneParticleEvt(&data, SAnimator2::kNoteEffectLasting);
  ASSERT_EQ(map.count(4), 1u) << "the bone's inner map stays";
  EXPECT_TRUE(map.at(4).empty());

  anim.procBoneParticleEvt(&data, SAnimator2::kNoteAttachEffect);
  EBoneParticle* particle = map.at(4).at(0x5151);
  anim.procBoneParticleEvt(&data, SAnimator2::kNoteAttachEffect);
  EXPECT_EQ(map.at(4).at(0x5151), particle);
  EXPECT_EQ(particle->GetRestartCount(), 1) << "kind 17 restarts an existing particle";

  AnimParticleData other = data;
  other.bone = 9;
  anim.procBoneParticleEvt(&other, SAnimator2::kNoteDetachEffect);
  EXPECT_EQ(map.count(9), 0u) << "kind 18 never creates";
  anim.DetachParticleEffect(4, 0x5151, 0);
  EXPECT_TRUE(map.at(4).empty());
  anim.AttachParticleEffect(4, 0, 0);
  EXPECT_TRUE(map.at(4).empty()) << "effect id 0: nothing";
}

TEST_F(AnimatorTest, CleanupKeepsBonesWithAContinuingParticle) {
  AnimParticleData a{1, 0x10, 0}, b{1, 0x11, 0}, c{2, 0x12, 0};
  anim.procBoneParticleEvt(&a, SAnimator2::kNoteEffectLasting);  // continues
  anim.procBoneParticleEvt(&b, SAnimator2::kNoteEffectOnce);     // does not
  anim.procBoneParticleEvt(&c, SAnimator2::kNoteEffectOnce);
  SAnimator2::ParticleMap& map = const_cast<SAnimator2::ParticleMap&>(anim.GetSkillParticles());
  anim.cleanupParticles(map);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at(1).size(), 2u) << "bone 1 keeps all its particles";
  EXPECT_TRUE(map.at(2).empty());
  anim.cleanupParticlesImmediate(map);
  EXPECT_TRUE(map.empty());
}

// ---- Clocks ----

// A looping idle's clock wraps at its last note: the notes of the overshoot fire at once and are
// not asked for again on the next frame.
TEST_F(AnimatorTest, ALoopingSkillClockCountsItsOvershootOnce) {
  const AnimRef ref = Notes("A_IDLE_LOOP", {{0, 6, "10"}, {500, 6, "11"}, {1000, 6, "12"}});
  anim.SetSkillName(ref);
  anim.SetSkillElapsedMs(990);
  anim.AdvanceSkillClock(30.5f, true);
  EXPECT_EQ(Drain(anim), (std::vector<int>{12, 10}));
  EXPECT_EQ(anim.GetSkillElapsedMs(), 20);
  EXPECT_FLOAT_EQ(anim.GetSkillTimeRemainder(), 0.5f);
  anim.AdvanceSkillClock(30.0f, true);
  EXPECT_TRUE(Drain(anim).empty()) << "the note at 0 fired once";
  EXPECT_EQ(anim.GetSkillElapsedMs(), 50);
  // Over three whole periods (the clock wraps at the last note) each note fires three times.
  std::vector<int> events;
  for (int frame = 0; frame < 100; ++frame) {
    anim.AdvanceSkillClock(30.0f, true);
    for (int e : Drain(anim)) events.push_back(e);
  }
  EXPECT_EQ(events, (std::vector<int>{11, 12, 10, 11, 12, 10, 11, 12, 10}));
  // Not looping: the clock runs on past the last note.
  anim.SetSkillElapsedMs(990);
  anim.AdvanceSkillClock(30.0f, false);
  EXPECT_GT(anim.GetSkillElapsedMs(), 1000);
}

TEST_F(AnimatorTest, AnOverlayClockFiresItsLastNotesOnceAndParks) {
  const AnimRef ref = Notes("A_WAVE", {{50, 6, "1"}, {95, 6, "2"}, {100, 6, "3"}});
  anim.AdvanceOverlayClock(2, ref, 100, 90.0f);
  EXPECT_EQ(Drain(anim), (std::vector<int>{1}));
  anim.AdvanceOverlayClock(2, ref, 100, 30.0f);
  EXPECT_EQ(Drain(anim), (std::vector<int>{2, 3}));
  EXPECT_EQ(anim.GetOverlayElapsedMs(2), 101) << "duration + 1";
  anim.AdvanceOverlayClock(2, ref, 100, 30.0f);
  EXPECT_TRUE(Drain(anim).empty());
  EXPECT_EQ(anim.GetOverlayElapsedMs(2), 101);
}

// ---- The frame ----

TEST_F(AnimatorTest, APersonTheSpawnerDoesNotListAnimatesOnlyOnTheFlaggedFrame) {
  SpawnerManager spawner;
  const AwarenessManager* awareness = anim.GetAwarenessManager();
  anim.Update();
  EXPECT_EQ(awareness->GetCheckCount(), 0);
  tuk->SetMiscFlag(SAnimator2::kMiscAnimateOnce, true);
  anim.Update();
  EXPECT_EQ(awareness->GetCheckCount(), 1);
  EXPECT_FALSE(tuk->GetMiscFlag(SAnimator2::kMiscAnimateOnce)) << "the frame clears the flag";
  anim.Update();
  EXPECT_EQ(awareness->GetCheckCount(), 1);
  spawner.SpawnInPlaceForTest(tuk.get());
  anim.Update();
  EXPECT_EQ(awareness->GetCheckCount(), 2);
  spawner.UnregisterTuk(tuk.get());
}

TEST_F(AnimatorTest, APausedSimulatorStopsTheAnimationTime) {
  SpawnerManager spawner;
  spawner.SpawnInPlaceForTest(tuk.get());
  world.simulator.ReleasePause();  // the simulator starts paused
  world.simulator.SetSpeed(cSimulator::kSpeedSlow);
  anim.Update();
  EXPECT_EQ(anim.GetTimeMultiplier(), 0.5f);
  world.simulator.IncPause();
  anim.Update();
  EXPECT_EQ(anim.GetTimeMultiplier(), 0.0f);
  EXPECT_EQ(anim.GetAwarenessManager()->GetTimeMultiplier(), 0.0f);
  world.simulator.ReleasePause();
  world.simulator.UpdateSpeed();
  anim.Update();
  EXPECT_EQ(anim.GetTimeMultiplier(), 0.5f);
  spawner.UnregisterTuk(tuk.get());
}

TEST_F(AnimatorTest, TheStateFollowsControlAndTheHandlerTableServesIt) {
  anim.setAnimationState();
  EXPECT_EQ(anim.GetAnimState(), SAnimator2::kAnimIdle) << "no executing track";
  anim.SetPlayerControl(true);
  anim.setAnimationState();
  EXPECT_EQ(anim.GetAnimState(), SAnimator2::kAnimFreeIdle);
  tuk->SetData(2, 1);
  anim.setAnimationState();
  EXPECT_EQ(anim.GetAnimState(), SAnimator2::kAnimObjectIdle);
  const struct {
    int state;
    SAnimator2::Handler handler;
  } table[] = {{0, SAnimator2::kHandleIdle},       {1, SAnimator2::kHandleWalkRun},
               {3, SAnimator2::kHandleTurn},       {4, SAnimator2::kHandleSidestep},
               {7, SAnimator2::kHandleSkillIdle},  {10, SAnimator2::kHandleImpatient},
               {11, SAnimator2::kHandleRunStop},   {14, SAnimator2::kHandleFreeMove},
               {24, SAnimator2::kHandleSitToIdle}, {23, SAnimator2::kHandleTurn}};
  for (const auto& row : table) {
    const int before = anim.GetHandlerCount(row.handler);
    anim.SetAnimState(row.state);
    anim.handleAnimState();
    EXPECT_EQ(anim.GetHandlerCount(row.handler), before + 1) << row.state;
  }
  const int stops = anim.GetHandlerCount(SAnimator2::kStopIdleOverlay);
  anim.SetAnimState(16);
  anim.handleAnimState();
  EXPECT_EQ(anim.GetHandlerCount(SAnimator2::kStopIdleOverlay), stops) << "kite surfing: nothing";
}

// The idle overlay is stopped in every state that leaves the idle, once by the table and once more
// by the direct-control walk's own handler; the idle states, the skill idle, the sit and the
// kite-surfing states leave it alone.
TEST_F(AnimatorTest, TheIdleOverlayStopsInTheStatesThatLeaveTheIdle) {
  const struct {
    int state;
    int stops;
  } table[] = {{0, 0},  {8, 0},  {9, 0},  {1, 1},  {2, 1},  {3, 1},  {4, 1},  {5, 1},
               {6, 1},  {7, 0},  {10, 1}, {11, 1}, {12, 1}, {13, 2}, {14, 2}, {16, 0},
               {21, 1}, {22, 1}, {23, 1}, {24, 0}, {25, 0}};
  for (const auto& row : table) {
    const int before = anim.GetHandlerCount(SAnimator2::kStopIdleOverlay);
    anim.SetAnimState(row.state);
    anim.handleAnimState();
    EXPECT_EQ(anim.GetHandlerCount(SAnimator2::kStopIdleOverlay) - before, row.stops) << row.state;
  }
}

// A behaviour tree's particle effect is never started by the person animator: the answer is 0
// (the tree's false branch) and no effect or particle appears.
TEST_F(AnimatorTest, ATreesParticleEffectIsNotStartedOnThePerson) {
  EXPECT_EQ(anim.StartParticleEffectFromQueltPrimitive(0x1234u, 0x5678u), 0);
  EXPECT_EQ(anim.StartParticleEffectFromQueltPrimitive(0u, 0u), 0);
  EXPECT_TRUE(anim.GetParticleEffects().empty());
  EXPECT_TRUE(anim.GetSkillParticles().empty());
  EXPECT_TRUE(anim.GetFxParticles().empty());
}

// The named effect of a burning or smelly Tuk: each node of its effects attachment is attached on
// its bone (a node without a bone under bone 0) and detached from there when the effect ends; a
// name without an attachment attaches nothing.
TEST(NamedEffectTest, EachNodeOfTheNamedAttachmentIsAttachedOnItsBoneAndEndedThere) {
  ResourceArchiveTestDisc disc;
  EffectsAttachmentFile fire{"tuk_fire", 3, {}, {}};
  fire.nodes = {{1, 3, 0, 0x5151}, {1, 0xFF, 0, 0x5252}};
  disc.AddType("effectsAttachments", {{"tuk_fire", WriteEffectsAttachmentFile(fire)}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope attachments(g_effectsAttachmentMan, "effectsAttachments");
    SimulatorTestWorld world;
    cXPerson tuk(nullptr);
    tuk.SetObjectID(1);
    SAnimator2 anim;
    anim.Initialize(&tuk);
    const auto& map = anim.GetSkillParticles();
    anim.SpawnParticleEffect("tuk_smoke");
    EXPECT_TRUE(map.empty()) << "no attachment of that name";
    anim.SpawnParticleEffect("tuk_fire");
    ASSERT_EQ(map.count(3), 1u);
    EXPECT_EQ(map.at(3).count(0x5151), 1u);
    ASSERT_EQ(map.count(0), 1u);
    EXPECT_EQ(map.at(0).count(0x5252), 1u);
    EXPECT_EQ(anim.GetParticleEffects(), (std::vector<std::string>{"tuk_smoke", "tuk_fire"}));
    anim.EndParticleEffect("tuk_fire");
    EXPECT_TRUE(map.at(3).empty());
    EXPECT_TRUE(map.at(0).empty()) << "the node without a bone ends where it was attached";
    EXPECT_EQ(anim.GetParticleEffects(), (std::vector<std::string>{"tuk_smoke"}));
  });
  EXPECT_EQ(status, 0);
}

TEST_F(AnimatorTest, ResetKeepsPlayerControlAndEmptiesTheQueue) {
  anim.SetPlayerControl(true);
  anim.SetDesiredFacing(1.0f);
  anim.QueueAnimEvent(4);
  anim.AddProp(0x77, true);
  anim.AttachParticleEffect(1, 0x99, 0);
  anim.Reset();
  EXPECT_EQ(anim.GetFlags(), SAnimator2::kFlagPlayerControl);
  EXPECT_TRUE(anim.GetAnimEventQueue().empty());
  EXPECT_TRUE(anim.GetProps().empty());
  int e = -5;
  EXPECT_FALSE(anim.DequeueAnimEvent(&e));
  EXPECT_EQ(e, -5) << "an empty queue leaves the output alone";
}

// An animator going away while its person's render instance still waits for queued model work
// has the person data manager run that work first; with nothing queued, or no instance, it does
// not wait.
TEST_F(AnimatorTest, AnAnimatorGoingAwayFlushesItsPersonsQueuedModelWork) {
  static int flushes;
  flushes = 0;
  SAnimator2::Services().flushCommands = [] { ++flushes; };
  const auto dropAnimator = [this] {
    RecordingAnimator going;
    going.Initialize(tuk.get());
  };
  dropAnimator();
  EXPECT_EQ(flushes, 0) << "no render instance";
  IBaseETuk instance;
  tuk->SetTukInstance(&instance);
  dropAnimator();
  EXPECT_EQ(flushes, 0) << "nothing queued";
  instance.m_pendingCommands = 1;
  dropAnimator();
  EXPECT_EQ(flushes, 1);
  tuk->SetTukInstance(nullptr);
}

// ---- Props and the record ----

TEST_F(AnimatorTest, PropsAreFoundByModelAndARemovalOutsideTheListDoesNothing) {
  anim.AddProp(0x10, false);
  anim.AddProp(0x20, true);
  EXPECT_EQ(anim.getIndexOfPropID(0x20), 1);
  EXPECT_EQ(anim.getIndexOfPropID(0x30), -1);
  anim.RemoveProp(static_cast<unsigned>(anim.getIndexOfPropID(0x30)));
  anim.RemoveProp(2);
  ASSERT_EQ(anim.GetProps().size(), 2u);
  anim.RemoveProp(0);
  ASSERT_EQ(anim.GetProps().size(), 1u);
  EXPECT_EQ(anim.GetProps()[0]->modelId, 0x20u);

  PropRef hat{};
  hat.id = 0x40;
  hat.adultId = 0x41;
  hat.flag = 1;
  anim.Dress(&hat);
  ASSERT_EQ(anim.GetProps().size(), 2u);
  EXPECT_EQ(anim.GetProps()[1]->modelId, tuk->GetTukType() >= 2 ? 0x41u : 0x40u);
  EXPECT_TRUE(anim.GetProps()[1]->flag);
  anim.Dress(&hat);
  EXPECT_EQ(anim.GetProps().size(), 2u) << "dressing again replaces";
  anim.Undress(&hat);
  anim.Undress(&hat);
  EXPECT_EQ(anim.GetProps().size(), 1u);
}

std::vector<uint8_t> WriteAnimator(SAnimator2& a, int version) {
  std::vector<uint8_t> bytes(4096);
  ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  a.ReconStream(&writer, version);
  EXPECT_FALSE(writer.Failed());
  bytes.resize(size_t(writer.GetPosition()));
  return bytes;
}

bool ReadAnimator(SAnimator2& a, std::vector<uint8_t> bytes, int version, int* used = nullptr) {
  ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
  a.ReconStream(&reader, version);
  if (used != nullptr) *used = reader.GetPosition();
  return !reader.Failed();
}

TEST_F(AnimatorTest, TheRecordRoundTripsWithPropsAndTheKeptDescription) {
  SAnimator2::Services().propModelKnown = [](uint32_t id) { return id != 0xBAD; };
  anim.AddProp(0x1234, true);
  anim.AddProp(0x5678, false);
  anim.SetNonCostumedTukDescription(new RuqTukDescription(0));
  for (int version : {96, 97, 229}) {
    const std::vector<uint8_t> bytes = WriteAnimator(anim, version);
    SAnimator2 copy;
    copy.Initialize(tuk.get());
    int used = 0;
    ASSERT_TRUE(ReadAnimator(copy, bytes, version, &used)) << version;
    EXPECT_EQ(used, int(bytes.size())) << version;
    ASSERT_EQ(copy.GetProps().size(), 2u);
    EXPECT_EQ(copy.GetProps()[0]->modelId, 0x1234u);
    EXPECT_TRUE(copy.GetProps()[0]->flag);
    EXPECT_FALSE(copy.GetProps()[1]->flag);
    EXPECT_EQ(copy.GetNonCostumedTukDescription() != nullptr, version >= 97) << version;
    EXPECT_EQ(WriteAnimator(copy, version), bytes) << version;
  }
  // Version 96 reads no description block; 97 reads the flag and the description's own stream.
  std::vector<uint8_t> own(1024);
  ReconBuffer ownWriter(own.data(), int(own.size()), ReconBuffer::kWrite);
  anim.GetNonCostumedTukDescription()->DoStream(&ownWriter, 12, true);
  ASSERT_FALSE(ownWriter.Failed());
  const std::vector<uint8_t> at97 = WriteAnimator(anim, 97);
  EXPECT_EQ(at97.size(), WriteAnimator(anim, 96).size() + 1 + size_t(ownWriter.GetPosition()));
}

TEST_F(AnimatorTest, TheKeptDescriptionKeepsItsLooksThroughTheRecord) {
  // A Tuk in a costume keeps its own looks in the animator; a save and a load must bring them
  // back whole, or the Tuk changes back into a blank person.
  RuqTukDescription* own = new RuqTukDescription(0);
  own->SetFirstName("Wenna");
  own->SetLastName("Okaru");
  own->SetFamilyCreationOrder(3);
  own->SetFlag(2, true);
  own->SetMorphTargetValue(1, 0.625f);
  own->SkinColor() = 2;
  own->SkinTone() = 1;
  own->SetHairColor(3);
  own->SetTextureIndex(Character::kTorso, 5);
  own->SaveCurrentDressSet();
  anim.SetNonCostumedTukDescription(own);
  const std::vector<uint8_t> bytes = WriteAnimator(anim, 97);

  SAnimator2 copy;
  copy.Initialize(tuk.get());
  // A description already kept by the reader is replaced by the one read.
  copy.SetNonCostumedTukDescription(new RuqTukDescription(0));
  int used = 0;
  ASSERT_TRUE(ReadAnimator(copy, bytes, 97, &used));
  EXPECT_EQ(used, int(bytes.size()));
  const RuqTukDescription* read = copy.GetNonCostumedTukDescription();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(read->GetFirstName())), u"Wenna");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(read->GetLastName())), u"Okaru");
  EXPECT_EQ(read->GetFamilyCreationOrder(), 3);
  EXPECT_EQ(read->GetFlags(), own->GetFlags());
  EXPECT_FLOAT_EQ(read->GetMorphTargetValue(1), 0.625f);
  EXPECT_EQ(read->GetSkinColor(), 2);
  EXPECT_EQ(read->GetSkinTone(), 1);
  EXPECT_EQ(read->GetHairColor(), own->GetHairColor());
  EXPECT_EQ(read->GetTextureIndex(Character::kTorso), 5);
  EXPECT_EQ(read->GetMarker(), own->GetMarker());

  // Every cut of the description block fails the load and keeps no half-read description.
  for (size_t cut = bytes.size() - 1; cut + 40 > bytes.size(); --cut) {
    SAnimator2 shortRead;
    shortRead.Initialize(tuk.get());
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + long(cut));
    EXPECT_FALSE(ReadAnimator(shortRead, head, 97)) << cut;
    EXPECT_EQ(shortRead.GetNonCostumedTukDescription(), nullptr) << cut;
  }
  // A description version this game does not know fails the load.
  std::vector<uint8_t> unknown = bytes;
  const size_t descStart = WriteAnimator(anim, 96).size() + 1;
  unknown[descStart + 2] = 0x7F;
  SAnimator2 unknownRead;
  unknownRead.Initialize(tuk.get());
  EXPECT_FALSE(ReadAnimator(unknownRead, unknown, 97));
  EXPECT_EQ(unknownRead.GetNonCostumedTukDescription(), nullptr);
}

TEST_F(AnimatorTest, ARecordsPropsAreCheckedAndAnUnknownModelIsDropped) {
  SAnimator2::Services().propModelKnown = [](uint32_t id) { return id != 0xBAD; };
  anim.AddProp(0xBAD, true);
  anim.AddProp(0x2222, false);
  std::vector<uint8_t> bytes = WriteAnimator(anim, 97);
  SAnimator2 copy;
  copy.Initialize(tuk.get());
  ASSERT_TRUE(ReadAnimator(copy, bytes, 97));
  ASSERT_EQ(copy.GetProps().size(), 1u) << "the unknown model is dropped, the rest read";
  EXPECT_EQ(copy.GetProps()[0]->modelId, 0x2222u);

  // A count the record cannot hold fails the load at once; a count of what it holds reads.
  const struct {
    short count;
    bool reads;
  } counts[] = {{2, true}, {3, false}, {-1, false}, {0x7FFF, false}};
  for (const auto& c : counts) {
    std::vector<uint8_t> props(2 + 2 * 5);
    ReconBuffer writer(props.data(), int(props.size()), ReconBuffer::kWrite);
    short count = c.count;
    writer.Recon16(&count);
    for (unsigned id : {0x31u, 0x32u}) {
      bool flag = true;
      writer.ReconBool(&flag);
      writer.Recon32(&id);
    }
    ASSERT_FALSE(writer.Failed());
    ASSERT_EQ(writer.GetPosition(), int(props.size())) << "a prop is a byte and a word";
    SAnimator2 reader;
    reader.Initialize(tuk.get());
    int used = 0;
    ReadAnimator(reader, props, 97, &used);
    if (c.reads) {
      EXPECT_EQ(reader.GetProps().size(), 2u) << c.count;
    } else {
      EXPECT_TRUE(reader.GetProps().empty()) << c.count;
      EXPECT_EQ(used, 2) << "nothing past the count is read: " << c.count;
    }
  }
}

// ---- Primitives ----

AnimateNewParam Animate(int16_t index) {
  AnimateNewParam p;
  p.bytes[0] = uint8_t(uint16_t(index) >> 8);
  p.bytes[1] = uint8_t(index);
  p.bytes[4] = 1;  // global animations
  p.bytes[8] = 255;
  p.bytes[9] = 255;
  return p;
}

TEST_F(AnimatorTest, TheAnimateRecordReadsItsBehaviourAndFlags) {
  AnimateNewParam p = Animate(3);
  p.bytes[3] = 1;
  EXPECT_EQ(p.GetBehavior(), 4) << "code 1: effects";
  p.bytes[3] = 0x80;
  p.bytes[5] = 0x11;
  EXPECT_EQ(p.GetBehavior(), 3);
  EXPECT_TRUE(p.GetMirrored());
  p.bytes[9] = 255;
  EXPECT_FALSE(p.GetSocialization());
  p.bytes[9] = 1;
  EXPECT_TRUE(p.GetSocialization());
  for (uint8_t overlay : {uint8_t(255), uint8_t(0)}) {
    p.bytes[8] = overlay;
    EXPECT_FALSE(p.GetPlayOverlay());
    EXPECT_FALSE(p.GetStopOverlay());
  }
  p.bytes[8] = 3;
  EXPECT_TRUE(p.GetPlayOverlay());
  EXPECT_TRUE(p.GetStopOverlay());
}

// The person's animate node: behaviours 7 and 8 (byte 3 codes 4 and 5) animate an object, every
// other behaviour goes to the person's animator (whose turning off clears person data 3).
TEST_F(AnimatorTest, ThePersonsAnimateNodeGoesToTheAnimatorUnlessAnObjectIsAnimated) {
  tuk->CreateSAnimator();
  StackElem frame;
  ASSERT_TRUE(frame.AllocArrays(0, 1));
  const struct {
    uint8_t behaviorCode;
    short dataAfter;
  } cases[] = {{4, 5}, {5, 5}, {0, 0}, {3, 0}, {6, 0}};
  for (const auto& c : cases) {
    tuk->SetPersonData(3, 5);
    AnimateNewParam p = Animate(0);
    p.bytes[3] = c.behaviorCode;
    p.bytes[4] = 9;  // no table
    p.bytes[6] = 7;  // the table byte is not the behaviour
    tuk->TryElement(&frame, 44, p.bytes);
    EXPECT_EQ(tuk->GetPersonData(3), c.dataAfter) << int(c.behaviorCode);
  }
  frame.ReleaseArrays();
}

TEST_F(AnimatorTest, OverlayByte255NeverReachesTheOverlayPath) {
  AnimateNewParam off = Animate(0);
  EXPECT_EQ(anim.TryAnimate(nullptr, &off), 1) << "index 0, not social: the animation is turned off";
  EXPECT_TRUE(anim.GetOverlayAnims().empty());
  AnimateNewParam play = Animate(0);
  play.bytes[8] = 1;
  play.bytes[4] = 9;  // a source outside 0 to 3: no animation, found
  // The overlay path: without a controller no overlay track starts (0) and nothing is kept; the
  // stop of an overlay never started is done at once.
  EXPECT_EQ(anim.TryAnimate(nullptr, &play), 0);
  EXPECT_TRUE(anim.GetOverlayAnims().empty());
  play.bytes[8] = 2;
  EXPECT_EQ(anim.TryAnimate(nullptr, &play), 1);
  EXPECT_TRUE(anim.GetOverlayAnims().empty());
}

TEST_F(AnimatorTest, AnEventWithoutAVariableToHoldItIsError8) {
  StackElem frame;
  ASSERT_TRUE(frame.AllocArrays(1, 0));
  AnimateNewParam p = Animate(5);
  EXPECT_EQ(anim.ProcessDequeueEvent(&p, 7, &frame), -1) << "no parameter";
  EXPECT_EQ(tuk->GetError(), 8);
  EXPECT_EQ(g_bTreeAssert, 1);
  p.bytes[5] = 0x20;  // to local 0
  EXPECT_EQ(anim.ProcessDequeueEvent(&p, 7, &frame), 0);
  EXPECT_EQ(frame.GetLocal(0), 7);
  p.bytes[2] = 1;  // local 1: outside
  EXPECT_EQ(anim.ProcessDequeueEvent(&p, 7, &frame), -1);
  // A stack-variable index outside the frame's parameters.
  AnimateNewParam stackVar = Animate(0);
  stackVar.bytes[5] = 0x04;
  g_bTreeAssert = 0;
  AnimRef out;
  EXPECT_EQ(anim.resolveSkillForPrimitive(&frame, &stackVar, out), -1);
  EXPECT_EQ(g_bTreeAssert, 1);
  frame.ReleaseArrays();
}

TEST_F(AnimatorTest, AnIdleWithIndexZeroKeepsTheRunningAnimation) {
  IdleAnimateParam p;
  const int stops = anim.GetHandlerCount(SAnimator2::kStopIdleOverlay);
  EXPECT_EQ(anim.TryIdleAnimate(nullptr, &p), 1);
  EXPECT_NE(anim.GetFlags() & SAnimator2::kFlagKeepExecutingIdle, 0u);
  EXPECT_NE(anim.GetFlags() & SAnimator2::kFlagNoIdleOverlay, 0u) << "no idle overlays asked for";
  EXPECT_EQ(anim.GetHandlerCount(SAnimator2::kStopIdleOverlay), stops + 1) << "the overlay stops";
  p.bytes[5] = 0x08;  // idle overlays, and the person idles
  EXPECT_EQ(anim.TryIdleAnimate(nullptr, &p), 1);
  EXPECT_EQ(anim.GetFlags() & SAnimator2::kFlagNoIdleOverlay, 0u);
  EXPECT_EQ(anim.GetHandlerCount(SAnimator2::kStopIdleOverlay), stops + 1) << "kept";
}

// Without a render instance the primitive matches the notes against its own clock: numbered notes
// set the variable, the primitive yields until the last note's time has passed, then answers true.
TEST_F(AnimatorTest, WithoutARenderInstanceTheAnimateClockRunsOnTheNotes) {
  const AnimRef ref = Notes("A_NO_INSTANCE", {{10, 6, "4"}, {60, 6, "6"}, {90, 0, "end"}});
  _dt = 0.05f;
  SpawnerManager spawner;
  spawner.SpawnInPlaceForTest(tuk.get());
  world.simulator.ReleasePause();
  world.simulator.SetSpeed(cSimulator::kSpeedNormal);
  anim.Update();  // the time multiplier of the running simulator
  ASSERT_GT(anim.GetTimeMultiplier(), 0.0f);
  // The skill as the first entry starts it (the lookup tables are the stand-ins').
  anim.SetSkillName(ref);
  ASSERT_TRUE(anim.startSkill(ref, false, 0x10, 0.0f, false));
  StackElem frame;
  ASSERT_TRUE(frame.AllocArrays(0, 1));
  AnimateNewParam p = Animate(1);
  EXPECT_EQ(anim.ProcessNoDequeueEvent(&p, 0, &frame), 2);
  EXPECT_EQ(frame.GetParam(0), 4);
  EXPECT_EQ(anim.ProcessNoDequeueEvent(&p, 0, &frame), 2);
  EXPECT_EQ(frame.GetParam(0), 6);
  int answer = 2, calls = 0;
  while (answer == 2 && ++calls < 10) answer = anim.ProcessNoDequeueEvent(&p, 0, &frame);
  EXPECT_EQ(answer, 1);
  EXPECT_FALSE(anim.GetSkillRunning());
  frame.ReleaseArrays();
  spawner.UnregisterTuk(tuk.get());
}

// Started backwards without a render instance, the clock counts down from the last note's time:
// the notes come last first, and the primitive ends once the clock passes 0. With no skill
// animation there is nothing to be done with.
TEST_F(AnimatorTest, WithoutARenderInstanceABackwardSkillCountsDownFromItsLastNote) {
  EXPECT_FALSE(anim.isAnimationDone()) << "no skill animation";
  const AnimRef ref = Notes("A_NO_INSTANCE_BACK", {{10, 6, "4"}, {60, 6, "6"}, {90, 0, "end"}});
  _dt = 0.05f;
  SpawnerManager spawner;
  spawner.SpawnInPlaceForTest(tuk.get());
  world.simulator.ReleasePause();
  world.simulator.SetSpeed(cSimulator::kSpeedNormal);
  anim.Update();
  ASSERT_GT(anim.GetTimeMultiplier(), 0.0f);
  anim.SetSkillName(ref);
  ASSERT_TRUE(anim.startSkill(ref, true, 0x10, 0.0f, false));
  EXPECT_NE(anim.GetFlags() & SAnimator2::kFlagSkillNoteOption, 0u);
  StackElem frame;
  ASSERT_TRUE(frame.AllocArrays(0, 1));
  AnimateNewParam p = Animate(1);
  // From 90 ms a frame of 50 ms down holds the note at 60, the next one the note at 10.
  EXPECT_EQ(anim.ProcessNoDequeueEvent(&p, 0, &frame), 2);
  EXPECT_EQ(frame.GetParam(0), 6);
  EXPECT_FALSE(anim.isAnimationDone());
  EXPECT_EQ(anim.ProcessNoDequeueEvent(&p, 0, &frame), 2);
  EXPECT_EQ(frame.GetParam(0), 4);
  EXPECT_TRUE(anim.isAnimationDone()) << "the clock is below 0";
  frame.ReleaseArrays();
  spawner.UnregisterTuk(tuk.get());
}

}  // namespace
