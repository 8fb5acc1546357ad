// The streaming request of one piece of mid-lot scenery. A piece with several levels of detail
// switches between its low and its high model (a load makes the high one, an unload the low one);
// a piece of one level is given its instance by a load and left without one by an unload. The
// new instance enters the level invisible and cross-fades like an object's.
#pragma once

#include "game/level/streaming/Streamable.h"

class EMidLotInstance;
class MidLotObject;

class MidLotStreamable : public Streamable {
 public:
  MidLotStreamable(MidLotObject* object, uint32_t operation)
      : Streamable(kStreamableMidLot, operation), mMidLotObject(object) {}

  bool IsLoadingReady() const override;
  void DoLoad() override;
  void DoUnLoad() override;
  const void* GetKey() const override { return mMidLotObject; }
  // 1 for a piece with several levels of detail, else 3.
  int GetPriority() const override;
  void* GetBaseObject() const override { return mMidLotObject; }
  void SetBaseInstance(EBaseInstance* instance) override;
  EBaseInstance* GetBaseInstance() const override;
  void DoPreLoad() override;
  void DoPreUnload() override;
  bool DoPostLoad(unsigned int attempts) override { return FinalizeStreamOperation(attempts); }
  bool DoPostUnLoad(unsigned int attempts) override { return FinalizeStreamOperation(attempts); }

  MidLotObject* GetMidLotObject() const { return mMidLotObject; }

  // Whether the model of the id is in memory; the engine's model manager unless a test installs
  // its own answer.
  static bool (*s_isModelLoaded)(unsigned int id);

 private:
  bool FinalizeStreamOperation(unsigned int attempts);
  void SwitchObjectInstance();
  // A new instance of the piece at the level of detail, not yet its own.
  EMidLotInstance* AllocMidLotInstance(bool high) const;
  static void AddInstanceInLevel(EMidLotInstance* instance);
  static void RemoveInstanceInLevel(EMidLotInstance* instance);

  MidLotObject* mMidLotObject;
  EMidLotInstance* mInstance = nullptr;
};
