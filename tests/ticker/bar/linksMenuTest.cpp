// The Links sub-menu built from links.ini, and opening its entries.
#include "platform/linkOpener.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testDoubles.h"
#include "tests/support/testSupport.h"
#include "ticker/bar/linksMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QThread>
#include <chrono>
#include <gtest/gtest.h>
#include <string>

using namespace veltrune;
using namespace veltrune::ticker;
using veltrune::test::TempDir;

namespace {

// The menu as text: captions as shown, submenus in brackets.
QString Outline(const QMenu* menu)
{
    // Each level joins its own entries, and a submenu's recursion fills its brackets, so an entry
    // Local under News comes out as "News[Local]". An empty menu gives an empty text.
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        const QMenu* submenu = action->menu();
        entries << (submenu ? action->text() + "[" + Outline(submenu) + "]" : action->text());
    }
    return entries.join(", ");
}

// Follows one caption per level and returns the entry named by the last one. The path must hold at
// least one caption, since front() is read at once. Captions are compared as the menu stores them,
// so an ampersand has to be given doubled.
QAction* Find(const QMenu* menu, const QStringList& path)
{
    for (QAction* action : menu->actions()) {
        if (action->text() != path.front())
            continue;
        if (path.size() == 1)
            return action;
        // The first entry with a matching caption decides: when the rest of the path is not below
        // it, later entries with the same caption are not tried.
        return action->menu() ? Find(action->menu(), path.mid(1)) : nullptr;
    }
    return nullptr;
}

class LinksMenuTest : public testing::Test
{
protected:
    void Fetch(const std::string& links)
    {
        // The section header is added here, so callers pass only the key lines, each with its line
        // end.
        menu.FetchLinks(dir.write("links.ini", "[links]\r\n" + links));
    }

    // The opener runs on a thread of its own; wait for it and for the thread object to go. An
    // entry that opens nothing is given a short wait: a started thread records within it.
    QStringList OpenedAfterClick(const QStringList& path, int waitMs = 2000)
    {
        QAction* action = Find(&popLinks, path);
        // EXPECT_NE lets the test run on, so the return below is what keeps a missing entry from
        // being triggered.
        EXPECT_NE(action, nullptr) << path.join("/").toStdString();
        if (!action)
            return {};
        // The opener keeps the links of earlier clicks in the same test; the count taken before
        // the trigger lets mid() return only what this click added.
        const qsizetype before = opener.opened().size();
        action->trigger();
        QElapsedTimer timer;
        timer.start();
        // Ends at the first new record or after waitMs. A click that opens nothing uses up the
        // whole wait, which is why such callers pass 300.
        while (opener.opened().size() == before && timer.elapsed() < waitMs)
            QThread::msleep(5);
        // The loop above only sleeps, so events queued for this thread meanwhile are run here.
        QCoreApplication::processEvents();
        return opener.opened().mid(before);
    }

    // Members are built in this order and destroyed in reverse: installed refers to opener and
    // menu to popLinks, so each has to come after what it refers to.
    TempDir dir;
    RecordingLinkOpener opener;
    ScopedReplacement<LinkOpener> installed{opener};
    QMenu popLinks;
    LinksMenu menu{&popLinks};
};

TEST_F(LinksMenuTest, NamesNestUpToThreeLevels)
{
    // Entry 2 joins the submenus entry 1 made, while entry 8 repeats a full name and still gets
    // its own entry. Entry 3 adds nothing beside the submenu News, "news" differs by case, and the
    // gap at 6 does not end the list. Number 256 is not read.
    Fetch("linkName1=News/Local/Weather\r\nlinkURL1=https://example.com/weather\r\n"
          "linkName2=News/Local/Traffic\r\nlinkURL2=https://example.com/traffic\r\n"
          "linkName3=News\r\nlinkURL3=https://example.com/news\r\n"
          "linkName4=news/Sport\r\nlinkURL4=https://example.com/sport\r\n"
          "linkName5=A/B/C/D\r\nlinkURL5=https://example.com/abcd\r\n"
          "linkName7=Plain\r\nlinkURL7=https://example.com/plain\r\n"
          "linkName8=News/Local/Weather\r\nlinkURL8=https://example.com/weather2\r\n"
          "linkName9=R&D\r\nlinkURL9=https://example.com/rd\r\n"
          "linkName256=Beyond\r\nlinkURL256=https://example.com/beyond\r\n");
    // "R&D" is expected as "R&&D" because Qt takes a single ampersand in a caption as a shortcut
    // mark.
    EXPECT_EQ(Outline(&popLinks).toStdString(),
              "News[Local[Weather, Traffic, Weather]], news[Sport], A[B[C]], Plain, R&&D");

    EXPECT_EQ(OpenedAfterClick({"News", "Local", "Traffic"}),
              QStringList{"https://example.com/traffic"});
    EXPECT_EQ(OpenedAfterClick({"Plain"}), QStringList{"https://example.com/plain"});
    EXPECT_EQ(OpenedAfterClick({"R&&D"}), QStringList{"https://example.com/rd"});
    EXPECT_TRUE(OpenedAfterClick({"A", "B", "C"}, 300).isEmpty()); // three separators: no link
}

TEST_F(LinksMenuTest, EmptyPartsAreDroppedAndTheRebuildGoesOn)
{
    // Entry 3 consists of separators alone and leaves no trace in the outline; entry 5 shows that
    // the entries after it are still built.
    Fetch("linkName1=/Top\r\nlinkURL1=https://example.com/top\r\n"
          "linkName2=Group//Leaf\r\nlinkURL2=https://example.com/leaf\r\n"
          "linkName3=//\r\nlinkURL3=https://example.com/nothing\r\n"
          "linkName4=Trail/\r\nlinkURL4=https://example.com/trail\r\n"
          "linkName5=Last\r\nlinkURL5=https://example.com/last\r\n");
    EXPECT_EQ(Outline(&popLinks).toStdString(), "Top, Group[Leaf], Trail, Last");
    EXPECT_EQ(OpenedAfterClick({"Top"}), QStringList{"https://example.com/top"});
    EXPECT_EQ(OpenedAfterClick({"Group", "Leaf"}), QStringList{"https://example.com/leaf"});
    EXPECT_TRUE(OpenedAfterClick({"Trail"}, 300).isEmpty()); // its leaf part is empty
    EXPECT_EQ(OpenedAfterClick({"Last"}), QStringList{"https://example.com/last"});
}

TEST_F(LinksMenuTest, RebuildReplacesEntriesAndEmptyMenuTellsTheUser)
{
    Fetch("linkName1=Old/Entry\r\nlinkURL1=https://example.com/old\r\n");
    Fetch("linkName2=New\r\nlinkURL2=https://example.com/new\r\n");
    EXPECT_EQ(Outline(&popLinks).toStdString(), "New");

    ScriptedPrompt prompt;
    // With an entry in the menu, the click brings up no message.
    menu.popLinksClick();
    EXPECT_TRUE(prompt.messages.isEmpty());

    // A file that does not exist also clears the entry left by the last build, and only then does
    // the click give the message.
    menu.FetchLinks(dir / "missing.ini");
    EXPECT_TRUE(menu.isEmpty());
    menu.popLinksClick();
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Information),
              QStringList{"No link available on server...."});
}

} // namespace
