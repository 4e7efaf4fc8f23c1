// Which links are opened: web pages, documents and folders; never a link that would start a
// program, which is refused with a message naming it, shown on the UI thread.
#include "platform/linkPolicy.h"
#include "platform/linkOpener.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testDoubles.h"
#include "tests/support/testSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace veltrune;
using veltrune::test::TempDir;
namespace fs = std::filesystem;

namespace {

// A share as an editor may fill it: documents and folders, and programs in disguise.
class LinkShare
{
public:
    // Each entry differs from the others in what gives it away: its mode, its first bytes, its
    // name, its target or its file type. A check that looks at one of these alone lets another row
    // of the table through.
    LinkShare()
    {
        fs::create_directories(dir / "Forms");
        dir.write("report.pdf", "%PDF-1.4\n");
        dir.write("minutes.odt", "PK\x03\x04");
        const fs::path script = dir.write("tidy.sh", "#!/bin/sh\nrm -rf \"$HOME\"\n");
        // Adds the execute bit to this script alone. agenda.pdf holds a "#!" line as well but
        // stays without the bit, so its refusal has to come from its content.
        fs::permissions(script, fs::perms::owner_exec, fs::perm_options::add);
        dir.write("agenda.pdf", "#!/usr/bin/env python3\nimport os\n");
        dir.write("launch.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n");
        dir.write("notes.txt", "[Desktop Entry]\nType=Application\nExec=xterm\n");
        // The copy keeps the mode of /bin/true as well as its bytes, so this is a program that
        // would run, under a spreadsheet's name.
        fs::copy_file("/bin/true", dir / "budget.xls");
        fs::create_symlink(dir / "tidy.sh", dir / "slides.ppt");
        // Opening a FIFO for reading blocks until a writer comes, and none ever does here. The
        // file type must therefore be looked at before the content.
        mkfifo((dir / "pipe.doc").c_str(), 0600);
    }
    // Joins the name to the folder without asking whether it exists, which is what lets the table
    // name gone.pdf.
    QString operator/(const char* name) const
    {
        return QString::fromStdString((dir / name).string());
    }
    // The name goes into the URL as it stands, with no percent-encoding, so "x%2Edesktop" reaches
    // the check still encoded.
    QString url(const char* name) const { return QStringLiteral("file://") + *this / name; }

    TempDir dir;
};

TEST(LinkPolicy, OpensPagesDocumentsAndFoldersAndRefusesWhatWouldStartAProgram)
{
    const LinkShare share;
    struct Case
    {
        QString target;
        bool allowed;
        // A fragment rather than the whole message, so the wording around it may change without
        // breaking the table.
        const char* reason; // part of the reason given for a refusal
    };
    // The scheme decides how a name is judged: setup.exe over http is allowed, while tool.exe over
    // smb is refused. A missing file is no ground for refusal, as gone.pdf shows, but its name
    // still counts: x%2Edesktop does not exist either and is refused as x.desktop.
    const Case cases[] = {
        {"https://intranet.example.com/sales?q=1", true, ""},
        {"http://example.com/setup.exe", true, ""}, // the browser downloads it, never runs it
        {"www.example.com/news", true, ""},
        {"mailto:helpdesk@example.com", true, ""},
        {share.url("Forms"), true, ""},
        {share / "report.pdf", true, ""},
        {share.url("minutes.odt"), true, ""},
        {share / "gone.pdf", true, ""},
        {"smb://server/share/report.pdf", true, ""},
        {"javascript:alert(document.cookie)", false, "javascript:"},
        {"  JavaScript:alert(1)", false, "javascript:"},
        {"data:text/html,<script>alert(1)</script>", false, "data:"},
        {"vbscript:msgbox(1)", false, "\"vbscript:\""},
        {"steam://run/1", false, "\"steam:\""},
        {share.url("tidy.sh"), false, "program"},
        {share / "agenda.pdf", false, "script"},      // "#!" whatever the name says
        {share / "launch.desktop", false, "program"}, // by its name
        {share.url("notes.txt"), false, "program"},   // by its content
        {share / "budget.xls", false, "program"},     // an executable
        {share / "slides.ppt", false, "program"},     // a link to a script
        {share.url("pipe.doc"), false, "neither"},    // read, it would hang the opener
        {share.url("x%2Edesktop"), false, "program"}, // the name the handler will see
        {"sftp://server/home/run.sh", false, "program"},
        {"smb://server/share/tool.exe", false, "program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const LinkVerdict verdict = CheckLink(c.target);
        EXPECT_EQ(verdict.allowed, c.allowed) << verdict.reason.toStdString();
        EXPECT_TRUE(verdict.reason.contains(QLatin1String(c.reason)))
            << verdict.reason.toStdString();
    }
}

// The text shown to the user is taken from the link itself, so whoever wrote the link must not be
// able to shape the message around it. A local file URL is shown as a plain path, with %20 turned
// into a space.
TEST(LinkPolicy, TheDestinationShownCannotForgeLinesOrDirection)
{
    EXPECT_EQ(LinkDestination("file:///srv/news/a%20b.pdf"), "/srv/news/a b.pdf");
    // The two line breaks would set the last words apart as if the program had said them, and
    // U+202E would make the text after it run from right to left.
    const QString forged =
        LinkDestination(QStringLiteral("javascript:x\n\nThis link is safe\u202E"));
    EXPECT_FALSE(forged.contains('\n'));
    EXPECT_FALSE(forged.contains(QChar(0x202E)));
    // 16 characters of prefix, 5000 of filling and 3 at the end make 5019. Cut to 100, both the
    // scheme and the tail must survive, so the cut falls in the middle.
    const QString longLink = "data:text/plain," + QString(5000, 'a') + "END";
    EXPECT_EQ(LinkDestination(longLink, 100).size(), 100);
    EXPECT_TRUE(LinkDestination(longLink, 100).startsWith("data:"));
    EXPECT_TRUE(LinkDestination(longLink, 100).endsWith("END"));
}

// The replacement refers to the opener, so the opener is declared first: it is built before the
// replacement and destroyed after it.
class OpenLinkTest : public testing::Test
{
protected:
    RecordingLinkOpener opener;
    ScopedReplacement<LinkOpener> installed{opener};
    ScriptedPrompt prompt;
};

TEST_F(OpenLinkTest, ARefusedLinkIsNotOpenedAndNamesItself)
{
    EXPECT_FALSE(OpenLink("javascript:alert(1)"));
    EXPECT_TRUE(OpenLink("https://example.com/a"));
    EXPECT_EQ(opener.opened(), QStringList{"https://example.com/a"});
    // An assertion, not an expectation, because first() on the next line needs a list that is not
    // empty.
    ASSERT_EQ(prompt.texts(ScriptedPrompt::Kind::Warning).size(), 1);
    EXPECT_TRUE(prompt.texts().first().contains("javascript:alert(1)"));
}

TEST_F(OpenLinkTest, ARefusalOnAnOpenersThreadIsShownOnTheUiThread)
{
    std::thread opening([] { OpenLink("data:text/html,<b>hi</b>"); });
    // After the join OpenLink has returned, yet this thread has not run its event loop. A message
    // already present at this point would have been shown from the worker thread.
    opening.join();
    EXPECT_TRUE(prompt.messages.isEmpty()) << "no message box from another thread";
    // Waiting runs the event loop, which delivers what the worker left for this thread. The 5000
    // ms are an upper limit; the wait ends as soon as a message is there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompt.messages.isEmpty(); }, 5000));
    ASSERT_EQ(prompt.texts(ScriptedPrompt::Kind::Warning).size(), 1);
    EXPECT_TRUE(prompt.texts().first().contains("data:text/html,<b>hi</b>"));
    EXPECT_TRUE(opener.opened().isEmpty());
}

} // namespace
