// The registry of 3D display objects drawn into movie controls; it keeps the objects updated
// through the update table (priority 75, owner "__3D_UPDATE_"). Nothing of the game adds entries:
// the registry serves lookups and clean-up.
#pragma once

#include "ui/core/CBFunctor.h"

class CUnlockDisplay;

class UI3D {
 public:
  static constexpr int kRecords = 16;

  static UI3D* Instance();
  static void Shutdown();

  struct UI3DRecord {
    UI3DRecord* previous;
    UI3DRecord* next;
    const char* name;
    const char* owner;
    CUnlockDisplay* display;  // owned
  };

  // The first entry of the name (moved to the front), or null.
  UI3DRecord* FindEntry(const char* name);
  // The display object registered under the control name, or null.
  CUnlockDisplay* GetDisplayObject(const char* name);
  // Removes every entry of the owner (the same pointer); true when any.
  bool UnInstallAllEntries(const char* owner);
  // Deletes the record's display object and frees the record.
  void RemoveEntry(UI3DRecord* record);
  // Updates every entry's display object, head to tail.
  void Update3D();

 private:
  UI3D();
  ~UI3D();

  UI3DRecord* m_records = nullptr;
  UI3DRecord* m_usedHead = nullptr;
  UI3DRecord* m_usedTail = nullptr;
  UI3DRecord* m_freeHead = nullptr;
  CBFunctor0 m_updateFunctor;
  static UI3D* s_pInstance;
};
