// The user-draw table: game code draws into a movie control of kind "CCRCB" through a callback
// registered under the control's name. The host publishes the control's screen box and colour
// transform in s_drawCBparams before it runs the callback. The table owns the functors it is
// given: a refused install and every removal delete them.
#pragma once

#include "base/EVec2.h"
#include "base/EVec4.h"
#include "ui/core/CBFunctor.h"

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
  using DrawFunctor = CBFunctor2<ERC*, structDrawCBparams*>;

  static UIUserDrawCBTable* Instance();
  static void Shutdown();

  // False (and the functor deleted) when the table is full or the control has an entry already.
  bool InstallEntry(const char* control, DrawFunctor* functor, const char* owner);
  // Removes every entry of the owner (compared by bytes), deleting its functor; true when any.
  bool UnInstallAllName(const char* owner);
  // Runs the control's callback with the shared parameters; a hit moves to the front.
  void ExecuteCallback(ERC* rc, const char* control);

  static structDrawCBparams s_drawCBparams;

  struct UserDrawCBTableRecord {
    UserDrawCBTableRecord* previous = nullptr;
    UserDrawCBTableRecord* next = nullptr;
    const char* control = nullptr;
    DrawFunctor* functor = nullptr;
    const char* owner = nullptr;
  };
  UserDrawCBTableRecord* FindEntry(const char* control);

 private:
  UIUserDrawCBTable();
  ~UIUserDrawCBTable();
  void RemoveRecord(UserDrawCBTableRecord* record);

  UserDrawCBTableRecord m_records[kRecords];
  UserDrawCBTableRecord* m_usedHead = nullptr;
  UserDrawCBTableRecord* m_usedTail = nullptr;
  UserDrawCBTableRecord* m_freeHead = nullptr;
  static UIUserDrawCBTable* s_pInstance;
};
