// The small platform layers: the ALSA tone and what a desk without sound says, the data folder,
// the login name and the help guide.
#include "common/replaceable.h"
#include "platform/beeper.h"
#include "platform/helpGuide.h"
#include "platform/logging.h"
#include "platform/systemPaths.h"
#include "tests/support/testDoubles.h"
#include "tests/support/testSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

using namespace veltrune;
using veltrune::test::TempDir;

namespace {

// ALSA reads ~/.asoundrc; a "file" PCM writes what is played into a WAV file, so the tone can
// be checked without a sound card. The null slave does not pace playback.
TEST(AlsaBeeper, PlaysA2000HzToneOf200Ms)
{
    TempDir home;
    const std::string wav = (home / "out.wav").string();
    home.write(".asoundrc", "pcm.!default { type file slave.pcm \"null\" file \"" + wav +
                                "\" format \"wav\" }\n");
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(home.path().string()));
    AlsaBeeper().beep(2000, 200);
    qputenv("HOME", oldHome);

    ASSERT_TRUE(std::filesystem::exists(wav));
    // 16-bit mono at 44.1 kHz: 8820 frames of 2 bytes, plus the WAV header.
    const auto size = std::filesystem::file_size(wav);
    EXPECT_GE(size, 17640u);
    EXPECT_LE(size, 17640u + 4096u);

    if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
        GTEST_SKIP() << "sox not installed; frequency not checked";
    QProcess sox;
    sox.start(QStringLiteral("sox"), {QString::fromStdString(wav), QStringLiteral("-n"),
                                      QStringLiteral("stat"), QStringLiteral("-freq")});
    ASSERT_TRUE(sox.waitForFinished(10000));
    const QString report = QString::fromLocal8Bit(sox.readAllStandardError());
    const QRegularExpressionMatch rough =
        QRegularExpression(QStringLiteral("Rough\\s+frequency:\\s+(\\d+)")).match(report);
    ASSERT_TRUE(rough.hasMatch()) << report.toStdString();
    EXPECT_NEAR(rough.captured(1).toInt(), 2000, 40);
}

// A desk without a sound device: ALSA's own complaints (eight lines per beep without a card) are
// kept from standard error, and one line says what failed, once for all beeps.
TEST(AlsaBeeper, WithoutASoundDeviceSaysOnceWhatFailed)
{
    TempDir home;
    home.write(".asoundrc", "pcm.!default { type hw card \"nosuchcard\" }\n");
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(home.path().string()));
    // ALSA keeps the configuration it read first for the life of the process.
    snd_config_update_free_global();
    InstallLogFormat(QStringLiteral("Veltrune"));
    const std::filesystem::path errors = home / "stderr.txt";
    std::fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDERR_FILENO);
    for (int k = 0; k < 3; ++k)
        AlsaBeeper().beep(2000, 200);
    std::fflush(stderr);
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    close(file);
    qInstallMessageHandler(nullptr);
    qputenv("HOME", oldHome);

    const QStringList lines =
        QString::fromStdString(veltrune::test::ReadFile(errors)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Veltrune: sound: "))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("nosuchcard"))) << "names the cause";
    EXPECT_TRUE(lines[0].contains(QStringLiteral("bell")));
}

TEST(SystemPaths, DataFolderFollowsXdgDataHome)
{
    TempDir data;
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((data / "new" / "share").string()));
    EXPECT_EQ(GetSpecialFolder(), (data / "new" / "share").string());
    EXPECT_TRUE(std::filesystem::is_directory(data / "new" / "share"));
    data.write("file", "");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((data / "file" / "share").string()));
    EXPECT_EQ(GetSpecialFolder(), "");
    qputenv("XDG_DATA_HOME", old);
}

TEST(SystemPaths, LoginNameIsTheEffectiveUser)
{
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(GetLoginName(), entry->pw_name);
}

// Both programs' Help: the guide beside the program, or false for the window to say so.
TEST(HelpGuide, OpensTheGuideBesideTheProgramOnlyWhenItIsThereAndTaken)
{
    const std::filesystem::path resources =
        std::filesystem::path(qEnvironmentVariable("VELTRUNE_SOURCE_DIR").toStdString()) /
        "resources";
    RecordingLinkOpener opener;
    {
        ScopedReplacement<LinkOpener> installed(opener);
        EXPECT_TRUE(OpenHelpGuide(resources));
        EXPECT_EQ(opener.opened(),
                  QStringList{QString::fromStdString((resources / "guide.htm").string())});

        TempDir empty;
        EXPECT_FALSE(OpenHelpGuide(empty.path()));
        EXPECT_EQ(opener.opened().size(), 1);
    }

    class RefusingOpener final : public LinkOpener
    {
    public:
        bool open(const QString&) override { return false; }
    } refusing;
    ScopedReplacement<LinkOpener> installed(refusing);
    EXPECT_FALSE(OpenHelpGuide(resources)) << "a guide that nothing opened is not opened";
}

} // namespace
