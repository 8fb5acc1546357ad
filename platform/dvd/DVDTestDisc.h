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
    std::string pattern = (std::filesystem::temp_directory_path() / "dvd_test_XXXXXX").string();
    m_base = mkdtemp(pattern.data());
    m_root = m_base + "/disc";
    std::filesystem::create_directories(m_root);
    DVDHostSetRoot(m_root.c_str());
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
    std::filesystem::remove_all(m_base, ec);
  }
  DVDTestDisc(const DVDTestDisc&) = delete;
  DVDTestDisc& operator=(const DVDTestDisc&) = delete;

  const std::string& root() const { return m_root; }
  // The folder that holds the root: files there are outside the disc.
  const std::string& outside() const { return m_base; }

  // Writes a file under the root (folders created as needed).
  void Write(const std::string& path, const std::vector<uint8_t>& bytes) const {
    WriteHost(m_root + "/" + path, bytes);
  }
  static void WriteHost(const std::string& hostPath, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path());
    FILE* f = std::fopen(hostPath.c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  void Symlink(const std::string& target, const std::string& path) const {
    std::filesystem::create_symlink(target, m_root + "/" + path);
  }

  // n bytes whose value is their offset modulo 251.
  static std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i % 251);
    return b;
  }

 private:
  std::string m_savedRoot;
  std::string m_base;
  std::string m_root;
};

// A 32-byte aligned buffer, filled with a marker byte.
class DVDTestBuffer {
 public:
  explicit DVDTestBuffer(size_t size, uint8_t fill = 0xEE)
      : m_size(size),
        m_data(static_cast<uint8_t*>(std::aligned_alloc(32, (size + 31) / 32 * 32 + 32))) {
    std::memset(m_data.get(), fill, (size + 31) / 32 * 32 + 32);
  }
  uint8_t* data() { return m_data.get(); }
  std::vector<uint8_t> bytes(size_t n) const {
    return std::vector<uint8_t>(m_data.get(), m_data.get() + n);
  }
  size_t size() const { return m_size; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  size_t m_size;
  std::unique_ptr<uint8_t, Free> m_data;
};
