// The "Back Color" group and backcolor.ini.
#include "manager/backColor.h"
#include "common/iniFile.h"
#include "tests/support/testSupport.h"

#include <QRadioButton>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace veltrune;
using veltrune::manager::TBackColorGroup;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;

namespace {

// Counts the writes that land on one file of a folder: a file closed after writing or a file
// renamed into place (how an atomic replace arrives).
class WriteCounter
{
public:
    // The folder is watched rather than the file, so the file need not exist yet and a rename over
    // it is still seen. Only events after construction are reported, so build the counter after
    // preparing the file and before the action being measured.
    WriteCounter(const std::filesystem::path& folder, std::string name) : name_(std::move(name))
    {
        // Non-blocking, so that reading an empty queue fails at once instead of hanging the test;
        // count() relies on this to know when it is finished.
        fd_ = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    ~WriteCounter() { close(fd_); }

    // Drains the queued events and adds them to the running total. The result is therefore every
    // matching write since construction, not just those since the previous call.
    int count()
    {
        // The kernel fills this with inotify_event records that are read in place through a cast,
        // so the buffer needs that type's alignment. It must also hold at least one whole record
        // with its name, or read() fails.
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t length = read(fd_, buffer, sizeof buffer);
            if (length <= 0)
                return count_;
            // One read can return several records back to back, so the buffer is walked until all
            // the bytes received are used up.
            for (char* p = buffer; p < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // A length of zero means the event carries no name. Other files in the folder,
                // such as a temporary one later renamed into place, are skipped by the name
                // comparison.
                if (event->len > 0 && name_ == event->name)
                    ++count_;
                // Records vary in size: len covers the name, its terminator and the padding. For
                // "backcolor.ini" the 13 characters and terminator are padded to 16, making a step
                // of 16 + 16 = 32 bytes.
                p += sizeof(inotify_event) + event->len;
            }
        }
    }

private:
    int fd_ = -1;
    int count_ = 0;
    std::string name_;
};

TEST(BackColorGroup, HasTheSixItemsInOrder)
{
    TBackColorGroup group;
    EXPECT_EQ(group.objectName(), "rgColor");
    EXPECT_EQ(group.title(), "Back Color");
    const QStringList captions{"Per Message", "Priority(1)", "Priority(2)",
                               "Priority(3)", "Priority(4)", "Priority(5)"};
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(group.item(i)->text(), captions[i]);
    // Before any load no item is picked, which is distinct from index 0, "Per Message".
    EXPECT_FALSE(group.SelectedIndex());
}

TEST(BackColorGroup, MissingFileIsCreatedHoldingZeroWithOneWriteOnly)
{
    TempDir dir;
    const auto file = dir / "backcolor.ini";
    WriteCounter writes(dir.path(), "backcolor.ini");
    TBackColorGroup group;
    group.LoadColorMode(file);
    EXPECT_EQ(ReadIniValue(file, "settings", "backcolor", ""), "0");
    EXPECT_EQ(group.SelectedIndex(), 0);
    EXPECT_TRUE(group.isEnabled());
    // A later activation reads again and writes nothing.
    group.LoadColorMode(file);
    // The single count covers both loads: the first created the file and the second added nothing.
    EXPECT_EQ(writes.count(), 1);
}

struct StoredValueCase
{
    // The raw text after "backcolor=", kept as a string so that values that are not numbers can be
    // tried too.
    const char* stored;
    std::optional<int> selected;
    // Separate from the selection, because a group with nothing selected may still be usable, as
    // with "-1".
    bool enabled;
};

class BackColorStoredValue : public testing::TestWithParam<StoredValueCase>
{
};

TEST_P(BackColorStoredValue, SelectsWithoutWritingBack)
{
    const StoredValueCase c = GetParam();
    TempDir dir;
    const std::string text = std::string("[settings]\r\nbackcolor=") + c.stored + "\r\n";
    const auto file = dir.write("backcolor.ini", text);
    WriteCounter writes(dir.path(), "backcolor.ini");
    TBackColorGroup group;
    group.LoadColorMode(file);
    EXPECT_EQ(group.SelectedIndex(), c.selected);
    EXPECT_EQ(group.isEnabled(), c.enabled);
    EXPECT_EQ(writes.count(), 0);
    // Comparing the whole text also proves that an out-of-range value such as 9 stays in the file
    // as it was, although the group shows 5.
    EXPECT_EQ(ReadFile(file), text);
}

// The cases cover a value in range, one above it that is held to the last index (9 selects 5), a
// negative number that selects nothing but leaves the group usable, and text or an empty value,
// which disables it.
INSTANTIATE_TEST_SUITE_P(Values, BackColorStoredValue,
                         testing::Values(StoredValueCase{"3", 3, true},
                                         StoredValueCase{"9", 5, true},
                                         StoredValueCase{"-1", std::nullopt, true},
                                         StoredValueCase{"two", std::nullopt, false},
                                         StoredValueCase{"", std::nullopt, false}));

TEST(BackColorGroup, APickWritesItsIndexAndSurvivesTheNextLoad)
{
    TempDir dir;
    const auto file = dir.write("backcolor.ini", "[settings]\r\nbackcolor=9\r\n");
    TBackColorGroup group;
    group.LoadColorMode(file);

    // Picking the item already shown still stores it: the file held 9, not 5.
    group.item(5)->click();
    EXPECT_EQ(ReadIniValue(file, "settings", "backcolor", ""), "5");

    group.item(3)->click();
    EXPECT_EQ(ReadIniValue(file, "settings", "backcolor", ""), "3");
    group.LoadColorMode(file);
    EXPECT_EQ(group.SelectedIndex(), 3);
}

TEST(BackColorGroup, NoConfigurationFolderDisablesTheGroupAndCreatesNothing)
{
    TempDir dir;
    // The working folder belongs to the whole process. It is moved into the empty folder so that a
    // file created by relative path would be noticed, and put back before the checks so that a
    // failure cannot leave later tests in a deleted folder.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    TBackColorGroup group;
    group.LoadColorMode({});
    std::filesystem::current_path(previous);
    EXPECT_FALSE(group.isEnabled());
    // Neither beside the program's working folder nor at the root, where an empty folder
    // joined with the file name would point.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_FALSE(std::filesystem::exists("/backcolor.ini"));
}

TEST(BackColorGroup, DisabledGroupComesBackWhenTheValueIsMended)
{
    TempDir dir;
    const auto file = dir.write("backcolor.ini", "[settings]\r\nbackcolor=x\r\n");
    TBackColorGroup group;
    group.LoadColorMode(file);
    EXPECT_FALSE(group.isEnabled());
    // The same group object is loaded again, so this shows that the disabled state is worked out
    // afresh on each load and does not stick.
    dir.write("backcolor.ini", "[settings]\r\nbackcolor=2\r\n");
    group.LoadColorMode(file);
    EXPECT_TRUE(group.isEnabled());
    EXPECT_EQ(group.SelectedIndex(), 2);
}

} // namespace
