// Display lists: the commands that a render context (ERC) records and the console renderer replays.
//
// A command is one or more consecutive entries (EDLEntry). The first entry holds the opcode, a
// small argument and a 16-bit count, then one data word; each further entry of the command holds
// two more data words. On the console a data word was 32 bits; here it is pointer-sized, because it
// carries pointers and callback addresses. The words of a command are numbered as on the console
// (word k lies k words from the start of its first entry; word 1 is the first entry's data), so a
// command of N entries still has 2N - 1 data words.
//
// Entries are recorded into command blocks of 512 entries. The last entry of a block is always free
// for the Goto that leads to the next block; a command never straddles two blocks. A list ends with
// an End entry.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/ENodeList.h"
#include "base/memory/EAllocGroup.h"

class ETexture;
class QvHeap;

// The kind of a render context: immediate (its list is executed when it is closed) or display list
// (its closed list goes back to the caller for replay).
enum RCMode : int32_t { kRCImmediate = 0, kRCDisplayList = 1 };

// The opcodes of the entries: the contract between the render context and the console renderer,
// which dispatches on them through a table of 77 handlers.
enum class EDLOp : uint8_t {
  TriStrip = 0,
  TriFan = 1,
  TriList = 2,
  QuadList = 3,
  PointList = 4,
  SpriteList = 5,
  DisplayList = 6,
  Goto = 7,
  End = 8,
  Viewport = 9,
  Scissor = 11,
  ModelMatrices = 12,
  ViewMatrix = 13,
  ProjectionMatrix = 14,
  WindowMatrix = 15,
  TextureMatrix = 16,
  Texture = 17,
  EnableGeometryModes = 18,
  DisableGeometryModes = 19,
  SetGeometryModes = 20,
  EnableRasterModes = 21,
  DisableRasterModes = 22,
  SetRasterModes = 23,
  Lights = 24,
  SendGSDisplayList = 25,
  LineList = 26,
  LineStrip = 27,
  SaveState = 28,
  RestoreState = 29,
  CallbackParam = 30,
  Callback = 31,
  GEList = 32,
  Rect = 33,
  ModelMatrixIndices = 34,
  Material = 35,
  MipMapSetup = 36,
  RecalcMatrices = 37,
  Debug = 38,
  SetMipMap = 39,
  GeometrySetup = 40,
  DirectRect = 41,
  TriStripPacked = 42,
  ZTest = 43,
  AlphaTest = 44,
  RenderSurface = 45,
  Vertex = 46,
  TriIndexed = 47,
  SaveImageData = 48,
  PointListPacked = 49,
  SpriteListPacked = 50,
  SetCombineMode = 51,
  SetBlendMode = 52,
  NoOp = 53,
  ClipRect = 54,
  MovieFrame = 55,
  TriStripPackedInt = 56,
  VerifyMpg = 57,
  RectList = 58,
  RectListRot = 59,
  ParticleList = 60,
  ParticleListRot = 61,
  LineStreakList = 62,
  SetAlpha = 63,
  CopyScreenToTexture = 64,
  Stencil = 65,
  // 66 to 76 belong to the console's own render context.
  Count = 77,
};

// Bytes 0 to 3 of an entry: opcode, small argument, and two bytes that commands use either as two
// more small arguments or together as a 16-bit count (byte 2 its high byte, byte 3 its low byte).
struct EDLEntry {
  uint8_t m_op;      // EDLOp
  uint8_t m_arg;     // byte 1: stage, mode set, count, flag
  uint8_t m_byte2;   // byte 2
  uint8_t m_byte3;   // byte 3
  uint32_t m_spare;  // the console entry had no room here; never written by the recorder
  uintptr_t m_data;  // data word 1 of the command

  EDLOp GetOp() const { return EDLOp(m_op); }
  uint16_t GetCount() const { return uint16_t(m_byte2 << 8 | m_byte3); }
  void SetCount(unsigned int count) {
    m_byte2 = uint8_t(count >> 8);
    m_byte3 = uint8_t(count);
  }
  // Byte i (0 to 3) of the data word, for commands that pack four bytes into it.
  uint8_t GetDataByte(int i) const { return uint8_t(m_data >> (8 * i)); }

  // Data word k of the command that starts at `cmd` (k from 1 to 2N - 1 for N entries).
  static uintptr_t GetWord(const EDLEntry* cmd, int k) {
    uintptr_t w;
    std::memcpy(&w, reinterpret_cast<const char*>(cmd) + k * sizeof(uintptr_t), sizeof w);
    return w;
  }
  static void SetWord(EDLEntry* cmd, int k, uintptr_t w) {
    std::memcpy(reinterpret_cast<char*>(cmd) + k * sizeof(uintptr_t), &w, sizeof w);
  }
  // A float or a 32-bit integer lies in the low 32 bits of its word.
  static float GetFloat(const EDLEntry* cmd, int k) {
    return std::bit_cast<float>(uint32_t(GetWord(cmd, k)));
  }
  static void SetFloat(EDLEntry* cmd, int k, float f) {
    SetWord(cmd, k, std::bit_cast<uint32_t>(f));
  }
  static int32_t GetInt(const EDLEntry* cmd, int k) { return int32_t(uint32_t(GetWord(cmd, k))); }
  static void SetInt(EDLEntry* cmd, int k, int32_t v) { SetWord(cmd, k, uint32_t(v)); }
  template <typename T>
  static T* GetPtr(const EDLEntry* cmd, int k) {
    return reinterpret_cast<T*>(GetWord(cmd, k));
  }
  template <typename T>
  static void SetPtr(EDLEntry* cmd, int k, T* p) {
    SetWord(cmd, k, reinterpret_cast<uintptr_t>(p));
  }
};
static_assert(sizeof(EDLEntry) == 2 * sizeof(uintptr_t), "an entry is two data words");

class EDL {
 public:
  // Entries in one command block.
  static constexpr int kBlockEntries = 512;
  static constexpr uint32_t kBlockBytes = kBlockEntries * sizeof(EDLEntry);
  static constexpr int kBlockAlignment = 32;
  // The block size of both groups of a list made by the device's generic allocator.
  static constexpr int kGroupBlockSize = 4096;

  // From the platform's display-list pool; from ModelHeap when the pool is empty or absent.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t, void* memory) { return memory; }
  // Back to the pool when the object lies in it, else to ModelHeap.
  static void operator delete(void* p);

  // Both allocation groups take blocks of `blockSize` bytes from MainHeap.
  explicit EDL(int blockSize);
  // Frees both groups and the reference lists (not the textures and lists they name).
  virtual ~EDL() = default;
  EDL(const EDL&) = delete;
  EDL& operator=(const EDL&) = delete;

  // Validates both groups, every referenced texture and every referenced list.
  void Validate();
  EDLEntry* GetStart() const { return m_start; }
  bool IsTerminated() const { return m_terminated; }
  int32_t GetVertexCount() const { return m_vertexCount; }
  int32_t GetMatrixSlotsNeeded() const { return m_matrixSlots; }

  // Vertex data (the memory the commands point to) and command blocks; null when the heap gives
  // nothing.
  void* Alloc(unsigned long size, int align);
  void* AllocFlushable(unsigned long size, int align);
  // Records a caller-owned block in the vertex-data or the command group, freed with the list.
  bool AllocExternal(void* block);
  bool AllocFlushableExternal(void* block);
  // The vertex-data group's heap.
  QvHeap* GetAllocHeap() const { return m_vertexData.GetAllocHeap(); }

  EAllocGroup m_vertexData;
  EAllocGroup m_commands;
  TNodeList<ETexture*> m_textures;
  TNodeList<EDL*> m_lists;
  EDLEntry* m_start = nullptr;
  bool m_terminated = false;
  int32_t m_vertexCount = 0;
  int32_t m_matrixSlots = 0;
};

// Nothing for null. With `flush` set and the device saying the list may still be read, the device
// is flushed first; then the device destroys the list.
void DeallocateDisplayList(EDL* list, bool flush);
