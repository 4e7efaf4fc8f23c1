// Links that another editor plants on the share, pointing at the files of whoever saves next:
// every save of the manager replaces the link and leaves what it points at untouched.
#include "manager/addNews.h"
#include "manager/backColor.h"
#include "manager/editNews.h"
#include "manager/linkListModel.h"
#include "tests/manager/managerFixture.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace veltrune;
using namespace veltrune::manager;
using namespace veltrune::manager::test;
using veltrune::test::ReadFile;
namespace fs = std::filesystem;

namespace {

// The saving editor's own files: a shell start-up file and a picture.
class SymbolicLinksTest : public ManagerTest
{
protected:
    // The private files are in place before a test plants a link to them, and config starts out
    // empty so that a link can stand where a settings file would go.
    SymbolicLinksTest()
        : bashrc(dir.write("home/.bashrc", kBashrc)), picture(dir.write("home/photo.png", kPicture))
    {
        fs::create_directories(dir / "config");
    }

    // Comparing contents catches a write through a link to an existing file. The last check
    // catches a write through a dangling link, which would create new.ini.
    void ExpectHomeUntouched() const
    {
        EXPECT_EQ(ReadFile(bashrc), kBashrc);
        EXPECT_EQ(ReadFile(picture), kPicture);
        EXPECT_FALSE(fs::exists(dir / "home" / "new.ini"));
    }

    // is_regular_file follows links and would be true for a link to the picture, so the link
    // itself has to be ruled out first.
    static void ExpectRegularFile(const fs::path& file)
    {
        EXPECT_FALSE(fs::is_symlink(file)) << file;
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }

    static inline const std::string kBashrc = "alias ll='ls -l'\n";
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end: 8 bytes of signature, 3 zeros, one \r and 4 letters make 16.
    static inline const std::string kPicture = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    fs::path bashrc;
    fs::path picture;
};

TEST_F(SymbolicLinksTest, AddingAnItemReplacesALinkedChangeMarker)
{
    fs::create_symlink(bashrc, one / "lastupdate.txt");
    Choose(0);
    // The first save meets the planted link, the second the ordinary file that the first one left
    // in its place.
    for (const char* message : {"First", "Second"}) {
        TFormAddNews dialog(*form);
        dialog.edSubmitter->setText(QStringLiteral("alice"));
        dialog.cbPriority->setCurrentIndex(2);
        dialog.edMessage->setPlainText(QString::fromLatin1(message));
        dialog.dtpExpiredDate->setDate(QDate(2026, 4, 1));
        dialog.btnSave->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << message;
        // Moves the clock on so that the second item gets a moment of its own, which the marker
        // has to show afterwards: 12:00:01 and 000 milliseconds.
        clock.set({2026, 3, 14, 12, 0, 1, 0});
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
    ExpectRegularFile(one / "lastupdate.txt");
    EXPECT_EQ(ReadFile(one / "lastupdate.txt"), "[info]\r\ndate=20260314120001000\r\n");
    ExpectHomeUntouched();
    EXPECT_EQ(GridRows(), 2);
}

// The item becomes a link while its edit dialog is open.
TEST_F(SymbolicLinksTest, UpdatingAnItemReplacesTheLinkThatTookItsPlace)
{
    const fs::path item =
        WriteItem(one, ItemFile("20260301080000042").Expiry("2026-04-01|17:30:15:321").Text("Old"));
    // The marker is a link as well, so this one save has to replace two links.
    fs::create_symlink(picture, one / "lastupdate.txt");
    Choose(0);
    TFormEditNews dialog(*form, 1);
    // The swap comes after the dialog was built, so the dialog has opened the real item and can
    // notice that something else stands there now.
    fs::remove(item);
    fs::create_symlink(picture, item);

    dialog.edMessage->setPlainText(QStringLiteral("New"));
    // The link is someone else's change to the item: the editor is asked, and says to save.
    prompt.answers = {true};
    dialog.btnSave->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // An assertion that ends the test, because front() below needs at least one text.
    ASSERT_EQ(prompt.texts(ScriptedPrompt::Kind::Warning).size(), 1)
        << prompt.texts().join('|').toStdString();
    EXPECT_TRUE(prompt.texts(ScriptedPrompt::Kind::Warning)
                    .front()
                    .startsWith("This news was changed by someone else since you opened it."));
    // The question about the other change is the only message; replacing the links causes no error
    // or further prompt.
    EXPECT_EQ(prompt.messages.size(), 1);
    ExpectRegularFile(item);
    ExpectRegularFile(one / "lastupdate.txt");
    EXPECT_EQ(ReadPlainMessage(LoadNewsItem(item).value()).value().text, "New");
    EXPECT_EQ(ReadFile(item).find("PNG"), std::string::npos)
        << "nothing of the link's target is copied onto the share";
    ExpectHomeUntouched();
}

TEST_F(SymbolicLinksTest, TheLinkListIsWrittenInPlaceOfALink)
{
    const fs::path links = LinksFile((dir / "config").string());
    // new.ini does not exist, so the link dangles. A check that follows links would take the list
    // for absent, while an ordinary write would create the file in the home folder.
    fs::create_symlink(dir / "home" / "new.ini", links);
    const LinkListModel model(links);
    ASSERT_TRUE(model.EnsureFile());
    ExpectRegularFile(links);
    EXPECT_EQ(model.Load().rows, DefaultLinkList());

    fs::remove(links);
    fs::create_symlink(picture, links);
    ASSERT_TRUE(model.Save({{"Intranet", "http://intranet"}}));
    ExpectRegularFile(links);
    EXPECT_EQ(model.Load().rows, (std::vector<LinkEntry>{{"Intranet", "http://intranet"}}));

    fs::remove(links);
    fs::create_symlink(bashrc, links);
    // Saving an empty list leaves no file at all. What has to go is the link, not the file it
    // points at.
    ASSERT_TRUE(model.Save({}));
    // symlink_status looks at the name itself, so a link left behind would be noticed even if its
    // target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(links)));
    ExpectHomeUntouched();
}

TEST_F(SymbolicLinksTest, TheColourModeIsWrittenInPlaceOfALink)
{
    const fs::path colour = BackColorFile((dir / "config").string());
    fs::create_symlink(dir / "home" / "new.ini", colour);
    TBackColorGroup group;
    // Loading also writes: with no settings to be found behind the dangling link, mode 0 is
    // selected and a regular file takes the link's place.
    group.LoadColorMode(colour);
    ExpectRegularFile(colour);
    EXPECT_EQ(group.SelectedIndex(), 0);

    for (const fs::path& target : {picture, bashrc}) {
        fs::remove(colour);
        fs::create_symlink(target, colour);
        // A click saves at once. In the second round mode 3 is already selected, and the click
        // still has to write, since the file has been replaced by a link again.
        group.item(3)->click();
        ExpectRegularFile(colour);
        EXPECT_EQ(ReadFile(colour), "[settings]\r\nbackcolor=3\r\n");
    }
    ExpectHomeUntouched();
}

} // namespace
