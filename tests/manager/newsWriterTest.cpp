// Saving news items: file names, keys, the item key, failures and validation.
#include "manager/newsWriter.h"
#include "common/newsItem.h"
#include "common/uEncrypt.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>

using namespace veltrune;
using namespace veltrune::manager;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;

namespace {

// Saves drafts into temporary folders at fixed moments and reads the files back through
// LoadNewsItem, so the checks see what a reader of the folder gets. The moment passed to SaveNew
// or Update, not the system clock, decides the news date and, for a new item, also the file name
// and the expiry's milliseconds. The Saved value a save returns is handed on to Confirm, ReadBack
// or TouchLastUpdate, which judge or announce that particular save. Update can also take the entry
// an editor opened and then refuses to write if the item has changed since.
const LocalDateTime kNow{2026, 3, 14, 12, 0, 0, 500};

// A draft that passes validation. Its milliseconds, 123 for the show date and 999 for the expiry,
// differ from each other and from the 500 of kNow, so a saved value reveals which of the three it
// was built from.
NewsDraft Draft()
{
    NewsDraft d;
    d.submitter = "alice";
    d.priorityIndex = 0;
    d.show = {2026, 3, 15, 9, 30, 0, 123};
    d.expiry = {2026, 4, 1, 17, 0, 0, 999};
    d.message = "Hello";
    d.link = "http://intranet/";
    d.popup = true;
    return d;
}

NewsItem Load(const std::filesystem::path& file)
{
    // EXPECT_TRUE does not end the test, so an unreadable file is recorded as a failure and an
    // empty item is returned; the caller's comparisons then fail without an empty optional being
    // dereferenced.
    const std::optional<NewsItem> item = LoadNewsItem(file);
    EXPECT_TRUE(item.has_value()) << file;
    return item.value_or(NewsItem{});
}

TEST(NewsWriter, SavesANewItemNamedByTheMomentWithEveryKey)
{
    TempDir dir;
    const NewsWriter writer(dir.path());
    const NewsWriter::Saved saved = writer.SaveNew(Draft(), kNow);
    ASSERT_TRUE(saved.written);
    // The name is the moment's digits run together with fixed widths: 2026, 03, 14, then 12, 00,
    // 00, then 500.
    EXPECT_EQ(saved.fileName, "20260314120000500.txt");
    EXPECT_TRUE(writer.Confirm(saved));

    const NewsItem item = Load(dir / saved.fileName);
    EXPECT_EQ(item.newsDate, "2026-03-14|12:00:00:500");
    // The show date keeps the draft's own 123 milliseconds and has the same run of digits as a
    // file name, unlike the news and expiry dates with their separators.
    EXPECT_EQ(item.showDate, "20260315093000123");
    // The draft counts priorities from 0 and the file from 1, so index 0 is stored as "1".
    EXPECT_EQ(item.priority, "1");
    EXPECT_EQ(item.submitterName, "alice");
    // The expiry's milliseconds come from the moment of the save, not from the picker.
    EXPECT_EQ(item.expiredDate, "2026-04-01|17:00:00:500");
    EXPECT_EQ(item.popup, "yes");
    EXPECT_EQ(item.encryption, "1");
    // The stored text has to differ from the typed one; reading it takes ReadPlainMessage, which
    // works from the item alone.
    EXPECT_NE(item.text, "Hello");
    const PlainMessage plain = ReadPlainMessage(item).value();
    EXPECT_EQ(plain.text, "Hello");
    EXPECT_EQ(plain.link, "http://intranet/");

    // Saving does not touch the change marker; the caller does that next.
    EXPECT_FALSE(std::filesystem::exists(dir / "lastupdate.txt"));
    ASSERT_TRUE(writer.TouchLastUpdate(saved));
    // The marker carries the same moment as the item's file name.
    EXPECT_EQ(ReadIniValue(dir / "lastupdate.txt", "info", "date", ""), "20260314120000500");
}

TEST(NewsWriter, ANewItemNeverOverwritesAnotherAndEmptyLinkStaysEmpty)
{
    TempDir dir;
    // The names for milliseconds 500 and 501 are both occupied, so the save has to step forward
    // twice, not just once, before it finds a free one.
    dir.write("20260314120000500.txt", "taken");
    dir.write("20260314120000501.txt", "taken too");
    NewsDraft draft = Draft();
    draft.link.clear();
    const NewsWriter writer(dir.path());
    const NewsWriter::Saved saved = writer.SaveNew(draft, kNow);
    ASSERT_TRUE(saved.written);
    EXPECT_EQ(saved.fileName, "20260314120000502.txt");
    // The date inside the item moves along with the name: 500 plus two steps gives 502 in both.
    EXPECT_EQ(Load(dir / saved.fileName).newsDate, "2026-03-14|12:00:00:502");
    EXPECT_EQ(Load(dir / saved.fileName).link, "");
    // The contents are compared because an existence check would not notice a file that was
    // truncated or rewritten.
    EXPECT_EQ(ReadFile(dir / "20260314120000500.txt"), "taken");
    EXPECT_EQ(ReadFile(dir / "20260314120000501.txt"), "taken too");
}

TEST(NewsWriter, NextMillisecondCarriesIntoTheNextYear)
{
    // One millisecond carries through each field in turn: 999 becomes 0, then both 59s, then 23,
    // then 31 December turns into 1 January of the next year.
    EXPECT_EQ(NextMillisecond({2026, 12, 31, 23, 59, 59, 999}),
              (LocalDateTime{2027, 1, 1, 0, 0, 0, 0}));
    // 2028 is a leap year, so 28 February is followed by the 29th and not by 1 March.
    EXPECT_EQ(NextMillisecond({2028, 2, 28, 23, 59, 59, 999}),
              (LocalDateTime{2028, 2, 29, 0, 0, 0, 0}));
    EXPECT_EQ(NextMillisecond({2026, 3, 14, 12, 0, 0, 500}),
              (LocalDateTime{2026, 3, 14, 12, 0, 0, 501}));
}

TEST(NewsWriter, SubmitterIsSavedAsReadersReadItBackAndTheKeyFollows)
{
    struct Case
    {
        std::string typed;
        std::string stored;
    };
    // Blanks and matching quote pairs come off layer by layer: the fourth case loses its double
    // quotes, the blanks, the single quotes and the inner blanks until Bob is left. A quote
    // without a partner at the other end stays, as in "Bob with one leading quote or in O'Neil,
    // and line breaks vanish from the middle.
    for (const Case& c : {Case{" Bob ", "Bob"}, Case{"\"Bob\"", "Bob"}, Case{"'Bob'", "Bob"},
                          Case{"\" ' Bob ' \"", "Bob"}, Case{"  ", ""}, Case{"Bo\r\nb", "Bob"},
                          Case{"\"Bob", "\"Bob"}, Case{"O'Neil", "O'Neil"}}) {
        TempDir dir;
        NewsDraft draft = Draft();
        draft.submitter = c.typed;
        const NewsWriter::Saved saved = NewsWriter(dir.path()).SaveNew(draft, kNow);
        ASSERT_TRUE(saved.written) << c.typed;
        const NewsItem item = Load(dir / saved.fileName);
        EXPECT_EQ(item.submitterName, c.stored) << c.typed;
        // The item's key is made from its news date and submitter. The reader has just the stored
        // submitter, so the message comes back only if the writer used that form for the key and
        // not the typed one.
        EXPECT_EQ(ReadPlainMessage(item).value().text, "Hello") << c.typed;
        // ValueAsReadBack has to predict the stored form without a save.
        EXPECT_EQ(ValueAsReadBack(c.typed), c.stored);
    }
}

TEST(NewsWriter, LineBreaksInDialogValuesNeverBecomeLines)
{
    TempDir dir;
    NewsDraft draft = Draft();
    // These values try to open a section and set keys of their own. Once the breaks are dropped,
    // each remains a single line, so the text survives but is no longer read as keys.
    draft.submitter = "eve\r\n[info]\r\npriority=9";
    draft.link = "http://a/\n[message]\nencryption=0";
    draft.message = "one\ntwo\r\nthree";
    const NewsWriter::Saved saved = NewsWriter(dir.path()).SaveNew(draft, kNow);
    ASSERT_TRUE(saved.written);
    const NewsItem item = Load(dir / saved.fileName);
    // The priority still comes from the draft's index 0, not from the 9 inside the submitter.
    EXPECT_EQ(item.priority, "1");
    EXPECT_EQ(item.encryption, "1");
    EXPECT_EQ(item.submitterName, "eve[info]priority=9");
    const PlainMessage plain = ReadPlainMessage(item).value();
    // Breaks are removed without a space in their place, in the message as well, so the three
    // words run together.
    EXPECT_EQ(plain.text, "onetwothree");
    EXPECT_EQ(plain.link, "http://a/[message]encryption=0");
}

TEST(NewsWriter, UpdateKeepsTheNameAndRenewsDateKeyAndCipher)
{
    TempDir dir;
    const NewsWriter writer(dir.path());
    const NewsWriter::Saved first = writer.SaveNew(Draft(), kNow);
    const NewsItem before = Load(dir / first.fileName);

    NewsDraft changed = Draft();
    changed.popup = false;
    // The update happens at another moment, but the item keeps its file name; from here on the
    // name tells when the item was first saved and the news date when it was last edited. The 77
    // milliseconds are padded to 077.
    const NewsWriter::Saved second =
        writer.Update(first.fileName, changed, {2026, 3, 14, 13, 5, 0, 77});
    ASSERT_TRUE(second.written);
    EXPECT_EQ(second.fileName, first.fileName);
    EXPECT_TRUE(writer.Confirm(second));
    const NewsItem after = Load(dir / first.fileName);
    EXPECT_EQ(after.newsDate, "2026-03-14|13:05:00:077");
    // The plain message is "Hello" both times, yet the stored text differs because the new news
    // date gives a new key. The link is enciphered again along with it.
    EXPECT_NE(after.text, before.text);
    EXPECT_NE(after.link, before.link);
    EXPECT_NE(ItemKey(after.newsDate, after.submitterName),
              ItemKey(before.newsDate, before.submitterName));
    EXPECT_EQ(ReadPlainMessage(after).value().text, "Hello");
    // An edit keeps the expiry milliseconds the picker holds.
    EXPECT_EQ(after.expiredDate, "2026-04-01|17:00:00:999");
    EXPECT_EQ(after.popup, "no");
    // Counts what is in the folder: exactly one entry means the update left neither a second item
    // nor a temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// Two editors of one item, with no locking between them: an update made from what an editor
// opened writes nothing once someone else changed the item, and a save that someone else
// overwrote before it was read back says so.
TEST(NewsWriter, AnUpdateFromAnOutdatedEntryWritesNothingAndAnOvertakenSaveSaysSo)
{
    TempDir dir;
    const NewsWriter writer(dir.path());
    const NewsWriter::Saved first = writer.SaveNew(Draft(), kNow);
    // The entry records the item as it was when the editor opened it; Update compares it with what
    // is in the folder before writing.
    const NewsEntry opened = ListedEntry(dir.path(), first.fileName).value();

    NewsDraft mine = Draft();
    mine.message = "Mine";
    const NewsWriter::Saved unchanged =
        writer.Update(first.fileName, mine, {2026, 3, 14, 13, 0, 0, 0}, &opened);
    ASSERT_TRUE(unchanged.written);
    EXPECT_FALSE(unchanged.changedByOthers);
    // Taken after the editor's own save, so this entry is newer than the first one but still older
    // than the other editor's change below.
    const NewsEntry afterMine = ListedEntry(dir.path(), first.fileName).value();

    NewsDraft theirs = Draft();
    theirs.message = "Theirs";
    // Without an opened entry there is nothing to compare with, so this update is written
    // regardless of what the item holds.
    const NewsWriter::Saved other = writer.Update(first.fileName, theirs, {2026, 3, 14, 13, 1});
    EXPECT_EQ(writer.ReadBack(unchanged), NewsWriter::Check::ChangedByOthers);
    EXPECT_EQ(writer.ReadBack(other), NewsWriter::Check::Saved);

    const std::string before = ReadFile(dir / first.fileName);
    // One entry is two saves behind and the other just one; either is enough for a refusal.
    for (const NewsEntry* outdated : {&opened, &afterMine}) {
        const NewsWriter::Saved refused =
            writer.Update(first.fileName, mine, {2026, 3, 14, 13, 2, 0, 0}, outdated);
        EXPECT_TRUE(refused.changedByOthers);
        EXPECT_FALSE(refused.written);
        // A refused update put nothing in the folder, so reading it back reports NotSaved and not
        // ChangedByOthers, which is kept for a save that was written and then overtaken.
        EXPECT_EQ(writer.ReadBack(refused), NewsWriter::Check::NotSaved);
    }
    EXPECT_EQ(ReadFile(dir / first.fileName), before);

    // Deleted since it was opened: also someone else's change, and nothing comes back unasked.
    std::filesystem::remove(dir / first.fileName);
    const NewsEntry current = afterMine;
    EXPECT_TRUE(writer.Update(first.fileName, mine, kNow, &current).changedByOthers);
    EXPECT_FALSE(std::filesystem::exists(dir / first.fileName));
}

TEST(NewsWriter, AFolderThatCannotBeWrittenGetsNothing)
{
    TempDir dir;
    dir.write("notAFolder", "x");
    // The parent is a regular file, so no folder can exist below it. This fails for a privileged
    // user too, whom permission bits would not stop.
    const NewsWriter writer(dir / "notAFolder" / "news");
    const NewsWriter::Saved saved = writer.SaveNew(Draft(), kNow);
    EXPECT_FALSE(saved.written);
    EXPECT_FALSE(writer.Confirm(saved));
    EXPECT_FALSE(writer.Update("20260314120000500.txt", Draft(), kNow).written);
    // Whatever was opened, a folder that cannot be reached is no change by someone else.
    NewsEntry opened;
    opened.fileName = "20260314120000500.txt";
    const NewsWriter::Saved update = writer.Update(opened.fileName, Draft(), kNow, &opened);
    EXPECT_FALSE(update.written);
    // An item that is gone from a reachable folder counts as changed by others, but here the
    // folder itself is out of reach, so the result must be a plain failure to save.
    EXPECT_FALSE(update.changedByOthers);
    EXPECT_EQ(ReadFile(dir / "notAFolder"), "x");
}

TEST(NewsWriter, ValidationChecksSubmitterThenPriorityThenMessage)
{
    struct Case
    {
        std::string submitter;
        int priority;
        std::string message;
        std::string expected;
    };
    // The first case breaks all three rules and gets the submitter's message, the second breaks
    // two and gets the priority's, so the order of the checks is visible. Index -1 means no
    // priority is chosen, and an empty result means the draft may be saved.
    for (const Case& c : {Case{"", -1, "", "Please submitter name..."},
                          Case{"a", -1, "", "Please choose news Priority..."},
                          Case{"a", 4, "", "Please enter news message..."}, Case{"   ", 4, "m", ""},
                          Case{"a", 0, "m", ""}}) {
        NewsDraft draft = Draft();
        draft.submitter = c.submitter;
        draft.priorityIndex = c.priority;
        draft.message = c.message;
        EXPECT_EQ(ValidationMessage(draft), c.expected) << c.submitter << c.priority;
    }
}

} // namespace
