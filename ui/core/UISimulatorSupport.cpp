/*
 * Turns simulation records into values and wide texts for the UI, and keeps the warning state of
 * the fire code. The career writers append to the caller's buffer, so it must already hold a
 * terminated string; only the career name starts it afresh. The job's name and pay also depend on
 * the selected person. In FireMarshall, UpdateFireCode moves the state on by at most one step per
 * call, LaunchWarnings (also run by AllowPlacement) shows a pending dialog, and EnforceFireCode
 * acts on the updates counted after the last warning.
 */
#include "ui/core/UISimulatorSupport.h"

#include <algorithm>

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/persons/cXPerson.h"
#include "engine/utility/Localization.h"
#include "ui/core/UIDB.h"
#include "ui/core/UITextFormatting.h"
#include "game/simulator/persons/Neighbor.h"
#include "ui/core/UIAUDIO.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIStringGenerator.h"
#include "ui/core/UIStrings.h"
#include "ui/core/stTRCParams.h"
#include "ui/host/KelViewer.h"

// Null until SetHudStartFire installs it; until then EnforceFireCode does nothing.
void (*UISimulatorSupport::FireMarshall::s_setStartFire)(H2DTarget*, bool) = nullptr;

namespace {

// Appends a wide text to a wide buffer.
void SimSupportAppend(unsigned short* out, const unsigned short* text) {
  // A missing text leaves the buffer as it was. Otherwise out must be terminated and have room for
  // the addition, as no size is passed in.
  if (text == nullptr) return;
  while (*out != 0) ++out;
  while (*text != 0) *out++ = *text++;
  *out = 0;
}

// Going through unsigned char stops sign extension where char is signed: byte 0xE9 becomes 0x00E9,
// not 0xFFE9.
void SimSupportAppendAscii(unsigned short* out, const char* text) {
  while (*out != 0) ++out;
  while (*text != 0) *out++ = static_cast<unsigned char>(*text++);
  *out = 0;
}

}  // namespace

bool UISimulatorSupport::play_sound(unsigned soundId) {
  UIAUDIO* player = UIAUDIO::Instance();
  if (player == nullptr) return false;
  player->PlaySound(soundId);
  return true;
}

void UISimulatorSupport::show_loading_clock(bool show) {
  // Without a viewer the request is dropped, not kept for later.
  if (_gpKelViewer != nullptr)
    _gpKelViewer->NewCallFunction2(show ? "showAnimatedLoadingClock" : "hideAnimatedLoadingClock",
                                   nullptr, nullptr, 0, nullptr);
}

float UISimulatorSupport::GetMoodFlashValue(int mood, float superMoodStart) {
  using Simulation::Mood::MoodManager;
  constexpr float kStart = float(MoodManager::kMoodSuperBarStart);
  constexpr float kRange = float(MoodManager::kMoodSuperBarStart - MoodManager::kMoodMinValue);
  constexpr float kSuperRange =
      float(MoodManager::kMoodSuperBarEnd - MoodManager::kMoodSuperBarStart);
  float value;
  // Adding half the range moves mood 0 to the middle of the ordinary part: with a super-mood start
  // of 0.8 it gives 0.8 * 0.5 = 0.4. The other branch begins at that same start and reaches 1.0 at
  // kMoodSuperBarEnd.
  if (mood <= MoodManager::kMoodSuperBarStart)
    value = superMoodStart * (float(mood) + kRange / 2.0f) / kRange;
  else
    value = superMoodStart + (1.0f - superMoodStart) * (float(mood) - kStart) / kSuperRange;
  // Moods beyond either end of the scale stay pinned to an empty or a full bar.
  return std::clamp(value, 0.0f, 1.0f);
}

float (*UISimulatorSupport::s_superMoodStart)() = nullptr;

float UISimulatorSupport::GetMoodFlashValue(const Neighbor* n) {
  if (n == nullptr || n->GetMoodManager() == nullptr) return 0.0f;
  // The hook is asked on each call, so a start installed or changed later takes effect at once.
  const float start = s_superMoodStart != nullptr ? s_superMoodStart() : kDefaultSuperMoodStart;
  return GetMoodFlashValue(n->GetMoodManager()->GetMoodValue(), start);
}

int UISimulatorSupport::GetItemQualityFlashValue(int quality) {
  if (quality >= 0 && quality <= 2) return 1;
  if (quality >= 3 && quality <= 5) return 2;
  if (quality == 6) return 3;
  return 0;
}

void UISimulatorSupport::MakeCareerNameString(const Simulation::Careers::Career* career,
                                              unsigned short* out) {
  if (career == nullptr || out == nullptr) return;
  // Cleared first, so this replaces the buffer's text where the job writers add to it.
  out[0] = 0;
  SimSupportAppend(out, localization::GetLocalizedString(int(uint32_t(career->nameKey[0]))));
}

void UISimulatorSupport::MakeJobNameString(const Simulation::Careers::Job* job, bool partTime,
                                           unsigned short* out) {
  if (job == nullptr || out == nullptr) return;
  const cXPerson* person = _globals.GetSelectedPerson();
  uint32_t key = uint32_t(job->nameKey);
  // A female key of 0 means the job has no separate female name, and the ordinary key stays.
  if (person != nullptr && person->IsFemale() && uint32_t(job->femaleNameKey) != 0)
    key = uint32_t(job->femaleNameKey);
  if (key != 0) SimSupportAppend(out, localization::GetLocalizedString(int(key)));
  static const unsigned short kSpace[] = {' ', 0};
  // Set even when the job has no name key, so a value from an earlier job cannot linger. The
  // temporary string lives until the end of this statement, which covers the call.
  UIDB::UIDBSetString("PartTime", partTime
                                      ? UIGetNewUIString("PartTimeJobNameSubstitution").c_str()
                                      : kSpace);
}

void UISimulatorSupport::MakeJobWorkingHoursString(const Simulation::Careers::Job* job,
                                                   bool partTime, unsigned short* out) {
  if (job == nullptr || out == nullptr) return;
  const int start = partTime ? job->partTimeStartHour : job->startHour;
  const int hours = partTime ? job->partTimeWorkHours : job->workHours;
  StackString2<256> time;
  GetTimeString(start, 0, nullptr, time);
  SimSupportAppend(out, time.c_str());
  SimSupportAppendAscii(out, " - ");
  StackString2<256> end;
  // The end is the start plus the length: a shift from 9 lasting 6 hours passes 15.
  GetTimeString(start + hours, 0, nullptr, end);
  SimSupportAppend(out, end.c_str());
}

int UISimulatorSupport::GetJobSalary(const Simulation::Careers::Job* job, bool partTime) {
  if (job == nullptr) return 0;
  int amount = int16_t(job->hourlyPay);
  // Without a selected person or their record the base pay stands. Otherwise pay 20 with bonuses 5
  // and 3 gives 28; the sum is cut back to 16 bits, so one above 32767 wraps to a negative amount.
  if (const cXPerson* person = _globals.GetSelectedPerson())
    if (const Neighbor* record = person->GetNeighbor())
      amount = int16_t(amount + record->GetNeighborPersonData(partTime ? 85 : 50) +
                       record->GetNeighborPersonData(70));
  return amount;
}

void UISimulatorSupport::MakeJobSalaryString(const Simulation::Careers::Job* job, bool partTime,
                                             unsigned short* out) {
  if (job == nullptr || out == nullptr) return;
  unsigned short money[256] = {};
  UIObjectBase::makeMoneyString(GetJobSalary(job, partTime), money, true);
  SimSupportAppend(out, money);
  SimSupportAppendAscii(out, "/");
  SimSupportAppend(out, UIGetNewUIString("DEF_hour").c_str());
}

void UISimulatorSupport::MakeJobWorkingDaysString(const std::vector<unsigned char>& days,
                                                  const unsigned short* colour,
                                                  unsigned short* out) {
  if (out == nullptr) return;
  static const unsigned short kWhite[] = {'<', 'C', 'O', 'L', 'O', 'R', '_', 'F', 'F', 'F', 'F',
                                          'F', 'F', 'F', 'F', '>', 0};
  const unsigned short* markup = colour != nullptr ? colour : kWhite;
  // Built once and shared by later calls. Its names count from 1, hence the i + 1 below: entry 0
  // asks for the first day and entry 6 for the seventh.
  static const UIStringGenerator s_dayNames("day_%s", 8, 1);
  for (size_t i = 0; i < days.size(); ++i) {
    // The names stop at "day_7": later entries have no day to show.
    const char* key = s_dayNames.GetString(int(i) + 1);
    if (key == nullptr) break;
    // The markup goes in front of the day's letter, so flags 1, 0 mark only the second day.
    if (days[i] == 0) SimSupportAppend(out, markup);
    const unsigned short* name = UIGetNewUIString(key).c_str();
    const unsigned short first[2] = {name[0], 0};
    SimSupportAppend(out, first);
    SimSupportAppendAscii(out, " ");
  }
}

// ---- FireMarshall ----

UISimulatorSupport::FireMarshall::FireMarshall() {
  const float v = GetCompositeFireValue();
  // Opening at 0.92 skips the first warning and at 0.96 the second as well. reachedFinal stays
  // false, so the third can still come.
  if (v > kWarningLevel) {
    reached90 = true;
    if (v > kSecondLevel) reached95 = true;
  }
}

float UISimulatorSupport::FireMarshall::GetObjectFireValue() const {
  const float u = _gd.GetMemoryMeterWin().GetFireMeterUsage();
  // 0.97 lies above the second level but below 1.0, so the override lets placement go on while the
  // warnings still run.
  if (u >= 1.0f && _globals.IsFireCodeOverridden()) return kOverriddenValue;
  return u;
}

void UISimulatorSupport::FireMarshall::UpdateFireCode() {
  const float v = GetCompositeFireValue();
  // Rearms the first warning only. The later steps and overCount are reset by a call between the
  // two levels once reached90 is set.
  if (v <= kWarningLevel) {
    reached90 = false;
    return;
  }
  // Each step returns, so a jump from 0.5 to 0.96 still takes one call per warning: calls one to
  // three raise them in turn, and the fourth makes overCount 1.
  if (!reached90) {
    reached90 = showWarning1 = true;
    return;
  }
  if (v <= kSecondLevel) {
    reached95 = reachedFinal = false;
    overCount = 0;
    return;
  }
  if (!reached95) {
    reached95 = showWarning2 = true;
    return;
  }
  if (!reachedFinal) {
    reachedFinal = showWarning3 = true;
    return;
  }
  ++overCount;
}

void UISimulatorSupport::FireMarshall::LaunchWarnings() {
  // Warnings pending behind the lowest one keep their flags and wait for a later call.
  if (showWarning1) {
    SpawnFirecodeDialog("firecode_text_1");
    showWarning1 = false;
  } else if (showWarning2) {
    SpawnFirecodeDialog("firecode_text_2");
    showWarning2 = false;
  } else if (showWarning3) {
    SpawnFirecodeDialog("firecode_text_3");
    showWarning3 = false;
  }
}

bool UISimulatorSupport::FireMarshall::AllowPlacement() {
  // Read before any dialog is launched, so a warning never changes the answer. Exactly 1.0 is
  // refused.
  const bool allowed = GetCompositeFireValue() < 1.0f;
  LaunchWarnings();
  return allowed;
}

void UISimulatorSupport::FireMarshall::EnforceFireCode() {
  H2DTarget* hud = _gd.GetH2DTarget();
  // More than one further update must follow the third warning. The level is read again because
  // the lot may have emptied since the last update, and the override needs its own test because
  // its 0.97 still passes the level test.
  if (overCount > 1 && hud != nullptr && s_setStartFire != nullptr &&
      GetCompositeFireValue() > kSecondLevel && !_globals.IsFireCodeOverridden())
    s_setStartFire(hud, true);
}

void UISimulatorSupport::FireMarshall::SpawnFirecodeDialog(const char* key) {
  UI::stTRCParams message;
  // Named locals keep both texts alive, as the message holds only pointers to them.
  const ELocString title = UIGetNewUIString(key);
  const ELocString button = UIGetNewUIString("DEF_continue");
  message.windowTitle = title.c_str();
  message.btn0 = button.c_str();
  message.nbButtons = 1;
  message.priority = 2;
  SpawnUISystemMessage(message);
}
