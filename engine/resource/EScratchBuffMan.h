// The engine's shared scratch buffer, lent to one user at a time. The size comes from the
// application (EApp::GetScratchBuffSize); with a size of 0 there is no buffer. No lock: its users
// call it from one thread at a time.
#pragma once

#include <cstdint>

// A borrower of the scratch buffer.
class EScratchBuffUser {
 public:
  virtual ~EScratchBuffUser() = default;
  // Codes: 0 the buffer is handed again to its current user, 1 the buffer is now this user's, 2 the
  // buffer had another holder (or this one) before. The answer is passed back by TryAcquireBuffer.
  virtual bool AcquireBuffer(void* buffer, unsigned int code) { return false; }
  // The buffer was taken back from this user.
  virtual void ReleasedBuffer(EScratchBuffUser* user) {}
};

class EScratchBuffMan {
 public:
  static constexpr uint32_t kAlignment = 16;

  EScratchBuffMan() = default;
  // Frees the buffer.
  ~EScratchBuffMan();
  EScratchBuffMan(const EScratchBuffMan&) = delete;
  EScratchBuffMan& operator=(const EScratchBuffMan&) = delete;

  // Allocates the buffer (MainHeap, 16-byte aligned) when there is none and the application asks
  // for a size.
  void Init();
  // Makes the user the current one and hands it the buffer (see the codes of AcquireBuffer); the
  // previous user, if another, is not told. The user's answer to the last AcquireBuffer.
  bool TryAcquireBuffer(EScratchBuffUser* user, const char* file, int line);
  // Tells the current user that the buffer was taken back and clears it. True.
  bool ReleaseBuffer(EScratchBuffUser* user);

  EScratchBuffUser* GetCurrentUser() const { return m_user; }
  void* GetBuffer() const { return m_buffer; }
  uint32_t GetBuffSize() const { return m_size; }
  const char* GetOwnerFile() const { return m_file; }
  int GetOwnerLine() const { return m_line; }

 private:
  const char* m_file = nullptr;
  int32_t m_line = 0;
  EScratchBuffUser* m_user = nullptr;
  void* m_buffer = nullptr;
  uint32_t m_size = 0;
};

extern EScratchBuffMan _scratchBuffMan;
