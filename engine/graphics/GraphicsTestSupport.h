// Test helpers for the graphics tests: a device with a 640 x 480 screen, a scheduler that reads
// back every list it is handed, and a decoder that walks a display list the way the console
// renderer does (entry by entry, following Gotos, up to End). Used only by *_test.cpp files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EEngine.h"
#include "engine/core/EEvent.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EMovie.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERenderSurface.h"
#include "engine/graphics/EScheduler.h"

namespace gfxtest {

// Entries of a command by opcode, as the renderer skips them.
inline int CommandEntries(EDLOp op) {
  switch (op) {
    case EDLOp::Rect:
      return 8;
    case EDLOp::DirectRect:
    case EDLOp::LineStreakList:
      return 6;
    case EDLOp::TriStripPacked:
    case EDLOp::Vertex:
    case EDLOp::PointListPacked:
    case EDLOp::SpriteListPacked:
    case EDLOp::TriStripPackedInt:
    case EDLOp::RectList:
    case EDLOp::RectListRot:
    case EDLOp::CopyScreenToTexture:
      return 4;
    case EDLOp::ClipRect:
      return 3;
    default:
      return 1;
  }
}

// One decoded command: its opcode and its first entry.
struct Command {
  EDLOp op;
  const EDLEntry* entry;
};

// The commands of a list from its start to End (End included, Gotos left out); at most `limit`
// commands, so that a broken list cannot run away.
inline std::vector<Command> DecodeList(const EDL* list, size_t limit = 100000) {
  std::vector<Command> commands;
  const EDLEntry* e = list != nullptr ? list->GetStart() : nullptr;
  while (e != nullptr && commands.size() < limit) {
    const EDLOp op = e->GetOp();
    if (op == EDLOp::Goto) {
      e = EDLEntry::GetPtr<const EDLEntry>(e, 1);
      continue;
    }
    commands.push_back({op, e});
    if (op == EDLOp::End) break;
    e += CommandEntries(op);
  }
  return commands;
}

inline std::vector<int> Opcodes(const std::vector<Command>& commands) {
  std::vector<int> ops;
  for (const Command& c : commands) ops.push_back(int(c.op));
  return ops;
}

// A device with a 640 x 480 screen whose movies are the base movie.
class TestGraphics : public EGraphics {
 public:
  TestGraphics() {
    m_screenWidth = 640;
    m_screenHeight = 480;
  }
  EMovie* AllocMovie() override { return new EMovie(); }
  void FreeMovie(EMovie* movie) override { delete movie; }
};

// Stands in _pSched while a test runs: logs the frame commands and decodes every list it is handed
// (then destroys the list when asked to, as the console scheduler does after execution).
class ReadBackScheduler : public EScheduler {
 public:
  ReadBackScheduler() : m_saved(_pSched) { _pSched = this; }
  ~ReadBackScheduler() override { _pSched = m_saved; }
  bool Init() override {
    m_calls.push_back("Init");
    return m_initResult;
  }
  void QueueSetupFrameBuffer(int parity) override {
    m_calls.push_back("Setup " + std::to_string(parity));
  }
  void QueueSwapBuffer(int parity, int minRetraces) override {
    m_calls.push_back("Swap " + std::to_string(parity) + " " + std::to_string(minRetraces));
  }
  void QueueCompletionEvent(EEvent& event) override {
    const bool frameEvent = _pEngine != nullptr && &event == &_pEngine->GetFrameEvent();
    m_calls.push_back(frameEvent ? "Completion frame-event" : "Completion other");
  }
  // Logged as "List" and the number of commands (End included).
  void QueueDisplayList(EDL* list, bool destroyAfter) override {
    m_lists.push_back(Opcodes(DecodeList(list)));
    m_calls.push_back("List " + std::to_string(m_lists.back().size()));
    if (m_inspect) m_inspect(list);
    if (destroyAfter) _pGfx->Destroy(list);
  }
  void Flush() override { m_calls.push_back("Flush"); }
  int GetLastRetraceCount() override { return 1; }

  std::vector<std::string> m_calls;
  // The opcodes of each list handed over, in order.
  std::vector<std::vector<int>> m_lists;
  // Called with each list before it is destroyed.
  void (*m_inspect)(EDL*) = nullptr;
  bool m_initResult = true;

 private:
  EScheduler* m_saved;
};

// A surface of the size given, whose platform operations do nothing.
struct TestSurface : ERenderSurface {
  TestSurface() = default;
  TestSurface(int width, int height) {
    ERenderSurfaceDef def;
    def.m_width = width;
    def.m_height = height;
    Create(def);
  }
  void SetBackgroundColor(const EVec3&) override {}
  void GetImageData(void*) override {}
  bool CopyToTexture(ETexture*) override { return false; }
  ETexture* GetTexture() override { return nullptr; }
  void Select() override {}
  void Deselect() override {}
};

// Publishes a device in _pGfx for one test and puts the previous one back.
class ScopedDevice {
 public:
  explicit ScopedDevice(EGraphics& gfx) : m_saved(_pGfx) { _pGfx = &gfx; }
  ~ScopedDevice() { _pGfx = m_saved; }
  ScopedDevice(const ScopedDevice&) = delete;
  ScopedDevice& operator=(const ScopedDevice&) = delete;

 private:
  EGraphics* m_saved;
};

}  // namespace gfxtest
