// The registry of 3D display objects drawn into movie controls. Nothing of the game adds entries
// yet; the registry answers lookups.
#pragma once

class CUnlockDisplay;

class UI3D {
 public:
  static UI3D* Instance();
  static void Shutdown();

  // The display object registered under the control name, or null.
  // PENDING(CUnlockDisplay): the records of display objects and their per-frame update at priority
  // 75 under "__3D_UPDATE_".
  CUnlockDisplay* GetDisplayObject(const char* name);
  // Removes every entry of the owner; true when any (there are none yet).
  bool UnInstallAllEntries(const char* owner) { return false; }

 private:
  UI3D() = default;
  static UI3D* s_pInstance;
};
