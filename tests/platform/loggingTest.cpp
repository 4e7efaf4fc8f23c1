// The lines the logging path writes: program, part and message.
#include "platform/logging.h"

#include <gtest/gtest.h>

using namespace veltrune;

namespace {

// The program's own prefix is cut from a category, so "veltrune.settings" becomes "settings",
// while a category of Qt's is kept whole. Qt's "default" and a null category both mean that no
// part is known, and the line then goes straight from program to message.
TEST(LoggingTest, ALineNamesTheProgramAndThePart)
{
    struct Case
    {
        const char* category;
        const char* expected;
    };
    const Case cases[] = {
        {"veltrune.settings", "Veltrune: settings: configServer.ini not found"},
        {"qt.qpa.xcb", "Veltrune: qt.qpa.xcb: configServer.ini not found"},
        {"default", "Veltrune: configServer.ini not found"},
        {nullptr, "Veltrune: configServer.ini not found"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLogLine(QStringLiteral("Veltrune"), c.category,
                                QStringLiteral("configServer.ini not found"))
                      .toStdString(),
                  c.expected)
            << (c.category ? c.category : "(none)");
    }
}

TEST(LoggingTest, WarningsOfEveryPartAreOnAndDebugOutputIsOff)
{
    // Pointers, because a QLoggingCategory cannot be copied into the list. Rules given from
    // outside, such as QT_LOGGING_RULES, can change these answers.
    for (const QLoggingCategory* category : {&lcSettings(), &lcCollection(), &lcManager()}) {
        EXPECT_TRUE(category->isWarningEnabled()) << category->categoryName();
        EXPECT_TRUE(category->isInfoEnabled()) << category->categoryName();
        EXPECT_FALSE(category->isDebugEnabled()) << category->categoryName();
    }
}

} // namespace
