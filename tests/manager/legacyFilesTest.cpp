// The manager on files the original programs wrote: Windows-1252 text, other key orders,
// keys and sections of their own; and writing in the code page when configServer.ini asks.
#include "common/uEncrypt.h"
#include "manager/addNews.h"
#include "manager/editNews.h"
#include "tests/manager/managerFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <set>

using namespace veltrune;
using namespace veltrune::manager;
using namespace veltrune::manager::test;
using veltrune::test::FixtureFolder;
using veltrune::test::ReadFile;

namespace {

// Both names are time stamps, and the item with the earlier one comes first: kCanteen is item row
// 1 and kMeeting item row 2 in the tests below.
constexpr const char* kCanteen = "20260301080000042.txt";
constexpr const char* kMeeting = "20260302091500100.txt";

// The base fixture builds its folder and configServer.ini before the members here are set, so
// serverIni_ can keep the text of that file as it was before a test adds to it. The fixture items
// are copied into the first news folder, so edits touch the copies and leave the shared fixture as
// it is.
class LegacyFilesTest : public ManagerTest
{
protected:
    LegacyFilesTest() : serverIni_(ReadFile(dir / "configServer.ini"))
    {
        // The items must be in place before a test calls Choose(0), which is when the tests expect
        // the folder to be listed.
        std::filesystem::copy(FixtureFolder("legacyOffice") / "news", one,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

    // Reads configServer.ini again with a [text] section added.
    void UseTextSection(const std::string& lines)
    {
        // Built from the saved text and not from the file as it stands, so a second call replaces
        // the [text] section of the first one instead of adding another below it.
        dir.write("configServer.ini", serverIni_ + "[text]\r\n" + lines);
        ASSERT_TRUE(dm->Load());
    }

    // A member and not a local of UseTextSection, so it lives through every reload that a test
    // makes and the saves that follow.
    veltrune::test::TextSettingsOverride textSettings;

private:
    std::string serverIni_;
};

// Splits at CRLF and drops the terminators. A final CRLF gives no extra empty line: "a\r\nb\r\n"
// and "a\r\nb" both give two lines, and an empty text gives none.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        // Without a further CRLF, end is npos and the count is huge; substr cuts it down to what
        // is left of the text.
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// A line without "=", such as a section header, comes back whole, because find then gives npos.
std::string KeyOf(const std::string& line)
{
    return line.substr(0, line.find('='));
}

TEST_F(LegacyFilesTest, ListsAndOpensEveryItemWithItsText)
{
    // Choosing the folder also makes its first item current, which is why the details pane already
    // holds the message and link of kCanteen.
    Choose(0);
    ASSERT_EQ(GridRows(), 2);
    EXPECT_EQ(GridCell(0, 2).toStdString(), "José");
    EXPECT_EQ(GridCell(1, 2).toStdString(), "Anaïs");
    EXPECT_EQ(form->edNews->toPlainText().toStdString(), "café crème au menu");
    EXPECT_EQ(form->edLink->text().toStdString(), "\\\\serveur\\Cantine\\Menú.doc");

    const struct
    {
        int row;
        const char* submitter;
        const char* message;
        const char* link;
        QTime expiry;
    } rows[] = {
        {1, "José", "café crème au menu", "\\\\serveur\\Cantine\\Menú.doc", QTime(23, 59, 59)},
        {2, "Anaïs", "Réunion générale à 14h – salle Ève", "", QTime(18, 0)},
    };
    for (const auto& r : rows) {
        // The dialog counts rows with the title row as 0, so the first item is row 1 here but row
        // 0 for GridCell.
        TFormEditNews dialog(*form, r.row);
        EXPECT_EQ(dialog.edSubmitter->text().toStdString(), r.submitter);
        EXPECT_EQ(dialog.edMessage->toPlainText().toStdString(), r.message);
        EXPECT_EQ(dialog.edLink->text().toStdString(), r.link);
        EXPECT_EQ(dialog.dtpExpiredTime->time(), r.expiry) << "row " << r.row;
    }
}

TEST_F(LegacyFilesTest, AnEditOfThePriorityLeavesEveryOtherLineAsItWas)
{
    Choose(0);
    for (const std::string name : {kCanteen, kMeeting}) {
        const std::string before = ReadFile(one / name);
        const NewsItem stored = LoadNewsItem(one / name).value();
        // The deciphered message is the reference, since the stored bytes of text and link may
        // differ after the save.
        const PlainMessage plain = ReadPlainMessage(stored).value();
        const int row = name == kCanteen ? 1 : 2;

        TFormEditNews dialog(*form, row);
        // The list starts at priority 1, so index 4 is stored as "5".
        dialog.cbPriority->setCurrentIndex(4);
        dialog.btnSave->click();
        EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);

        const std::string after = ReadFile(one / name);
        const std::vector<std::string> old = Lines(before);
        const std::vector<std::string> now = Lines(after);
        // With equal line counts, old and new lines can be compared by position, which also proves
        // that the order of keys and the unknown keys were kept.
        ASSERT_EQ(now.size(), old.size()) << name;
        // Checked apart because Lines gives the same result with or without the last CRLF.
        EXPECT_EQ(after.substr(after.size() - 2), "\r\n");
        std::set<std::string> changed;
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (now[i] != old[i]) {
                EXPECT_EQ(KeyOf(now[i]), KeyOf(old[i])) << name << " line " << i;
                changed.insert(KeyOf(now[i]));
            }
        }
        EXPECT_TRUE(changed.count("priority") && changed.count("newsDate")) << name;
        // These two lines may change, as they are enciphered under a key that follows newsDate,
        // but they need not. Taking them out leaves exactly the two keys that the edit has to
        // change.
        changed.erase("text");
        changed.erase("link");
        EXPECT_EQ(changed, (std::set<std::string>{"newsDate", "priority"})) << name;

        // Enciphered afresh under the key of the new date, the same bytes as before.
        const NewsItem edited = LoadNewsItem(one / name).value();
        EXPECT_EQ(edited.priority, "5");
        const PlainMessage replain = ReadPlainMessage(edited).value();
        EXPECT_EQ(replain.text, plain.text) << name;
        EXPECT_EQ(replain.link, plain.link) << name;
        prompt.clear();
    }
}

TEST_F(LegacyFilesTest, ChangedFieldsAreWrittenInUtf8OrInTheCodePageWhenAsked)
{
    // The expected values are raw bytes: é is C3 A9 in UTF-8 and the single byte E9 in code page
    // 1252.
    const struct
    {
        const char* textSection;
        std::string submitter;
        std::string message;
    } cases[] = {
        {"", "Jos\xC3\xA9", "caf\xC3\xA9"},
        {"writeCodepage=yes\r\n", "Jos\xE9", "caf\xE9"},
    };
    for (const auto& c : cases) {
        UseTextSection(c.textSection);
        // Emptied for each case, so that the item of the second round gets the same file name and
        // is again the only entry.
        std::filesystem::remove_all(ten);
        std::filesystem::create_directories(ten);
        Choose(1);
        TFormAddNews dialog(*form);
        dialog.edSubmitter->setText(QStringLiteral("José"));
        dialog.cbPriority->setCurrentIndex(2);
        dialog.dtpExpiredDate->setDate(QDate(2026, 4, 1));
        dialog.edMessage->setPlainText(QStringLiteral("café"));
        dialog.btnSave->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.textSection;

        // The name is the time of saving, 2026-03-14 12:00:00.500, so this relies on the fixture's
        // clock standing at that moment.
        const NewsItem item = LoadNewsItem(ten / "20260314120000500.txt").value();
        EXPECT_EQ(item.submitterName, c.submitter) << c.textSection;
        EXPECT_EQ(ReadPlainMessage(item).value().text, c.message) << c.textSection;
        // The grid shows decoded text, the same in both cases, while the list entry below keeps
        // the bytes as stored.
        EXPECT_EQ(GridCell(0, 2).toStdString(), "José");
        EXPECT_EQ(form->newsList().entry(1).message, c.message);
    }
}

TEST_F(LegacyFilesTest, TextTheCodePageCannotHoldIsRefusedNamingTheField)
{
    UseTextSection("writeCodepage=yes\r\n");
    Choose(0);
    const std::string before = ReadFile(one / kCanteen);
    TFormEditNews dialog(*form, 1);
    // The snowman has no byte in code page 1252; the other characters of this text do.
    dialog.edMessage->setPlainText(QStringLiteral("Menu ☃ d'hiver"));
    dialog.btnSave->click();
    EXPECT_EQ(Boxes(prompt),
              QStringList{"confirmation [OK] The field \"Message\" holds characters that code "
                          "page 1252 cannot store: ☃\nThe shared files are written in code page "
                          "1252 for the original tickers."});
    // The refusal leaves the dialog unaccepted with its fields intact, so the same dialog is used
    // for the second attempt below.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ReadFile(one / kCanteen), before);

    // The submitter the code page holds, unchanged, and the message it holds: saved.
    prompt.clear();
    // Both special characters exist in code page 1252: à is stored as E0 and € as 80.
    dialog.edMessage->setPlainText(QStringLiteral("Menu d'hiver à 12 €"));
    dialog.btnSave->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const NewsItem item = LoadNewsItem(one / kCanteen).value();
    EXPECT_EQ(item.submitterName, "Jos\xE9");
    EXPECT_EQ(ReadPlainMessage(item).value().text, "Menu d'hiver \xE0 12 \x80");
}

} // namespace
