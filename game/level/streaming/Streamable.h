// One request to load or unload the render instance of one thing (a world object or a piece of
// mid-lot scenery). The viewable region manager makes them; the streamer carries them through its
// queues and calls their steps: the pre and post steps on the application thread, the main step
// (the expensive instance creation) on the background worker. A load prepares the new instance
// beside the old one, inserts it into the level invisible, cross-fades over a sixth of a second
// of frame time and only then switches the object over, so that a change never shows a gap.
#pragma once

#include <cstdint>
#include <vector>

class EBaseInstance;
class Streamable;

// Told when a streamable's post step completes.
class StreamableHandle {
 public:
  virtual void OnLoadCompleted(Streamable* streamable) = 0;
  virtual void OnUnLoadCompleted(Streamable* streamable) = 0;
  virtual ~StreamableHandle() = default;
};

class Streamable {
 public:
  enum eStreamableType : int32_t { kStreamableObject = 0, kStreamableMidLot = 1 };
  enum eStreamOperation : uint32_t {
    kStreamOpLoad = 1,     // make the instance
    kStreamOpUnload = 2,   // drop it (or fall back to the lower level of detail)
    kStreamOpPerson = 4,   // a person: counts against the person cap
    kStreamOpFade = 8,     // cross-fade between the old and the new instance
    kStreamOpDelete = 16,  // the object itself is destroyed once its instance is gone
  };
  // The cross-fade runs at this rate per second of frame time: a sixth of a second in all.
  static constexpr float kFadeRate = 6.0f;

  Streamable(eStreamableType type, uint32_t operation) : mType(type), mOperation(operation) {}
  virtual ~Streamable() = default;
  Streamable(const Streamable&) = delete;
  Streamable& operator=(const Streamable&) = delete;

  // Whether there is memory enough to make the instance now (worker).
  virtual bool IsLoadingReady() const { return true; }
  virtual void DoLoad() = 0;
  virtual void DoUnLoad() = 0;
  // The thing the request stands for: two requests with one key are for the same thing.
  virtual const void* GetKey() const = 0;
  // The streamer's load queue, 0 (served first) to 4.
  virtual int GetPriority() const = 0;
  virtual void* GetBaseObject() const = 0;
  virtual void SetBaseInstance(EBaseInstance* instance) = 0;
  virtual EBaseInstance* GetBaseInstance() const = 0;
  virtual void DoPreLoad() {}
  virtual void DoPreUnload() {}
  // Given the count of earlier declined attempts; false declines (tried again next frame).
  virtual bool DoPostLoad(unsigned int attempts) {
    (void)attempts;
    return true;
  }
  virtual bool DoPostUnLoad(unsigned int attempts) {
    (void)attempts;
    return true;
  }

  // The steps the streamer calls.
  void PreLoad() { DoPreLoad(); }
  void PreUnload() { DoPreUnload(); }
  void Load() {
    mIsReallyLoading = true;
    DoLoad();
  }
  // The worker marks the load as begun under its chunk's mutex, before it leaves it to run the
  // load, so that a cancellation never takes away a load that is about to run.
  void MarkReallyLoading() { mIsReallyLoading = true; }
  void UnLoad() { DoUnLoad(); }
  // False when the post step declined (its attempt count goes up); true once it completed and
  // every handle was told.
  bool PostLoad();
  bool PostUnLoad();

  void AddHandle(StreamableHandle* handle) { mHandles.push_back(handle); }
  void AddStreamableOperation(uint32_t bits) { mOperation |= bits; }
  void RemoveStreamableOperation(uint32_t bits) { mOperation &= ~bits; }
  uint32_t GetStreamableOperation() const { return mOperation; }
  eStreamableType GetSreamableType() const { return mType; }
  int32_t GetDeleteTryCount() const { return mDeleteTryCount; }
  void IncrementDeleteTryCount() { ++mDeleteTryCount; }
  bool GetIsReallyLoading() const { return mIsReallyLoading; }
  unsigned int GetPostAttempts() const { return mPostAttempts; }
  float GetFade() const { return mFade; }

  // A newer request for the same thing replaces this one: the prepared instance and the fade
  // progress go to the new owner; both refusal counts restart.
  void SwitchInstanceForNewOwner(Streamable* newOwner);
  // One frame of the cross-fade from the old instance to the new one (either may be null); true
  // when it is complete.
  bool HandleFading(EBaseInstance* oldInstance, EBaseInstance* newInstance);

 private:
  eStreamableType mType;
  uint32_t mOperation;
  std::vector<StreamableHandle*> mHandles;
  unsigned int mPostAttempts = 0;
  int32_t mDeleteTryCount = 0;
  float mFade = 0.0f;
  bool mIsReallyLoading = false;
};
