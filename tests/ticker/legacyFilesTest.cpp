// The ticker on files the original programs wrote: Windows-1252 text, other key orders and
// keys of their own.
#include "platform/beeper.h"
#include "tests/support/scriptedPrompt.h"
#include "tests/support/testDoubles.h"
#include "tests/ticker/barFixture.h"
#include "ticker/bar/linksMenu.h"
#include "ticker/bar/mainForm.h"
#include "ticker/dialogs/criticalNews.h"
#include "ticker/dialogs/newsProperties.h"
#include "ticker/settings/dataModule.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace veltrune::ticker {
namespace {

using test::BarNetwork;
using veltrune::test::FixtureFolder;

// Merges `from` into `to`: a file of the same name is replaced and other files in `to` stay. No
// error code is passed, so a failed copy throws and the test fails in its set-up.
void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

// Leaves each test with the legacyOffice files in place, the configuration loaded and a form that
// has not reloaded yet. A test that needs rows calls ReloadAndWait itself.
class LegacyFilesTest : public testing::Test
{
protected:
    LegacyFilesTest() : dm(network.programFolderText())
    {
        CopyFolder(FixtureFolder("legacyOffice") / "news", network.newsFolder());
        CopyFolder(FixtureFolder("legacyOffice") / "config", network.configFolder());
        // Comes after both copies, so that the mark covers the fixture's files as well.
        network.MarkChanged();
        dm.LoadConfiguration();
        form = std::make_unique<TFormMain>(dm);
    }

    // Declared first and so destroyed last: loading the configuration sets the text settings of
    // the whole process, and they are held until the form and the data module are gone.
    veltrune::test::TextSettingsOverride textSettings;
    BarNetwork network;
    // After the network's own clock, so that this one is the clock the bar reads.
    veltrune::test::FixedClock clock;
    veltrune::test::ClockOverride clockOverride{clock};
    Tdm dm;
    ScriptedPrompt prompt;
    CountingBeeper beeper;
    ScopedReplacement<Beeper> installedBeeper{beeper};
    std::unique_ptr<TFormMain> form;
};

TEST_F(LegacyFilesTest, StripAndBreakingNewsReadWindows1252Text)
{
    // The form takes ownership here, so the window is reached through the form afterwards. It is
    // set before the reload, which fills its memo.
    form->SetCriticalNewsWindow(std::make_unique<TFormCriticalNews>());
    TFormCriticalNews& breaking = *form->CriticalNewsWindow();
    test::ReloadAndWait(*form);

    // Priority 1 first; the date part is taken as stored, with its locale's separator.
    std::vector<QString> shown;
    for (const NewsRow& row : form->strip().rows())
        shown.push_back(row.displayText);
    EXPECT_EQ(shown, (std::vector<QString>{
                         QStringLiteral("2026-03-02|09.15 - Réunion générale à 14h – salle Ève"),
                         QStringLiteral("2026-03-01|08:00 - café crème au menu")}));
    EXPECT_EQ(breaking.MemoNews->toPlainText().toStdString(),
              "1. [Office] by Anaïs on 2026-03-02|09.15.00.100\n"
              "Réunion générale à 14h – salle Ève\n");
}

TEST_F(LegacyFilesTest, LinksMenuShowsTheNamesAndCarriesTheAddresses)
{
    QMenu popLinks;
    LinksMenu menu(&popLinks);
    menu.FetchLinks(network.configFolder() / "links.ini");
    ASSERT_EQ(popLinks.actions().size(), 2);
    const QAction* procedures = popLinks.actions()[0];
    EXPECT_EQ(procedures->text(), QStringLiteral("Procédures"));
    ASSERT_NE(procedures->menu(), nullptr);
    // value(0) gives a null pointer on an empty menu, which the next check reports instead of
    // crashing.
    const QAction* holidays = procedures->menu()->actions().value(0);
    ASSERT_NE(holidays, nullptr);
    EXPECT_EQ(holidays->text(), QStringLiteral("Congés"));
    EXPECT_EQ(holidays->statusTip(), QStringLiteral("\\\\serveur\\RH\\Congés.doc"));
    EXPECT_EQ(popLinks.actions()[1]->text(), QStringLiteral("Cafétéria"));
}

TEST_F(LegacyFilesTest, PropertiesWindowShowsTheEncipheredAccentedItem)
{
    test::ReloadAndWait(*form);
    const TickerStrip& strip = form->strip();
    // The view starts 10 pixels before the second item, so the pointer at x = 30 is 20 pixels
    // inside it.
    form->engine().ScrollTo(strip.itemStartX(1) - 10);
    form->FormMouseMove(30);

    QString submitter;
    QString message;
    // Queued before the double click, because the properties window is modal: FormDblClick returns
    // once the window closes, and this callback, run by the window's own event loop, closes it. If
    // another window is active, both strings stay empty and the checks fail.
    QTimer::singleShot(0, [&] {
        if (auto* window = qobject_cast<TFormNewsProperties*>(QApplication::activeModalWidget())) {
            submitter = window->edSubmitterName->text();
            message = window->MemoNewsMessage->toPlainText();
            window->close();
        }
    });
    form->FormDblClick();
    EXPECT_EQ(submitter, QStringLiteral("José"));
    EXPECT_EQ(message, QStringLiteral("café crème au menu"));
}

} // namespace
} // namespace veltrune::ticker
