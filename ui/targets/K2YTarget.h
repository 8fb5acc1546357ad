// The on-screen keyboard (screen 29, "K2Y"). A caller hands it up to ten texts to edit (a work
// order each: a title key, the starting text and where the result goes) and a router command
// name; the player types each text in turn with the keys the movie shows, and at the end every
// text is copied back and the command is sent with the value "next", or "prev" when the player
// backs out of the first text. The caller makes the keyboard on the main heap and deletes it when
// done; deleting it unloads its screen.
#pragma once

#include <cstdint>

#include "base/EVec2.h"
#include "game/interactor/CursorMovementTracker.h"
#include "game/interactor/WiiMoteToGridInteractor.h"
#include "game/ruq/RuqListener.h"
#include "ui/core/UIObjectBase.h"
#include "ui/core/UIScreenID.h"

class K2YTarget : public UIObjectBase, public RuqListener {
 public:
  static constexpr UIScreenID kScreen = 29;
  static constexpr int kMaxItems = 10;
  // Units of a text buffer, the terminator included.
  static constexpr int kTextUnits = 20;
  static constexpr int kKeyboards = 3;
  static constexpr int kRows = 4;
  static constexpr int kKeysPerRow = 12;
  static constexpr int kGridKeys = 52;
  static constexpr int kAnswerSize = 64;

  // The rule that sets a text's maximum length.
  enum K2Y_INPUT_MAXIMUM : int32_t {
    K2Y_INPUT_MAXIMUM_SHORT = 0,        // 8 characters in every language
    K2Y_INPUT_MAXIMUM_BY_LANGUAGE = 1,  // 10 in the languages with longer names, else 8
    K2Y_INPUT_MAXIMUM_DEFAULT = 2,      // 8 characters
  };

  // What the caller hands in for one text.
  struct KeyboardWorkOrder {
    KeyboardWorkOrder() = default;
    void Initialize(const char* key, const unsigned short* text, unsigned short* dest) {
      titleKey = key;
      initialText = text;
      destination = dest;
    }
    const char* titleKey = nullptr;
    const unsigned short* initialText = nullptr;
    // Must hold the text's maximum length plus the terminator.
    unsigned short* destination = nullptr;
  };

  // One text being edited.
  struct KeyboardInputItem {
    char* titleKey = nullptr;        // a copy of the order's key
    unsigned short* text = nullptr;  // kTextUnits units
    unsigned short* destination = nullptr;
    int32_t maxLength = 0;
  };

  K2YTarget();
  ~K2YTarget() override;

  // Starts editing `count` texts (below 1 nothing, above 10 taken as 10); the first text's
  // maximum follows `maximum`, every further one K2Y_INPUT_MAXIMUM_DEFAULT.
  void StartUp(KeyboardWorkOrder* orders, int count, K2Y_INPUT_MAXIMUM maximum);
  // Replaces the command sent at the end with a copy of `command` (null changes nothing).
  void SetRouterCompletionString(const char* command);
  // The text being edited, or the empty text.
  static const unsigned short* GetCurrentEntry();
  int32_t GetCurrentMaxLength() const;
  static int32_t CalculateMaxLengthFromEnum(K2Y_INPUT_MAXIMUM maximum);
  // Whether key `key` of row `row` of keyboard `keyboard` is a character key: its label is one
  // character other than "_", " ", "<", ">", "$", "%", the cent sign and "/".
  static bool IsCharacterKey(int keyboard, int row, int key);

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override;

  // Test support.
  bool IsActive() const { return m_active; }
  int32_t GetItemCount() const { return m_itemCount; }
  int32_t GetCurrentItem() const { return m_currentItem; }
  bool IsScreenLoaded() const { return m_screenLoaded; }
  const InteractorModule::WiiMoteToGridInteractor& GetKeyGrid() const { return m_keyGrid; }

 private:
  void FreeItems();
  KeyboardInputItem* CurrentItem() const;
  void AddText(const unsigned short* text, int length);
  void OnBack();
  void OnEnter();
  void OnExit();
  void SendCompletion(const char* value);

  int32_t m_keyboardMode = 0;
  KeyboardInputItem* m_items = nullptr;
  int32_t m_itemCount = 1;
  int32_t m_currentItem = 0;
  bool m_active = false;
  bool m_screenLoaded = false;
  bool m_cursorShown = false;
  char* m_completionCommand = nullptr;
  InteractorModule::WiiMoteToGridInteractor m_keyGrid;
  InteractorModule::CursorMovementTracker m_cursorTracker{-30, 640, -35, 448};
  EVec2 m_keyboardCursor{0.0f, 0.0f};

  static unsigned short* m_currentEntryPtr;
};
