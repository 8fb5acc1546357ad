/*
 * Turns raw controller samples into per-frame button, stick and command state, and runs the rumble
 * timers. Samples gather in m_incoming, which BeginSample resets for a new round; Update then
 * copies it to m_appData, which the button, stick and command queries read, so their answers hold
 * still between updates. Button masks pass through a priority-ordered stack of filters, and
 * commands are looked up in a sorted table of button combinations. Rumble requests set an
 * intensity and an optional time, which UpdateVibration counts down.
 */
#include "engine/ngc/EController.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "base/memory/QvHeap.h"
#include "engine/core/EEngine.h"
#include "platform/libc/libc.h"

uint32_t EController::_nCtrlPads = 0;
uint32_t _lastCtrlUpdate = 0;

namespace {

constexpr uint32_t kAllButtons = 0xFFFFFFFFu;

// The direction bits of a stick: 0x000F0000 for stick 0, 0x00F00000 for stick 1.
constexpr uint32_t StickDirectionBits(int stick) { return 0x000F0000u << (4 * stick); }

bool ValidStickAxis(int stick, int axis) {
  return stick >= 0 && stick < 2 && axis >= 0 && axis < 2;
}

}  // namespace

// ---- Command bindings --------------------------------------------------------------------------

int EBtnToCmdAssoc::CompareControllerCommands(const void* a, const void* b) {
  const uint32_t ca = static_cast<const EBtnToCmdAssoc*>(a)->command;
  const uint32_t cb = static_cast<const EBtnToCmdAssoc*>(b)->command;
  // Compared rather than subtracted, since the difference of two unsigned 32-bit commands may not
  // fit an int. The key comparison below must keep the same order, as the binary search relies on
  // it.
  return ca < cb ? -1 : (ca > cb ? 1 : 0);
}

int EBtnToCmdAssoc::CompareControllerCommandToKey(const void* key, const void* entry) {
  const uint32_t k = *static_cast<const uint32_t*>(key);
  const uint32_t c = static_cast<const EBtnToCmdAssoc*>(entry)->command;
  return k < c ? -1 : (k > c ? 1 : 0);
}

// ---- One frame of input ------------------------------------------------------------------------

void EControllerData::Reset(bool clearUp) {
  previousDown = down;
  previousUp = up;
  previousPressed = pressed;
  previousReleased = released;
  down = 0;
  pressed = 0;
  released = 0;
  consumed = false;
  for (int i = 0; i < 4; ++i) {
    previousStick[i] = stick[i];
    previousStickDelta[i] = stickDelta[i];
    stickDelta[i] = 0.0f;
    zeroFlags[i] = 0;
  }
  pointer.Set(0.0f, 0.0f);
  // SampleButtons adds to up with OR, so it must start at 0 when samples follow. Without any, all
  // ones report every button as up.
  up = clearUp ? 0 : kAllButtons;
  pressedFirst = 0;
  gotEvent = 0;
}

// Unlike Reset this forgets the history too, so a button held across the call shows up as newly
// pressed at the next sample.
void EControllerData::Clear(bool clearUp) {
  raw = previousRaw = 0;
  down = previousDown = 0;
  up = previousUp = clearUp ? 0 : kAllButtons;
  pressed = previousPressed = 0;
  released = previousReleased = 0;
  for (int i = 0; i < 4; ++i) {
    stick[i] = previousStick[i] = 0.0f;
    stickDelta[i] = previousStickDelta[i] = 0.0f;
    zeroFlags[i] = 0;
  }
  pointer.Set(0.0f, 0.0f);
  consumed = false;
  pressedFirst = 0;
  gotEvent = 0;
}

void EControllerData::SampleButtons(uint32_t buttons) {
  previousRaw = raw;
  raw = buttons;
  // Edges are taken between consecutive samples, so a tap that begins and ends between two updates
  // still leaves its bit in pressed and released.
  const uint32_t newlyDown = raw & ~previousRaw;
  const uint32_t newlyUp = previousRaw & ~raw;
  // Only a button's first edge of the frame tells whether it was pressed first.
  const uint32_t firstEdges = (newlyDown | newlyUp) & ~gotEvent;
  // For a button held at the start, samples of up and then down set both released and pressed, but
  // pressedFirst stays 0 because the release came first.
  pressedFirst = (pressedFirst & ~firstEdges) | (newlyDown & firstEdges);
  gotEvent |= firstEdges;
  // down and up both accumulate, so a button that changed during the round can be in both masks.
  down |= raw;
  up |= ~raw;
  released |= newlyUp;
  pressed |= newlyDown;
}

void EControllerData::SampleStick(int index, float value) {
  const float previous = previousStick[index];
  // Keeps the sample farthest from the previous round's value, so a short flick is not lost. From
  // 0.2, the samples 0.5, 0.9 and 0.4 leave 0.9 with a delta of 0.7.
  if (std::fabs(stick[index] - previous) < std::fabs(value - previous)) {
    stick[index] = value;
    stickDelta[index] = value - previous;
  }
  // Marks an axis that is at zero or has changed sign since the previous round: 0.3 followed by
  // -0.1 has a negative product.
  if (value * previous <= 0.0f) zeroFlags[index] = 1;
}

// ---- Controller --------------------------------------------------------------------------------

EController::EController() : m_index(_nCtrlPads++) {
  std::memset(m_repeatCounters, kInitialRepeatDelay, sizeof(m_repeatCounters));
  m_incoming = new (MainHeap()) EControllerData{};
  m_appData = new (MainHeap()) EControllerData{};
}

EController::~EController() {
  delete m_incoming;
  delete m_appData;
}

void EController::Update() {
  if (m_index == 0) _lastCtrlUpdate = _retracecount;
  m_appData->Reset(false);
  *m_appData = *m_incoming;
  UpdateAutoRepeat();
}

// A press counts as a repeat at once, then the counter delays the next ones. With an initial delay
// of 20 and an interval of 5, a button pressed in update 0 and held repeats in updates 20, 25 and
// 30.
void EController::UpdateAutoRepeat() {
  const EControllerData& d = *m_appData;
  m_repeatMask = d.pressed;
  for (int bit = 0; bit < 32; ++bit) {
    const uint32_t b = 1u << bit;
    if ((d.down & b) != 0 && (d.pressed & b) == 0) {
      if (--m_repeatCounters[bit] == 0) {
        m_repeatMask |= b;
        m_repeatCounters[bit] = m_repeatInterval;
      }
    } else {
      // Buttons that are up or freshly pressed are reloaded, so each hold starts with the full
      // initial delay.
      m_repeatCounters[bit] = m_initialRepeatDelay;
    }
  }
}

void EController::Flush() {
  // Both buffers are emptied, or the next Update would bring the dropped edges back from
  // m_incoming. Held buttons remain in down.
  m_incoming->pressed = m_incoming->released = 0;
  m_appData->pressed = m_appData->released = 0;
}

void EController::ResetControllerData(bool clearUp) { m_incoming->Reset(clearUp); }
// Clears the collecting side alone; queries see the effect after the next Update.
void EController::ClearAllData() { m_incoming->Clear(IsStable()); }
void EController::ClearAppData(bool clearUp) { m_appData->Clear(clearUp); }
void EController::UpdateButtonData(uint32_t buttons) { m_incoming->SampleButtons(buttons); }

void EController::UpdateStickData(int stick, int axis, float value) {
  if (!ValidStickAxis(stick, axis)) return;
  m_incoming->SampleStick(stick * 2 + axis, value);
}

void EController::UpdateCursorData(float x, float y) { m_incoming->pointer.Set(x, y); }
void EController::UpdateNunchukTiltData(float tilt) { m_incoming->tilt = tilt; }

bool EController::GetControllerCursorPosition(EVec2* out) const {
  *out = m_appData->pointer;
  return true;
}

bool EController::IsInUse() {
  // kNoFilter bypasses the filters, so input that a filter hides from others still counts as use.
  if (GetBtnDownMask(kNoFilter) != 0 || GetBtnPressedMask(kNoFilter) != 0 ||
      GetBtnReleasedMask(kNoFilter) != 0) {
    return true;
  }
  for (int stick = 0; stick < 2; ++stick) {
    for (int axis = 0; axis < 2; ++axis) {
      if (GetStick(stick, axis, kNoFilter) != 0.0f) return true;
    }
  }
  return false;
}

// True tells the caller to feed this round's samples. For a missing controller or an error the
// collected data is cleared instead, so no button stays held.
bool EController::BeginSample(SampleResult result) {
  switch (result) {
    case SampleResult::kValid:
      m_status |= kStatusSampling;
      // The up mask starts at 0 because button samples follow.
      ResetControllerData(true);
      return true;
    case SampleResult::kBusy:
      // The last data stays; the controller is not stable until samples come through again.
      m_status &= ~kStatusStable;
      return false;
    case SampleResult::kNoController:
      m_status &= ~kStatusSampling;
      ClearAllData();
      return false;
    case SampleResult::kError:
      break;
  }
  m_status = kStatusUnknownError;
  ClearAllData();
  return false;
}

// Returns up as 1, right as 2, down as 4 and left as 8. The negative threshold is passed as a
// negative number, and a value equal to a threshold does not count.
uint32_t EController::StickDirections(float x, float y, float positive, float negative) {
  float right = x > positive ? x : 0.0f;
  float left = x < negative ? -x : 0.0f;
  float up = y > positive ? y : 0.0f;
  float down = y < negative ? -y : 0.0f;
  // A direction more than twice as strong as its neighbour suppresses it. With thresholds of 0.2
  // and -0.2, (0.9, 0.3) gives right alone, 0x2, while (0.6, 0.5) gives the diagonal 0x3.
  if (up > 2.0f * right) right = 0.0f;
  if (up > 2.0f * left) left = 0.0f;
  if (down > 2.0f * right) right = 0.0f;
  if (down > 2.0f * left) left = 0.0f;
  if (right > 2.0f * up) up = 0.0f;
  if (right > 2.0f * down) down = 0.0f;
  if (left > 2.0f * up) up = 0.0f;
  if (left > 2.0f * down) down = 0.0f;
  return (up != 0.0f ? 0x1u : 0u) | (right != 0.0f ? 0x2u : 0u) | (down != 0.0f ? 0x4u : 0u) |
         (left != 0.0f ? 0x8u : 0u);
}

// ---- Commands ----------------------------------------------------------------------------------

void EController::SetCommandMap(EBtnToCmdAssoc* table, int count) {
  m_commandTable = table;
  m_commandCount = (table != nullptr && count > 0) ? count : 0;
  if (m_commandCount > 0) {
    clib::qsort(table, size_t(m_commandCount), sizeof(EBtnToCmdAssoc),
                &EBtnToCmdAssoc::CompareControllerCommands);
  }
}

const EBtnToCmdAssoc* EController::FindFirstCommand(uint32_t command) const {
  // Command 0 is never looked up, even if the table holds an entry for it.
  if (command == 0 || m_commandCount == 0) return nullptr;
  int lo = 0;
  int hi = m_commandCount - 1;
  int found = -1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int order = EBtnToCmdAssoc::CompareControllerCommandToKey(&command, &m_commandTable[mid]);
    if (order == 0) {
      found = mid;
      break;
    }
    if (order < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  if (found < 0) return nullptr;
  while (found > 0 && m_commandTable[found - 1].command == command) --found;
  return &m_commandTable[found];
}

// Joins the buttons of all bindings of the command: 0x10 and 0x300 give 0x310.
uint32_t EController::GetCmdButtonMask(uint32_t command) const {
  const EBtnToCmdAssoc* entry = FindFirstCommand(command);
  if (entry == nullptr) return 0;
  const EBtnToCmdAssoc* end = m_commandTable + m_commandCount;
  uint32_t mask = 0;
  for (; entry < end && entry->command == command; ++entry) mask |= entry->buttons;
  return mask;
}

bool EController::GetCmdResult(uint32_t command, uint32_t eventMask, uint32_t stateMask,
                               bool consume) {
  // One flag serves the whole controller: once a consuming query succeeds, further consuming
  // queries fail until the application data is refilled or cleared.
  if (consume && m_appData->consumed) return false;
  const EBtnToCmdAssoc* entry = FindFirstCommand(command);
  if (entry == nullptr) return false;
  const EBtnToCmdAssoc* end = m_commandTable + m_commandCount;
  for (; entry < end && entry->command == command; ++entry) {
    // Each binding is a combination: one of its buttons must have the event and all of them the
    // state. For 0x30, a press of 0x10 counts only if 0x20 is down as well.
    if ((entry->buttons & eventMask) != 0 && (entry->buttons & stateMask) == entry->buttons) {
      if (consume) m_appData->consumed = true;
      return true;
    }
  }
  return false;
}

// ---- Filters -----------------------------------------------------------------------------------

uint32_t EController::AddFilter(uint32_t mask, const char* name, int priority) {
  // Identifiers are shared by every controller; the first is 2.
  static uint32_t lastfilterId = 1;
  if (m_topFilter + 1 >= kMaxFilters) return 0;
  // Input gathered under the old set of filters is dropped, so it cannot be read through the new
  // one.
  ClearAppData(IsStable());
  const uint32_t id = ++lastfilterId;
  // The comparison is unsigned, so a negative priority ranks above the positive ones.
  const uint32_t prio = uint32_t(priority);
  // Above every filter of lower or equal priority.
  int at = m_topFilter + 1;
  while (at > 0 && m_filters[at - 1].priority > prio) --at;
  for (int i = m_topFilter + 1; i > at; --i) m_filters[i] = m_filters[i - 1];
  m_filters[at] = EButtonFilter{id, prio, mask};
  ++m_topFilter;
  return id;
}

void EController::RemoveFilter(uint32_t id) {
  const int index = GetFilterIndex(id);
  if (index < 0) return;
  ClearAppData(IsStable());
  // The filters above close the gap, which keeps the priority order and the used slots contiguous.
  for (int i = index; i < m_topFilter; ++i) m_filters[i] = m_filters[i + 1];
  m_filters[m_topFilter] = EButtonFilter{};
  --m_topFilter;
}

// Unlike RemoveFilter, this leaves the application data alone.
void EController::ClearAllFilters() {
  for (int i = 0; i <= m_topFilter; ++i) m_filters[i] = EButtonFilter{};
  m_topFilter = -1;
}

void EController::AddBtnToFilter(uint32_t id, uint32_t buttons) {
  const int index = GetFilterIndex(id);
  if (index >= 0) m_filters[index].mask |= buttons;
}

void EController::RemoveBtnFromFilter(uint32_t id, uint32_t buttons) {
  const int index = GetFilterIndex(id);
  if (index >= 0) m_filters[index].mask &= ~buttons;
}

void EController::AddCmdToFilter(uint32_t id, uint32_t command) {
  // The command is resolved to buttons now; a later command map does not change the mask. Other
  // commands on the same buttons are blocked too.
  AddBtnToFilter(id, GetCmdButtonMask(command));
}

void EController::RemoveCmdFromFilter(uint32_t id, uint32_t command) {
  RemoveBtnFromFilter(id, GetCmdButtonMask(command));
}

int EController::GetFilterIndex(uint32_t id) const {
  if (id == 0) return -1;
  for (int i = 0; i <= m_topFilter; ++i) {
    if (m_filters[i].id == id) return i;
  }
  return -1;
}

uint32_t EController::GetFilterMask(uint32_t id) const {
  if (id == kNoFilter) return 0;
  const int index = GetFilterIndex(id);  // -1: every filter counts
  uint32_t mask = 0;
  // A filter's owner is held back by the filters above it, not by its own mask. With masks 0x1,
  // 0x2 and 0x4 from bottom to top, the owner of the middle one gets 0x4.
  for (int i = index + 1; i <= m_topFilter; ++i) mask |= m_filters[i].mask;
  return mask;
}

uint32_t EController::GetBtnDownMask(uint32_t filter) {
  return m_appData->down & ~GetFilterMask(filter);
}
uint32_t EController::GetBtnUpMask(uint32_t filter) {
  // A blocked button is masked out here as well, so it reads as neither down nor up.
  return m_appData->up & ~GetFilterMask(filter);
}
uint32_t EController::GetBtnPressedMask(uint32_t filter) {
  return m_appData->pressed & ~GetFilterMask(filter);
}
uint32_t EController::GetBtnReleasedMask(uint32_t filter) {
  return m_appData->released & ~GetFilterMask(filter);
}
uint32_t EController::GetBtnRepeatMask(uint32_t filter) {
  return m_repeatMask & ~GetFilterMask(filter);
}

bool EController::GetBtnDown(uint32_t buttons, uint32_t filter) {
  // All the given buttons must be set, which an empty set fulfils; the Any forms return false for
  // one.
  return (GetBtnDownMask(filter) & buttons) == buttons;
}
bool EController::GetBtnPressed(uint32_t buttons, uint32_t filter) {
  return (GetBtnPressedMask(filter) & buttons) == buttons;
}
bool EController::GetBtnReleased(uint32_t buttons, uint32_t filter) {
  return (GetBtnReleasedMask(filter) & buttons) == buttons;
}
bool EController::GetBtnDownAny(uint32_t buttons, uint32_t filter) {
  return (GetBtnDownMask(filter) & buttons) != 0;
}
bool EController::GetBtnPressedAny(uint32_t buttons, uint32_t filter) {
  return (GetBtnPressedMask(filter) & buttons) != 0;
}
bool EController::GetBtnReleasedAny(uint32_t buttons, uint32_t filter) {
  return (GetBtnReleasedMask(filter) & buttons) != 0;
}

bool EController::GetCmdDown(uint32_t command, uint32_t filter) {
  const uint32_t down = GetBtnDownMask(filter);
  return GetCmdResult(command, down, down, false);
}
bool EController::GetCmdPressed(uint32_t command, uint32_t filter) {
  // The event and state masks differ, so a combination fires when its last button goes down while
  // the others are held.
  return GetCmdResult(command, GetBtnPressedMask(filter), GetBtnDownMask(filter), false);
}
bool EController::GetCmdReleased(uint32_t command, uint32_t filter) {
  // The state is the up mask, so a combination counts as released once all its buttons have been
  // up, not at the first one let go.
  return GetCmdResult(command, GetBtnReleasedMask(filter), GetBtnUpMask(filter), false);
}
bool EController::GetCmdRepeat(uint32_t command, uint32_t filter) {
  return GetCmdResult(command, GetBtnRepeatMask(filter), GetBtnDownMask(filter), false);
}
bool EController::GetCmdUp(uint32_t command, uint32_t filter) {
  const uint32_t up = GetBtnUpMask(filter);
  return GetCmdResult(command, up, up, false);
}

// The caller supplies the mask, already filtered if need be. Success with consume set uses up the
// same flag that GetCmdResult checks.
bool EController::GetBtnResult(uint32_t mask, bool consume, uint32_t buttons) {
  if (consume && m_appData->consumed) return false;
  const bool ok = (mask & buttons) == buttons;
  if (ok && consume) m_appData->consumed = true;
  return ok;
}

bool EController::GetBtnResultAny(uint32_t mask, bool consume, uint32_t buttons) {
  if (consume && m_appData->consumed) return false;
  const bool ok = (mask & buttons) != 0;
  if (ok && consume) m_appData->consumed = true;
  return ok;
}

// ---- Sticks ------------------------------------------------------------------------------------

bool EController::IsStickFiltered(int stick, uint32_t filter) const {
  // One blocked direction bit is enough to silence both axes of the stick.
  return (GetFilterMask(filter) & StickDirectionBits(stick)) != 0;
}

float EController::GetStick(int stick, int axis, uint32_t filter) {
  if (!ValidStickAxis(stick, axis) || IsStickFiltered(stick, filter)) return 0.0f;
  // The swap comes before the sign lookup, so the modifier belongs to the axis actually read: with
  // swapped axes, axis 0 returns stick value 1 times modifier 1.
  if (m_axesSwapped[stick]) axis = 1 - axis;
  return float(m_directionModifier[stick][axis]) * m_appData->stick[stick * 2 + axis];
}

float EController::GetLastStick(int stick, int axis, uint32_t filter) {
  if (!ValidStickAxis(stick, axis) || IsStickFiltered(stick, filter)) return 0.0f;
  if (m_axesSwapped[stick]) axis = 1 - axis;
  return float(m_directionModifier[stick][axis]) * m_appData->previousStick[stick * 2 + axis];
}

bool EController::StickMoved(int stick, float threshold, uint32_t filter) {
  for (int axis = 0; axis < 2; ++axis) {
    // Each axis is tested on its own, not the distance moved, and a change equal to the threshold
    // counts.
    if (std::fabs(GetStick(stick, axis, filter) - GetLastStick(stick, axis, filter)) >= threshold) {
      return true;
    }
  }
  return false;
}

// ---- Rumble ------------------------------------------------------------------------------------
// The public operations come in pairs, one for each logical motor; each pair is one operation on a
// motor. The console classes override the one-argument Vibrate and Stop forms to switch the
// physical motor, so the other operations reach them through VibrateMotor and StopMotor.

float& EController::MotorIntensity(Motor motor) {
  return motor == kMotorOne ? m_vibrate.motorOneIntensity : m_vibrate.motorTwoIntensity;
}

float& EController::MotorTime(Motor motor) {
  return motor == kMotorOne ? m_vibrate.motorOneTime : m_vibrate.motorTwoTime;
}

bool EController::StartMotor(Motor motor, float intensity) {
  // Nothing is stored when the start is refused, so the motor's previous intensity stays recorded.
  if (!IsStable() || !m_vibrationEnabled) return false;
  MotorIntensity(motor) = intensity;
  return true;
}

bool EController::ClearMotor(Motor motor) {
  MotorTime(motor) = 0.0f;
  MotorIntensity(motor) = 0.0f;
  return true;
}

bool EController::VibrateMotor(Motor motor, float intensity) {
  // Goes through the virtual one-argument forms, so a derived class's motor switching also happens
  // for timed starts.
  return motor == kMotorOne ? VibrateMotorOne(intensity) : VibrateMotorTwo(intensity);
}

bool EController::VibrateMotorFor(Motor motor, float intensity, float time) {
  if (!m_vibrationEnabled) return false;
  // A time of 0 sets no limit, since UpdateVibration skips motors without one. The one-argument
  // start leaves the time alone, so an earlier countdown keeps running.
  MotorTime(motor) = time;
  return VibrateMotor(motor, intensity);
}

bool EController::StopMotor(Motor motor) {
  return motor == kMotorOne ? StopMotorOne() : StopMotorTwo();
}

bool EController::StopMotorAfter(Motor motor, float time) {
  // Only the countdown changes here; the motor runs on until UpdateVibration brings it to zero.
  MotorTime(motor) = time;
  return true;
}

bool EController::VibrateMotorOne(float intensity) { return StartMotor(kMotorOne, intensity); }
bool EController::VibrateMotorOne(float intensity, float time) {
  return VibrateMotorFor(kMotorOne, intensity, time);
}
bool EController::VibrateMotorTwo(float intensity) { return StartMotor(kMotorTwo, intensity); }
bool EController::VibrateMotorTwo(float intensity, float time) {
  return VibrateMotorFor(kMotorTwo, intensity, time);
}

bool EController::VibrateAll(float one, float two) {
  // The second motor is not tried when the first refuses.
  return VibrateMotorOne(one) && VibrateMotorTwo(two);
}

bool EController::VibrateAll(float one, float two, float timeOne, float timeTwo) {
  return VibrateMotorOne(one, timeOne) && VibrateMotorTwo(two, timeTwo);
}

bool EController::StopMotorOne() { return ClearMotor(kMotorOne); }
bool EController::StopMotorOne(float time) { return StopMotorAfter(kMotorOne, time); }
bool EController::StopMotorTwo() { return ClearMotor(kMotorTwo); }
bool EController::StopMotorTwo(float time) { return StopMotorAfter(kMotorTwo, time); }

bool EController::StopVibration() { return StopMotorOne() && StopMotorTwo(); }

bool EController::UpdateVibration() {
  for (Motor motor : {kMotorOne, kMotorTwo}) {
    float& time = MotorTime(motor);
    if (time == 0.0f) continue;
    // Times are in the unit of _dt. A remainder smaller than one step ends at exactly 0, which
    // marks the motor as having no countdown.
    time -= _dt;
    if (time <= 0.0f) {
      time = 0.0f;
      StopMotor(motor);
    }
  }
  return true;
}

bool EController::PauseMotors() {
  // The copy must come first, because stopping clears the intensities and times. A second pause
  // before the resume would save those zeros over the copy.
  m_savedVibrate = m_vibrate;
  return StopVibration();
}

bool EController::ResumeMotors() {
  // Restarts with the time that was left at the pause, and fails like any other start when
  // vibration is disabled or the controller is not stable.
  return VibrateAll(m_savedVibrate.motorOneIntensity, m_savedVibrate.motorTwoIntensity,
                    m_savedVibrate.motorOneTime, m_savedVibrate.motorTwoTime);
}
