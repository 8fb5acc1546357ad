// Behaviour constants: numbered tables of signed 16-bit values that tree operands read by table ID
// and index. Read from the build file (quick data) or from 'BCON' resources of IFF files: a 16-bit
// header word (bit 15 the tuning flag, bits 0-14 the count) and the values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/simulator/objects/IObjectDataResource.h"
#include "game/simulator/objects/SmartDataFactory.h"

struct BehaviorConstants;
class iResFile;
namespace Memory {
struct HandleNode;
}

// The header word of a 'BCON' resource.
class QueltBehaviorConstants {
 public:
  static constexpr uint32_t kType = 0x42434F4E;  // 'BCON'

  explicit QueltBehaviorConstants(uint16_t header = 0) : m_header(header) {}
  int CountValues() const { return m_header & 0x7FFF; }
  bool IsTuning() const { return (m_header & 0x8000) != 0; }
  void SetValueCount(int n) {
    m_header = static_cast<uint16_t>((m_header & 0x8000) | (static_cast<uint32_t>(n) & 0x7FFF));
  }
  void SetIsTuning(bool tuning) {
    m_header = static_cast<uint16_t>(tuning ? (m_header | 0x8000) : (m_header & 0x7FFF));
  }
  uint16_t GetHeader() const { return m_header; }

 private:
  uint16_t m_header;
};

class ObjectDataBehaviorConstants : public IObjectDataResource {
 public:
  ObjectDataBehaviorConstants() = default;
  ~ObjectDataBehaviorConstants() override = default;

  ObjectDataID GetDataID() override { return m_id; }
  bool GetResourceName(StringBuffer& name) override;
  bool SetResourceName(const StringBuffer& name) override { return false; }

  virtual int CountValues() { return m_header.CountValues(); }
  // Frees both arrays and stores the count (keeping the tuning flag); from 1 value on, makes the
  // values and as many empty names.
  virtual void SetValueCount(int count);
  virtual bool IsTuning() { return m_header.IsTuning(); }
  virtual void SetIsTuning(bool tuning) { m_header.SetIsTuning(tuning); }
  // Indexes outside 0 .. CountValues() - 1 (tree operands can name any) read 0 and "" and change
  // nothing.
  virtual const char* GetValueName(int i);
  virtual void SetValue(int i, short value);
  virtual void SetValueName(int i, const char* name);
  virtual short GetValue(int i);

 protected:
  QueltBehaviorConstants m_header;
  bool InRange(int i) { return i >= 0 && i < CountValues(); }

  ObjectDataID m_id{0xFFFFFFFFu, 0};
  std::unique_ptr<std::string[]> m_names;
  std::unique_ptr<short[]> m_values;
};

// Constants read in place from the build file. Objects come from a pool of 50 blocks.
class QuickDataBehaviorConstants
    : public ConsoleUnknownImpl<ObjectDataBehaviorConstants, kIID_ObjectDataBehaviorConstants> {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  bool LoadFromDataID(const ObjectDataID& id) override;
  // The record at the 1-based index of the namespace's constants.
  bool LoadFromIndex(unsigned int namespaceID, int index) override;
  bool SaveDataByID(const ObjectDataID& id) override { return false; }
  uint32_t GetDataSourceType() override { return kDataSourceQuickData; }

  // Does nothing: the values are the record's.
  void SetValueCount(int count) override {}
  // The record's value, 0 without a record. Quick-data constants have no value names: "".
  short GetValue(int i) override;
  const char* GetValueName(int i) override { return ""; }

 private:
  const BehaviorConstants* m_record = nullptr;
};

// Constants read from and written to 'BCON' resources.
class IFFBehaviorConstants
    : public ConsoleUnknownImpl<ObjectDataBehaviorConstants, kIID_ObjectDataBehaviorConstants> {
 public:
  bool LoadFromDataID(const ObjectDataID& id) override;
  bool LoadFromIndex(unsigned int namespaceID, int index) override;
  // Adds the values as a 'BCON' resource to the namespace's file and writes it.
  bool SaveDataByID(const ObjectDataID& id) override;
  uint32_t GetDataSourceType() override { return kDataSourceIFF; }
  bool GetResourceName(StringBuffer& name) override;
  bool SetResourceName(const StringBuffer& name) override;

 private:
  // Takes the count, the flag, the values and the ID of a 'BCON' resource; false for a resource
  // shorter than its header says.
  bool ReadResource(iResFile* file, Memory::HandleNode* handle);

  std::string m_name;  // at most 64 characters
};
