// An object that hears numbered commands broadcast across the simulation (an object was killed,
// the time of day changed, walls were committed...). Every commander is linked into one list for
// its whole life; GlobalDispatch offers a command to each of them, newest first. The commanders
// are the simulator, the house record, the live-object manager and the object catalogue, which
// lies in this library, below the simulator's.
#pragma once

// The commands in use (the argument each carries).
enum CommanderCommand : short {
  kCmdObjectAboutToBeKilled = 131,  // an out-of-world object: its ID
  kCmdObjectKilled = 132,           // its ID
  kCmdRemoveAllListeners = 135,     // not sent by the program
  kCmdTimeOfDayChanged = 136,       // also after a house file was loaded; 0
  kCmdCatalogueChanged = 137,       // the catalogue was loaded, destroyed or changed; 0
  kCmdObjectCreated = 138,          // its ID
  kCmdSelectorRemoved = 149,        // its GUID
};

class Commander {
 public:
  Commander();
  virtual ~Commander();
  Commander(const Commander&) = delete;
  Commander& operator=(const Commander&) = delete;

  // Whether the command was handled; the base handles nothing.
  virtual bool DoCommand(short command, int argument);

  int GetCommanderId() const { return m_id; }

  static Commander* sList;
  static int sId;

 private:
  friend bool GlobalDispatch(short command, int argument);
  Commander* m_next = nullptr;
  int m_id = 0;
};

// Offers the command to every commander from the newest; each is called whatever the others
// answered, and one may unlink and destroy itself while it is called. True when any handled it.
bool GlobalDispatch(short command, int argument);
