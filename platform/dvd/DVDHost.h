// The host side of the disc stand-in: where the disc's folder is, and the drive's status as tests
// and the launcher script it. Nothing of the game calls this.
//
// Drive status. The drive has one scripted status, idle (DVD_STATE_END) until set. While it is one
// of the states in which the console's drive cannot read (cover closed 3, no disc 4, cover open 5,
// wrong disc 6, motor stopped 7, pausing 8, retry 11), reads stay queued; they complete, in
// priority order, once the status changes to one in which the drive reads again (idle 0, busy 1 and
// the others). A fatal status (-1) fails every queued and later read with -1 (or, with auto fatal
// messaging on, ends the program). Note that the game clears a displayed disc error only on a
// status such as busy or cover closed, never on idle, as on the console, whose drive is busy while
// it reads the disc again: script a recovery as for example cover open, then busy, then idle.
//
// Scheduled changes are applied at interrupt level at their console time. Changes scheduled before
// a run starts are armed by the first DVDInit of the run; those scheduled during a run at once.
// DVDHostReset forgets the timeline, the queue and the status (call it between runs).
//
// Script text (DVDHostLoadDriveScript): changes separated by commas, spaces or new lines, each
// "MILLISECONDS:STATUS", the time in console milliseconds after the given base time, the status a
// number or one of the names idle, busy, waiting, cover-closed, no-disc, cover-open, wrong-disc,
// motor-stopped, pausing, ignored, canceled, retry, fatal. Example: "2000:cover-open 5000:busy
// 5500:idle".
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/os.h"

// The folder that holds the disc's files (default: the current directory).
void DVDHostSetRoot(const char* dir);
const std::string& DVDHostGetRoot();

// Sets the drive's status now.
void DVDHostSetDriveStatus(int32_t status);
// Sets the drive's status at console time `when` (ticks); changes due at the same time apply in the
// order they were scheduled.
void DVDHostScheduleDriveStatus(OSTime when, int32_t status);
// Schedules the changes of a script (see above) relative to `base`. False, with nothing scheduled
// and a message in *error when given, when the text does not parse.
bool DVDHostLoadDriveScript(const char* script, OSTime base, std::string* error);

// Whether the game has switched auto fatal messaging on.
bool DVDHostGetAutoFatalMessaging();

// Forgets the timeline, drops queued commands (without callbacks), sets the status to idle and auto
// fatal messaging off. The data root is kept.
void DVDHostReset();
