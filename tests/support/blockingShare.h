// A news share on a real file system that a test can make stop answering: a FUSE mount of a
// temporary folder served by veltrune_blockingfs, which also counts the requests it serves.
#pragma once

#include "tests/support/testSupport.h"

#include <QProcess>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace veltrune::test {

class BlockingShare
{
public:
    // Mounts a fresh folder; available() is false when FUSE cannot be used here (no
    // /dev/fuse, or the mount failed), and skipReason() says why.
    BlockingShare();
    ~BlockingShare();
    BlockingShare(const BlockingShare&) = delete;
    BlockingShare& operator=(const BlockingShare&) = delete;

    bool available() const { return mounted_; }
    const std::string& skipReason() const { return skipReason_; }

    // The mount point, as programs see the share; and the folder behind it, for a test to
    // change files without a request reaching the file system.
    const std::filesystem::path& mountPoint() const { return mountPoint_; }
    std::filesystem::path backing() const { return backing_.path(); }

    // From now on every request waits until unblock(); a waiting request whose caller is
    // interrupted or killed ends with EINTR.
    void block();
    void unblock();

    // Requests served since the mount, by operation ("getattr", "readdir", "open", "read", ...)
    // and "total" (all but release).
    std::map<std::string, long> counts() const;

private:
    TempDir backing_;
    TempDir control_;
    TempDir mountRoot_;
    std::filesystem::path mountPoint_;
    std::unique_ptr<QProcess> server_;
    bool mounted_ = false;
    std::string skipReason_;
};

} // namespace veltrune::test
