// The sample set's person animation: the Tuks' skeleton and the shower's animation, with its note
// track.
// - "AURIG_CONSOLE": the grown-up Tuks' skeleton (a root, a spine and two hands), to which every
//   person's animation controller is bound when the person is made;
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

// Adds the skeleton, the animation and the animation's note track to the set.
void SampleAddAnimations(std::vector<SampleResource>* out);
