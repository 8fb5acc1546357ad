// Blocks the calling thread for a number of milliseconds: a one-shot OS alarm releases a semaphore
// on which the thread waits.
#pragma once

#include "base/thread/ESemaphore.h"

class ESleep {
 public:
  ESleep();
  ~ESleep();
  ESleep(const ESleep&) = delete;
  ESleep& operator=(const ESleep&) = delete;

  void Sleep(unsigned int milliseconds);

  // The alarm callback (interrupt level): releases the semaphore of the ESleep in the alarm's tag.
  static void _tCallback(OSAlarm* alarm, OSContext* context);

 private:
  ESemaphore m_semaphore;
  OSAlarm m_alarm;
};
