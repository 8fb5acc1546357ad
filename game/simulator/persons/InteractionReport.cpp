/*
 * Turns game events (work days, car pools, stories, spawns, socials and interactions) into single
 * text lines and hands them to one installed callback. Each Report function returns at once when
 * no reporter is set, otherwise fills a local buffer through its matching Format function and
 * passes it on. The Format functions do not touch the reporter, so they can be called on their own
 * with any buffer. Each line opens with the simulator's date and time.
 */
#include "game/simulator/persons/InteractionReport.h"

#include <cstdio>

#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FBA.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

// Null means reporting is off; the Report functions test it before doing any formatting.
InteractionReporter s_interactionReporter = nullptr;

}  // namespace

// Replaces the previous reporter, so there is one at a time; null switches reporting off again.
void SetInteractionReporter(InteractionReporter reporter) { s_interactionReporter = reporter; }

namespace {

struct ReportClock {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// Without a simulator all fields stay 0 and the line opens with "0000-00-00 00:00", so reports can
// still be formatted then.
ReportClock ReportTime() {
  ReportClock t;
  if (const cSimulator* simulator = GetSimulator()) {
    t.year = simulator->GetGlobal(cSimulator::kYear);
    t.month = simulator->GetGlobal(cSimulator::kMonth);
    t.day = simulator->GetGlobal(cSimulator::kDay);
    t.hour = simulator->GetGlobal(cSimulator::kHour);
    t.minute = simulator->GetGlobal(cSimulator::kMinute);
  }
  return t;
}

}  // namespace

// Writes a line such as "0002-03-05 08:30 work start Tuk 12 0000ABCD career 4" and returns its
// length without the closing zero. A null buffer or size 0 gives 0 and writes nothing.
size_t FormatWorkDayReport(const Neighbor& record, bool started, short careerId, char* out,
                           size_t size) {
  if (out == nullptr || size == 0) return 0;
  const ReportClock t = ReportTime();
  const cXObject* person = record.GetPersonObject();
  const ObjSelector* selector = person != nullptr ? person->GetSelector() : nullptr;
  // A record without a person object is reported by its neighbor ID, with GUID 00000000. The
  // number after "Tuk" is therefore an object ID in one case and a neighbor ID in the other.
  const int n = std::snprintf(out, size, "%04d-%02d-%02d %02d:%02d work %s Tuk %d %08X career %d",
                              t.year, t.month, t.day, t.hour, t.minute, started ? "start" : "end",
                              person != nullptr ? int(person->GetID()) : int(record.GetID()),
                              unsigned(selector != nullptr ? selector->GetGUID() : 0),
                              int(careerId));
  // snprintf returns the length the full text would need, not what it stored. For a buffer of 128
  // and a text of 140 the result is 127, the characters actually kept; a negative result, an
  // encoding error, becomes 0.
  return n < 0 ? 0 : (size_t(n) < size ? size_t(n) : size - 1);
}

// Same layout and person fallback as the work line, with the caller's own word for the event. That
// word goes straight to %s, so it must not be null.
size_t FormatCarPoolReport(const Neighbor& record, const char* what, short careerId, char* out,
                           size_t size) {
  if (out == nullptr || size == 0) return 0;
  const ReportClock t = ReportTime();
  const cXObject* person = record.GetPersonObject();
  const ObjSelector* selector = person != nullptr ? person->GetSelector() : nullptr;
  const int n = std::snprintf(out, size, "%04d-%02d-%02d %02d:%02d car pool %s Tuk %d %08X career %d",
                              t.year, t.month, t.day, t.hour, t.minute, what,
                              person != nullptr ? int(person->GetID()) : int(record.GetID()),
                              unsigned(selector != nullptr ? selector->GetGUID() : 0),
                              int(careerId));
  return n < 0 ? 0 : (size_t(n) < size ? size_t(n) : size - 1);
}

void ReportCarPool(const Neighbor& record, const char* what, short careerId) {
  if (s_interactionReporter == nullptr) return;
  char line[128];
  FormatCarPoolReport(record, what, careerId, line, sizeof line);
  // The buffer is local to this call, so a reporter that wants to keep the text has to copy it.
  s_interactionReporter(line);
}

void ReportWorkDay(const Neighbor& record, bool started, short careerId) {
  if (s_interactionReporter == nullptr) return;
  char line[128];
  FormatWorkDayReport(record, started, careerId, line, sizeof line);
  s_interactionReporter(line);
}

// A null key is written as "-", which keeps the line's shape and avoids handing null to %s.
size_t FormatStoryReport(const char* key, char* out, size_t size) {
  if (out == nullptr || size == 0) return 0;
  const ReportClock t = ReportTime();
  const int n = std::snprintf(out, size, "%04d-%02d-%02d %02d:%02d story %s", t.year, t.month,
                              t.day, t.hour, t.minute, key != nullptr ? key : "-");
  return n < 0 ? 0 : (size_t(n) < size ? size_t(n) : size - 1);
}

void ReportStoryAction(const char* key) {
  if (s_interactionReporter == nullptr) return;
  char line[128];
  FormatStoryReport(key, line, sizeof line);
  s_interactionReporter(line);
}

size_t FormatSpawnReport(const cXObject& person, bool spawned, char* out, size_t size) {
  if (out == nullptr || size == 0) return 0;
  const ReportClock t = ReportTime();
  // The person arrives as a live object here, so its object ID is used directly; only the selector
  // may be missing, which gives GUID 00000000.
  const ObjSelector* selector = person.GetSelector();
  const int n = std::snprintf(out, size, "%04d-%02d-%02d %02d:%02d %s Tuk %d %08X", t.year, t.month,
                              t.day, t.hour, t.minute, spawned ? "spawn" : "despawn",
                              int(person.GetID()), unsigned(selector != nullptr ? selector->GetGUID() : 0));
  return n < 0 ? 0 : (size_t(n) < size ? size_t(n) : size - 1);
}

void ReportSpawn(const cXObject& person, bool spawned) {
  if (s_interactionReporter == nullptr) return;
  char line[128];
  FormatSpawnReport(person, spawned, line, sizeof line);
  s_interactionReporter(line);
}

// Both sides go through the same lookup, so either may be a record without a person object. The
// liking values are printed as given, for instance "liking 20 -> 25"; nothing is computed or
// changed here.
size_t FormatSocialReport(const Neighbor& actor, const Neighbor& other, int action, int likingBefore,
                          int likingAfter, char* out, size_t size) {
  if (out == nullptr || size == 0) return 0;
  const ReportClock t = ReportTime();
  // Gives the object ID and GUID when the person object exists, otherwise the neighbor ID and 0.
  const auto who = [](const Neighbor& record, int& id, unsigned& guid) {
    const cXObject* person = record.GetPersonObject();
    const ObjSelector* selector = person != nullptr ? person->GetSelector() : nullptr;
    id = person != nullptr ? int(person->GetID()) : int(record.GetID());
    guid = unsigned(selector != nullptr ? selector->GetGUID() : 0);
  };
  int actorId = 0, otherId = 0;
  unsigned actorGuid = 0, otherGuid = 0;
  who(actor, actorId, actorGuid);
  who(other, otherId, otherGuid);
  const int n = std::snprintf(
      out, size, "%04d-%02d-%02d %02d:%02d social Tuk %d %08X with Tuk %d %08X action %d liking %d -> %d",
      t.year, t.month, t.day, t.hour, t.minute, actorId, actorGuid, otherId, otherGuid, action,
      likingBefore, likingAfter);
  return n < 0 ? 0 : (size_t(n) < size ? size_t(n) : size - 1);
}

void ReportSocial(const Neighbor& actor, const Neighbor& other, int action, int likingBefore,
                  int likingAfter) {
  if (s_interactionReporter == nullptr) return;
  // Wider than the 128 of the shorter reports, as this line holds two persons, the action and two
  // liking values.
  char line[160];
  FormatSocialReport(actor, other, action, likingBefore, likingAfter, line, sizeof line);
  s_interactionReporter(line);
}

// Describes who acts, on what object and through which entry, followed by the person's current
// need and its level. It reads the person and the action without changing the interaction.
size_t FormatInteractionReport(const cXPerson& person, const Interaction& action, bool started,
                               char* out, size_t size) {
  if (out == nullptr || size == 0) return 0;
  cXPerson& tuk = const_cast<cXPerson&>(person);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  if (const cSimulator* simulator = GetSimulator()) {
    year = simulator->GetGlobal(cSimulator::kYear);
    month = simulator->GetGlobal(cSimulator::kMonth);
    day = simulator->GetGlobal(cSimulator::kDay);
    hour = simulator->GetGlobal(cSimulator::kHour);
    minute = simulator->GetGlobal(cSimulator::kMinute);
  }
  const ObjSelector* tukSelector = tuk.GetSelector();
  const cXObject* object = action.GetStackObject();
  const ObjSelector* selector = object != nullptr ? object->GetSelector() : nullptr;
  // An object without a selector, or with an empty name, is shown as "-", so the field is never
  // blank. GetName is indexed directly and so must not return null here.
  const char* name = selector != nullptr && selector->GetName()[0] != 0 ? selector->GetName() : "-";
  const uint32_t need = tuk.GetFBA().GetCurrentCommodity();
  const Simulation::CommodityManager* commodities = tuk.GetCommodityManager();
  const auto kind = static_cast<Simulation::CommodityKind>(need);
  // The level is read only when there is a need, a manager and that commodity in it; otherwise 0
  // is printed. The cast drops the fraction, so 37.9 is shown as 37.
  const int value = need != 0 && commodities != nullptr && commodities->HasCommodity(kind)
                        ? int(commodities->GetCommodity(kind))
                        : 0;
  // Without a stack object the ID after the name is 0, and a record without an entry shows its
  // index of -1.
  const int n = std::snprintf(
      out, size, "%04d-%02d-%02d %02d:%02d %s Tuk %d %08X %s %d entry %d need %08X %d", year, month,
      day, hour, minute, started ? "start" : "end", int(tuk.GetID()),
      unsigned(tukSelector != nullptr ? tukSelector->GetGUID() : 0), name,
      object != nullptr ? int(object->GetID()) : 0, action.GetTreeTabEntryIndex(), unsigned(need),
      value);
  return n < 0 ? 0 : (size_t(n) < size ? size_t(n) : size - 1);
}

void ReportInteraction(const cXPerson& person, const Interaction& action, bool started) {
  if (s_interactionReporter == nullptr) return;
  // The widest buffer of the reports, because the object's name is of open length. A longer line
  // is cut at 191 characters and still ends with a zero.
  char line[192];
  FormatInteractionReport(person, action, started, line, sizeof line);
  s_interactionReporter(line);
}
