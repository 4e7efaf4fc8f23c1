// The breaking news window on the offscreen platform.
#include "ticker/dialogs/criticalNews.h"
#include "tests/support/scriptedPrompt.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace veltrune;
using namespace veltrune::ticker;

namespace {

TEST(TFormCriticalNews, OneRecordKeepsThePlainCaption)
{
    // The form is built directly and without a parent, so the test needs no main window;
    // ShowBreakingNews both fills it and puts it on the screen.
    TFormCriticalNews form;
    // The four strings come out rearranged: the heading line takes the third, fourth and first,
    // and the second follows on its own line. Its tags stay visible because the text is not read
    // as markup.
    form.ShowBreakingNews({{"2008-05-14|09:30:00:125", "<b>Servers down</b>", "IT", "Bob"}});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "Breaking News");
    EXPECT_EQ(form.MemoNews->toPlainText(),
              "1. [IT] by Bob on 2008-05-14|09:30:00:125\n<b>Servers down</b>\n");
}

TEST(TFormCriticalNews, SeveralRecordsAreCountedInTheCaptionInCollectionOrder)
{
    TFormCriticalNews form;
    form.ShowBreakingNews({{"2008-05-14|09:30:00:125", "First", "IT", "Bob"},
                           {"2008-05-13|10:00:00:000", "Second", "HR", "Ann"},
                           {"2008-05-15|11:00:00:000", "Third", "IT", "Cy"}});
    EXPECT_EQ(form.windowTitle(), "Breaking News [Total 3 items]");
    // A blank line separates the records, while the last one ends with a single newline. Numbering
    // starts at 1 and follows the order passed in, although the dates here are not sorted.
    EXPECT_EQ(form.MemoNews->toPlainText(), "1. [IT] by Bob on 2008-05-14|09:30:00:125\nFirst\n\n"
                                            "2. [HR] by Ann on 2008-05-13|10:00:00:000\nSecond\n\n"
                                            "3. [IT] by Cy on 2008-05-15|11:00:00:000\nThird\n");

    // With nothing new the window hides; shown again, the text goes and the caption stays.
    form.ShowBreakingNews({});
    EXPECT_FALSE(form.isVisible());
    form.FillBreakingNews();
    EXPECT_EQ(form.MemoNews->toPlainText(), "");
    EXPECT_EQ(form.windowTitle(), "Breaking News [Total 3 items]");
}

TEST(TFormCriticalNews, ClosingOnlyHidesUntilShutdownAllowsIt)
{
    TFormCriticalNews form;
    form.ShowBreakingNews({{"2008-05-14|09:30:00:125", "First", "IT", "Bob"}});
    EXPECT_FALSE(form.allowClose);
    form.show();
    // close() returns false when the close event is refused, yet the window must still vanish, so
    // the form has to hide itself while refusing.
    EXPECT_FALSE(form.close());
    EXPECT_FALSE(form.isVisible());

    form.show();
    form.btnOK->click();
    EXPECT_FALSE(form.isVisible());

    form.show();
    // Once the flag is set the same call is accepted and returns true.
    form.allowClose = true;
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
}

TEST(TFormCriticalNews, MenuCommandShowsTheWindowOrSaysThereIsNothing)
{
    ScriptedPrompt prompt;
    TFormCriticalNews form;
    popBreakingNewsClick(form);
    EXPECT_EQ(prompt.texts(ScriptedPrompt::Kind::Information),
              QStringList{"No breaking news available"});
    EXPECT_FALSE(form.isVisible());

    form.ShowBreakingNews({{"2008-05-14|09:30:00:125", "First", "IT", "Bob"}});
    form.hide();
    popBreakingNewsClick(form);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.MemoNews->toPlainText().startsWith("1. [IT] by Bob"));

    form.ShowBreakingNews({{"2008-05-14|09:30:00:125", "First", "IT", "Bob"},
                           {"2008-05-15|09:30:00:125", "Second", "IT", "Bob"}});
    popBreakingNewsClick(form);
    EXPECT_EQ(form.windowTitle(), "Breaking News [Total 2 items]");
    // Only the first menu call, made with no news, produced a message; the two later calls showed
    // the window without one.
    EXPECT_EQ(prompt.messages.size(), 1);
}

} // namespace
