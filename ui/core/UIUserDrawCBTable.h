// The user-draw table: game code draws into a movie control of kind "CCRCB" through a callback
// registered under the control's name. The host publishes the control's screen box and colour
// transform in s_drawCBparams before it runs the callback.
#pragma once

#include "base/EVec2.h"
#include "base/EVec4.h"

class ERC;

struct structDrawCBparams {
  EVec2 corner0;
  EVec2 corner1;
  EVec4 colourScale;
  EVec4 colourTranslate;
};

class UIUserDrawCBTable {
 public:
  static constexpr int kRecords = 32;
  // PENDING(CBFunctor2): a bound member callback of the registering target replaces the function
  // with its context.
  using DrawCallback = void (*)(void* context, ERC* rc, structDrawCBparams* params);

  static UIUserDrawCBTable* Instance();
  static void Shutdown();

  // False when the table is full or the control has a callback already.
  bool InstallEntry(const char* control, DrawCallback callback, void* context, const char* owner);
  // Removes every entry of the owner (compared by bytes); true when any.
  bool UnInstallAllName(const char* owner);
  // Runs the control's callback with the shared parameters; a hit moves to the front.
  void ExecuteCallback(ERC* rc, const char* control);

  static structDrawCBparams s_drawCBparams;

 private:
  struct UserDrawCBTableRecord {
    const char* control = nullptr;
    DrawCallback callback = nullptr;
    void* context = nullptr;
    const char* owner = nullptr;
  };
  UIUserDrawCBTable() = default;
  UserDrawCBTableRecord* FindEntry(const char* control);

  // The used records first, in installation order (a hit moves to the front).
  UserDrawCBTableRecord m_records[kRecords];
  int m_used = 0;
  static UIUserDrawCBTable* s_pInstance;
};
