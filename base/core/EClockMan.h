// The clock-manager interface behind the engine's clocks, and the time-base frequency and
// conversion coefficients that the platform's clock manager fills in.
#pragma once

#include <cstdint>

class EClock;

class EClockMan {
 public:
  virtual ~EClockMan() = default;
  virtual void Init() = 0;
  virtual void Update() = 0;
  virtual void Start(EClock* clock) = 0;
  virtual float GetSec(EClock* clock) = 0;
  virtual double GetSecDouble(EClock* clock) = 0;

  static uint64_t mnStopwatchFrequency;
  static uint64_t mnCPUFrequency;
  static float mfStopwatchCyclesToMinutesCoefficient;
  static float mfCPUCyclesToMinutesCoefficient;
  static float mfStopwatchCyclesToSecondsCoefficient;
  static float mfCPUCyclesToSecondsCoefficient;
  static float mfStopwatchCyclesToMillisecondsCoefficient;
  static float mfCPUCyclesToMillisecondsCoefficient;
  static float mfStopwatchCyclesToMicrosecondsCoefficient;
  static float mfCPUCyclesToMicrosecondsCoefficient;
  static float mfStopwatchCyclesToNanosecondsCoefficient;
  static float mfCPUCyclesToNanosecondsCoefficient;
};

// The clock manager of the platform; set when it is constructed.
extern EClockMan* _pClockMan;
