// The sample set's person animations: the Tuks' skeleton, their standing idle, their locomotion
// (walk, run, turns, sidesteps and the stop from a run) and the shower's animation, with its note
// track.
// - "AURIG_CONSOLE": the grown-up Tuks' skeleton (a root, a spine and two hands, which the
//   animations move, and the nodes the grown-up animator names up to node 57, among them the head),
//   to which every person's animation controller is bound when the person is made;
// - "a_stand_idle": the grown-ups' standing idle (entry 0 of the adults' standard animation table
//   of the "global" namespace), which a Tuk plays when it stands after a walk;
// - the locomotion cycles of that table: "a_walk" (entry 20, a looped second of two steps) and
//   "a_run" (entry 21, two thirds of a second), whose node 1 carries the cycle's forward travel in
//   its second coordinate (the animator measures the walk and run speeds from it: 28.8 and 60.8
//   sixteenths of a tile a second) while the root bobs; the turns "a_turn_1" to "a_turn_5" (the
//   smallest to the half turn; entries 14, 8, 6, 17, 4 standing and 29, 29, 31, 33, 35 moving),
//   whose lengths give the turn durations; the sidesteps "a_sidestep_l" (entries 39, 41, 43) and
//   "a_sidestep_r" (40, 42, 44), whose node 1 gives the sidestep speed (24); and "a_run_stop"
//   (entries 49 and 50), which holds its last frame; the walk and the run have a note track of a
//   footstep on each foot, which the selected Tuk hears as the footstep sound of its floor;
// - the idles of that table: the standing idle is also the default idle (entry 70) and the idle of
//   idle states 1 and 2; the long idles "a_idle_stretch", "a_idle_look" and "a_idle_shift"
//   (entries 67 to 69) and the impatient idle "a_idle_impatient" (entries 65 and 66);
// - "a_shower_wash": two seconds of washing under the shower that hold their last frame (entry 1 of
//   the shower's animation table), with a note track of two footsteps and two numbered events,
//   which an animate node hands back to its tree one a call before it answers that the animation
//   has ended.
#pragma once

#include <cstdint>
#include <vector>

struct SampleResource;

constexpr const char* kSampleAdultSkeleton = "AURIG_CONSOLE";
// The skeleton's node count, its head's node (the animator's spine bone, over which the plumb bob
// floats) and the head's height above the feet.
constexpr int kSampleAdultSkeletonNodes = 58;
constexpr int kSampleAdultHeadNode = 27;
constexpr float kSampleAdultHeadHeight = 1.6f;
constexpr const char* kSampleShowerAnim = "a_shower_wash";
// The pose of the arms that carry a plate (standard animation 38 and the fridge's carry).
constexpr const char* kSampleCarryAnim = "a_carry_arms";
// Its frames and their rate: kSampleShowerAnimFrames / kSampleShowerAnimRate seconds.
constexpr int kSampleShowerAnimFrames = 60;
constexpr float kSampleShowerAnimRate = 30.0f;
constexpr const char* kSampleStandIdleAnim = "a_stand_idle";
// The resource id of the adults' standard animation table in the "global" namespace.
constexpr int16_t kSampleStdAdultAnimTable = 150;

// The walk cycle's frames and forward travel (tiles over the whole cycle).
constexpr const char* kSampleWalkAnim = "a_walk";
constexpr const char* kSampleRunAnim = "a_run";
constexpr int kSampleWalkAnimFrames = 30;

// The adults' standard animation table: entry i is the animation id of standard animation i (0
// where the sample has none).
std::vector<uint32_t> SampleStdAdultAnimRefs();

// The footstep sounds: "foot_step_<surface>_<shoe>" for every footstep surface with slippers
// and bare feet, one short thump (the sample "foot_step_thump").
constexpr const char* kSampleFootstepSample = "foot_step_thump";
void SampleAddFootstepSounds(std::vector<SampleResource>* out);

// Adds the skeleton, the animations and the shower animation's note track to the set.
void SampleAddAnimations(std::vector<SampleResource>* out);
