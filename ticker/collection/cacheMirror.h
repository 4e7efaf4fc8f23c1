// One subfolder of the ticker's local news cache, written without following symbolic links:
// the copies of a news folder's files, the removal of what it no longer holds, and the status
// the ticker keeps in its copy of lastupdate.txt.
#pragma once

#include "common/fileAccess.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace veltrune::ticker {

// File name patterns with "*" and "?", matched without regard to ASCII case as the news
// folders' file names are.
bool MatchesPattern(std::string_view pattern, std::string_view name);

class CacheMirror
{
public:
    // `cacheRoot` comes from configuration; `name` is one entry of it.
    CacheMirror(std::filesystem::path cacheRoot, std::string name);

    // Opens the subfolder, creating it first when `create` is set. False when it is missing, a
    // link or a file: the news folder then has no cache subfolder. Anything but a missing
    // subfolder that was not to be created counts as a failure.
    bool Open(bool create);

    std::filesystem::path path() const { return root_ / name_; }
    // The cached lastupdate.txt is a regular file; a link in its place counts as missing.
    bool HasStamp() const;

    // Brings the subfolder to what deleting its matching files and copying every matching file
    // of the news folder would leave, copying only the files whose size or last-write time
    // differ. Matching entries that are links are removed, never followed. Every copy is
    // complete before it replaces the old one; a copy that fails leaves the old one, and
    // lastupdate.txt is copied only when every item was, so that the next collection tries
    // again. Its copy carries status ONLINE from the start. Files larger than a news item file
    // can be are left out, and so are links on the share. Opens the subfolder (creating it)
    // once the news folder has been listed.
    void CopyFrom(const std::filesystem::path& serverPath, std::string_view pattern);
    // Sets [info] status in the cached lastupdate.txt. On a disk too full for a replacement,
    // the file is rewritten where it stands when the new text is not longer (ONLINE is shorter
    // than OFFLINE), so that a folder whose server answered is never left marked offline.
    void WriteStatus(bool online);

    int itemFilesCopied() const { return itemFilesCopied_; }
    int stampFilesCopied() const { return stampFilesCopied_; }
    int filesDeleted() const { return filesDeleted_; }
    // The first write or removal that failed, and why; no error when none did.
    const std::error_code& failure() const { return failure_; }
    const std::filesystem::path& failedFile() const { return failedFile_; }

private:
    void Fail(const std::filesystem::path& file, std::error_code error);
    void RemoveEntry(const std::string& name);

    std::filesystem::path root_;
    std::string name_;
    Folder folder_;
    int itemFilesCopied_ = 0;
    int stampFilesCopied_ = 0;
    int filesDeleted_ = 0;
    std::error_code failure_;
    std::filesystem::path failedFile_;
};

} // namespace veltrune::ticker
