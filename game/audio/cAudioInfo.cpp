/*
 * Answers the sound side's questions about persons, objects and the clock. Speed and simulator
 * globals come from the current simulator, with 0 when there is none; the rest goes to the
 * installed world, and GetObjectData turns track field numbers into either kind of answer.
 */
#include "game/audio/cAudioInfo.h"

#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"

namespace {

cAudioWorld s_emptyAudioWorld;
// Never null: it falls back to the empty world, so callers need no test.
cAudioWorld* s_audioWorld = &s_emptyAudioWorld;

constexpr int kPartnerField = 21;

}  // namespace

void cAudioInfo::SetWorld(cAudioWorld* world) {
  s_audioWorld = world != nullptr ? world : &s_emptyAudioWorld;
}

cAudioWorld& cAudioInfo::World() { return *s_audioWorld; }

int cAudioInfo::CurrentTukSpeed() {
  const cSimulator* simulator = GetSimulator();
  return simulator != nullptr ? simulator->GetSpeed() : 0;
}

float cAudioInfo::SpeedMultiplier() {
  const cSimulator* simulator = GetSimulator();
  return simulator != nullptr ? simulator->GetSpeedMultiplier() : 0.0f;
}

int cAudioInfo::SimulatorGlobal(int index) {
  const cSimulator* simulator = GetSimulator();
  return simulator != nullptr ? simulator->GetGlobal(static_cast<short>(index)) : 0;
}

bool cAudioInfo::GetObjectPosition(int instance, EVec3& position) {
  return s_audioWorld->GetObjectPosition(instance, position);
}

int cAudioInfo::GetObjectData(int instance, int field) {
  cAudioWorld& w = *s_audioWorld;
  // Decided before the instance is looked at, so any instance gets the created person's answer.
  if (w.IsInPersonCreation()) return field == 0 && w.IsCreatedPersonFemale() ? 1 : 0;
  if (!w.IsPerson(instance)) return 0;
  // Fields 2 to 12 and 15 to 20 are person-data fields in tenths.
  static const signed char kDataField[21] = {-1, -1, 9,  8,  -1, 14, 10, 11, 12, 13, 15,
                                             16, 17, -1, -1, 1,  2,  3,  4,  5,  6};
  if (field < 0 || field > 20) return 0;
  // The table's -1 entries, 0, 1, 4, 13 and 14, each have a case here, so none reaches the
  // default.
  switch (field) {
    case 0:
      return w.IsFemale(instance) ? 1 : 0;
    case 1:
      return w.IsAdult(instance) ? 1 : 0;
    case 4:
      return SimulatorGlobal(cSimulator::kHour);
    case 13: {
      int area = 0;
      return w.GetRoomArea(instance, area) ? area : 100;
    }
    case 14:
      // Division truncates toward zero: -57 gives -5.
      return w.GetMoodValue(instance) / 10;
    default:
      return w.GetPersonData(instance, kDataField[field]) / 10;
  }
}

int cAudioInfo::SelectedPersonPartner() {
  const int selected = s_audioWorld->GetSelectedPerson();
  return selected != 0 ? s_audioWorld->GetPersonData(selected, kPartnerField) : 0;
}
