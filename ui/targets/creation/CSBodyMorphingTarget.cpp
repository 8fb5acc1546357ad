/*
 * Translates between the movie's slider and skin variables and the morph values and skin indices
 * of the 3D view. OnLoad copies the view's state into m_status, the movie reads it through
 * GetVariable, and changes come back through OnHighlight and SetVariable. A highlight has to come
 * before a slider value, because m_status.kind picks the scale the value is converted with.
 * Choices are recorded in m_status even when there is no view; only the calls to the view are
 * skipped.
 */
#include "ui/targets/creation/CSBodyMorphingTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/app/EGlobal.h"
#include "ui/targets/creation/CreateATukView.h"

namespace UI {

namespace {

// The weight scale above the middle uses the float just below 0.4.
constexpr float kWeightBelow = 0.4f;
constexpr float kWeightAbove = 0.39999998f;

template <typename T>
T BodyClamp(T v, T low, T high) {
  return v < low ? low : v > high ? high : v;
}

bool BodyStartsWith(const char* name, const char* prefix) {
  return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

// The slider values are installed for reading and writing. The skin rows can only be read, since a
// skin choice arrives through OnHighlight, and CS1_2_ready can only be written.
CSBodyMorphingTarget::CSBodyMorphingTarget() {
  for (const char* name : {"CS1_bodyMorph_selected", "CS1_bodyMorph_value_0", "CS1_bodyMorph_value_1",
                           "CS1_skinColor_selected", "CS1_skinTone_selected"})
    InstallGetVariableCommand(name);
  for (const char* name : {"CS1_2_ready", "CS1_bodyMorph_value_0", "CS1_bodyMorph_value_1"})
    InstallSetVariableCommand(name);
}

CSBodyMorphingTarget::~CSBodyMorphingTarget() = default;

// The weight has a separate scale on each side of 0: -100 gives 0.1 and 50 gives about 0.7. The
// muscle uses one line from 0 to 1, so -40 gives 0.3. Input past the ends is clamped: a weight of
// -150 also gives 0.1.
float CSBodyMorphingTarget::SliderToMorph(int kind, int value) {
  const float v = float(value);
  if (kind == kWeightSlider) {
    if (value <= 0) return BodyClamp(0.5f + kWeightBelow * v / 100.0f, 0.1f, 0.5f);
    return BodyClamp(0.5f + kWeightAbove * v / 100.0f, 0.5f, 0.9f);
  }
  return BodyClamp((100.0f + v) / 200.0f, 0.0f, 1.0f);
}

// Reverses SliderToMorph, but int() drops the fraction, so a round trip can be one step off. The
// clamp catches morph values outside the slider's range: a weight of 0.95 works out as 112 and
// becomes 100.
int CSBodyMorphingTarget::MorphToSlider(int kind, float value) {
  if (kind == kWeightSlider) {
    if (value <= 0.5f) return BodyClamp(int(100.0f * (value - 0.5f) / kWeightBelow), -100, 0);
    return BodyClamp(int(100.0f * (value - 0.5f) / kWeightAbove), 0, 100);
  }
  return BodyClamp(int(200.0f * value) - 100, -100, 100);
}

// Reading either skin variable also moves m_status.selected, so the order of the movie's questions
// matters. The caller frees the answer.
char* CSBodyMorphingTarget::GetVariable(const char* name) {
  if (name == nullptr) return Answer("");
  if (varcmp(name, "CS1_bodyMorph_selected")) return AnswerInt(m_status.selected);
  if (varcmp(name, "CS1_bodyMorph_value_0")) return AnswerInt(m_status.value0);
  if (varcmp(name, "CS1_bodyMorph_value_1")) return AnswerInt(m_status.value1);
  if (varcmp(name, "CS1_skinColor_selected")) {
    // Coming up from the skin rows, the focus lands on the lowest enabled slider.
    m_status.selected = m_muscleEnabled ? 1 : 0;
    return AnswerInt(m_status.skinColor);
  }
  if (varcmp(name, "CS1_skinTone_selected")) {
    // Unlike the colour row, this picks the weight slider whatever the state of the muscle slider.
    m_status.selected = 0;
    return AnswerInt(m_status.skinTone);
  }
  return Answer("");
}

void CSBodyMorphingTarget::SetSlider(int slider, const char* value) {
  // Null or non-numeric text counts as 0. The number is stored as sent; only the morph value is
  // clamped.
  const int v = value != nullptr ? int(std::strtol(value, nullptr, 10)) : 0;
  (slider == 0 ? m_status.value0 : m_status.value1) = v;
  // The movie highlights a slider before moving it: the last highlight gives the scale.
  if (m_pView != nullptr) m_pView->SetMorphingValue(SliderToMorph(m_status.kind, v));
}

void CSBodyMorphingTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (varcmp(name, "CS1_2_ready")) {
    m_panelReady = true;
    FirstUpdate();
  } else if (varcmp(name, "CS1_bodyMorph_value_0")) {
    SetSlider(0, value);
  } else if (varcmp(name, "CS1_bodyMorph_value_1")) {
    SetSlider(1, value);
  }
}

void CSBodyMorphingTarget::OnHighlight(const char* name) {
  // A null or unknown name keeps the previous kind, and the switch below applies it again; OnEnter
  // relies on this.
  if (name != nullptr) {
    if (varcmp(name, "bodyMorph_0")) {
      m_status.kind = kWeightSlider;
    } else if (varcmp(name, "bodyMorph_1")) {
      m_status.kind = kMuscleSlider;
    } else if (BodyStartsWith(name, "skinColor_")) {
      m_status.kind = kSkinColor;
      m_status.skinColor = GetVariableIndexAt(name, 10);
    } else if (BodyStartsWith(name, "skinTone_")) {
      m_status.kind = kSkinTone;
      m_status.skinTone = GetVariableIndexAt(name, 9);
    }
  }
  if (m_pView == nullptr) return;
  switch (m_status.kind) {
    case kWeightSlider: m_pView->SetMorphingRegion(0); break;
    case kMuscleSlider: m_pView->SetMorphingRegion(1); break;
    case kSkinColor: m_pView->SetSkinColor(m_status.skinColor); break;
    case kSkinTone: m_pView->SetSkinTone(m_status.skinTone); break;
    default: break;
  }
}

void CSBodyMorphingTarget::RefreshMuscleSlider() {
  // Without a view the person counts as an adult, so the slider stays enabled.
  const bool child = m_pView != nullptr && m_pView->IsChild();
  const char* args[2] = {"1", child ? "0" : "1"};
  KelViewer_CallFunction("Engine_setSlider_Flash", nullptr, m_moviePath, 2, args);
  m_muscleEnabled = !child;
}

void CSBodyMorphingTarget::FirstUpdate() {
  if (!IsPanelReady()) return;
  CallMovie("Engine_updateBodyValues_Flash");
  RefreshMuscleSlider();
}

void CSBodyMorphingTarget::OnLoad() {
  if (m_pView == nullptr) return;
  m_status.value0 = MorphToSlider(kWeightSlider, m_pView->GetMorphingValue(0));
  m_status.value1 = MorphToSlider(kMuscleSlider, m_pView->GetMorphingValue(1));
  m_status.skinColor = m_pView->GetSkinColor();
  m_status.skinTone = m_pView->GetSkinTone();
  if (_globals.GetCheatRecord().enable_tuk_npc_editing != 0) FirstUpdate();
}

}  // namespace UI
