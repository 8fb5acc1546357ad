// Where an animation's keys lie, per animated node and per morph-weight channel, as the animation
// resource reads them. A data position of 0: the channel is absent; positive: the index of its
// constant value; negative p: compressed, starting at bit -p of the animation's bit stream.
// The two storable records are registered as "EAnimNodeDataPos" and
// "EMorphWeightChannelNodeDataPos", version 0, before main runs.
#pragma once

#include <cstdint>

#include "base/stream/EStorable.h"

class EAnimNodeDataPos : public EStorable {
 public:
  // Channels, in the order the animation file gives their positions.
  enum Channel : int {
    kRotation = 0,
    kScale,
    kTranslation,
    kVisibility,
    kTint,
    kFirstScalar,
    kSecondScalar,
    kFieldOfView,
    kChannelCount
  };

  EAnimNodeDataPos() = default;
  ~EAnimNodeDataPos() override = default;

  void SafeDelete() override { delete this; }
  ETypeInfo* GetTypeInfo() const override { return &m_typeInfo; }
  const char* GetTypeName() const override { return m_typeInfo.GetName(); }
  uint32_t GetTypeKey() const override { return m_typeInfo.GetKey(); }
  uint16_t GetTypeVersion() const override { return m_typeInfo.GetVersion(); }

  static ETypeInfo* RegisterType(uint16_t version);
  static EStorable* New();
  static EStorable* Construct(void* memory);
  static void Destruct(EStorable* object);

  int32_t m_positions[kChannelCount] = {0, 0, 0, 0, 0, 0, 0, 0};

  static ETypeInfo m_typeInfo;
};

class EMorphWeightChannelNodeDataPos : public EStorable {
 public:
  EMorphWeightChannelNodeDataPos() = default;
  ~EMorphWeightChannelNodeDataPos() override = default;

  void SafeDelete() override { delete this; }
  ETypeInfo* GetTypeInfo() const override { return &m_typeInfo; }
  const char* GetTypeName() const override { return m_typeInfo.GetName(); }
  uint32_t GetTypeKey() const override { return m_typeInfo.GetKey(); }
  uint16_t GetTypeVersion() const override { return m_typeInfo.GetVersion(); }

  static ETypeInfo* RegisterType(uint16_t version);
  static EStorable* New();
  static EStorable* Construct(void* memory);
  static void Destruct(EStorable* object);

  int32_t m_position = 0;

  static ETypeInfo m_typeInfo;
};

extern ETypeInfo* gpTypeInfo_EAnimNodeDataPos;
extern ETypeInfo* gpTypeInfo_EMorphWeightChannelNodeDataPos;
