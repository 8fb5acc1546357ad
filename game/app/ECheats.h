// The debug-option registry: 129 named, typed options with a description, most of them with an
// item in the engine's debug menu, and the text dump "SYSTEM.CNF". The values live elsewhere (the
// debug-option record of the game-wide state and six class statics); the registry lists, edits and
// dumps them.
//
//   _globals.LoadPreGlobalRequirements();   // creates the registry, dumps the defaults, applies
//   the
//                                           // command-line switches, adds the menu items
//   _globals.Reset();                       // dumps the current values, destroys the registry
#pragma once

#include <cstdint>
#include <map>

#include "engine/utility/EDebugMenuItem.h"

class EFile;
class EGlobal;
class ECheatDMI;

enum CheatType : int32_t {
  kCheatNone = 0,
  kCheatVersion = 1,
  kCheatBool = 2,
  kCheatUChar = 3,
  kCheatChar = 4,
  kCheatCharFixed = 5,
  kCheatShort = 6,
  kCheatString = 7,
  kCheatFloat = 8,
};

// One option row.
class ECheatLookup {
 public:
  static constexpr int kNameSize = 64;
  // A longer description is replaced by the empty text.
  static constexpr int kMaxDescriptionLength = 349;
  // A dump line is built in a buffer of this many characters.
  static constexpr int kLineBufferSize = 256;

  ECheatLookup(int32_t index, const char* name, CheatType type, void* variable,
               const char* description, bool blankLine, bool addToMenu);

  int32_t GetIndex() const { return m_index; }
  const char* GetName() const { return m_name; }
  uint32_t GetHashName() const { return m_nameHash; }
  const char* GetDescription() const { return m_description; }
  CheatType GetType() const { return m_type; }
  void* GetVarPointer() const { return m_variable; }
  bool AddToMenu() const { return m_addToMenu; }
  bool HasBlankLine() const { return m_blankLine; }
  ECheatDMI* GetDebugMenuItem() const { return m_menuItem; }
  void SetDebugMenuItem(ECheatDMI* item) { m_menuItem = item; }

  // Writes the row's dump line, and an empty line after it when the row ends a group (which sets
  // the line counter to 0).
  void WriteCheat(EFile* file, int& lineCounter) const;
  // The dump line without its line end: "name = value", then tabs, "// " and the description. The
  // whole line with its carriage return and line feed fits the 256-character buffer: a longer line
  // (a long text value) is cut. The length of the text.
  int FormatLine(char* buffer, int capacity) const;

 private:
  int32_t m_index;
  char m_name[kNameSize];
  uint32_t m_nameHash;
  const char* m_description;
  CheatType m_type;
  void* m_variable;
  bool m_addToMenu;
  bool m_blankLine;
  ECheatDMI* m_menuItem = nullptr;
};

// The debug-menu item of one option.
class ECheatDMI : public EDebugMenuItem {
 public:
  // A value text is at most this long, terminator included.
  static constexpr int kValueSize = 64;

  explicit ECheatDMI(ECheatLookup* row) : m_row(row) {}

  // The option's name, cut to the buffer and terminated in its last position.
  void GetDescription(char* buffer, int size) override;
  // "true"/"false", "%d", "%f"; empty for texts. The buffer holds kValueSize characters.
  void GetValue(char* buffer) override;
  // Button 0 decreases, 1 increases: bools toggle, integers step by 1 and wrap, floats by 0.1.
  void ButtonPress(EDebugMenuButton button) override;
  // Steps of 1 to 10 (amount x 10), clamped to the type's range; integer kinds only.
  void ButtonPress(EDebugMenuButton button, float amount) override;
  CheatType GetType() const { return m_row->GetType(); }
  void* GetVariable() const { return m_row->GetVarPointer(); }

 private:
  ECheatLookup* m_row;
};

class ECheats {
 public:
  static constexpr const char* kFileName = "SYSTEM.CNF";

  ECheats() = default;
  ~ECheats();
  ECheats(const ECheats&) = delete;
  ECheats& operator=(const ECheats&) = delete;

  // Registers every option with the addresses of the state's fields, dumps the defaults, applies
  // the command-line switches and the start hour, and adds the menu items.
  void Init(EGlobal& globals);
  // Sets the file flag; nothing is read, the options keep their values.
  void ReadCheatsFile() { m_fileFlag = true; }
  // Writes "SYSTEM.CNF" when the file flag is set.
  void WriteCheatsFile();
  void EnableCheats();
  void DisableCheats();
  void EmptyLookupList();
  // WriteCheatsFile, then EmptyLookupList.
  void Reset();
  // Runs every frame; does nothing.
  void Update() const {}

  int32_t GetRowCount() const { return m_rowCount; }
  const ECheatLookup* FindByIndex(int32_t index) const;
  const ECheatLookup* FindByName(const char* name) const;
  // Writes the rows in index order, up to the first missing index.
  void WriteRows(EFile* file) const;

 private:
  void Register(const char* name, CheatType type, void* variable, const char* description,
                bool blankLine, bool addToMenu);

  // By name hash; the ordered map gives the menu items a fixed order.
  std::map<uint32_t, ECheatLookup*> m_lookup;
  int32_t m_rowCount = 0;
  bool m_fileFlag = false;
};
