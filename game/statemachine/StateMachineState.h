// A state of a hierarchical state machine: six per-frame and life-cycle operations that do nothing
// in the base, an id unique within its machine, the machine it was added to, a stage counter for
// the state's own staged work and a few flags.
#pragma once

#include <cstdint>

class ERC;
class StateMachine;

class StateMachineState {
 public:
  static constexpr uint32_t kFlagHeapCheck = 0x1;
  static constexpr uint32_t kFlagTestLog = 0x2;

  explicit StateMachineState(int32_t stateId) : m_stateId(stateId) {}
  virtual ~StateMachineState() = default;
  StateMachineState(const StateMachineState&) = delete;
  StateMachineState& operator=(const StateMachineState&) = delete;

  virtual void Startup() {}
  virtual void Shutdown() {}
  virtual void Reset() {}
  virtual void Update(float dt) {}
  virtual void Draw(ERC* rc) {}
  virtual void DrawTopmost(ERC* rc) {}

  int32_t GetStateId() const { return m_stateId; }
  int32_t GetStage() const { return m_stage; }
  void SetStage(int32_t stage) { m_stage = stage; }
  StateMachine* GetStateMachine() const { return m_owner; }
  // Set by StateMachine::AddState.
  void SetStateMachine(StateMachine* owner) { m_owner = owner; }

  uint32_t GetFlags() const { return m_flags; }
  void SetFlag(uint32_t flag) { m_flags |= flag; }
  void UnsetFlag(uint32_t flag) { m_flags &= ~flag; }
  void EnableValidateHeapCheck(bool on) {
    on ? SetFlag(kFlagHeapCheck) : UnsetFlag(kFlagHeapCheck);
  }
  void EnableAutoTestLog(bool on) { on ? SetFlag(kFlagTestLog) : UnsetFlag(kFlagTestLog); }

  // The owner's operations, for states that move their own machine.
  void OwnerSetNextState(int32_t id, float delay);
  void OwnerCallState(int32_t id);
  void OwnerReturnFromState(int32_t value);
  int32_t OwnerGetReturnVal() const;
  void OwnerResetReturnVal();

 private:
  int32_t m_stateId;
  StateMachine* m_owner = nullptr;
  int32_t m_stage = -1;
  uint32_t m_flags = 0;
};
