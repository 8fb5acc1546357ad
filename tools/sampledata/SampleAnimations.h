// The sample set's person animations: the Tuks' skeleton, their standing idle and the shower's
// animation, with its note track.
// - "AURIG_CONSOLE": the grown-up Tuks' skeleton (a root, a spine and two hands), to which every
//   person's animation controller is bound when the person is made;
// - "a_stand_idle": the grown-ups' standing idle (entry 0 of the adults' standard animation table
//   of the "global" namespace), which a Tuk plays when it stands after a walk;
// - "a_shower_wash": two seconds of washing under the shower that hold their last frame (entry 1 of
//   the shower's animation table), with a note track of two footsteps and two numbered events,
//   which an animate node hands back to its tree one a call before it answers that the animation
//   has ended.
#pragma once

#include <cstdint>
#include <vector>

struct SampleResource;

constexpr const char* kSampleAdultSkeleton = "AURIG_CONSOLE";
constexpr const char* kSampleShowerAnim = "a_shower_wash";
// Its frames and their rate: kSampleShowerAnimFrames / kSampleShowerAnimRate seconds.
constexpr int kSampleShowerAnimFrames = 60;
constexpr float kSampleShowerAnimRate = 30.0f;
constexpr const char* kSampleStandIdleAnim = "a_stand_idle";
// The resource id of the adults' standard animation table in the "global" namespace.
constexpr int16_t kSampleStdAdultAnimTable = 150;

// Adds the skeleton, the animations and the shower animation's note track to the set.
void SampleAddAnimations(std::vector<SampleResource>* out);
