/*
 * Turns writes to a debug file into marked lines of text for the debug trace and, if one is set, a
 * host sink. Creating a file takes the next channel number and emits an opening marker; writes are
 * then split at newlines and wrapped in markers with that number. Whether a line is open is kept
 * per file, so one line can grow over several writes. The sink, the channel counter and the
 * first-file flag are shared by all files and used without a lock.
 */
#include "base/file/ETaskivoFile.h"

#include <cstdarg>
#include <cstring>

#include "base/Printf.h"

int ETaskivoFile::m_channelCounter = 1;

namespace {

ETaskivoFile::HostSink s_sink = nullptr;
void* s_sinkContext = nullptr;

bool& FirstFile() {
  static bool firstFile = true;
  return firstFile;
}

// Emits raw text (not a format).
void EmitText(const char* text, uint32_t length) {
  // The precision bounds the read, so the text needs no terminating null.
  ZEMDbgTrace("%.*s", static_cast<int>(length), text);
  if (s_sink != nullptr) s_sink(text, length, s_sinkContext);
}

__attribute__((format(printf, 1, 2))) void Emit(const char* format, ...) {
  char text[ETaskivoFile::kLineBufferSize + 200];
  va_list args;
  va_start(args, format);
  int length = Vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (length < 0) return;
  if (length >= static_cast<int>(sizeof text)) length = sizeof text - 1;
  EmitText(text, static_cast<uint32_t>(length));
}

}  // namespace

void ETaskivoFile::SetHostSink(HostSink sink, void* context) {
  s_sink = sink;
  s_sinkContext = context;
}

ETaskivoFile::ETaskivoFile() : m_channel(0), m_lineOpen(false) {
  if (FirstFile()) {
    Emit("<~{all|closeall}~{}~>\n");
    FirstFile() = false;
  }
}

EFile* ETaskivoFile::Creator(EFile*, const char* path, const char* mode, DeviceType, AccessMode,
                             unsigned int, unsigned int) {
  // Only this exact string is refused: "rb" or a null mode goes on to make a channel.
  if (mode != nullptr && std::strcmp(mode, "r") == 0) return nullptr;
  ETaskivoFile* file = new ETaskivoFile();
  file->m_channel = m_channelCounter++;
  file->m_lineOpen = false;
  if (path == nullptr) path = "";
  // Testing path[0] first keeps an empty path from being read past its terminator.
  const bool absolute = path[0] == '/' || path[0] == '\\' || (path[0] != 0 && path[1] == ':');
  Emit("\n");
  Emit("<~{%d|open|%s%s}~{}~>\n", file->m_channel, absolute ? "" : "R:/output/disks/wii/", path);
  return file;
}

unsigned long ETaskivoFile::Write(const void* buffer, unsigned long n) {
  const char* text = static_cast<const char*>(buffer);
  unsigned long done = 0;
  while (done < n) {
    const char* start = text + done;
    const unsigned long rest = n - done;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', rest));
    const bool complete = newline != nullptr;
    // The newline counts: "one\ntwo" gives 4, then 3 for the unfinished rest.
    unsigned long length = complete ? static_cast<unsigned long>(newline - start) + 1 : rest;
    if (length > static_cast<unsigned long>(kLineBufferSize)) {
      Emit(
          "Single line output to a Taskivo file is longer than the %d buffer. It is %d in length. "
          "Breaking the "
          "line.",
          kLineBufferSize, static_cast<int>(length));
      // complete keeps its value, so a cut piece of a line whose newline was found is still closed
      // below; without a newline the line stays open across the pieces.
      length = kLineBufferSize;
    }
    if (!m_lineOpen) {
      Emit("<~{%d}~{", m_channel);
      m_lineOpen = true;
    }
    EmitText(start, static_cast<uint32_t>(length));
    if (complete) {
      Emit("}~>\n");
      m_lineOpen = false;
    }
    done += length;
  }
  return n;
}

unsigned long ETaskivoFile::Read(void*, unsigned long) {
  Emit("Attempting to read from a TaskivoFile.  This is not possible");
  return 0;
}

unsigned int ETaskivoFile::Seek(unsigned int, SeekType) {
  Emit("Attempting to seek within a TaskivoFile.  This is not possible");
  return 0;
}

unsigned int ETaskivoFile::Tell() const {
  Emit("Attempting to tell the position within a TaskivoFile.  This is not possible");
  return 0;
}
