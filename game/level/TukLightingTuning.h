// The tuning of how persons are lit: ambient scale, light scale, a third value nothing reads and
// the lowest ambient intensity a person is drawn with. One global record, built at start-up.
#pragma once

struct TukLightingTuning {
  float ambientScale = 1.0f;
  float lightScale = 1.0f;
  float unused = 0.8f;
  float minAmbientIntensity = 0.2f;
};

extern TukLightingTuning g_tukLightingTuning;
