// The drive: the command queue, reads, the scripted status and its timeline.
//
// Reads are plain host reads. Each queued command completes from a host event at interrupt level
// (OSHostPostEvent), most urgent priority first and first come first served within a priority,
// unless the scripted status is one in which the console's drive cannot read; then the queue waits
// for the status to change. All drive state is touched with interrupts disabled, which excludes the
// events.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/dvd/DVDHost.h"
#include "platform/dvd/dvd.h"
#include "platform/os/HostAlloc.h"
#include "platform/os/OSHost.h"
#include "platform/os/OSInterruptsOff.h"

namespace {

// Priorities index the queue arrays directly, 0 being the most urgent and 3 the least. CheckRead
// rejects other values before a block is queued, so Append does no range check of its own.
constexpr int kPriorities = 4;

// One scripted status change. Entries stay in the timeline after they take effect, and applied
// keeps them from taking effect twice. Changes due at the same time are taken by ascending order,
// so the one scheduled last decides the status that remains.
struct Change {
  OSTime when;
  uint64_t order;
  int32_t status;
  bool applied;
};

// An empty queue has both head and tail null; Append and PopMostUrgent keep the two in step.
struct Drive {
  int32_t status = DVD_STATE_END;
  bool autoFatal = false;
  DVDCommandBlock* head[kPriorities] = {};
  DVDCommandBlock* tail[kPriorities] = {};
  uint64_t nextSequence = 1;
  HostVector<Change> timeline;
  uint64_t nextChange = 1;
};

Drive& D() {
  static Drive drive;
  return drive;
}

// A fatal status is deliberately not in this list: reads are not held then but completed at once
// with an error by Service.
bool HoldsReads(int32_t status) {
  switch (status) {
    case DVD_STATE_COVER_CLOSED:
    case DVD_STATE_NO_DISK:
    case DVD_STATE_COVER_OPEN:
    case DVD_STATE_WRONG_DISK:
    case DVD_STATE_MOTOR_STOPPED:
    case DVD_STATE_PAUSING:
    case DVD_STATE_RETRY:
      return true;
    default:
      return false;
  }
}

bool QueueEmpty() {
  for (DVDCommandBlock* h : D().head) {
    if (h != nullptr) return false;
  }
  return true;
}

// Adds at the tail, which gives first come first served within a priority. A block has one pair of
// links, so it can be in one queue at a time; the busy test in CheckRead keeps a queued block from
// being added again.
void Append(DVDCommandBlock* b) {
  Drive& d = D();
  int p = b->priority;
  b->next = nullptr;
  b->prev = d.tail[p];
  if (d.tail[p] != nullptr) {
    d.tail[p]->next = b;
  } else {
    d.head[p] = b;
  }
  d.tail[p] = b;
}

DVDCommandBlock* PopMostUrgent() {
  Drive& d = D();
  for (int p = 0; p < kPriorities; ++p) {
    DVDCommandBlock* b = d.head[p];
    if (b == nullptr) continue;
    d.head[p] = b->next;
    if (d.head[p] != nullptr) {
      d.head[p]->prev = nullptr;
    } else {
      d.tail[p] = nullptr;
    }
    // The links are cleared before the block is completed, because its callback may queue the same
    // block again.
    b->next = b->prev = nullptr;
    return b;
  }
  return nullptr;
}

// The cast works only while the command block is the first member of the file record. Blocks reach
// the queue as a file record's cb, so there is a record around each of them.
DVDFileInfo* FileOf(DVDCommandBlock* b) { return reinterpret_cast<DVDFileInfo*>(b); }

// The read itself: the bytes inside the file, zeros for the rest of the length.
int32_t Execute(DVDCommandBlock* b) {
  // For a 300-byte file, a read of 320 bytes at offset 0 wants 300, zeroes the last 20 and returns
  // 300. At offset 320 it fails. A zero length returns 0 before the offset or the buffer is looked
  // at.
  DVDFileInfo* f = FileOf(b);
  if (b->length == 0) return 0;
  if (f->hostFile < 0 || b->offset >= f->length) return DVD_RESULT_FATAL_ERROR;
  // The offset is below the file length here, so the unsigned subtraction cannot wrap.
  uint32_t want = std::min(b->length, f->length - b->offset);
  uint8_t* dst = static_cast<uint8_t*>(b->addr);
  uint32_t got = 0;
  while (got < want) {
    // pread takes its own offset and may return fewer bytes than asked, so the loop continues from
    // got until want is reached. An interrupted call is simply repeated.
    ssize_t n = pread(f->hostFile, dst + got, want - got, static_cast<off_t>(b->offset) + got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return DVD_RESULT_FATAL_ERROR;
    if (n == 0) break;  // the host file shrank since it was opened
    got += static_cast<uint32_t>(n);
  }
  std::memset(dst + got, 0, b->length - got);
  return static_cast<int32_t>(got);
}

// Result and state are stored before the callback runs, so the callback sees a finished block and
// may start the next read on it. The block must not be touched after the callback, since by then
// it can be queued again.
void Complete(DVDCommandBlock* b, int32_t result) {
  b->result = result;
  b->state = result < 0 ? DVD_STATE_FATAL_ERROR : DVD_STATE_END;
  if (b->callback != nullptr) b->callback(result, b);
}

// Completes queued commands while the drive can read. Interrupt level.
void Service() {
  for (;;) {
    // The status is read anew on each pass because a callback may change it. Reads that a callback
    // queues are also picked up by this loop, with no need to wait for another event.
    if (HoldsReads(D().status)) return;
    DVDCommandBlock* b = PopMostUrgent();
    if (b == nullptr) return;
    Complete(b, D().status == DVD_STATE_FATAL_ERROR ? DVD_RESULT_FATAL_ERROR : Execute(b));
  }
}

void ServiceEvent(void*) { Service(); }

// Posts an event for the current time instead of serving the queue in the caller, so callbacks run
// at interrupt level. Several posts do no harm: the first event empties the queue and the later
// ones find nothing. Outside a run nothing is posted.
void PostService() {
  if (OSHostIsRunning()) OSHostPostEvent(OSGetTime(), ServiceEvent, nullptr);
}

// The panic is raised at the moment the status becomes fatal. Turning automatic messaging on while
// the drive is already fatal does not trigger it.
void ApplyStatus(int32_t status) {
  D().status = status;
  if (status == DVD_STATE_FATAL_ERROR && D().autoFatal) {
    OSPanic(__FILE__, __LINE__,
            "DVD: fatal drive error; the console shows its fatal error screen and stops");
  }
}

// Applies every change that is due, in time and scheduling order, then serves the queue.
void TimelineEvent(void*) {
  Drive& d = D();
  OSTime now = OSGetTime();
  for (;;) {
    Change* next = nullptr;
    // Picks the earliest due change not yet applied and repeats until none is left. If two changes
    // are due at 50 ms, the first event applies both and the second finds neither.
    for (Change& c : d.timeline) {
      if (c.applied || c.when > now) continue;
      if (next == nullptr || c.when < next->when ||
          (c.when == next->when && c.order < next->order)) {
        next = &c;
      }
    }
    if (next == nullptr) break;
    next->applied = true;
    ApplyStatus(next->status);
  }
  // The queue is served after all due changes are in, so a state that is replaced at the same
  // instant releases no reads.
  Service();
}

// Outside a run the change just stays in the timeline, and DVDInit arms it later.
void Arm(const Change& c) {
  if (OSHostIsRunning()) OSHostPostEvent(c.when, TimelineEvent, nullptr);
}

void CheckRead(const char* call, DVDFileInfo* f, void* addr, int32_t length, int32_t offset,
               int32_t prio) {
  if (f == nullptr || f->hostFile < 0)
    OSPanic(__FILE__, __LINE__, "%s: the file is not open", call);
  if (length < 0 || length % 32 != 0) {
    OSPanic(__FILE__, __LINE__, "%s: length %d is not a multiple of 32", call, length);
  }
  if (length > 0 && (addr == nullptr || reinterpret_cast<uintptr_t>(addr) % 32 != 0)) {
    OSPanic(__FILE__, __LINE__, "%s: buffer %p is not 32-byte aligned", call, addr);
  }
  if (offset < 0 || offset % 4 != 0) {
    OSPanic(__FILE__, __LINE__, "%s: offset %d is not a multiple of 4", call, offset);
  }
  if (prio < 0 || prio >= kPriorities) {
    OSPanic(__FILE__, __LINE__, "%s: priority %d is not 0 to 3", call, prio);
  }
  // Runs before the callers write to the record, so a read still in progress keeps its fields and
  // its callback.
  if (DVDGetCommandBlockStatus(&f->cb) == DVD_STATE_BUSY) {
    OSPanic(__FILE__, __LINE__, "%s: the file's command block is busy with an earlier read", call);
  }
}

void Prepare(DVDFileInfo* f, void* addr, int32_t length, int32_t offset, int32_t prio,
             DVDCBCallback callback, void* userData) {
  DVDCommandBlock& b = f->cb;
  b.state = DVD_STATE_BUSY;
  b.priority = prio;
  b.offset = static_cast<uint32_t>(offset);
  b.length = static_cast<uint32_t>(length);
  b.addr = addr;
  b.result = 0;
  b.callback = callback;
  b.userData = userData;
  b.sequence = D().nextSequence++;
}

// Wakes the thread in DVDReadPrio; userData points to the semaphore on that thread's stack, which
// stays valid because the thread waits there. The record's own callback is not used, so one left
// from an earlier asynchronous read does not fire.
void SyncDone(int32_t, DVDCommandBlock* b) {
  OSSignalSemaphore(static_cast<OSSemaphore*>(b->userData));
}

void AsyncDone(int32_t result, DVDCommandBlock* b) {
  DVDFileInfo* f = FileOf(b);
  if (f->callback != nullptr) f->callback(result, f);
}

struct StatusName {
  const char* name;
  int32_t status;
};
constexpr StatusName kStatusNames[] = {
    {"idle", DVD_STATE_END},
    {"busy", DVD_STATE_BUSY},
    {"waiting", DVD_STATE_WAITING},
    {"cover-closed", DVD_STATE_COVER_CLOSED},
    {"no-disc", DVD_STATE_NO_DISK},
    {"cover-open", DVD_STATE_COVER_OPEN},
    {"wrong-disc", DVD_STATE_WRONG_DISK},
    {"motor-stopped", DVD_STATE_MOTOR_STOPPED},
    {"pausing", DVD_STATE_PAUSING},
    {"ignored", DVD_STATE_IGNORED},
    {"canceled", DVD_STATE_CANCELED},
    {"retry", DVD_STATE_RETRY},
    {"fatal", DVD_STATE_FATAL_ERROR},
};

// Accepts a name from the table or a decimal number from -1 to DVD_STATE_RETRY. Trailing
// characters are refused, so "11x" fails.
bool ParseStatus(const std::string& text, int32_t& status) {
  for (const StatusName& s : kStatusNames) {
    if (text == s.name) {
      status = s.status;
      return true;
    }
  }
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != 0 || v < -1 || v > DVD_STATE_RETRY) return false;
  status = static_cast<int32_t>(v);
  return true;
}

bool ParseMilliseconds(const std::string& text, int64_t& ms) {
  // Twelve digits at most keep the sum far below the int64_t limit. A sign is not a digit, so
  // negative times are refused.
  if (text.empty() || text.size() > 12) return false;
  ms = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    ms = ms * 10 + (c - '0');
  }
  return true;
}

}  // namespace

// Arms the changes that were scheduled before the run began. Calling it again posts duplicate
// events, which the applied flag makes harmless.
void DVDInit() {
  OSInterruptsOff off;
  for (const Change& c : D().timeline) {
    if (!c.applied) Arm(c);
  }
}

int32_t DVDReadPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset,
                    int32_t prio) {
  CheckRead("DVDReadPrio", fileInfo, addr, length, offset, prio);
  // With no run there are no events to complete a command, so the read is done inline and never
  // queued. A status that holds reads would leave nothing to wait for, hence the panic.
  if (!OSHostIsRunning()) {
    int32_t status;
    {
      OSInterruptsOff off;
      status = D().status;
    }
    if (HoldsReads(status)) {
      OSPanic(__FILE__, __LINE__,
              "DVDReadPrio: the drive cannot read (status %d) and no run is active to wait in",
              status);
    }
    Prepare(fileInfo, addr, length, offset, prio, nullptr, nullptr);
    Complete(&fileInfo->cb,
             status == DVD_STATE_FATAL_ERROR ? DVD_RESULT_FATAL_ERROR : Execute(&fileInfo->cb));
    return fileInfo->cb.result;
  }
  OSSemaphore done;
  OSInitSemaphore(&done, 0);
  {
    // Filling the block, queueing it and posting the event form one section with interrupts off,
    // so no event can see a half-filled block.
    OSInterruptsOff off;
    Prepare(fileInfo, addr, length, offset, prio, SyncDone, &done);
    Append(&fileInfo->cb);
    PostService();
  }
  OSWaitSemaphore(&done);
  return fileInfo->cb.result;
}

BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset,
                      DVDCallback callback, int32_t prio) {
  CheckRead("DVDReadAsyncPrio", fileInfo, addr, length, offset, prio);
  if (!OSHostIsRunning()) {
    OSPanic(__FILE__, __LINE__, "DVDReadAsyncPrio: asynchronous reads need a run (OSHostRun)");
  }
  OSInterruptsOff off;
  // Set before the block is queued, because AsyncDone fetches the callback from the record when
  // the read completes.
  fileInfo->callback = callback;
  Prepare(fileInfo, addr, length, offset, prio, AsyncDone, nullptr);
  Append(&fileInfo->cb);
  PostService();
  return TRUE;
}

int32_t DVDGetCommandBlockStatus(const DVDCommandBlock* block) {
  OSInterruptsOff off;
  return block->state;
}

int32_t DVDGetDriveStatus() {
  OSInterruptsOff off;
  // Queued reads show as busy only when the scripted status is idle; another scripted status is
  // reported as it is.
  if (D().status == DVD_STATE_END && !QueueEmpty()) return DVD_STATE_BUSY;
  return D().status;
}

BOOL DVDSetAutoFatalMessaging(BOOL enable) {
  OSInterruptsOff off;
  BOOL previous = D().autoFatal ? TRUE : FALSE;
  D().autoFatal = enable != FALSE;
  return previous;
}

void DVDHostSetDriveStatus(int32_t status) {
  OSInterruptsOff off;
  ApplyStatus(status);
  if (!HoldsReads(status)) PostService();
}

void DVDHostScheduleDriveStatus(OSTime when, int32_t status) {
  OSInterruptsOff off;
  Drive& d = D();
  d.timeline.push_back(Change{when, d.nextChange++, status, false});
  Arm(d.timeline.back());
}

bool DVDHostLoadDriveScript(const char* script, OSTime base, std::string* error) {
  // Items are collected first and scheduled only once the whole script has parsed, so a bad item
  // at the end leaves the timeline unchanged. Items are separated by commas or white space, and a
  // null script counts as an empty one.
  std::vector<std::pair<int64_t, int32_t>> changes;
  std::string text = script != nullptr ? script : "";
  size_t i = 0;
  while (i < text.size()) {
    size_t start = text.find_first_not_of(", \t\r\n", i);
    if (start == std::string::npos) break;
    size_t end = text.find_first_of(", \t\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(start, end - start);
    i = end;
    size_t colon = item.find(':');
    int64_t ms = 0;
    int32_t status = 0;
    if (colon == std::string::npos || !ParseMilliseconds(item.substr(0, colon), ms) ||
        !ParseStatus(item.substr(colon + 1), status)) {
      if (error != nullptr) *error = "bad drive script item \"" + item + "\"";
      return false;
    }
    changes.emplace_back(ms, status);
  }
  for (const auto& c : changes)
    DVDHostScheduleDriveStatus(base + OSMillisecondsToTicks(c.first), c.second);
  return true;
}

bool DVDHostGetAutoFatalMessaging() {
  OSInterruptsOff off;
  return D().autoFatal;
}

void DVDHostReset() {
  OSInterruptsOff off;
  Drive& d = D();
  while (DVDCommandBlock* b = PopMostUrgent()) b->state = DVD_STATE_END;
  d.status = DVD_STATE_END;
  d.autoFatal = false;
  d.timeline.clear();
}
