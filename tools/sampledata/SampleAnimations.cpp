#include "tools/sampledata/SampleAnimations.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/EAnimDef.h"
#include "engine/resource/EResourceManager.h"
#include "game/animation/SAnimator2.h"
#include "tools/adpcm/DspAdpcmWriter.h"
#include "tools/animation/AnimChannelEncoder.h"
#include "tools/animation/AnimationWriter.h"
#include "tools/animation/CharacterWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/soundfx/NoteTrackWriter.h"
#include "tools/soundfx/SoundResourceWriter.h"
#include "tools/soundtrack/SoundTrackAsm.h"

namespace {

// The Tuks' skeleton stands in the world's axes, z up (the body's boxes on the root are z up too):
// the view's test of a person takes the box round its skeleton's nodes, which must span the body.
// The root, the spine and the two hands come first (the animations move those four); the grown-up
// animator names its bones by the node numbers of the full skeleton, so the skeleton runs to node
// 57, the nodes that no animation moves standing still on the spine, but for the ones the animator
// asks for: the head (27), over which the plumb bob floats, the chest (12) and the two carrying
// hands (17 and 56), each where its part of the body stands. The head node is turned as a head
// bone is: its y axis up and its z axis out of the face (the HUD's portrait frames the face from
// those axes).
CharacterFile SampleAdultSkeletonFile() {
  CharacterFile skeleton;
  skeleton.name = kSampleAdultSkeleton;
  struct SkeletonNode {
    std::string name;
    int parent;
    EVec3 position;
  };
  std::vector<SkeletonNode> nodes = {{"root", -1, EVec3(0.0f, 0.0f, 0.0f)},
                                     {"spine", 0, EVec3(0.0f, 0.0f, 1.0f)},
                                     {"l_hand", 1, EVec3(-0.3f, 0.0f, 1.2f)},
                                     {"r_hand", 1, EVec3(0.3f, 0.0f, 1.2f)}};
  for (int n = int(nodes.size()); n < kSampleAdultSkeletonNodes; ++n)
    nodes.push_back({"node_" + std::to_string(n), 1, EVec3(0.0f, 0.0f, 1.0f)});
  nodes[size_t(kSampleAdultHeadNode)] = {"head", 1, EVec3(0.0f, 0.0f, kSampleAdultHeadHeight)};
  nodes[12] = {"chest", 1, EVec3(0.0f, 0.0f, 1.3f)};
  nodes[17] = {"l_carry", 1, EVec3(-0.3f, 0.0f, 1.2f)};
  nodes[56] = {"r_carry", 1, EVec3(0.3f, 0.0f, 1.2f)};
  for (const SkeletonNode& n : nodes) {
    CharacterFile::Node node;
    node.name = n.name;
    node.firstWord = n.parent;
    node.position = n.position;
    skeleton.nodes.push_back(node);
  }
  // The head bone's axes (rows): x along the world's y, y up, z along the world's x.
  const float headAxes[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  std::copy(headAxes, headAxes + 16, skeleton.nodes[size_t(kSampleAdultHeadNode)].matrix1);
  skeleton.boundsCentre = EVec3(0.0f, 0.0f, 0.9f);
  skeleton.boundsRadius = 1.0f;
  return skeleton;
}

// The hands rub up and down over the two seconds; the root and the spine keep their pose.
AnimationFile SampleShowerAnimFile() {
  AnimationFile anim;
  anim.name = kSampleShowerAnim;
  anim.frameCount = kSampleShowerAnimFrames;
  anim.rate = kSampleShowerAnimRate;
  anim.param6 = kAnimPlayHold;
  anim.nodes.assign(4, AnimationFile::Node{0, 0, 0, 0, 0, 0, 0, 0});
  anim.constants = {0.0f};  // reference 0 means absent: constants start at 1
  AnimChannelEncoder encoder;
  encoder.Put(0, 1);  // and so do keyed channels
  AnimChannelWidths widths;
  widths.valueBits = 32;
  const int last = kSampleShowerAnimFrames - 1;
  for (int hand : {2, 3}) {
    const float x = hand == 2 ? -0.3f : 0.3f;
    const int at = encoder.AddVec3({{0, EVec3(x, 0.0f, 1.2f)},
                                    {last / 3, EVec3(x, 0.1f, 1.6f)},
                                    {2 * last / 3, EVec3(x, 0.1f, 1.0f)},
                                    {last, EVec3(x, 0.0f, 1.2f)}},
                                   widths);
    anim.nodes[size_t(hand)][2] = -at;
  }
  anim.bitCount = encoder.BitCount();
  anim.bitWords = encoder.Words();
  return anim;
}

// The grown-ups' standing idle: a second of the rest pose, looped.
AnimationFile SampleStandIdleFile() {
  AnimationFile anim;
  anim.name = kSampleStandIdleAnim;
  anim.frameCount = 30;
  anim.rate = 30.0f;
  anim.param6 = kAnimPlayLoop;
  anim.nodes.assign(4, AnimationFile::Node{0, 0, 0, 0, 0, 0, 0, 0});
  anim.constants = {0.0f};
  AnimChannelEncoder encoder;
  encoder.Put(0, 1);
  anim.bitCount = encoder.BitCount();
  anim.bitWords = encoder.Words();
  return anim;
}

// A locomotion clip on the Tuks' skeleton: the root bobs (bobs times a cycle, to height bob) and
// sways; node 1 moves forward by `travel` tiles over the clip (its second coordinate, which the
// animator measures) and sideways by `side`.
AnimationFile SampleLocomotionFile(const char* name, int frames, uint8_t playMode, float travel,
                                   int bobs, float bob, float side = 0.0f) {
  AnimationFile anim;
  anim.name = name;
  anim.frameCount = frames;
  anim.rate = 30.0f;
  anim.param6 = playMode;
  anim.nodes.assign(4, AnimationFile::Node{0, 0, 0, 0, 0, 0, 0, 0});
  anim.constants = {0.0f};
  AnimChannelEncoder encoder;
  encoder.Put(0, 1);
  AnimChannelWidths widths;
  widths.valueBits = 32;
  const int last = frames - 1;
  std::vector<AnimVec3Key> root;
  for (int k = 0; k <= 2 * bobs; ++k) {
    const int frame = k * last / (2 * bobs);
    const float sway = (k % 4 == 1 ? 0.03f : k % 4 == 3 ? -0.03f : 0.0f) * (bobs > 0 ? 1.0f : 0.0f);
    root.push_back({frame, EVec3(sway, 0.0f, k % 2 == 1 ? bob : 0.0f)});
  }
  if (root.size() < 2) root = {{0, EVec3(0.0f, 0.0f, 0.0f)}, {last, EVec3(0.0f, 0.0f, 0.0f)}};
  anim.nodes[0][2] = -encoder.AddVec3(root, widths);
  if (travel != 0.0f || side != 0.0f)
    anim.nodes[1][2] = -encoder.AddVec3({{0, EVec3(0.0f, 0.0f, 0.0f)}, {last, EVec3(side, travel, 0.0f)}},
                                        widths);
  anim.bitCount = encoder.BitCount();
  anim.bitWords = encoder.Words();
  return anim;
}

// The turns from the smallest (an eighth of a half turn) to the half turn: their lengths in
// frames at 30 a second.
constexpr const char* kSampleTurnAnims[5] = {"a_turn_1", "a_turn_2", "a_turn_3", "a_turn_4", "a_turn_5"};
constexpr int kSampleTurnFrames[5] = {12, 15, 21, 27, 33};
constexpr const char* kSampleSidestepLeftAnim = "a_sidestep_l";
constexpr const char* kSampleSidestepRightAnim = "a_sidestep_r";
constexpr const char* kSampleRunStopAnim = "a_run_stop";
// The long idles (a stretch, a look around, a shift of the weight) and the impatient idle.
constexpr const char* kSampleLongIdleAnims[3] = {"a_idle_stretch", "a_idle_look", "a_idle_shift"};
constexpr const char* kSampleImpatientIdleAnim = "a_idle_impatient";
// The swirl of an outfit change (its start, loop and end).
constexpr const char* kSampleSwirlAnims[3] = {"a_swirl_start", "a_swirl_loop", "a_swirl_end"};

// The note kinds the person animator reads: a footstep, a numbered event.
constexpr uint32_t kSampleFootstepNote = 1, kSampleEventNote = 6;

NoteTrackFile SampleShowerNotes() {
  NoteTrackFile notes;
  notes.name = kSampleShowerAnim;
  notes.notes = {{250, kSampleFootstepNote, "step"},
                 {700, kSampleEventNote, "1"},
                 {1250, kSampleFootstepNote, "step"},
                 {1700, kSampleEventNote, "2"}};
  return notes;
}

// A footstep on each foot of a cycle of the given length.
NoteTrackFile SampleStepNotes(const char* name, int cycleMs) {
  NoteTrackFile notes;
  notes.name = name;
  notes.notes = {{cycleMs / 4, kSampleFootstepNote, "step"},
                 {3 * cycleMs / 4, kSampleFootstepNote, "step"}};
  return notes;
}

}  // namespace

void SampleAddFootstepSounds(std::vector<SampleResource>* out) {
  const uint32_t sample = EResourceManager::CalcId(kSampleFootstepSample, true);
  // A short low thump: 60 ms of a 110 Hz tone.
  out->push_back({"samples", kSampleFootstepSample,
                  WriteSampleResource(MakeTone(1920, 110.0, 32000, 9000.0), nullptr, 32000, false)});
  const char* track = "foot_step_track";
  out->push_back({"soundtrackdatas", track, AssembleSoundTrackResource(track, "noteon\nwaitnote\nend\n")});
  for (const char* surface : SAnimator2::kSurfaceTypeTable)
    for (const char* shoe : {"slip", "bare"}) {
      SoundEventFile step;
      step.name = std::string("foot_step_") + surface + "_" + shoe;
      step.eventType = 1;  // play
      step.a0 = 1024;
      step.b1 = 100;
      step.controlGroup = 1;
      step.hitLists = {{{0, sample}}};
      step.soundTrackId = EResourceManager::CalcId(track, true);
      out->push_back({"soundevents", step.name, WriteSoundEventFile(step)});
    }
}

void SampleAddAnimations(std::vector<SampleResource>* out) {
  out->push_back({"characters", kSampleAdultSkeleton, WriteCharacterFile(SampleAdultSkeletonFile())});
  out->push_back({"animations", kSampleShowerAnim, WriteAnimationFile(SampleShowerAnimFile())});
  out->push_back({"animations", kSampleStandIdleAnim, WriteAnimationFile(SampleStandIdleFile())});
  out->push_back({"notetracks", kSampleShowerAnim, WriteNoteTrackFile(SampleShowerNotes())});
  // A second of walking covers 1.8 tiles, two thirds of a second of running 2.53 (28.8 and 60.8
  // sixteenths a second); a second of sidestepping 0.675 (24 a second over its middle stretch).
  out->push_back({"animations", kSampleWalkAnim,
                  WriteAnimationFile(SampleLocomotionFile(kSampleWalkAnim, kSampleWalkAnimFrames,
                                                          kAnimPlayLoop, 1.8f, 2, 0.04f))});
  out->push_back({"animations", kSampleRunAnim,
                  WriteAnimationFile(SampleLocomotionFile(kSampleRunAnim, 20, kAnimPlayLoop,
                                                          60.8f / 24.0f, 2, 0.09f))});
  for (int i = 0; i < 5; ++i)
    out->push_back({"animations", kSampleTurnAnims[i],
                    WriteAnimationFile(SampleLocomotionFile(kSampleTurnAnims[i], kSampleTurnFrames[i],
                                                            kAnimPlayHold, 0.0f, 1, 0.03f))});
  out->push_back({"animations", kSampleSidestepLeftAnim,
                  WriteAnimationFile(SampleLocomotionFile(kSampleSidestepLeftAnim, 30, kAnimPlayLoop,
                                                          0.675f, 2, 0.03f, -0.2f))});
  out->push_back({"animations", kSampleSidestepRightAnim,
                  WriteAnimationFile(SampleLocomotionFile(kSampleSidestepRightAnim, 30, kAnimPlayLoop,
                                                          0.675f, 2, 0.03f, 0.2f))});
  // The long idles: three, two and two and a half seconds of slow bobs and sways.
  const int longFrames[3] = {90, 60, 75};
  const float longBobs[3] = {0.08f, 0.03f, 0.05f};
  for (int i = 0; i < 3; ++i)
    out->push_back({"animations", kSampleLongIdleAnims[i],
                    WriteAnimationFile(SampleLocomotionFile(kSampleLongIdleAnims[i], longFrames[i],
                                                            kAnimPlayLoop, 0.0f, 1 + i, longBobs[i]))});
  // The impatient idle: a second and a half of quick taps.
  out->push_back({"animations", kSampleImpatientIdleAnim,
                  WriteAnimationFile(SampleLocomotionFile(kSampleImpatientIdleAnim, 45, kAnimPlayLoop,
                                                          0.0f, 4, 0.02f))});
  out->push_back({"notetracks", kSampleWalkAnim, WriteNoteTrackFile(SampleStepNotes(kSampleWalkAnim, 1000))});
  out->push_back({"notetracks", kSampleRunAnim, WriteNoteTrackFile(SampleStepNotes(kSampleRunAnim, 667))});
  out->push_back({"animations", kSampleRunStopAnim,
                  WriteAnimationFile(SampleLocomotionFile(kSampleRunStopAnim, 15, kAnimPlayHold, 0.0f,
                                                          1, 0.05f))});
  // The swirl: a half second in, quick bobs while the clothes change, a half second out.
  const int swirlFrames[3] = {15, 20, 15};
  const int swirlBobs[3] = {1, 4, 1};
  for (int i = 0; i < 3; ++i)
    out->push_back({"animations", kSampleSwirlAnims[i],
                    WriteAnimationFile(SampleLocomotionFile(kSampleSwirlAnims[i], swirlFrames[i],
                                                            i == 1 ? kAnimPlayLoop : kAnimPlayHold, 0.0f,
                                                            swirlBobs[i], 0.06f))});
  out->push_back({"animations", kSampleCarryAnim,
                  WriteAnimationFile(SampleLocomotionFile(kSampleCarryAnim, 30, kAnimPlayLoop, 0.0f, 1,
                                                          0.01f))});
}

std::vector<uint32_t> SampleStdAdultAnimRefs() {
  const auto id = [](const char* name) { return EResourceManager::CalcId(name, true); };
  std::vector<uint32_t> refs(100, 0);
  refs[0] = id(kSampleStandIdleAnim);
  refs[1] = refs[2] = id(kSampleStandIdleAnim);  // the idles of idle states 1 and 2
  refs[70] = id(kSampleStandIdleAnim);           // the default idle
  for (int i = 0; i < 3; ++i) refs[size_t(67 + i)] = id(kSampleLongIdleAnims[i]);
  refs[65] = refs[66] = id(kSampleImpatientIdleAnim);
  refs[3] = id(kSampleStandIdleAnim);  // the idle a walk fades into
  refs[20] = id(kSampleWalkAnim);
  refs[21] = id(kSampleRunAnim);
  const int standing[5] = {14, 8, 6, 17, 4};
  const int moving[5] = {29, 29, 31, 33, 35};
  for (int i = 0; i < 5; ++i) {
    refs[size_t(standing[i])] = id(kSampleTurnAnims[i]);
    refs[size_t(moving[i])] = id(kSampleTurnAnims[i]);
  }
  for (int i : {39, 41, 43}) refs[size_t(i)] = id(kSampleSidestepLeftAnim);
  for (int i : {40, 42, 44}) refs[size_t(i)] = id(kSampleSidestepRightAnim);
  refs[49] = refs[50] = id(kSampleRunStopAnim);
  refs[38] = id(kSampleCarryAnim);  // the carry pose
  for (int i = 0; i < 3; ++i) refs[size_t(97 + i)] = id(kSampleSwirlAnims[i]);
  return refs;
}
