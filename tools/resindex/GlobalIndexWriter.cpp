/*
 * Builds index files and archives in memory and writes index files to disk. ArchiveWriter::Add
 * yields the records that AddType takes; WriteIndexFile turns each type into a name block and an
 * index block, and WriteFolder joins them behind an offset table. WriteToRoot does this for both
 * files and saves them through WriteDataFile.
 */
#include "tools/resindex/GlobalIndexWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tools/resindex/ByteWriter.h"

std::vector<uint8_t> WriteIndexBlock(std::vector<IndexRecord> records, IndexHeader header) {
  std::stable_sort(records.begin(), records.end(),
                   [](const IndexRecord& a, const IndexRecord& b) { return a.id < b.id; });
  ByteWriter w;
  const uint32_t count = static_cast<uint32_t>(records.size());
  if (header == IndexHeader::Old && count != 0) {
    w.U32(count);
  } else {
    w.U32(0).U32(count).U32(0).U32(0).U32(0);
  }
  for (const IndexRecord& r : records) w.U32(r.id);
  // A second pass, because the ids form one unbroken array before the position and length pairs;
  // both passes must use the same order.
  for (const IndexRecord& r : records) w.U32(r.position).U32(r.length);
  return w.take();
}

std::vector<uint8_t> WriteFolder(const std::vector<std::vector<uint8_t>>& blocks) {
  ByteWriter w;
  const uint32_t n = static_cast<uint32_t>(blocks.size());
  w.U32(n);
  // The first block starts after the count and n + 1 offsets. For blocks of 1 and 2 bytes that is
  // 16, and the offsets are 16, 17 and 19.
  uint32_t offset = 4 + 4 * (n + 1);
  for (const std::vector<uint8_t>& b : blocks) {
    w.U32(offset);
    offset += static_cast<uint32_t>(b.size());
  }
  w.U32(offset);
  for (const std::vector<uint8_t>& b : blocks) w.Bytes(b);
  return w.take();
}

std::string GlobalIndexWriter::IndexFileName(int file) {
  return file == 0 ? std::string("DATA/INDEX.IND") : "DATA/INDEX" + std::to_string(file) + ".IND";
}

void GlobalIndexWriter::AddType(int file, const std::string& typeName,
                                const std::vector<IndexRecord>& records, IndexHeader header) {
  m_types.push_back(Type{file, typeName, records, header});
}

std::vector<uint8_t> GlobalIndexWriter::WriteIndexFile(int file) const {
  std::vector<std::vector<uint8_t>> blocks;
  for (const Type& t : m_types) {
    if (t.file != file) continue;
    std::vector<uint8_t> name(t.name.begin(), t.name.end());
    name.push_back(0);
    blocks.push_back(std::move(name));
    blocks.push_back(WriteIndexBlock(t.records, t.header));
  }
  return WriteFolder(blocks);
}

bool GlobalIndexWriter::WriteToRoot(const std::string& root) const {
  for (int file = 0; file < 2; ++file) {
    const bool used = std::any_of(m_types.begin(), m_types.end(),
                                  [file](const Type& t) { return t.file == file; });
    // Stops at the first failure, so file 0 may already be on disk when file 1 fails.
    if (used && !WriteDataFile(root, IndexFileName(file), WriteIndexFile(file))) return false;
  }
  return true;
}

std::string ArchiveWriter::ArchiveName(const std::string& typeName) {
  // The cut applies to the type name alone, before the folder and extension are joined to it.
  std::string path = "DATA/" + typeName.substr(0, 8) + ".arc";
  for (char& c : path) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return path;
}

IndexRecord ArchiveWriter::Add(uint32_t id, const std::vector<uint8_t>& bytes) {
  // Must come before the insert, while the size still equals the new resource's position.
  IndexRecord r{id, static_cast<uint32_t>(m_bytes.size()), static_cast<uint32_t>(bytes.size())};
  m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
  m_records.push_back(r);
  return r;
}

bool WriteDataFile(const std::string& root, const std::string& path,
                   const std::vector<uint8_t>& bytes) {
  const std::filesystem::path host = std::filesystem::path(root) / path;
  std::error_code ec;
  // The error code keeps this from throwing; a folder that could not be made shows up as a failed
  // fopen.
  std::filesystem::create_directories(host.parent_path(), ec);
  FILE* f = std::fopen(host.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write, and its result counts
  // because buffered bytes may only reach the disk there.
  return std::fclose(f) == 0 && ok;
}
