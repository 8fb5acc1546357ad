// An event: a counting semaphore that starts with no unit and holds at most `max` of them. Each
// Signal adds one unit (dropped at the maximum); each Wait takes one, waiting for it or only
// polling.
//
//   EEvent done(1);
//   worker.Send(&done);   // the worker calls done.Signal() when it has finished
//   done.Wait(true);
#pragma once

#include "base/thread/ESemaphore.h"

class EEvent : public ESemaphore {
 public:
  explicit EEvent(int max);
  ~EEvent() override;

  // With `block`, waits for a unit; otherwise takes one only when it is there. True when taken.
  bool Wait(bool block);
  void Signal();
};
