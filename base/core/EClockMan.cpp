/*
 * Defines the shared clock manager pointer and the time-base values, which stay zero until a
 * platform manager fills them in.
 */
#include "base/core/EClockMan.h"

// Set to null at constant initialisation, before any constructor runs, so it cannot overwrite a
// manager installed during static initialisation.
constinit EClockMan* _pClockMan = nullptr;

uint64_t EClockMan::mnStopwatchFrequency = 0;
uint64_t EClockMan::mnCPUFrequency = 0;
float EClockMan::mfStopwatchCyclesToMinutesCoefficient = 0.0f;
float EClockMan::mfCPUCyclesToMinutesCoefficient = 0.0f;
float EClockMan::mfStopwatchCyclesToSecondsCoefficient = 0.0f;
float EClockMan::mfCPUCyclesToSecondsCoefficient = 0.0f;
float EClockMan::mfStopwatchCyclesToMillisecondsCoefficient = 0.0f;
float EClockMan::mfCPUCyclesToMillisecondsCoefficient = 0.0f;
float EClockMan::mfStopwatchCyclesToMicrosecondsCoefficient = 0.0f;
float EClockMan::mfCPUCyclesToMicrosecondsCoefficient = 0.0f;
float EClockMan::mfStopwatchCyclesToNanosecondsCoefficient = 0.0f;
float EClockMan::mfCPUCyclesToNanosecondsCoefficient = 0.0f;
