// The game modes that run inside a level, one at a time: live mode while a lot is played and an
// empty dummy mode while the level is being left. The modes are allocated zero-filled on the main
// heap and belong to the manager EGameStateMan.
#pragma once

#include <cstddef>
#include <cstdint>

class ERC;
class EGameStateMan;

// A mode identifier: 1 live mode, 2 dummy mode, 0 none.
class EGameStateId {
 public:
  constexpr EGameStateId(uint32_t id = 0) : m_id(id) {}
  constexpr operator uint32_t() const { return m_id; }

 private:
  uint32_t m_id;
};

class EGameState {
 public:
  static constexpr uint32_t kLiveMode = 1;
  static constexpr uint32_t kDummyMode = 2;

  static void* operator new(size_t size);
  static void operator delete(void* p);

  virtual ~EGameState() = default;
  virtual void Init(int id) = 0;
  virtual void Update() = 0;
  virtual void Draw(ERC* rc) = 0;
  virtual void Reset(int id) = 0;
  virtual void PauseAllSounds() {}

  EGameStateId GetState() const { return m_id; }
  EGameStateMan* GetManager() const { return m_manager; }
  void SetManager(EGameStateMan* manager) { m_manager = manager; }

 protected:
  explicit EGameState(EGameStateId id) : m_id(id) {}

 private:
  EGameStateId m_id;
  EGameStateMan* m_manager = nullptr;
};

// The mode current while a level is left: does nothing.
class DummyMode : public EGameState {
 public:
  DummyMode() : EGameState(kDummyMode) {}
  void Init(int) override {}
  void Update() override {}
  void Draw(ERC*) override {}
  void Reset(int) override {}
  void PauseAllSounds() override {}
};
