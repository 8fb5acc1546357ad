// Sound information items: a sound ID under a sound-information ID of a namespace.
#pragma once

#include <cstdint>
#include <string>

#include "game/simulator/objects/IObjectDataResource.h"
#include "game/simulator/objects/SmartDataFactory.h"

class SoundInfo : public IObjectDataResource {
 public:
  uint32_t GetSoundID() const { return m_soundID; }
  ObjectDataID GetDataID() override { return m_id; }

 protected:
  std::string m_name;  // at most 64 characters
  uint32_t m_soundID = 0;
  ObjectDataID m_id{0xFFFFFFFFu, 0};
};

class QuickDataSoundInfo : public ConsoleUnknownImpl<SoundInfo, kIID_SoundInfo> {
 public:
  // The record with the resource ID: its sound ID, true; otherwise sound ID 0, false.
  bool LoadFromDataID(const ObjectDataID& id) override;
  // The record at the 1-based index.
  bool LoadFromIndex(unsigned int namespaceID, int index) override;
  bool SaveDataByID(const ObjectDataID& id) override { return false; }
  bool GetResourceName(StringBuffer& name) override;
  bool SetResourceName(const StringBuffer& name) override;
  uint32_t GetDataSourceType() override { return kDataSourceQuickData; }
};
