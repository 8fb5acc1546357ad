#include "engine/core/EApp.h"

#include <cstring>

#include "base/EString.h"
#include "base/StdC.h"
#include "base/memory/QvHeap.h"
#include "engine/core/Background.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EGraphics.h"
#include "engine/ngc/EAudio.h"
#include "engine/ngc/ENgcEngine.h"
#include "engine/resource/EMovieMan.h"
#include "engine/resource/ERMovie.h"
#include "platform/dvd/dvd.h"
#include "platform/os/os.h"

EApp* _pApp = nullptr;

namespace {

// The disc check of the frame: true while the frame must be skipped. No disc, cover open, wrong
// disc and retry raise the error; idle and pausing leave it as it was; every other status clears it
// (the waiting status too, unlike the console layer's own reading).
bool bWasInError = false;

bool DiscErrorPersists(int32_t status) {
  if (IsDriveStatusInError(status)) {
    bWasInError = true;
  } else if (status != DVD_STATE_END && status != DVD_STATE_PAUSING) {
    bWasInError = false;
  }
  return bWasInError;
}

}  // namespace

EApp::EApp() {
  _pApp = this;
  SetGameState(OVERALL_GAME_STATE(0));
}

EApp::~EApp() {
  if (_pApp == this) _pApp = nullptr;
  delete m_rootDirectory;
}

int EApp::Main() {
  _pApp->SetupPaths();
  _pApp->PreEngineInit();
  if (_pEngine == nullptr || !_pEngine->Init()) {
    OSReport("EApp: the engine could not start\n");
    return 0;
  }
  SystemInit();
  SystemUpdate();
  SystemUpdate();
  for (;;) {
    SystemUpdate();
    // The background thread shares this thread's priority: let it take its command.
    if (_pBackground != nullptr && _pBackground->HasCommand()) OSYieldThread();
  }
}

void EApp::SetupPaths() {
  if (m_rootDirectory == nullptr) m_rootDirectory = new EString();
  const char* root = GetArg("-rp");
  *m_rootDirectory = root != nullptr ? root : "/";
}

const char* EApp::GetRootDirectory() {
  return m_rootDirectory != nullptr ? m_rootDirectory->c_str() : nullptr;
}

void EApp::PlayMovie(uint32_t id, int32_t a, int32_t b) {
  if (id == 0) return;
  m_requestedMovieId = id;
  m_movieArgA = a;
  m_movieArgB = b;
  m_movieState = kMovieStarting;
}

QvHeap* EApp::GetMovieHeap() { return MainHeap(); }

void EApp::SystemInit() { Init(); }

void EApp::SystemUpdate() {
  // Nothing of the frame runs while the disc reports an error or the console resets, the engine's
  // wait for the display included.
  if (DiscErrorPersists(ENgcEngine::NgcDvdGetDriveStatus()) || ENgcEngine::IsResetting()) {
    // The console's event thread freezes the game threads while this lasts. Without it the
    // application thread polls here: it waits a little each time, so that time passes (and the
    // drive can change) under virtual time.
    OSSleepTicks(OSMillisecondsToTicks(kSkippedFrameWaitMs));
    return;
  }

  UpdateMovieState();
  m_previousMovieState = m_movieState;

  _pEngine->PreFrameUpdate();
  if (m_currentMovie != nullptr) m_currentMovie->Update();
  Update();
  _pEngine->PostFrameUpdate();
  PostFrameUpdate();
  if (m_currentMovie != nullptr && m_currentMovie->IsFinished()) m_movieState = kMovieNone;
  EThread::ValidateAllStacks();
}

void EApp::UpdateMovieState() {
  // A movie that no longer plays is stopped and released a frame after its state left "playing".
  if (m_previousMovieState == kMoviePlaying && m_movieState != kMoviePlaying) {
    if (_pGfx != nullptr) _pGfx->Flush();
    _pEngine->ExitMovieMode();
    if (m_currentMovie != nullptr) {
      m_currentMovie->Stop();
      _movieman.DelRef(m_currentMovie, EResourceManager::kDelRefNormal);
    }
    m_currentMovie = nullptr;
    CleanupAfterMovie();
  }
  // A requested movie starts when its resource can be had; otherwise the request is dropped.
  if (m_movieState == kMovieStarting) {
    if (_pActualAudio != nullptr) _pActualAudio->StopMusic();
    SetupForMovie();
    m_currentMovie = static_cast<ERMovie*>(_movieman.AddRef(m_requestedMovieId, nullptr, 0));
    if (m_currentMovie != nullptr) {
      _pEngine->EnterMovieMode();
      m_currentMovie->Start(m_movieArgA, m_movieArgB);
      m_movieState = kMoviePlaying;
    } else {
      m_movieState = kMovieNone;
    }
    m_requestedMovieId = 0;
  }
}

void EApp::CreateAndStartAppThread() {
  Create(kThreadPriority, GetAppStackSize(), nullptr);
  SetThreadName("Application");
  Start();
}

void EApp::SetArgs(int argc, char** argv) {
  if (argc > kMaxArgs || argc < 0) argc = 0;
  // The command line keeps the arguments as given, cut at its 255th character.
  size_t length = 0;
  m_commandLine[0] = '\0';
  for (int i = 0; i < argc; ++i) {
    char* arg = argv != nullptr ? argv[i] : nullptr;
    if (arg == nullptr) continue;
    if (i > 0 && length + 1 < sizeof m_commandLine) m_commandLine[length++] = ' ';
    for (const char* c = arg; *c != '\0' && length + 1 < sizeof m_commandLine; ++c)
      m_commandLine[length++] = *c;
    m_commandLine[length] = '\0';

    // The argument loses its double quotes, through a buffer of 512 characters.
    char buffer[kArgBufferSize];
    size_t n = 0;
    for (const char* c = arg; *c != '\0' && n + 1 < sizeof buffer; ++c) {
      if (*c != '"') buffer[n++] = *c;
    }
    buffer[n] = '\0';
    // Never longer than the argument itself.
    std::memcpy(arg, buffer, n + 1);
  }
  m_argc = argc;
  m_argv = argv;
}

const char* EApp::GetArg(const char* name) const {
  if (name == nullptr) return (m_argc > 0 && m_argv != nullptr) ? m_argv[0] : nullptr;
  for (int i = 0; i < m_argc; ++i) {
    const char* arg = m_argv[i];
    const size_t length = Qv::StdC::Strlen(name);
    if (arg != nullptr && Qv::StdC::Strnicmp(arg, name, length) == 0) return arg + length;
  }
  return nullptr;
}

void EApp::IncrementFrameActivityCount(EAppFrameActivity kind) {
  if (kind >= 0 && kind < kFrameActivityKinds) ++m_frameActivity[kind];
}

int32_t EApp::GetFrameActivityCount(EAppFrameActivity kind) const {
  return (kind >= 0 && kind < kFrameActivityKinds) ? m_frameActivity[kind] : 0;
}

void EApp::ResetFrameActivity() {
  for (int32_t& count : m_frameActivity) count = 0;
}
