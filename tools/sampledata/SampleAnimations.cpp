#include "tools/sampledata/SampleAnimations.h"

#include "engine/anim/EAnimDef.h"
#include "tools/animation/AnimChannelEncoder.h"
#include "tools/animation/AnimationWriter.h"
#include "tools/animation/CharacterWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/soundfx/NoteTrackWriter.h"

namespace {

CharacterFile SampleAdultSkeletonFile() {
  CharacterFile skeleton;
  skeleton.name = kSampleAdultSkeleton;
  const struct {
    const char* name;
    int parent;
    EVec3 position;
  } nodes[] = {{"root", -1, EVec3(0.0f, 0.0f, 0.0f)},
               {"spine", 0, EVec3(0.0f, 1.0f, 0.0f)},
               {"l_hand", 1, EVec3(-0.3f, 1.2f, 0.0f)},
               {"r_hand", 1, EVec3(0.3f, 1.2f, 0.0f)}};
  for (const auto& n : nodes) {
    CharacterFile::Node node;
    node.name = n.name;
    node.firstWord = n.parent;
    node.position = n.position;
    skeleton.nodes.push_back(node);
  }
  skeleton.boundsCentre = EVec3(0.0f, 0.9f, 0.0f);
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
    const int at = encoder.AddVec3({{0, EVec3(x, 1.2f, 0.0f)},
                                    {last / 3, EVec3(x, 1.6f, 0.1f)},
                                    {2 * last / 3, EVec3(x, 1.0f, 0.1f)},
                                    {last, EVec3(x, 1.2f, 0.0f)}},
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

// The note kinds the person animator reads: a footstep, a numbered event.
constexpr uint32_t kSampleFootstepNote = 1, kSampleEventNote = 6;

NoteTrackFile SampleShowerNotes() {
  NoteTrackFile notes;
  notes.name = kSampleShowerAnim;
  notes.notes = {{250, kSampleFootstepNote, "step_l"},
                 {700, kSampleEventNote, "1"},
                 {1250, kSampleFootstepNote, "step_r"},
                 {1700, kSampleEventNote, "2"}};
  return notes;
}

}  // namespace

void SampleAddAnimations(std::vector<SampleResource>* out) {
  out->push_back({"characters", kSampleAdultSkeleton, WriteCharacterFile(SampleAdultSkeletonFile())});
  out->push_back({"animations", kSampleShowerAnim, WriteAnimationFile(SampleShowerAnimFile())});
  out->push_back({"animations", kSampleStandIdleAnim, WriteAnimationFile(SampleStandIdleFile())});
  out->push_back({"notetracks", kSampleShowerAnim, WriteNoteTrackFile(SampleShowerNotes())});
}
