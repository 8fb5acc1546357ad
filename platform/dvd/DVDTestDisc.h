// Test fixture: a throw-away data root with files written by the test, set as the disc's root, and
// 32-byte aligned read buffers. The drive is reset on construction and on destruction, which also
// gives the disc back its earlier root.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dvd/DVDHost.h"
#include "platform/dvd/dvd.h"

class DVDTestDisc {
 public:
  DVDTestDisc() : m_savedRoot(DVDHostGetRoot()) {
    char pattern[] = "/tmp/dvd_test_XXXXXX";
    base_ = mkdtemp(pattern);
    root_ = base_ + "/disc";
    std::filesystem::create_directories(root_);
    DVDHostSetRoot(root_.c_str());
    DVDHostReset();
  }
  ~DVDTestDisc() {
    DVDHostReset();
    DVDHostSetRoot(m_savedRoot.c_str());
    RemoveNow();
  }
  // Removes the folders at once; files already open stay readable. A death test's child calls this
  // before it ends the process, which skips the destructor.
  void RemoveNow() const {
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }
  DVDTestDisc(const DVDTestDisc&) = delete;
  DVDTestDisc& operator=(const DVDTestDisc&) = delete;

  const std::string& root() const { return root_; }
  // The folder that holds the root: files there are outside the disc.
  const std::string& outside() const { return base_; }

  // Writes a file under the root (folders created as needed).
  void Write(const std::string& path, const std::vector<uint8_t>& bytes) const {
    WriteHost(root_ + "/" + path, bytes);
  }
  static void WriteHost(const std::string& hostPath, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    FILE* f = std::fopen(hostPath.c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  void Symlink(const std::string& target, const std::string& path) const {
    std::filesystem::create_symlink(target, root_ + "/" + path);
  }

  // n bytes whose value is their offset modulo 251.
  static std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i % 251);
    return b;
  }

 private:
  std::string m_savedRoot;
  std::string base_;
  std::string root_;
};

// A 32-byte aligned buffer, filled with a marker byte.
class DVDTestBuffer {
 public:
  explicit DVDTestBuffer(size_t size, uint8_t fill = 0xEE)
      : size_(size), data_(static_cast<uint8_t*>(std::aligned_alloc(32, (size + 31) / 32 * 32 + 32))) {
    std::memset(data_.get(), fill, (size + 31) / 32 * 32 + 32);
  }
  uint8_t* data() { return data_.get(); }
  std::vector<uint8_t> bytes(size_t n) const { return std::vector<uint8_t>(data_.get(), data_.get() + n); }
  size_t size() const { return size_; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  size_t size_;
  std::unique_ptr<uint8_t, Free> data_;
};
