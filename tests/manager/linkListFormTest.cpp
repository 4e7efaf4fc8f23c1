// The link list editor and the "Links" button.
#include "manager/linkListForm.h"
#include "common/iniFile.h"
#include "common/serverConfig.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace veltrune;
using veltrune::manager::ShowLinkList;
using veltrune::manager::TFormLinkList;
using veltrune::test::ReadFile;
using veltrune::test::TempDir;

namespace {

using Kind = ScriptedPrompt::Kind;

// Numbers the entries from 1 without gaps and writes both keys for each, even when a value is
// empty. {"A", "a"} as the first entry gives linkName1=A and linkURL1=a. Values go in as they are,
// so a line break in one would start a new line of the file.
std::string LinksText(const std::vector<LinkEntry>& links)
{
    std::string text = "[links]\r\n";
    for (std::size_t i = 0; i < links.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        text +=
            "linkName" + n + "=" + links[i].name + "\r\nlinkURL" + n + "=" + links[i].url + "\r\n";
    }
    return text;
}

// Changes the existing item in place. QTableWidget returns null for a cell without an item, so the
// row must have been loaded or added first.
void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    grid->item(row, column)->setText(text);
}

// Answers the next modal dialog (the editor opened by ShowLinkList) once it is up.
void WhenModalShown(std::function<void(TFormLinkList&)> step)
{
    // The file is looked at off the UI thread first: the editor comes up once that answered.
    auto* poll = new QTimer;
    // The step is captured by value because this function returns before the timer first fires.
    QObject::connect(poll, &QTimer::timeout, [poll, step] {
        auto* editor = qobject_cast<TFormLinkList*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        // Stopped before the step runs: should the step let events through, another tick would run
        // it a second time on the same editor.
        poll->stop();
        // Deleted later rather than now, because the lambda still running belongs to this timer's
        // connection, and so does its copy of the step.
        poll->deleteLater();
        step(*editor);
        // Closes an editor that the step left open, so that ShowLinkList can return to the test.
        editor->reject();
    });
    // Call this before ShowLinkList: the ticks are delivered by the event loop that runs while
    // ShowLinkList is waiting.
    poll->start(5);
}

TEST(LinkListEditor, ListsTheFirstHundredEntriesWithAnAddressAndWarnsOfTheRest)
{
    TempDir dir;
    // 120 entries, entry 3 with an empty address, a gap at 7 and one entry numbered 200: the
    // editor lists entries 1 .. 100 that have an address; tickers show the others too, so the
    // editor says that saving removes them.
    std::string text = "[links]\r\n";
    std::vector<LinkEntry> expected;
    for (int n = 1; n <= 120; ++n) {
        if (n == 7)
            continue;
        const LinkEntry link{"Link " + std::to_string(n),
                             n == 3 ? "" : "https://example.com/" + std::to_string(n)};
        text += "linkName" + std::to_string(n) + "=" + link.name + "\r\nlinkURL" +
                std::to_string(n) + "=" + link.url + "\r\n";
        // Leaves 98 expected rows: numbers 1 to 100 without 3, which has no address, and without
        // 7, which does not exist.
        if (n <= 100 && n != 3)
            expected.push_back(link);
    }
    text += "linkName200=Far/away\r\nlinkURL200=https://example.org/far\r\n";
    const auto file = dir.write("links.ini", text);

    ScriptedPrompt prompt;
    TFormLinkList editor(file);
    editor.show();
    EXPECT_TRUE(editor.sgLinkList->isEnabled());
    EXPECT_EQ(editor.Rows(), expected);
    // The 22 are entry 3, the twenty entries 101 to 120, and entry 200. The gap at 7 is not
    // counted.
    EXPECT_EQ(prompt.texts(Kind::Warning),
              QStringList{"links.ini holds 22 more link(s) that this list does not show: entries "
                          "without an address, or numbered above 100.\rSaving the list removes "
                          "them from every ticker."});

    editor.btnOK->click();
    EXPECT_EQ(prompt.texts(Kind::Confirmation), QStringList{"Save Link List ?"});
    EXPECT_EQ(prompt.texts(Kind::Information), QStringList{"Config file successfully saved !"});
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(ReadLinkList(file), expected);
    // The 98 listed rows were saved as entries 1 to 98, so the old number 120 is gone from the
    // file.
    EXPECT_EQ(ReadIniValue(file, "links", "linkName120", ""), "");
}

TEST(LinkListEditor, EditsAddsAndDeletesRowsAndSavesNumberedWithoutGaps)
{
    TempDir dir;
    const auto file = dir.write("links.ini", LinksText({{"A", "a"}, {"B", "b"}, {"C", "c"}}));
    ScriptedPrompt prompt;
    TFormLinkList editor(file);
    editor.show();

    // Selects B. Once it is deleted, C moves up to row 1 and the added row becomes row 2, which is
    // why the later edit uses that index.
    editor.sgLinkList->setCurrentCell(1, 0);
    editor.btnDeleteLink->click();
    SetCell(editor.sgLinkList, 0, 1, "https://example.com/a");
    editor.btnAddLink->click();
    SetCell(editor.sgLinkList, 2, 0, "New");
    editor.btnOK->click();

    EXPECT_EQ(prompt.texts(Kind::Confirmation),
              (QStringList{"Delete selected row ?", "Save Link List ?"}));
    // Saving renumbers by position: C goes from entry 3 to entry 2, and the new row takes number
    // 3. A row with a name but no address is still saved.
    EXPECT_EQ(ReadLinkList(file),
              (std::vector<LinkEntry>{{"A", "https://example.com/a"}, {"C", "c"}, {"New", ""}}));
    // The fallback is a word no cell holds, so getting it back shows that no address is stored for
    // the new row.
    EXPECT_EQ(ReadIniValue(file, "links", "linkURL3", "absent"), "absent");

    // The row saved without an address is not listed again; tickers still show its name.
    prompt.clear();
    TFormLinkList again(file);
    again.show();
    EXPECT_EQ(again.Rows(), (std::vector<LinkEntry>{{"A", "https://example.com/a"}, {"C", "c"}}));
    // The single warning is for the entry "New", which the editor leaves out but a save from it
    // would remove.
    EXPECT_EQ(prompt.texts(Kind::Warning).size(), 1);
}

TEST(LinkListEditor, LineBreaksInCellsNeverBecomeLinesOfTheFile)
{
    TempDir dir;
    const auto file = dir.write("links.ini", LinksText({{"A", "a"}}));
    ScriptedPrompt prompt;
    TFormLinkList editor(file);
    editor.show();
    // Had the second line break survived, the rest of the cell would be read back as an entry
    // numbered 9.
    SetCell(editor.sgLinkList, 0, 0, "Na\r\nme\nlinkName9=Injected");
    SetCell(editor.sgLinkList, 0, 1, "https://example.com/\r[other]\rx=y");
    editor.btnOK->click();

    // Line breaks are dropped, not turned into spaces, so "Na", "me" and the rest join up. The
    // equals signs and the bracket may stay: the value runs from the first equals sign to the end
    // of the line.
    EXPECT_EQ(ReadLinkList(file), (std::vector<LinkEntry>{{"NamelinkName9=Injected",
                                                           "https://example.com/[other]x=y"}}));
    // Compares the whole file, so a stray extra line or section would show even if the link reader
    // passed over it.
    EXPECT_EQ(ReadFile(file), "[links]\r\nlinkName1=NamelinkName9=Injected\r\n"
                              "linkURL1=https://example.com/[other]x=y\r\n");
}

TEST(LinkListEditor, FailedSaveShowsErrorAndKeepsTheEditorOpenWithItsRows)
{
    TempDir dir;
    // The file sits in a subfolder so that the test can take the folder away and make the save
    // fail.
    const auto file = dir.write("share/links.ini", LinksText({{"A", "a"}}));
    ScriptedPrompt prompt;
    TFormLinkList editor(file);
    editor.show();
    editor.btnAddLink->click();
    SetCell(editor.sgLinkList, 1, 0, "Typed");
    // The share goes away while the editor is open.
    std::filesystem::remove_all(dir / "share");
    editor.btnOK->click();

    EXPECT_EQ(prompt.texts(Kind::Error),
              QStringList{"ERROR - Cannot update links file, please try again and make sure you "
                          "have privilege access."});
    EXPECT_TRUE(prompt.texts(Kind::Information).isEmpty());
    EXPECT_TRUE(editor.isVisible());
    // Both the loaded row and the typed one must survive, since the file they could be reloaded
    // from is gone.
    EXPECT_EQ(editor.Rows(), (std::vector<LinkEntry>{{"A", "a"}, {"Typed", ""}}));

    // Once the share is back the same rows are saved.
    std::filesystem::create_directory(dir / "share");
    // Only the folder came back, not links.ini, so this save has to create the file from the rows
    // in the grid alone.
    editor.btnOK->click();
    EXPECT_EQ(ReadLinkList(file), (std::vector<LinkEntry>{{"A", "a"}, {"Typed", ""}}));
    EXPECT_FALSE(editor.isVisible());
}

TEST(LinkListEditor, AnsweringNoOrCancelDiscardsChanges)
{
    TempDir dir;
    const std::string original = LinksText({{"A", "a"}});
    const auto file = dir.write("links.ini", original);
    for (const bool viaCancel : {false, true}) {
        ScriptedPrompt prompt;
        // One scripted answer, a No. On the OK path it goes to the save question, which must then
        // leave the file alone.
        prompt.answers = {false};
        TFormLinkList editor(file);
        editor.show();
        SetCell(editor.sgLinkList, 0, 0, "Changed");
        (viaCancel ? editor.btnCancel : editor.btnOK)->click();
        EXPECT_EQ(editor.result(), QDialog::Rejected);
        // A single run of the loop that wrote "Changed" would fail here; the file is not written
        // again between the two runs.
        EXPECT_EQ(ReadFile(file), original);
        EXPECT_TRUE(prompt.texts(Kind::Information).isEmpty());
    }
}

TEST(LinkListEditor, GridIsDisabledWithoutRowsAndDeleteAsksOnlyForARow)
{
    TempDir dir;
    const auto file = dir.write("links.ini", LinksText({{"Only", "x"}}));
    ScriptedPrompt prompt;
    TFormLinkList editor(file);
    editor.show();

    // Clears the current cell, so there is no row to delete and the button must not even ask.
    editor.sgLinkList->setCurrentCell(-1, -1);
    editor.btnDeleteLink->click();
    EXPECT_TRUE(prompt.messages.isEmpty());

    // Queues one No for the first delete. The second delete finds no scripted answer left and goes
    // ahead, as unscripted questions do in these tests.
    prompt.answers = {false};
    editor.sgLinkList->setCurrentCell(0, 0);
    editor.btnDeleteLink->click();
    EXPECT_EQ(editor.sgLinkList->rowCount(), 1);

    editor.btnDeleteLink->click();
    EXPECT_EQ(editor.sgLinkList->rowCount(), 0);
    // The grid is switched off with its last row and must come back on when a row is added, or the
    // new row could not be typed into.
    EXPECT_FALSE(editor.sgLinkList->isEnabled());

    editor.btnAddLink->click();
    EXPECT_EQ(editor.sgLinkList->rowCount(), 1);
    EXPECT_TRUE(editor.sgLinkList->isEnabled());
}

TEST(LinkListEditor, LoadsOnlyOnceSoItsOwnMessageBoxesKeepWhatWasTyped)
{
    TempDir dir;
    const auto file = dir.write("links.ini", LinksText({{"A", "a"}}));
    ScriptedPrompt prompt;
    TFormLinkList editor(file);
    editor.show();
    SetCell(editor.sgLinkList, 0, 0, "Typed");
    editor.hide();
    // A second show must not load the file again, or the stored "A" would replace "Typed".
    editor.show();
    EXPECT_EQ(editor.Rows(), (std::vector<LinkEntry>{{"Typed", "a"}}));
}

TEST(LinkListEditor, RefusesARowPastTheTickersLimitWhenItIsAdded)
{
    TempDir dir;
    std::vector<LinkEntry> links;
    // Starts with as many links as the editor lists from a file; rows beyond that can only come
    // from the add button, up to the higher limit that tickers have.
    for (int n = 1; n <= manager::kEditorLinks; ++n)
        links.push_back({"Link " + std::to_string(n), "https://example.com/"});
    const auto file = dir.write("links.ini", LinksText(links));
    ScriptedPrompt prompt;
    TFormLinkList editor(file);
    editor.show();
    // Also stops at the first message, so a refusal that came too early would fail the checks
    // below instead of looping forever.
    while (editor.sgLinkList->rowCount() < kMaxLinkNumber && prompt.messages.isEmpty()) {
        editor.btnAddLink->click();
        const int row = editor.sgLinkList->rowCount() - 1;
        SetCell(editor.sgLinkList, row, 0, QStringLiteral("Added %1").arg(row + 1));
    }
    // The literal pins the limit itself; comparing with the constant would pass for whatever value
    // it had.
    EXPECT_EQ(editor.sgLinkList->rowCount(), 255);
    EXPECT_TRUE(prompt.messages.isEmpty());

    editor.btnAddLink->click();
    EXPECT_EQ(editor.sgLinkList->rowCount(), 255);
    EXPECT_EQ(prompt.texts(Kind::Warning),
              QStringList{"Tickers show at most 255 links, and the list already holds 255."});

    // Grid rows count from 0 and entries from 1, so row 254 is stored as linkName255. A refused
    // row does not get in the way of editing or saving the others.
    SetCell(editor.sgLinkList, 254, 0, "Last");
    editor.btnOK->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    // The added rows have names but no addresses, and ReadLinkList counts them all the same.
    EXPECT_EQ(ReadLinkList(file).size(), 255u);
    EXPECT_EQ(ReadIniValue(file, "links", "linkName255", ""), "Last");
}

TEST(LinkListEditor, CellsNobodyEditedKeepTheirBytesAndEditedOnesFollowTheSettings)
{
    // Declared first and so destroyed last, after every editor that worked under the settings
    // changed below.
    veltrune::test::TextSettingsOverride restore;
    TempDir dir;
    const std::string original =
        ReadFile(veltrune::test::FixtureFolder("legacyOffice") / "config" / "links.ini");
    const auto file = dir.write("links.ini", original);
    const std::vector<LinkEntry> stored = ReadLinkList(file);
    // The same typed text in both encodings: é is the two bytes C3 A9 in UTF-8 and the single byte
    // E9 in the code page, and € is E2 82 AC against 80.
    const struct
    {
        bool writeCodePage;
        std::string edited;
    } cases[] = {{false, "Caf\xC3\xA9t\xC3\xA9ria \xE2\x82\xAC"}, {true, "Caf\xE9t\xE9ria \x80"}};
    for (const auto& c : cases) {
        SetTextSettings({CodePage(), c.writeCodePage});
        // Put back for each case, because the previous one saved its edited row into the file.
        dir.write("links.ini", original);
        ScriptedPrompt prompt;
        TFormLinkList editor(file);
        editor.show();
        EXPECT_EQ(editor.sgLinkList->item(0, 0)->text().toStdString(), "Procédures/Congés");
        SetCell(editor.sgLinkList, 1, 0, QStringLiteral("Cafétéria €"));
        editor.btnOK->click();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        const std::vector<LinkEntry> saved = ReadLinkList(file);
        ASSERT_EQ(saved.size(), 2u);
        // The row nobody touched must match the bytes read before the editor opened, under either
        // setting.
        EXPECT_EQ(saved[0], stored[0]);
        EXPECT_EQ(saved[1].name, c.edited);
        // The address beside the edited name was not touched either, so bytes are kept cell by
        // cell, not row by row.
        EXPECT_EQ(saved[1].url, stored[1].url);
    }

    // Text the code page cannot hold is refused, naming the cell, and nothing is written.
    ScriptedPrompt prompt;
    // The last case left code page writing switched on, and this part depends on it: UTF-8 could
    // hold the snowman.
    TFormLinkList editor(file);
    editor.show();
    SetCell(editor.sgLinkList, 1, 1, QStringLiteral("https://example.com/☃"));
    // Read afresh, as the file now holds what the last case saved and no longer the fixture's
    // text.
    const std::string before = ReadFile(file);
    editor.btnOK->click();
    EXPECT_EQ(prompt.texts(Kind::Warning),
              QStringList{"The field \"Link of row 2\" holds characters that code page 1252 "
                          "cannot store: ☃\nThe shared files are written in code page 1252 for "
                          "the original tickers."});
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(ReadFile(file), before);
}

TEST(LinksButton, CreatesTheSampleFileWhenMissingAndOpensTheEditor)
{
    TempDir dir;
    ScriptedPrompt prompt;
    std::vector<LinkEntry> shown;
    // Capturing by reference works because the step runs inside ShowLinkList, while the variable
    // is still alive.
    WhenModalShown([&](TFormLinkList& editor) { shown = editor.Rows(); });
    EXPECT_TRUE(ShowLinkList(dir.path().string()));

    const auto file = dir / "links.ini";
    EXPECT_EQ(ReadLinkList(file), DefaultLinkList());
    // Pins one sample by its literal text; the comparisons with DefaultLinkList would pass
    // whatever that list held.
    EXPECT_EQ(ReadIniValue(file, "links", "linkName6", ""), "Template/Example form");
    EXPECT_EQ(shown, DefaultLinkList());
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST(LinksButton, SavingNoRowsRemovesTheFileAndTheNextPressBringsBackTheSamples)
{
    TempDir dir;
    const auto file = dir.write("links.ini", LinksText({{"Only", "x"}}));
    ScriptedPrompt prompt;
    WhenModalShown([](TFormLinkList& editor) {
        editor.sgLinkList->setCurrentCell(0, 0);
        editor.btnDeleteLink->click();
        editor.btnOK->click();
    });
    ShowLinkList(dir.path().string());
    // An empty list is stored as no file at all, which is also the state that makes the next press
    // write the samples.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(prompt.texts(Kind::Information), QStringList{"Config file successfully saved !"});

    // The step does nothing; it is there so that the editor gets closed and the call returns.
    WhenModalShown([](TFormLinkList&) {});
    ShowLinkList(dir.path().string());
    EXPECT_EQ(ReadLinkList(file), DefaultLinkList());
}

TEST(LinksButton, NamesTheFileWhenItCannotBeCreatedAndOpensNoEditor)
{
    TempDir dir;
    const std::string missing = (dir / "no such share").string();
    for (const std::string& folder : {missing, std::string()}) {
        ScriptedPrompt prompt;
        bool opened = false;
        // Closes whatever modal window comes up, so that an editor opened by mistake fails the
        // test instead of hanging it.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        // An interval of 0 fires whenever the event loop has nothing else to do, so a window is
        // caught as soon as it is up.
        guard.start(0);
        EXPECT_FALSE(ShowLinkList(folder));
        EXPECT_FALSE(opened);
        EXPECT_EQ(prompt.texts(Kind::Error),
                  QStringList{"ERROR - Cannot open link file on (server) configuration folder\n\n"
                              "Current link file is : \n" +
                              QString::fromStdString(LinksFile(folder).string())});
    }
    // The failed attempt must not have created the folder on its way to the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "no such share"));
}

} // namespace
