/*
 * Records the calls that the scratch buffer manager makes to its users and compares the whole
 * sequence at the end. Two users share one log, so the order between them is checked too. No
 * buffer exists here, which leaves the hand-over protocol as the thing tested.
 */
#include "engine/resource/EScratchBuffMan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingUser : public EScratchBuffUser {
 public:
  // The log is held by reference and must outlive the user.
  explicit RecordingUser(std::string name, std::vector<std::string>& log)
      : m_name(std::move(name)), m_log(log) {}
  bool AcquireBuffer(void* buffer, unsigned int code) override {
    m_log.push_back(m_name + " acquire " + std::to_string(code) +
                    (buffer != nullptr ? " buffer" : " null"));
    // True for code 1 alone, so a true TryAcquireBuffer shows that it returns the answer to its
    // last call.
    return code == 1;
  }
  void ReleasedBuffer(EScratchBuffUser* user) override { m_log.push_back(m_name + " released"); }

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
};

TEST(EScratchBuffManTest, UsersAreToldOfEachHandOver) {
  std::vector<std::string> log;
  RecordingUser first("first", log), second("second", log);
  EScratchBuffMan manager;
  manager.Init();  // no application: no buffer
  EXPECT_EQ(manager.GetBuffer(), nullptr);
  EXPECT_EQ(manager.GetBuffSize(), 0u);

  EXPECT_TRUE(manager.TryAcquireBuffer(&first, "a.cpp", 1));
  // Asking again while holding the buffer brings three calls, with codes 0, 2 and 1.
  EXPECT_TRUE(manager.TryAcquireBuffer(&first, "a.cpp", 2));
  EXPECT_TRUE(manager.TryAcquireBuffer(&second, "b.cpp", 3));
  EXPECT_EQ(manager.GetCurrentUser(), &second);
  EXPECT_STREQ(manager.GetOwnerFile(), "b.cpp");
  EXPECT_EQ(manager.GetOwnerLine(), 3);
  EXPECT_TRUE(manager.ReleaseBuffer(&second));
  EXPECT_EQ(manager.GetCurrentUser(), nullptr);
  EXPECT_EQ(manager.GetOwnerFile(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "first acquire 1 null",
                     "first acquire 0 null",
                     "first acquire 2 null",
                     "first acquire 1 null",
                     // The previous user is not told when another takes the buffer.
                     "second acquire 2 null",
                     "second acquire 1 null",
                     "second released",
                 }));
}

}  // namespace
