// The streaming request of one world object's (or person's) render instance. The pre step adopts
// an instance the object already has; the worker makes a new one when there is none to adopt (and
// always for a building shell, at its high level of detail when it has a lower one); the post
// step puts the new instance into the level invisible, cross-fades and switches the object over.
// An unload fades the object's instance out and leaves it without one, except for a shell with a
// lower level of detail, which falls back to it.
#pragma once

#include "game/level/streaming/Streamable.h"

class ITukInstance;
class cXObject;

class ObjectStreamable : public Streamable {
 public:
  // Attribute 65 marks a forced load, attribute 59 value 68 the top priority too.
  static constexpr int kForcedLoadAttribute = 65;
  static constexpr int kCategoryAttribute = 59;
  static constexpr short kTopPriorityCategory = 68;
  // Player 0's place tool and hut placement tool.
  static constexpr int kPlaceToolInteractor = 7;
  static constexpr int kHutToolInteractor = 9;

  ObjectStreamable(cXObject* object, uint32_t operation)
      : Streamable(kStreamableObject, operation), mObject(object) {}

  bool IsLoadingReady() const override;
  void DoLoad() override;
  void DoUnLoad() override;
  const void* GetKey() const override { return mObject; }
  int GetPriority() const override;
  void* GetBaseObject() const override { return mObject; }
  void SetBaseInstance(EBaseInstance* instance) override;
  EBaseInstance* GetBaseInstance() const override;
  void DoPreLoad() override;
  void DoPreUnload() override;
  bool DoPostLoad(unsigned int attempts) override;
  bool DoPostUnLoad(unsigned int attempts) override;

  cXObject* GetObject() const { return mObject; }
  ITukInstance* GetPreparedInstance() const { return mInstance; }

  // The object's attached render instance.
  static ITukInstance* ObjectInstance(cXObject* object);

 private:
  bool FinalizeStreamOperation(unsigned int attempts);
  void SwitchObjectInstance();
  ITukInstance* AllocInstance(bool high);

  cXObject* mObject;
  ITukInstance* mInstance = nullptr;
};
