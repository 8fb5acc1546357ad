// The play parameters of an animation: its rate in frames per second, the weight it starts with,
// which axes of the root bone's translation move the object, whether it is layered on top, what
// happens past its end, how it blends by default. An animation resource fills every field but
// param4 and smoothBlendTolerance from its file; a track keeps a copy from the moment an animation
// starts on it.
#pragma once

#include <cstdint>

// Flags of EAnimDef::flags.
constexpr uint32_t kAnimDefAccumX = 0x1;  // the root bone's X translation moves the object
constexpr uint32_t kAnimDefAccumY = 0x2;
constexpr uint32_t kAnimDefAccumZ = 0x4;
constexpr uint32_t kAnimDefAccumMask = kAnimDefAccumX | kAnimDefAccumY | kAnimDefAccumZ;
constexpr uint32_t kAnimDefAdditive = 0x100;    // layered on top of the pose instead of blended
constexpr uint32_t kAnimDefBlendByDef = 0x400;  // blends out by its own blend kind

// What happens past the end (EAnimDef::playMode).
enum eAnimPlayMode : uint8_t { kAnimPlayLoop = 0, kAnimPlayHold = 1, kAnimPlayStop = 2 };
// How SetTrackBlend blends a track (EAnimDef::blendKind); 2 blends smoothly too, other values do
// nothing.
enum eAnimBlendKind : uint8_t { kAnimBlendCut = 0, kAnimBlendSmooth = 1 };

struct EAnimDef {
  float frameRate = 60.0f;  // frames per second
  float intensity = 1.0f;   // the weight a main track takes when the animation starts
  uint32_t flags = 0xfb;    // kAnimDef...; other bits are carried
  uint32_t param4 = 14;     // carried, not in the file
  uint8_t param5 = 3;       // carried
  uint8_t playMode = kAnimPlayLoop;
  uint8_t blendKind = kAnimBlendSmooth;
  float param8 = 0.0f;   // carried
  float param9 = 0.0f;   // carried
  float param10 = 0.5f;  // carried
  float smoothBlendTime = 0.08f;       // seconds of a smooth blend started by SetTrackBlend
  float smoothBlendTolerance = 0.01f;  // an intensity this close to its target snaps to it
};
