// The body panel of the person-creation screen: the weight and muscle sliders (whole numbers from
// -100 to 100 in the movie, morph values in the 3D view) and the skin colour and skin tone rows.
// The view applies a slider's value to the morph region highlighted last; the muscle slider is
// disabled for a child.
#pragma once

#include <cstdint>

#include "ui/targets/creation/CSLevel2Base.h"

namespace UI {

class CSBodyMorphingTarget : public CSLevel2Base {
 public:
  enum eControlKinds : int32_t { kWeightSlider = 0, kMuscleSlider = 1, kSkinColor = 2, kSkinTone = 3 };
  struct stCSBodyMorphingStatus {
    int32_t kind = kWeightSlider;
    int32_t value0 = 0;
    int32_t value1 = 0;
    int32_t skinColor = 0;
    int32_t skinTone = 0;
    int32_t selected = 0;
  };

  CSBodyMorphingTarget();
  ~CSBodyMorphingTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  void OnHighlight(const char* name) override;
  void OnLoad() override;
  void OnEnter() override { OnHighlight(nullptr); }

  // The slider scales: kind 0 the weight, any other kind the muscle.
  static float SliderToMorph(int kind, int value);
  static int MorphToSlider(int kind, float value);

  const stCSBodyMorphingStatus& GetStatus() const { return m_status; }
  bool IsMuscleSliderEnabled() const { return m_muscleEnabled; }
  void RefreshMuscleSlider();

 private:
  void FirstUpdate();
  void SetSlider(int slider, const char* value);

  stCSBodyMorphingStatus m_status;
  bool m_muscleEnabled = true;
};

}  // namespace UI
