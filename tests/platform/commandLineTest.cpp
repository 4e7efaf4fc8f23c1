// --help and --version, answered before any window system is asked for.
#include "platform/commandLine.h"
#include "common/version.h"

#include <gtest/gtest.h>
#include <vector>

using namespace veltrune;

namespace {

// Runs AnswerStandardOptions with captured standard output and checks its answer together with
// what it printed. A result of 0 means the option was answered and the program should end with
// that code; no value means the program goes on, and then nothing may have been printed. The tests
// go through Answer, which supplies the program name and the usage text.
const ProgramUsage kUsage{"veltrune", "Scrolls the news of the office's news folders.",
                          "[OPTION]...", "  -x             an option of its own\n"};

std::optional<int> Answer(std::vector<const char*> arguments, std::string& output)
{
    // The program name takes the first place, as in a real argument list, so the options under
    // test start at index 1.
    arguments.insert(arguments.begin(), "veltrune");
    testing::internal::CaptureStdout();
    const std::optional<int> code =
        AnswerStandardOptions(static_cast<int>(arguments.size()), arguments.data(), kUsage);
    // Ends the capture begun above and replaces the text of the previous call, so output holds
    // just what the latest call printed.
    output = testing::internal::GetCapturedStdout();
    return code;
}

TEST(CommandLineTest, HelpAndVersionAnswerAndEndTheProgram)
{
    std::string output;
    EXPECT_EQ(Answer({"--version"}, output), 0);
    EXPECT_EQ(output, std::string("veltrune ") + kVersion + "\n");

    for (const char* help : {"--help", "-h"}) {
        // The help option is found behind another option and its value, not just in first place.
        EXPECT_EQ(Answer({"-display", ":1", help}, output), 0) << help;
        EXPECT_EQ(output, UsageText(kUsage));
    }
    EXPECT_NE(UsageText(kUsage).find("Usage: veltrune [OPTION]...\n"), std::string::npos);
    EXPECT_NE(UsageText(kUsage).find("  -x "), std::string::npos);
}

TEST(CommandLineTest, OtherArgumentsAreLeftToTheProgram)
{
    std::string output;
    EXPECT_EQ(Answer({}, output), std::nullopt);
    EXPECT_EQ(Answer({"-display", ":1"}, output), std::nullopt);
    // After "--" the rest are plain arguments, so this --help is not answered.
    EXPECT_EQ(Answer({"--", "--help"}, output), std::nullopt);
    EXPECT_EQ(output, "");
}

} // namespace
