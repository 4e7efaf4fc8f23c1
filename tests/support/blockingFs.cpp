// A FUSE file system for tests: passes a folder through, counts every request it serves and,
// on demand, blocks every request like a file server that stopped answering.
//
//   veltrune_blockingfs SOURCE MOUNTPOINT CONTROL [fuse options]
//
// CONTROL is a folder outside the mount through which a test steers it:
//   CONTROL/block    while this file exists, every request waits; a request whose caller is
//                    interrupted (a signal, or the process being killed) ends with EINTR, as
//                    on a hard NFS mount with "intr", so that the caller can always be killed
//   CONTROL/query    created by the test: the file system answers by writing CONTROL/counts
//                    ("<operation> <count>" lines and "total <count>") and removing query
//   CONTROL/ready    written once the mount is up
// Attributes and names are not cached by the kernel (timeouts 0), so every lookup and getattr
// of the caller reaches the file system, as on a network share without leases.
#define FUSE_USE_VERSION 31

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <fuse3/fuse.h>
#include <fuse3/fuse_lowlevel.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum Operation
{
    kGetattr,
    kReaddir,
    kOpen,
    kRead,
    kWrite,
    kCreate,
    kUnlink,
    kRename,
    kMkdir,
    kRmdir,
    kUtimens,
    kTruncate,
    kStatfs,
    kRelease,
    kOther,
    kOperationCount
};
constexpr std::array<const char*, kOperationCount> kOperationNames = {
    "getattr", "readdir", "open",    "read",     "write",  "create",  "unlink", "rename",
    "mkdir",   "rmdir",   "utimens", "truncate", "statfs", "release", "other"};

std::string g_source;
fs::path g_control;
std::array<std::atomic<long>, kOperationCount> g_counts{};
std::atomic<bool> g_running{true};

std::string Real(const char* path)
{
    return g_source + path;
}

// Counts the request, then waits while the test holds the file system blocked. Returns 0 to
// go on, or -EINTR when the caller gave up or the file system is ending (a signal, or an
// unmount): libfuse reads no more requests then, so an interrupt could never arrive, and it waits
// for this request before it ends.
int Serve(Operation operation)
{
    ++g_counts[operation];
    while (fs::exists(g_control / "block")) {
        if (fuse_interrupted() || fuse_session_exited(fuse_get_session(fuse_get_context()->fuse)))
            return -EINTR;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

int Result(int returnValue)
{
    return returnValue < 0 ? -errno : returnValue;
}

void* Init(fuse_conn_info*, fuse_config* config)
{
    // Interrupts asked for here: since libfuse 3.17 the kernel is told to send none
    // (conn->no_interrupt, set after this function returns) unless intr is set, and a caller
    // blocked in a waiting request could then not be interrupted or even killed. A blocked
    // request notices the interrupt by polling fuse_interrupted(); the SIGUSR1 that libfuse also
    // sends its thread is made harmless in main().
    config->intr = 1;
    config->use_ino = 1;
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    std::ofstream(g_control / "ready") << "1\n";
    return nullptr;
}

int Getattr(const char* path, struct stat* st, fuse_file_info*)
{
    if (int r = Serve(kGetattr))
        return r;
    return Result(lstat(Real(path).c_str(), st));
}

int Readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags)
{
    if (int r = Serve(kReaddir))
        return r;
    DIR* dir = opendir(Real(path).c_str());
    if (!dir)
        return -errno;
    while (dirent* entry = readdir(dir)) {
        struct stat st = {};
        st.st_ino = entry->d_ino;
        st.st_mode = static_cast<mode_t>(entry->d_type) << 12;
        if (fill(buffer, entry->d_name, &st, 0, static_cast<fuse_fill_dir_flags>(0)))
            break;
    }
    closedir(dir);
    return 0;
}

int Open(const char* path, fuse_file_info* info)
{
    if (int r = Serve(kOpen))
        return r;
    const int fd = open(Real(path).c_str(), info->flags);
    if (fd < 0)
        return -errno;
    info->fh = static_cast<uint64_t>(fd);
    return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* info)
{
    if (int r = Serve(kCreate))
        return r;
    const int fd = open(Real(path).c_str(), info->flags, mode);
    if (fd < 0)
        return -errno;
    info->fh = static_cast<uint64_t>(fd);
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    if (int r = Serve(kRead))
        return r;
    return Result(static_cast<int>(pread(static_cast<int>(info->fh), buffer, size, offset)));
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* info)
{
    if (int r = Serve(kWrite))
        return r;
    return Result(static_cast<int>(pwrite(static_cast<int>(info->fh), buffer, size, offset)));
}

int Release(const char*, fuse_file_info* info)
{
    ++g_counts[kRelease];
    close(static_cast<int>(info->fh));
    return 0;
}

int Unlink(const char* path)
{
    if (int r = Serve(kUnlink))
        return r;
    return Result(unlink(Real(path).c_str()));
}

int Rename(const char* from, const char* to, unsigned int flags)
{
    if (int r = Serve(kRename))
        return r;
    if (flags)
        return -EINVAL;
    return Result(rename(Real(from).c_str(), Real(to).c_str()));
}

int Mkdir(const char* path, mode_t mode)
{
    if (int r = Serve(kMkdir))
        return r;
    return Result(mkdir(Real(path).c_str(), mode));
}

int Rmdir(const char* path)
{
    if (int r = Serve(kRmdir))
        return r;
    return Result(rmdir(Real(path).c_str()));
}

int Utimens(const char* path, const timespec times[2], fuse_file_info*)
{
    if (int r = Serve(kUtimens))
        return r;
    return Result(utimensat(AT_FDCWD, Real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int Truncate(const char* path, off_t size, fuse_file_info* info)
{
    if (int r = Serve(kTruncate))
        return r;
    return Result(info ? ftruncate(static_cast<int>(info->fh), size)
                       : truncate(Real(path).c_str(), size));
}

int Statfs(const char* path, struct statvfs* st)
{
    if (int r = Serve(kStatfs))
        return r;
    return Result(statvfs(Real(path).c_str(), st));
}

int Chmod(const char* path, mode_t mode, fuse_file_info*)
{
    if (int r = Serve(kOther))
        return r;
    return Result(chmod(Real(path).c_str(), mode));
}

int Readlink(const char* path, char* buffer, size_t size)
{
    if (int r = Serve(kOther))
        return r;
    const ssize_t n = readlink(Real(path).c_str(), buffer, size - 1);
    if (n < 0)
        return -errno;
    buffer[n] = '\0';
    return 0;
}

int Symlink(const char* target, const char* path)
{
    if (int r = Serve(kOther))
        return r;
    return Result(symlink(target, Real(path).c_str()));
}

// Answers the test's queries from outside the request path, so that asking costs no request.
void AnswerQueries()
{
    while (g_running) {
        if (fs::exists(g_control / "query")) {
            const fs::path temporary = g_control / "counts.tmp";
            {
                std::ofstream out(temporary);
                long total = 0;
                for (int k = 0; k < kOperationCount; ++k) {
                    const long n = g_counts[k].load();
                    out << kOperationNames[k] << ' ' << n << '\n';
                    if (k != kRelease)
                        total += n;
                }
                out << "total " << total << '\n';
            }
            fs::rename(temporary, g_control / "counts");
            fs::remove(g_control / "query");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SOURCE MOUNTPOINT CONTROL [fuse options]\n", argv[0]);
        return 2;
    }
    g_source = fs::canonical(argv[1]).string();
    g_control = fs::absolute(argv[3]);

    fuse_operations operations = {};
    operations.init = Init;
    operations.getattr = Getattr;
    operations.readdir = Readdir;
    operations.open = Open;
    operations.create = Create;
    operations.read = Read;
    operations.write = Write;
    operations.release = Release;
    operations.unlink = Unlink;
    operations.rename = Rename;
    operations.mkdir = Mkdir;
    operations.rmdir = Rmdir;
    operations.utimens = Utimens;
    operations.truncate = Truncate;
    operations.statfs = Statfs;
    operations.chmod = Chmod;
    operations.readlink = Readlink;
    operations.symlink = Symlink;

    // libfuse tells the thread of an interrupted request with SIGUSR1, but installs no handler
    // for it when intr is set in Init, so the first caller killed while blocked would end the
    // server. Serve notices the interruption by polling; the signal only has to be harmless.
    struct sigaction harmless = {};
    harmless.sa_handler = [](int) {};
    sigaction(SIGUSR1, &harmless, nullptr);
    // A test that dies (a ctest timeout kills it) takes the mount with it: fuse_main ends on
    // SIGTERM, as on an unmount, and unmounts, so that no mount is left without its server.
    prctl(PR_SET_PDEATHSIG, SIGTERM);

    // fuse_main takes: program, mount point, foreground, then the caller's options.
    std::vector<char*> arguments = {argv[0], argv[2], const_cast<char*>("-f")};
    for (int k = 4; k < argc; ++k)
        arguments.push_back(argv[k]);
    std::thread answering(AnswerQueries);
    const int status =
        fuse_main(static_cast<int>(arguments.size()), arguments.data(), &operations, nullptr);
    g_running = false;
    answering.join();
    return status;
}
