// The work that brings one folder's cache subfolder up to date: a few metadata requests for a
// folder this desk trusts, the files the change journal names, or a listing.
#pragma once

#include "common/folderState.h"
#include "ticker/collection/folderMemory.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace veltrune::ticker {

// What one folder's work found and did.
struct FolderSyncResult
{
    ServerFolderState server;
    bool complete = false; // copied in full, or unchanged since the last trusted look
    bool fromJournal = false; // only the files the change journal named were looked at
    std::error_code journalFailure; // the journal could not be read or is damaged
    int itemFilesCopied = 0, stampFilesCopied = 0, filesDeleted = 0, itemFilesCompared = 0;
    std::error_code failure;
    std::filesystem::path failedFile;
    FolderMemory memory; // `memory` as the work leaves it
};

// The work of one folder: reads its state and, unless the memory trusts it, brings the cache
// subfolder up to date, comparing contents until half the time limit has passed. Asks the
// server only; owns everything it touches, so that it may outlive the collection.
FolderSyncResult SynchroniseFolder(const std::string& cacheRoot, const std::string& cacheName,
                                   const std::string& serverPath, FolderMemory memory,
                                   std::chrono::milliseconds timeLimit);

} // namespace veltrune::ticker
