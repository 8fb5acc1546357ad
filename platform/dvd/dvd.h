// The console's disc as the game calls it: opening files by path, their length, prioritised reads
// (synchronous, or asynchronous with a callback at interrupt level), command-block and drive
// status. Our own declarations of the calls the game makes; the host side (data root, scripted
// drive status) is in platform/dvd/DVDHost.h.
//
// The disc is a folder on the host, the data root. Paths are taken from the root ("data/index.ind"
// and "/data/index.ind" name the same file), resolve without regard to case and never leave the
// root:
// "..", and symbolic links that lead outside, make a path not found.
//
// Rules the console enforces, kept here because the game's buffers are laid out for them: a read's
// buffer is 32-byte aligned, its length a multiple of 32 and its offset a multiple of 4, its
// priority 0 (most urgent) to 3, and its command block is not busy with an earlier command. A call
// that breaks one of them halts the program through OSPanic with a message naming the call.
//
// Reads past the end of a file: a read that starts inside the file transfers the bytes up to the
// file's end, fills the rest of the requested length with zeros and reports the bytes that came
// from the file; a read that starts at or after the end (with a non-zero length) fails with -1.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

// Drive and command-block states.
enum {
  DVD_STATE_FATAL_ERROR = -1,
  DVD_STATE_END = 0,  // idle: no command, or the last one completed
  DVD_STATE_BUSY = 1,
  DVD_STATE_WAITING = 2,
  DVD_STATE_COVER_CLOSED = 3,
  DVD_STATE_NO_DISK = 4,
  DVD_STATE_COVER_OPEN = 5,
  DVD_STATE_WRONG_DISK = 6,
  DVD_STATE_MOTOR_STOPPED = 7,
  DVD_STATE_PAUSING = 8,
  DVD_STATE_IGNORED = 9,
  DVD_STATE_CANCELED = 10,
  DVD_STATE_RETRY = 11,
};

// Result of a failed read.
enum { DVD_RESULT_FATAL_ERROR = -1 };

struct DVDCommandBlock;
struct DVDFileInfo;

typedef void (*DVDCBCallback)(int32_t result, DVDCommandBlock* block);
// Completion of an asynchronous file read: the bytes read, or -1.
typedef void (*DVDCallback)(long result, DVDFileInfo* fileInfo);

// One command to the drive. The drive owns the fields while the command is queued.
struct DVDCommandBlock {
  DVDCommandBlock* next;  // links in the drive's queue
  DVDCommandBlock* prev;
  // DVD_STATE_...; busy from queueing until the command completes at interrupt level. Read it with
  // interrupts off (DVDGetCommandBlockStatus).
  int32_t state;
  int32_t priority;
  uint32_t offset;  // byte offset in the file
  uint32_t length;  // bytes requested
  void* addr;       // destination
  int32_t result;   // bytes read, or -1, once completed
  DVDCBCallback callback;
  void* userData;
  uint64_t sequence;  // order of queueing, first come first served within a priority
};

// An open file: its command block first, then its length.
struct DVDFileInfo {
  DVDCommandBlock cb;
  uint32_t length;
  DVDCallback callback;  // of the asynchronous read in progress
  int32_t hostFile;      // host descriptor while open, -1 otherwise
};

void DVDInit();
// Opens the file at path on the disc; FALSE when it does not exist (or is not a plain file inside
// the data root).
BOOL DVDOpen(const char* fileName, DVDFileInfo* fileInfo);
// Closes the file. Closing a file whose read is still pending halts through OSPanic.
BOOL DVDClose(DVDFileInfo* fileInfo);
inline uint32_t DVDGetLength(const DVDFileInfo* fileInfo) { return fileInfo->length; }

// Reads and waits for the read: the bytes read, or -1. Inside a run the calling thread blocks until
// the drive completes the read (while the drive reports an error it does not). Outside a run the
// read happens at once, and a read the drive would hold halts through OSPanic (nothing could ever
// clear it).
int32_t DVDReadPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset,
                    int32_t prio);
// Queues a read and returns TRUE; the callback runs at interrupt level when the read completes.
// Needs a run (OSHostRun).
BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset,
                      DVDCallback callback, int32_t prio);

// DVD_STATE_BUSY while the command is queued or held; DVD_STATE_END once it completed, or
// DVD_STATE_FATAL_ERROR when it failed.
int32_t DVDGetCommandBlockStatus(const DVDCommandBlock* block);
// The drive: the scripted status when it is not idle; otherwise DVD_STATE_BUSY while any command is
// queued, else DVD_STATE_END.
int32_t DVDGetDriveStatus();
// With auto fatal messaging on, a fatal drive status shows the console's fatal-error screen, which
// ends the program (OSPanic). Off (the default), reads then fail with -1. Returns the previous
// value.
BOOL DVDSetAutoFatalMessaging(BOOL enable);
