// The change journal: what a writer notes around its change, and what a reader accepts.
#include "common/changeJournal.h"
#include "tests/support/testSupport.h"

#include <fstream>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace veltrune {
namespace {

namespace fs = std::filesystem;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;

// Runs writers and readers of the journal against real temporary folders, and the parser against
// text. A writer here constructs a JournalledChange, changes the files while it is alive, and then
// commits the names it touched; the object notes the state before and after. Inner blocks end one
// writer's life before the next begins or the folder is inspected. The last test needs no folder:
// it feeds journal text straight to ParseChangeJournal.
fs::path JournalFile(const fs::path& folder)
{
    return folder / std::string(kJournalFolderName) / "journal";
}

// A folder as writers leave it: an item and the change marker.
void Write(const TempDir& folder, const std::string& name, const std::string& text)
{
    folder.write(name, text);
    folder.write("lastupdate.txt", "[info]\r\nlastupdate=" + text + "\r\n");
}

TEST(ChangeJournal, EachChangeStartsWhereTheLastOneEnded)
{
    const TempDir folder;
    // Both writes inside Write hit the same file here, so the folder starts with nothing but the
    // marker.
    Write(folder, "lastupdate.txt", "0");
    for (const char* name : {"a.txt", "b.txt"}) {
        JournalledChange change(folder.path());
        ASSERT_TRUE(change.locked());
        Write(folder, name, name);
        EXPECT_TRUE(change.Commit({name}));
    }
    {
        JournalledChange change(folder.path());
        fs::remove(folder / "a.txt");
        fs::remove(folder / "b.txt");
        // One commit with two names gives two entries, which with the two from the loop makes the
        // four expected below.
        EXPECT_TRUE(change.Commit({"a.txt", "b.txt"}));
    }
    std::error_code error;
    const std::optional<ChangeJournal> journal = ReadChangeJournal(folder.path(), error);
    ASSERT_TRUE(journal) << error.message();
    ASSERT_EQ(journal->entries.size(), 4u);
    const ServerFolderState now = ReadServerFolderState(folder.path());
    // The newest entry has to describe the folder as it is now, or a reader could not tell that
    // the journal is up to date.
    EXPECT_TRUE(journal->entries.back().after.SameNewsAs(now));
    for (std::size_t k = 1; k < journal->entries.size(); ++k) {
        EXPECT_EQ(journal->entries[k].sequence, journal->entries[k - 1].sequence + 1);
        // This also holds between the two entries of the single commit above, so a reader can
        // follow the chain without a gap.
        EXPECT_TRUE(journal->entries[k].before.SameNewsAs(journal->entries[k - 1].after)) << k;
    }
    EXPECT_EQ(veltrune::test::FileNames(folder / std::string(kJournalFolderName)),
              std::set<std::string>{"journal"})
        << "the lock is gone, and so are the temporaries";
}

TEST(ChangeJournal, KeepsTheLatestEntriesAndStartsAgainWhenDamaged)
{
    const TempDir folder;
    Write(folder, "lastupdate.txt", "0");
    // Each round commits one name, so five more entries are made than the journal keeps. The
    // sequence goes on counting past the dropped ones, and the last is kJournalEntries + 5.
    for (std::size_t k = 0; k < kJournalEntries + 5; ++k) {
        JournalledChange change(folder.path());
        Write(folder, "a.txt", std::to_string(k));
        change.Commit({"a.txt"});
    }
    std::error_code error;
    std::optional<ChangeJournal> journal = ReadChangeJournal(folder.path(), error);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->entries.size(), kJournalEntries);
    EXPECT_EQ(journal->entries.back().sequence, kJournalEntries + 5);
    const std::string generation = journal->generation;

    // One bad line at the end makes the whole journal unreadable; the good entries before it are
    // not returned.
    std::ofstream(JournalFile(folder.path()), std::ios::app) << "junk\n";
    EXPECT_FALSE(ReadChangeJournal(folder.path(), error));
    EXPECT_EQ(error, std::errc::bad_message);
    {
        JournalledChange change(folder.path());
        Write(folder, "b.txt", "b");
        change.Commit({"b.txt"});
    }
    journal = ReadChangeJournal(folder.path(), error);
    ASSERT_TRUE(journal);
    // The new generation tells a reader that the sequence has started over and that its old
    // position means nothing here.
    EXPECT_NE(journal->generation, generation);
    ASSERT_EQ(journal->entries.size(), 1u);
    EXPECT_EQ(journal->entries[0].name, "b.txt");
}

TEST(ChangeJournal, TheJournalsFolderTakesTheNewsFoldersModeWhateverTheUmask)
{
    const TempDir folder;
    Write(folder, "lastupdate.txt", "0");
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_all |
                                       fs::perms::others_read | fs::perms::others_exec |
                                       fs::perms::set_gid);
    // With this umask a plainly created folder would lose all group and other rights, 0775
    // becoming 0700, so the modes can match only if the journal's folder is given its mode
    // explicitly. The umask belongs to the whole process and is put back before the check.
    const mode_t before = ::umask(077);
    {
        JournalledChange change(folder.path());
        EXPECT_TRUE(change.locked());
    }
    ::umask(before);
    EXPECT_EQ(fs::status(folder / std::string(kJournalFolderName)).permissions(),
              fs::status(folder.path()).permissions());
}

TEST(ChangeJournal, AWriterWaitsForTheLockAndBreaksOneLeftByAWriterThatDied)
{
    const TempDir folder;
    Write(folder, "lastupdate.txt", "0");
    {
        JournalledChange holder(folder.path());
        ASSERT_TRUE(holder.locked());
        // The holder is still alive, so this writer gives up after its 50 ms and goes on without
        // the lock.
        JournalledChange waiting(folder.path(), std::chrono::milliseconds(50));
        EXPECT_FALSE(waiting.locked());
        EXPECT_FALSE(waiting.Commit({"a.txt"})) << "an unnoted change: readers list the folder";
    }
    const fs::path lock = folder / std::string(kJournalFolderName) / "lock";
    // Made by hand, with no writer behind it, as a crash would leave it.
    std::ofstream(lock) << "";
    // Years old by any clock: the share's, or this process's moved one.
    using namespace std::chrono;
    fs::last_write_time(lock, file_clock::from_sys(sys_seconds{sys_days{2020y / 1 / 1}}));
    // The wait is as short as the one that failed above, so it is the lock's age that lets this
    // writer in.
    JournalledChange change(folder.path(), std::chrono::milliseconds(50));
    EXPECT_TRUE(change.locked());
}

TEST(ChangeJournal, AReaderRefusesWhatIsNotAnEntryInSequence)
{
    // Nine values, each led by its tab. An entry is a sequence, a name and two such states, before
    // and after: 20 fields in all.
    const std::string state = "\t1\t2\t3\t4\t5\t6\t7\t8\t9";
    const std::string good = "veltrune-journal 1 g1\n4\ta.txt" + state + state + "\n5\tb.txt" +
                             state + state + "\n";
    ASSERT_TRUE(ParseChangeJournal(good));
    // Writing back what was parsed gives the same bytes, so nothing is lost or reordered on the
    // way.
    EXPECT_EQ(ChangeJournalText(*ParseChangeJournal(good)), good);
    // In order: another number in the header, a gap from 4 to 6, one state instead of two, no
    // final newline, a sequence that is not a number, and an empty name, since the state's own tab
    // follows at once.
    const std::string damaged[] = {
        "veltrune-journal 2 g1\n",
        "veltrune-journal 1 g1\n4\ta.txt" + state + state + "\n6\tb.txt" + state + state + "\n",
        "veltrune-journal 1 g1\n4\ta.txt" + state + "\n",
        "veltrune-journal 1 g1\n4\ta.txt" + state + state, // cut short
        "veltrune-journal 1 g1\nx\ta.txt" + state + state + "\n",
        "veltrune-journal 1 g1\n4\t" + state + state + "\n",
    };
    for (const std::string& text : damaged)
        EXPECT_FALSE(ParseChangeJournal(text)) << text;
}

} // namespace
} // namespace veltrune
