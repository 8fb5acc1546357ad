// The background command thread: work that would stall a frame (loading and saving, menu loads,
// streaming) is packed into a command object and queued; the "Background" thread runs the commands
// one at a time, in the order they were sent, and disposes of each. Results do not come back
// through the queue: the sender polls its own state on later frames, or waits for the queue to
// drain with Flush.
//
//   _pBackground->ExecuteRoutine(&SaveTheHouse);                    // a plain function
//   _pBackground->ExecuteRoutine(screen, &SaveScreen::DoSave);      // a member routine
//   _pBackground->Flush();                                          // every earlier command has
//   run
#pragma once

class EEvent;

// One piece of background work.
class BackgroundCmd {
 public:
  virtual void Execute() = 0;
  // Disposes of the command after it ran (or when it cannot be queued); the base deletes it.
  virtual void Delete();
  virtual ~BackgroundCmd() = default;
};

// Ends the worker loop: clears the run flag it is bound to.
class TerminateBackgroundCmd : public BackgroundCmd {
 public:
  explicit TerminateBackgroundCmd(bool& runFlag) : m_runFlag(runFlag) {}
  void Execute() override { m_runFlag = false; }

 private:
  bool& m_runFlag;
};

// Signals an event once every command queued before it has run.
class FlushBackgroundCmd : public BackgroundCmd {
 public:
  explicit FlushBackgroundCmd(EEvent* event) : m_event(event) {}
  void Execute() override;

 private:
  EEvent* m_event;
};

// Calls a plain function without arguments.
class ExecuteRoutineBackgroundCmd : public BackgroundCmd {
 public:
  explicit ExecuteRoutineBackgroundCmd(void (*routine)()) : m_routine(routine) {}
  void Execute() override {
    if (m_routine != nullptr) m_routine();
  }

 private:
  void (*m_routine)();
};

// Calls a member routine of an object: one that receives the command itself as its first
// argument, or one without arguments (the screens' background steps). With `Owned` 1 the command
// deletes itself after the run; with 0 its maker owns it and may send the same command again.
template <class T, int Owned>
class ExecuteMemberRoutineBackgroundCmd : public BackgroundCmd {
 public:
  typedef void (T::*Routine)(const void* command, void* unused);
  typedef void (T::*PlainRoutine)();

  ExecuteMemberRoutineBackgroundCmd(Routine routine, T* object)
      : m_routine(routine), m_object(object) {}
  ExecuteMemberRoutineBackgroundCmd(PlainRoutine routine, T* object)
      : m_plainRoutine(routine), m_object(object) {}
  void Execute() override {
    if (m_plainRoutine != nullptr) {
      (m_object->*m_plainRoutine)();
    } else {
      (m_object->*m_routine)(this, nullptr);
    }
  }
  void Delete() override {
    if (Owned != 0) delete this;
  }

 private:
  Routine m_routine = nullptr;
  PlainRoutine m_plainRoutine = nullptr;
  T* m_object;
};

class Background {
 public:
  virtual ~Background() = default;
  virtual bool Init() = 0;
  virtual void Shutdown() = 0;
  virtual void TerminateThread() = 0;
  virtual bool IsCallingThread() = 0;
  // Returns once every command sent before it has run; at once on the background thread itself.
  virtual void Flush() = 0;
  // Queues the command, waiting for room while the queue is full, so that no command is lost. True
  // when the command was queued (or, sent from the background thread into a full queue, run at
  // once); false when there is no queue (before Init or after Shutdown): the command is then
  // disposed of.
  virtual bool SendCommand(BackgroundCmd* command) = 0;
  // Commands are waiting.
  virtual bool HasCommand() = 0;
  // The thread's engine priority.
  virtual void SetPriority(int priority) = 0;

  bool ExecuteRoutine(void (*routine)());
  template <class T>
  bool ExecuteRoutine(T* object, void (T::*routine)(const void*, void*)) {
    return SendCommand(new ExecuteMemberRoutineBackgroundCmd<T, 1>(routine, object));
  }
  template <class T>
  bool ExecuteRoutine(T* object, void (T::*routine)()) {
    return SendCommand(new ExecuteMemberRoutineBackgroundCmd<T, 1>(routine, object));
  }
  // Sends a command that the caller built (and may own).
  bool ExecuteKnownRoutineCmd(BackgroundCmd* command) { return SendCommand(command); }
};

// The one background thread; null before it is constructed and after Shutdown.
extern Background* _pBackground;
