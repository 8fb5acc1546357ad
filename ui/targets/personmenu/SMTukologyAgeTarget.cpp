/*
 * Answers three movie names about the selected Tuk's age: the full name, the days until the next
 * age and how far the age bar is filled. InitGridData stores the Tuk, and the two getters compute
 * their answers from it and the LifeSpan singleton when asked. Without a Tuk or a LifeSpan, both
 * the days and the bar are 0.
 */
#include "ui/targets/personmenu/SMTukologyAgeTarget.h"

#include <cstring>

#include "game/simulator/files/BString2.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Neighbor.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIQDTarget.h"
#include "ui/targets/personmenu/PanelAnswers.h"

namespace UI {

namespace {
constexpr const char* kAgePath = "_root.SM1";
constexpr uint32_t kYoungAdultAge = 8, kAdultAge = 16;
// The last segment, for any other age type.
constexpr SMTukologyAgeTarget::stMeterMark kOldestMark = {32, 0.88f, 1.0f};
}  // namespace

// Rows are age type, bar start and bar end. Type 1 has a segment of no width, so its bar stays at
// 0.
const SMTukologyAgeTarget::stMeterMark SMTukologyAgeTarget::kfVisualMeterMarks[5] = {
    {1, 0.0f, 0.0f}, {2, 0.01f, 0.24f}, {4, 0.25f, 0.44f}, {8, 0.45f, 0.65f}, {16, 0.65f, 0.87f}};

SMTukologyAgeTarget::SMTukologyAgeTarget() {
  BindDefaultFunctors();
  m_name = "SMTukologyAgeTarget";
  UIObjectBaseInit();
  m_moviePath = kAgePath;
  // The names installed here are the ones GetLocalizable and GetVariable compare with; a new name
  // needs both places.
  InstallGetLocalizableCommand("SM1_tukologyAgeName");
  InstallGetLocalizableCommand("SM1_tukologyAgeDays");
  InstallGetVariableCommand("SM1_tukologyAgePercentage");
}

SMTukologyAgeTarget::~SMTukologyAgeTarget() { UIObjectBaseClean(); }

void SMTukologyAgeTarget::InitGridData() { m_neighbor = PanelSelectedRecord(); }

unsigned SMTukologyAgeTarget::GetAgeRemaining() const {
  const LifeSpan* span = LifeSpan::GetSingleton();
  if (m_neighbor == nullptr || span == nullptr) return 0;
  uint32_t type = m_neighbor->GetAgeType();
  // Type 8 counts down to the end of type 16, not to its own end; the bar keeps the two apart.
  if (type == kYoungAdultAge) type = kAdultAge;
  const int age = m_neighbor->GetNeighborPersonData(PersistentData::kAgeInDays);
  return uint16_t(span->GetEndingAge(type) - age);
}

// Places the age inside its type's segment of the bar. Halfway through type 4 gives 0.25 + 0.5 *
// 0.19 = 0.345.
float SMTukologyAgeTarget::GetBarPercentage() const {
  const LifeSpan* span = LifeSpan::GetSingleton();
  if (m_neighbor == nullptr || span == nullptr) return 0.0f;
  const uint32_t type = m_neighbor->GetAgeType();
  stMeterMark mark = kOldestMark;
  for (const stMeterMark& row : kfVisualMeterMarks)
    if (row.ageType == type) mark = row;
  const int start = span->GetStartingAge(type);
  const int end = span->GetEndingAge(type);
  const int age = int16_t(m_neighbor->GetNeighborPersonData(PersistentData::kAgeInDays));
  // An age type of no length would divide by zero below.
  if (end == start) return mark.start;
  return mark.start + float(age - start) / float(end - start) * (mark.end - mark.start);
}

char* SMTukologyAgeTarget::GetVariable(const char* name) {
  if (name != nullptr && std::strcmp(name, "SM1_tukologyAgePercentage") == 0)
    return NewPanelAnswerf("%f", double(GetBarPercentage()));
  return NewPanelAnswer();
}

unsigned short* SMTukologyAgeTarget::GetLocalizable(const char* name) {
  unsigned short text[kWideBufferSize];
  // The appends need a terminated buffer, and a null or unknown name then yields an empty text.
  text[0] = 0;
  if (name == nullptr) {
  } else if (std::strcmp(name, "SM1_tukologyAgeName") == 0) {
    if (const ObjSelector* selector = m_neighbor != nullptr ? m_neighbor->GetSelector() : nullptr) {
      BString2 fullName;
      selector->GetUserFullName(fullName);
      AppendPanelText(text, fullName.c_str());
    }
  } else if (std::strcmp(name, "SM1_tukologyAgeDays") == 0) {
    // The day count goes into the UIDB before the text passes through the substitution below; it
    // is not written into the text here.
    UIDB::UIDBSetInt("ChangingDays", int(GetAgeRemaining()));
    AppendPanelUIString(text, "SM1_Changing_in_X_Days");
  }
  UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  // The text is a local buffer, so a copy is returned.
  return CopyPanelText(text);
}

}  // namespace UI
