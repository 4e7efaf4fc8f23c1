// Reading and writing Windows-profile INI files.
#include "common/iniFile.h"
#include "tests/support/testSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace veltrune;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;

namespace {

struct ReadCase
{
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    const char* expected; // nullptr: the key is not found
};

// GoogleTest prints a parameter through this operator when a test fails; without it the message
// would show the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const ReadCase& c)
{
    return out << c.name;
}

// Empty, but needed: TEST_P gets its table of parameters through this type.
class IniReading : public testing::TestWithParam<ReadCase>
{
};

TEST_P(IniReading, AnswersAsProfileReadersDo)
{
    const ReadCase& c = GetParam();
    const IniDocument document(c.text);
    const std::optional<std::string> value = document.Find(c.section, c.key);
    if (c.expected) {
        // Stops the test when nothing was found, because the next line reads through the optional.
        // A key with an empty value does count as found: expected is then "" and not nullptr.
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.expected);
    } else {
        EXPECT_FALSE(value.has_value());
    }
}

// Section and key names match without regard to case, and the first match wins: with A=1 in one
// [s] and B=2 in a second [s], B is not found, as the later section is not searched. Quotes go
// only as a matching pair around the value.
INSTANTIATE_TEST_SUITE_P(
    Table, IniReading,
    testing::Values(
        ReadCase{"plain", "[Main]\r\nKey=Value\r\n", "Main", "Key", "Value"},
        ReadCase{"section with spaces", "[ Main ]\nKey=V\n", "Main", "Key", "V"},
        ReadCase{"section in other case", "[main]\nKey=V\n", "MAIN", "key", "V"},
        ReadCase{"blanks around key and value", "[s]\n  Key  =  Value  \n", "s", "Key", "Value"},
        ReadCase{"tabs", "[s]\n\tKey\t=\tValue\t\n", "s", "Key", "Value"},
        ReadCase{"split at first equals", "[s]\nK=a=b\n", "s", "K", "a=b"},
        ReadCase{"double quotes removed", "[s]\nK=\"Quoted\"\n", "s", "K", "Quoted"},
        ReadCase{"single quotes removed", "[s]\nK='single'\n", "s", "K", "single"},
        ReadCase{"quotes keep inner blanks", "[s]\nK=\" spaced \"\n", "s", "K", " spaced "},
        ReadCase{"unbalanced quote kept", "[s]\nK=\"unbalanced\n", "s", "K", "\"unbalanced"},
        ReadCase{"mixed quotes kept", "[s]\nK=\"mixed'\n", "s", "K", "\"mixed'"},
        ReadCase{"no comment after value", "[s]\nA=Value ; text\n", "s", "A", "Value ; text"},
        ReadCase{"comment line is no key", "[s]\n;K=hidden\n", "s", ";K", nullptr},
        ReadCase{"line without equals ignored", "[s]\nnothing here\nK=v\n", "s", "nothing here",
                 nullptr},
        ReadCase{"first key wins", "[s]\nK=first\nK=second\n", "s", "K", "first"},
        ReadCase{"first section wins", "[s]\nA=1\n[s]\nB=2\n", "s", "B", nullptr},
        ReadCase{"CR line ends", "[s]\rA=1\rK=v\r", "s", "K", "v"},
        ReadCase{"LF line ends", "[s]\nK=v", "s", "K", "v"},
        ReadCase{"byte order mark skipped", "\xEF\xBB\xBF[s]\r\nK=v\r\n", "s", "K", "v"},
        ReadCase{"missing section", "[s]\nK=v\n", "t", "K", nullptr},
        ReadCase{"missing key", "[s]\nK=v\n", "s", "L", nullptr},
        ReadCase{"key before any section", "K=v\n[s]\n", "s", "K", nullptr},
        ReadCase{"empty value found as empty", "[s]\nK=\n", "s", "K", ""},
        ReadCase{"key of other section", "[a]\nK=1\n[b]\nL=2\n", "b", "K", nullptr}),
    [](const testing::TestParamInfo<ReadCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "CR line
        // ends" becomes CR_line_ends. Names in the table must still differ after this change, or
        // two tests would share one.
        std::string name = info.param.name;
        // The cast matters because isalnum is undefined for a negative char.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(IniReadingLimits, LongValueIsCutAtMaximumLength)
{
    const IniDocument document("[s]\nK=" + std::string(3000, 'x') + "\n");
    EXPECT_EQ(document.Value("s", "K"), std::string(kMaxIniValueLength, 'x'));
}

TEST(IniReadingLimits, EmptyOrMissingValueGivesDefault)
{
    TempDir dir;
    const auto file = dir.write("a.ini", "[s]\nEmpty=\nBlank=   \n");
    // Find gives an empty value as found, but ReadIniValue treats it like a missing key. The
    // blanks after Blank= are trimmed away first, so that value ends up empty too.
    EXPECT_EQ(ReadIniValue(file, "s", "Empty", "d"), "d");
    EXPECT_EQ(ReadIniValue(file, "s", "Blank", "d"), "d");
    EXPECT_EQ(ReadIniValue(file, "s", "Missing", "d"), "d");
    EXPECT_EQ(ReadIniValue(dir / "absent.ini", "s", "K", "d"), "d");
}

TEST(IniReadingLimits, BadInputGetsDefaultsNotCrashes)
{
    TempDir dir;
    std::string binary;
    // 7919 is odd, so i * 7919 % 256 runs through all 256 byte values before it repeats (0, 239,
    // 222 and so on); 4096 bytes hold each of them 16 times, zeros, line ends and brackets
    // included.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>(i * 7919 % 256);
    const auto binaryFile = dir.write("binary.ini", binary + "\n[s]\nK=after\n");
    EXPECT_EQ(ReadIniValue(binaryFile, "s", "K", "d"), "after");

    const auto longLine = dir.write("long.ini", "[s]\nK=" + std::string(100000, 'y'));
    EXPECT_EQ(ReadIniValue(longLine, "s", "K", "d").size(), kMaxIniValueLength);

    std::string big = "[s]\n";
    for (int i = 0; i < 200000; ++i)
        big += "key" + std::to_string(i) + "=value\n";
    // K stands behind 200000 other keys, so it is found only if the section is read to its end.
    const auto bigFile = dir.write("big.ini", big + "K=last\n");
    EXPECT_EQ(ReadIniValue(bigFile, "s", "K", "d"), "last");

    // A folder at the name can be neither read nor replaced: the reader falls back to the default
    // and the writer returns false.
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_EQ(ReadIniValue(dir / "folder.ini", "s", "K", "d"), "d");
    EXPECT_FALSE(WriteIniValue(dir / "folder.ini", "s", "v", "K"));
}

TEST(IniReadingLimits, UnreadableFileGivesDefault)
{
    // Root is not held back by file permissions, so the read would succeed and give v.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempDir dir;
    const auto file = dir.write("locked.ini", "[s]\nK=v\n");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    EXPECT_EQ(ReadIniValue(file, "s", "K", "d"), "d");
}

TEST(IniWriting, NewFileHasCrlfLinesWithoutByteOrderMark)
{
    TempDir dir;
    ASSERT_TRUE(WriteIniValue(dir / "new.ini", "settings", "fast", "speed"));
    EXPECT_EQ(ReadFile(dir / "new.ini"), "[settings]\r\nspeed=fast\r\n");
}

TEST(IniWriting, UpdatesInPlaceAndKeepsEveryOtherLine)
{
    TempDir dir;
    const std::string original = "; a comment\n[settings]\nspeed = slow\nlocation=top\n\n"
                                 "[color]\nlbc_p1=255\nstray line\n";
    const auto file = dir.write("c.ini", original);
    // The names match in any case, but the file's own spelling stays. Everything after the equals
    // sign is replaced, the blank included, so "speed = slow" becomes "speed =fast".
    ASSERT_TRUE(WriteIniValue(file, "SETTINGS", "fast", "Speed"));
    EXPECT_EQ(ReadFile(file), "; a comment\n[settings]\nspeed =fast\nlocation=top\n\n"
                              "[color]\nlbc_p1=255\nstray line\n");
}

TEST(IniWriting, EveryLineKeepsItsOwnLineEnd)
{
    TempDir dir;
    // Mixed ends and no end after the last line: only the line that is set changes.
    const auto file = dir.write("c.ini", "[s]\r\nA=1\nB=2\rC=3");
    ASSERT_TRUE(WriteIniValue(file, "s", "20", "B"));
    EXPECT_EQ(ReadFile(file), "[s]\r\nA=1\nB=20\rC=3");
    // C=3 has no line end and gets one first, or D=4 would run on in the value of C.
    ASSERT_TRUE(WriteIniValue(file, "s", "4", "D"));
    EXPECT_EQ(ReadFile(file), "[s]\r\nA=1\nB=20\rC=3\r\nD=4\r\n");
}

TEST(IniWriting, AppendsMissingKeyToItsSectionAndMissingSectionAtEnd)
{
    TempDir dir;
    const auto file = dir.write("c.ini", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n");
    // z goes behind the last key of [a], ahead of the blank line that separates it from [b]. The
    // new section [c] gets a blank line before it as well.
    ASSERT_TRUE(WriteIniValue(file, "a", "3", "z"));
    ASSERT_TRUE(WriteIniValue(file, "c", "4", "w"));
    EXPECT_EQ(ReadFile(file), "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n\r\n[c]\r\nw=4\r\n");
    EXPECT_EQ(ReadIniValue(file, "a", "z", ""), "3");
    EXPECT_EQ(ReadIniValue(file, "c", "w", ""), "4");
}

// The administrator's files come with Unix line ends: a write adds lines of the same kind.
TEST(IniWriting, AFileWithUnixLineEndsGetsUnixLinesAdded)
{
    TempDir dir;
    const auto file = dir.write("c.ini", "[a]\nx=1\n");
    ASSERT_TRUE(WriteIniValue(file, "a", "2", "y"));
    ASSERT_TRUE(WriteIniValue(file, "b", "3", "z"));
    EXPECT_EQ(ReadFile(file), "[a]\nx=1\ny=2\n\n[b]\nz=3\n");
}

TEST(IniWriting, KeepsAByteOrderMark)
{
    TempDir dir;
    // The section header follows the mark directly and must still match, or a second [s] would be
    // added at the end.
    const auto file = dir.write("c.ini", "\xEF\xBB\xBF[s]\r\nK=old\r\n");
    ASSERT_TRUE(WriteIniValue(file, "s", "new", "K"));
    EXPECT_EQ(ReadFile(file), "\xEF\xBB\xBF[s]\r\nK=new\r\n");
}

// A key given back to the layers below goes entirely: a second line of it, which readers skip
// while the first is there, would otherwise take its place.
TEST(IniWriting, RemovingAKeyTakesEveryLineOfItInTheSectionReadersUse)
{
    IniDocument document("[a]\r\nK=1\r\nx=2\r\nk=3\r\n[b]\r\nK=4\r\n[A]\r\nK=5\r\n");
    // The section name is trimmed and case is ignored. K=1 and k=3 go together, while K=5 stays:
    // it lies in a later [A], which readers do not reach.
    EXPECT_TRUE(document.Remove(" A ", "k"));
    EXPECT_EQ(document.Text(), "[a]\r\nx=2\r\n[b]\r\nK=4\r\n[A]\r\nK=5\r\n");
    EXPECT_FALSE(document.Find("a", "K"));
    // False means there was nothing to remove; the K=5 still in the text does not count.
    EXPECT_FALSE(document.Remove("a", "K"));
    EXPECT_FALSE(document.Remove("c", "K"));
    // A section left empty goes; one that keeps a comment stays.
    EXPECT_TRUE(document.Remove("b", "K"));
    EXPECT_EQ(document.Text(), "[a]\r\nx=2\r\n[A]\r\nK=5\r\n");
    IniDocument commented("[s]\n; why\nK=1\n");
    EXPECT_TRUE(commented.Remove("s", "K"));
    EXPECT_EQ(commented.Text(), "[s]\n; why\n");
}

TEST(IniWriting, RefusesLineBreaksInsteadOfInjectingLines)
{
    TempDir dir;
    const auto file = dir.write("c.ini", "[s]\r\nK=old\r\n");
    // Written as it is, this value would add a section with a key of its own. Section and key are
    // checked as well as the value, and a lone carriage return is refused too, since it ends a
    // line when the file is read.
    EXPECT_FALSE(WriteIniValue(file, "s", "new\r\n[evil]\r\nx=1", "K"));
    EXPECT_FALSE(WriteIniValue(file, "s", "new\nx=1", "K"));
    EXPECT_FALSE(WriteIniValue(file, "s\n", "v", "K"));
    EXPECT_FALSE(WriteIniValue(file, "s", "v", "K\rL"));
    EXPECT_EQ(ReadFile(file), "[s]\r\nK=old\r\n");
}

TEST(IniWriting, WriteIntoMissingFolderFails)
{
    TempDir dir;
    EXPECT_FALSE(WriteIniValue(dir / "no" / "such.ini", "s", "v", "K"));
}

// A writer replacing the file over and over while readers read it: every read sees one whole
// version, never a mix or a truncated file.
TEST(IniWriting, ReaderNeverSeesATornFile)
{
    TempDir dir;
    const auto file = dir / "shared.ini";
    // One number stands at the start, in the middle (k150) and at the end, so text mixed from two
    // versions, or cut short after its start, gives values that differ.
    const auto contents = [](int n) {
        std::string text = "[info]\r\nversion=" + std::to_string(n) + "\r\n";
        for (int i = 0; i < 300; ++i)
            text += "k" + std::to_string(i) + "=" + std::to_string(n) + "\r\n";
        return text + "end=" + std::to_string(n) + "\r\n";
    };
    // The file must exist before the readers start, since a failed Load counts as torn.
    ASSERT_TRUE(ReplaceFileAtomically(file, contents(0)));

    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            while (!stop) {
                const std::optional<IniDocument> d = IniDocument::Load(file);
                ++reads;
                // A failed load is tested first, which keeps the comparisons after it from reading
                // through an empty optional.
                if (!d || d->Value("info", "version") != d->Value("info", "end") ||
                    d->Value("info", "k150") != d->Value("info", "version")) {
                    ++torn;
                }
            }
        });
    }
    // A failed write must not leave the test before the readers are stopped and joined.
    for (int n = 1; n <= 400; ++n) {
        // Odd n replaces the whole text, even n only sets extra: after n = 2 the file still has
        // version, k150 and end at 1, plus extra=2, and n = 3 drops extra again.
        SCOPED_TRACE(n);
        // Whole-file replaces and single-key edits (of a key the readers do not check).
        if (n % 2)
            EXPECT_TRUE(ReplaceFileAtomically(file, contents(n)));
        else
            EXPECT_TRUE(WriteIniValue(file, "info", std::to_string(n), "extra"));
    }
    // Set before the joins, which would otherwise wait forever.
    stop = true;
    for (auto& t : readers)
        t.join();
    // With no reads at all, a count of zero torn files would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
