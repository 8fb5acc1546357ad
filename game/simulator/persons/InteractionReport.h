// The game's report of what its persons do: one line for each interaction a person starts and for
// each it ends, with the game time, the person, the object and its menu entry, and the need the
// person's autonomy chose with that need's value then; and one line when a person's work day
// starts (its first hour at the workplace) and when it ends, with the career, and when its car pool
// warns it, is sent to fetch it and brings it back; and one line when story progression changes
// the town, with the story action's key; and one line when the spawner brings a person into the
// world near the selected person and when it sends one away; and one line for each social
// interaction of a conversation, with the two persons, the social action and the actor's liking
// of the other before and after it. A host that keeps a log installs a reporter; without one
// nothing is formatted.
//
//   2010-01-01 07:02 start Tuk 3 54554B01 fridge 9 entry 0 need 01000001 -32
//   2010-01-01 07:04 end Tuk 3 54554B01 fridge 9 entry 0 need 01000001 28
//   2010-01-01 08:31 work start Tuk 4 54554B02 career 1
//   2010-01-01 07:00 car pool warned Tuk 4 54554B02 career 1
//   2010-01-02 00:30 story Create Household
//   2010-01-01 09:10 spawn Tuk 14 65F8EA9D
//   2010-01-01 11:40 despawn Tuk 14 65F8EA9D
//   2010-01-01 11:52 social Tuk 9 54554B02 with Tuk 14 65F8EA9D action 12 liking 0 -> 4
#pragma once

#include <cstddef>

class Neighbor;
class cXPerson;
class Interaction;
class cXObject;

using InteractionReporter = void (*)(const char* line);
void SetInteractionReporter(InteractionReporter reporter);

// The line for the person's interaction; `started` says which of the two events it is.
size_t FormatInteractionReport(const cXPerson& person, const Interaction& action, bool started,
                               char* out, size_t size);
// Hands that line to the reporter, when one is installed.
void ReportInteraction(const cXPerson& person, const Interaction& action, bool started);

// The work day's line for the person record's person: started or ended, in the career.
size_t FormatWorkDayReport(const Neighbor& record, bool started, short careerId, char* out,
                           size_t size);
void ReportWorkDay(const Neighbor& record, bool started, short careerId);

// The car pool's line for the person record's person: "warned", "sent" or "back", in the career.
size_t FormatCarPoolReport(const Neighbor& record, const char* what, short careerId, char* out,
                           size_t size);
void ReportCarPool(const Neighbor& record, const char* what, short careerId);

// The line of a story action the town's story progression executed.
size_t FormatStoryReport(const char* key, char* out, size_t size);
void ReportStoryAction(const char* key);

// The spawner's line for the person: brought into the world (spawned) or sent away.
size_t FormatSpawnReport(const cXObject& person, bool spawned, char* out, size_t size);
void ReportSpawn(const cXObject& person, bool spawned);

// The line of a social interaction between two person records: the action, and the actor's
// liking of the other (whole points) before and after it.
size_t FormatSocialReport(const Neighbor& actor, const Neighbor& other, int action, int likingBefore,
                          int likingAfter, char* out, size_t size);
void ReportSocial(const Neighbor& actor, const Neighbor& other, int action, int likingBefore,
                  int likingAfter);
