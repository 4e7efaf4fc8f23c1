// Full disks, small file systems, long files and memory peaks for tests.
#include "tests/support/hostileFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrune::test {

// Makes storage run short and measures memory. FullDiskWriter imitates a full disk by comparing
// each write with the file's current size, while SmallTmpfs mounts a real file system, which
// Fill() then uses up. WriteShortLines produces big files from one repeated piece, and
// MemoryGrowth compares the kernel's peak figure with the one read at construction.
FullDiskWriter::FullDiskWriter() : installed_(*this) {}

ssize_t FullDiskWriter::write(int fd, const char* data, std::size_t size)
{
    struct stat status
    {
    };
    // Seeking by 0 reads the offset without moving it. A descriptor that cannot seek, such as a
    // pipe, fails here and is not counted in `refused`.
    const off_t position = lseek(fd, 0, SEEK_CUR);
    if (position < 0 || fstat(fd, &status) != 0)
        return -1;
    // In a 100-byte file at offset 90, 10 bytes pass and 11 are refused whole; there is no partial
    // write.
    if (static_cast<std::uintmax_t>(position) + size >
        static_cast<std::uintmax_t>(status.st_size)) {
        ++refused;
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, size);
}

SmallTmpfs::SmallTmpfs(std::size_t bytes)
{
    path_ = std::filesystem::temp_directory_path() /
            ("veltrune-tmpfs-" + std::to_string(std::random_device{}()));
    // Made before the root check, so path() is an ordinary folder when nothing gets mounted.
    std::filesystem::create_directory(path_);
    if (geteuid() != 0) {
        reason_ = "mounting a tmpfs needs root";
        return;
    }
    const std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        reason_ = std::string("mount failed: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallTmpfs::~SmallTmpfs()
{
    // Unmounting comes first because a mount point cannot be removed; MNT_DETACH works even while
    // files in it are open.
    if (mounted_)
        umount2(path_.c_str(), MNT_DETACH);
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

void SmallTmpfs::Fill() const
{
    const int fd = ::open((path_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return;
    const std::string block(4096, 'f');
    // Once 4096 bytes no longer fit, 2048 are tried, and so on down to single bytes, so the last
    // gap is filled too.
    for (std::size_t size = block.size(); size > 0; size /= 2) {
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    }
    ::close(fd);
}

void WriteShortLines(const std::filesystem::path& file, std::size_t bytes, std::size_t lineLength)
{
    std::string line(lineLength - 1, 'a');
    line.push_back('\n');
    std::string piece;
    while (piece.size() + line.size() <= 1024 * 1024)
        piece += line;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (std::size_t written = 0; written < bytes;) {
        // The last part may cut a line: 10 bytes of 4-byte lines end in "aa" without a line end.
        const std::size_t part = std::min(piece.size(), bytes - written);
        out.write(piece.data(), static_cast<std::streamsize>(part));
        written += part;
    }
}

namespace {

// A "Vm..." figure of /proc/self/status in bytes; 0 when it is not there.
std::size_t StatusFigure(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(name + ":", 0) == 0)
            return std::stoul(line.substr(name.size() + 1)) * 1024;
    }
    return 0;
}

} // namespace

MemoryGrowth::MemoryGrowth()
{
    // The temporary stream is closed at the end of this statement, so the reset reaches the kernel
    // before VmRSS is read.
    std::ofstream("/proc/self/clear_refs") << "5";
    start_ = StatusFigure("VmRSS");
}

std::size_t MemoryGrowth::bytes() const
{
    const std::size_t peak = StatusFigure("VmHWM");
    return peak > start_ ? peak - start_ : 0;
}

} // namespace veltrune::test
