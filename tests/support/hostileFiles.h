// What a hostile share or a full disk does to the programs' files: a file writer that runs out
// of space, a small RAM file system to fill up for real, files of short lines, and the peak
// memory of the test process.
#pragma once

#include "common/fileAccess.h"
#include "common/replaceable.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace veltrune::test {

// A disk with no free space left: a write that would make a file longer than it is fails with
// ENOSPC, while rewriting bytes a file already has succeeds, as it does on a full disk.
// Installs itself as the current file writer for its lifetime.
class FullDiskWriter final : public FileWriter
{
public:
    FullDiskWriter();
    ssize_t write(int fd, const char* data, std::size_t size) override;
    int refused = 0;

private:
    ScopedReplacement<FileWriter> installed_;
};

// A tmpfs of `bytes` mounted on a fresh folder for the object's lifetime. Mounting needs root
// and a system that lets it; otherwise mounted() is false and reason() says why.
class SmallTmpfs
{
public:
    explicit SmallTmpfs(std::size_t bytes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    const std::filesystem::path& path() const { return path_; }
    // Fills the file system with one file until no byte more fits.
    void Fill() const;

private:
    std::filesystem::path path_;
    bool mounted_ = false;
    std::string reason_;
};

// Writes `bytes` bytes of lines of `lineLength` bytes (line end included) to `file`, a piece at
// a time, so that the test itself never holds the file in memory.
void WriteShortLines(const std::filesystem::path& file, std::size_t bytes,
                     std::size_t lineLength = 4);

// How far the process's resident memory rose above what it was when the object was made: the
// kernel's high-water mark is reset then (through /proc/self/clear_refs). 0 when the system
// does not tell.
class MemoryGrowth
{
public:
    MemoryGrowth();
    std::size_t bytes() const;

private:
    std::size_t start_ = 0;
};

} // namespace veltrune::test
