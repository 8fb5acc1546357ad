// Test support for the action interpreter: listings assembled into resolved images, a trace
// capture, and a fixture that runs a listing as a frame stream of a plain object.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/kelasm/KelAsm.h"
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelActionStream.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelUserFunctions.h"

inline std::vector<std::string> s_actionTraceLines;

inline void ActionTraceCapture(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  std::string text(buffer);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  s_actionTraceLines.push_back(text);
}

// A listing assembled and resolved into an action image that lives as long as the object.
class ActionScript {
 public:
  explicit ActionScript(const std::string& listing) : m_asm(KelAssemble(listing)) {
    EXPECT_EQ(m_asm.error, "") << listing;
    m_bytes = m_asm.image;
    m_image.base = m_bytes.data();
    m_image.size = uint32_t(m_bytes.size());
    uint32_t counter = 0;
    m_resolved = KelResolveStream(m_image, 0, m_asm.constants.data(),
                                  uint32_t(m_asm.constants.size()), counter);
  }
  ~ActionScript() {
    uint32_t counter = 0;
    KelUnresolveStream(m_image, 0, counter);
    KelFreeActionImage(m_image);
  }
  bool Resolved() const { return m_resolved; }
  KelActionImage& Image() { return m_image; }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  const KelAsmOutput& Assembled() const { return m_asm; }

 private:
  KelAsmOutput m_asm;
  std::vector<uint8_t> m_bytes;
  KelActionImage m_image;
  bool m_resolved = false;
};

class KelActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_actionTraceLines.clear();
    gKelFuncs.trace = ActionTraceCapture;
    m_context = new KelObject();
    m_context->AddRef();
  }
  void TearDown() override {
    m_context->Release();
    s_actionTraceLines.clear();
  }

  // Runs a listing as a frame stream for the context object; gives the trace lines.
  std::vector<std::string> Run(const std::string& listing, int version = 6) {
    KelSetSwfVersion(version);
    s_actionTraceLines.clear();
    ActionScript script(listing);
    EXPECT_TRUE(script.Resolved());
    gKelActionInterpreter.runStream(&script.Image(), script.Image().base, m_context, -1);
    EXPECT_EQ(gKelActionInterpreter.stackSize(), 0);
    return s_actionTraceLines;
  }

  // Runs a prepared script as a frame stream of the context object, keeping the trace lines.
  void RunScript(ActionScript& script) {
    gKelActionInterpreter.runStream(&script.Image(), script.Image().base, m_context, -1);
  }
  // Pushes the arguments (Push items, argument 0 first) and their count for a call.
  static std::string ArgumentsListing(const std::vector<std::string>& args) {
    std::string listing = "Push";
    for (auto it = args.rbegin(); it != args.rend(); ++it) listing += " " + *it;
    return listing + " int:" + std::to_string(args.size()) + "\n";
  }
  // Calls `method` of the value the listing `subject` pushes and traces the result.
  static std::string CallListing(const std::string& subject, const std::string& method,
                                 const std::vector<std::string>& args) {
    return ArgumentsListing(args) + subject + "\nPushString \"" + method +
           "\"\nCallMethod\nTrace\n";
  }
  // Sets the variable `name` to a new array of the Push items `elements` (element 0 first).
  static std::string ArrayListing(const std::string& name,
                                  const std::vector<std::string>& elements) {
    return "PushString \"" + name + "\"\n" + ArgumentsListing(elements) +
           "InitArray\nSetVariable\n";
  }

  KelTestHost m_host{KelTestHost::kPlayer};
  KelObject* m_context = nullptr;
};
