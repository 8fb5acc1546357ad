// How full the current lot is, as one usage from 0 to 1, measured from the count of world objects,
// the objects on the active lot and the fill of the behaviour machine's parameter pool. Build mode
// shows it; the fire code of build/buy reads how far it has risen above its value when the lot was
// entered (the initial usage, which the neighbourhood's save keeps). The game data holds one.
//
//   EMemoryMeterWin& meter = _gd.GetMemoryMeterWin();
//   meter.PollMemoryLevels();  meter.SetInitialFireMeterValue();   // live mode starts
//   float used = meter.GetFireMeterUsage();                        // 0 on entering, 1 full
#pragma once

#include <cstdint>

#include "game/app/Panelstateman.h"

class ReconBuffer;

class EMemoryMeterWin : public Panelstateman {
 public:
  // The save version from which the initial usage is part of the neighbourhood.
  static constexpr int kInitialUsageVersion = 225;
  static constexpr float kObjectCapacity = 5000.0f;
  static constexpr float kLotObjectCapacity = 500.0f;
  static constexpr float kPoolShare = 0.8f;

  // What a poll measures.
  struct Levels {
    float objectCount = 0.0f;      // world objects
    uint32_t poolUsed = 0;         // parameter chunks in use
    uint32_t poolCapacity = 0;     // parameter chunks in all
    bool lotActive = false;        // the town has an active logical lot
    int32_t lotObjectCount = 0;    // objects on it
  };

  EMemoryMeterWin() = default;
  ~EMemoryMeterWin() override { Reset(); }

  void Init() {}
  void Reset() {}
  // Any state polls the levels.
  void SetState(Panelstate state) override { PollMemoryLevels(); }
  void SetEvent(PanelEvent event, unsigned int value) override {}

  // Measures the current house; nothing without a house whose object manager exists.
  void PollMemoryLevels();
  // Computes the usage from measured levels: the fractions sorted ascending, the smallest skipped,
  // the rest weighted (0.05, 0.05, 0.3, 0.85 with an active lot; 0.10, 0.3, 0.85 without) and the
  // sum clamped to 0..1.
  void PollMemoryLevels(const Levels& levels);

  void SetInitialFireMeterValue() { initialUsage = usage; }
  // The share of the room left when the lot was entered that has been used since; a lot entered
  // completely full reads 1 (full).
  float GetFireMeterUsage() const;
  // The initial usage, for save versions from kInitialUsageVersion. A loaded value outside 0..1
  // (or not a number) fails the stream.
  void DoStream(ReconBuffer* stream, int version);

  float GetUsage() const { return usage; }
  float GetInitialUsage() const { return initialUsage; }
  // For the live-mode start and tests that stand for a measured lot.
  void SetUsage(float value) { usage = value; }

 private:
  float usage = 0.0f;
  float initialUsage = 0.0f;
  float poolFraction = 0.0f;
  float fixedFraction = 0.0f;
  float objectFraction = 0.0f;
  float lotObjectFraction = 0.0f;
  float spareFraction = 0.0f;
};
