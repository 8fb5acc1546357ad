// The application object: the engine's base class of the game's application, reached through _pApp.
// It is itself the application thread ("Application"), whose body Main initialises the engine and
// then runs one system update per frame for as long as the console runs. The game's application
// class derives from it and overrides the game hooks (SetupForMovie, CleanupAfterMovie, GetAppName,
// GetMovieHeap, GetEventTableSize, SetGameState, ShowInitialDisplay, PreEngineInit, Init, Update,
// PostFrameUpdate, Shutdown); the base hooks do nothing.
//
// Each frame (SystemUpdate): skip the frame while the disc reports an error or the console resets;
// stop and start full-screen movies; the engine's pre-frame step; the movie's and the game's
// update; the engine's post-frame step; the game's post-frame update.
#pragma once

#include <cstdint>

#include "base/thread/EThread.h"

class ERMovie;
class EString;
class QvHeap;

// The game's overall state; its values are the game's.
enum OVERALL_GAME_STATE : int32_t {};

class EApp : public EThread {
 public:
  // The four kinds of costly per-frame activity counted by the game.
  enum EAppFrameActivity : int32_t { kFrameActivityKinds = 4 };
  // Movie states.
  enum MovieState : int32_t { kMovieNone = 0, kMovieStarting = 1, kMoviePlaying = 2 };

  static constexpr int kMaxArgs = 100;
  static constexpr int kCommandLineSize = 256;
  static constexpr int kArgBufferSize = 512;
  static constexpr int kThreadPriority = 5;
  static constexpr uint32_t kAppStackSize = 0x20000;
  // How long a skipped frame waits before the next one is tried.
  static constexpr int kSkippedFrameWaitMs = 1;

  // Publishes the object in _pApp and sets the game state 0 through the virtual table.
  EApp();
  // Clears _pApp.
  ~EApp() override;

  // The application thread's body: paths, the game's pre-engine set-up, the engine, the game's
  // Init, then system updates for ever. Returns only when the engine cannot start.
  int Main() override;
  // The root directory: the "-rp" argument, else "/".
  virtual void SetupPaths();
  virtual void SetupForMovie() {}
  virtual void CleanupAfterMovie() {}
  virtual const char* GetRootDirectory();
  virtual const char* GetAppName() { return "Untitled"; }
  // Bytes per read-ahead block of the resource prefetcher; 0 turns read-ahead off.
  virtual uint32_t GetPrefetchBlockSize() { return 0; }
  // Bytes of the engine's shared scratch buffer; 0 means no buffer.
  virtual uint32_t GetScratchBuffSize() { return 0; }
  // Requests the movie with the id (0 does nothing); it starts at the next system update.
  virtual void PlayMovie(uint32_t id, int32_t a, int32_t b);
  // The movie stops at the next system update.
  virtual void StopMovie() { m_movieState = kMovieNone; }
  virtual bool IsMovieStarting() {
    return m_movieState == kMovieStarting || m_movieState == kMoviePlaying;
  }
  virtual bool IsMoviePlaying() {
    return m_previousMovieState == kMovieStarting || m_previousMovieState == kMoviePlaying;
  }
  virtual QvHeap* GetMovieHeap();
  virtual int GetEventTableSize() { return 8; }
  virtual void SetGameState(OVERALL_GAME_STATE state) { m_gameState = state; }
  virtual void SetMenuOwner(OVERALL_GAME_STATE owner) { m_menuOwner = owner; }
  virtual void ShowInitialDisplay() {}
  virtual void PreEngineInit() {}
  virtual void Init() {}
  virtual void Update() {}
  virtual void PostFrameUpdate() {}
  virtual void UpdateAfterHotSync() {}
  // Calls Init.
  virtual void SystemInit();
  // One frame of the system.
  virtual void SystemUpdate();
  virtual uint32_t GetAppStackSize() { return kAppStackSize; }
  virtual void Shutdown() {}

  // Creates the thread (engine priority 5, GetAppStackSize bytes of stack), names it "Application"
  // and starts it.
  void CreateAndStartAppThread();

  // Stores the arguments and joins them, blank-separated, into the command line (at most 255
  // characters; longer lines are cut). Each argument loses its double quotes in place; an argument
  // whose unquoted text is longer than 511 characters is cut there. More than 100 arguments count
  // as none.
  void SetArgs(int argc, char** argv);
  // With a null name, the first argument (null when there is none). Otherwise the text just behind
  // the first argument that begins with `name` (compared without regard to case), or null.
  const char* GetArg(const char* name) const;
  int GetArgc() const { return m_argc; }
  char** GetArgv() const { return m_argv; }
  const char* GetCommandLine() const { return m_commandLine; }

  OVERALL_GAME_STATE GetGameState() const { return m_gameState; }
  OVERALL_GAME_STATE GetMenuOwner() const { return m_menuOwner; }
  int32_t GetMovieState() const { return m_movieState; }
  int32_t GetPreviousMovieState() const { return m_previousMovieState; }
  ERMovie* GetCurrentMovie() const { return m_currentMovie; }
  uint32_t GetRequestedMovieId() const { return m_requestedMovieId; }

  // Per-frame counters of costly activities, by kind (0 to 3; other kinds count nothing and read
  // 0).
  void IncrementFrameActivityCount(EAppFrameActivity kind);
  int32_t GetFrameActivityCount(EAppFrameActivity kind) const;
  void ResetFrameActivity();

 private:
  // Stops and releases a movie that no longer plays; starts a requested one.
  void UpdateMovieState();

  bool m_quit = false;
  int32_t m_argc = 0;
  char** m_argv = nullptr;
  char m_commandLine[kCommandLineSize] = {};
  int32_t m_previousMovieState = kMovieNone;
  int32_t m_movieState = kMovieNone;
  ERMovie* m_currentMovie = nullptr;
  uint32_t m_requestedMovieId = 0;
  int32_t m_movieArgA = 0;
  int32_t m_movieArgB = 0;
  int32_t m_frameActivity[kFrameActivityKinds] = {};
  OVERALL_GAME_STATE m_gameState = OVERALL_GAME_STATE(0);
  OVERALL_GAME_STATE m_menuOwner = OVERALL_GAME_STATE(0);
  EString* m_rootDirectory = nullptr;
};

// The one application object, or null.
extern EApp* _pApp;
