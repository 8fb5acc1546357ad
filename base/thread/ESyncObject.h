// The interface shared by the engine's semaphores and mutexes.
#pragma once

class ESyncObject {
 public:
  // A timeout of all ones waits for ever; any other timeout does not wait at all.
  static constexpr unsigned int kInfinite = 0xFFFFFFFFu;

  virtual ~ESyncObject() = default;
  // True when a unit was taken.
  virtual bool Acquire(unsigned int timeout) = 0;
  virtual bool Release() = 0;
  // Releases once; the count and the previous-count pointer are not used.
  virtual bool Release(unsigned int count, unsigned int* previous) { return Release(); }
};
