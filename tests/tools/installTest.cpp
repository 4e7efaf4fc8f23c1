// The commands as the package installs them: beside the other programs, on the PATH through
// relative links, with manual pages that man reads without a warning.
#include "tests/support/testSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// An unset variable reads as an empty string, so whatever runs the test has to set the VELTRUNE_
// names; without them the paths below lose their middle part and the checks fail.
std::string Env(const char* name)
{
    return qEnvironmentVariable(name).toStdString();
}

TEST(InstallTest, TheCommandsAreOnThePathWithTheirManualPages)
{
    veltrune::test::TempDir destination;
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // cmake puts DESTDIR in front of absolute install paths, so the installed tree lands in the
    // temporary folder and the system's own folders are not written.
    env.insert("DESTDIR", QString::fromStdString(destination.path().string()));
    install.setProcessEnvironment(env);
    install.start("cmake", {"--install", QString::fromStdString(Env("VELTRUNE_BUILD_DIR"))});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const fs::path root = destination.path();
    // The paths are joined as strings because the operator / of fs::path drops its left side when
    // the right side is absolute: "/tmp/x" / "/usr/share" would be "/usr/share".
    EXPECT_TRUE(fs::is_regular_file(root.string() + Env("VELTRUNE_INSTALL_DATADIR") +
                                    "/veltrune/veltrune-check.schema.json"))
        << "the schema of veltrune-check --json";
    const bool man = !QStandardPaths::findExecutable("man").isEmpty();
    for (const std::string name : {"veltrune-check", "veltrune-post"}) {
        SCOPED_TRACE(name);
        const fs::path link = root.string() + Env("VELTRUNE_INSTALL_BINDIR") + "/" + name;
        // read_symlink throws on a file that is no link, so this has to stop the test first.
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(fs::read_symlink(link).is_relative()) << "links within /usr are relative";
        // equivalent follows the link and compares the files themselves, so a link to a copy of
        // the program would fail.
        EXPECT_TRUE(fs::equivalent(link, root.string() + Env("VELTRUNE_PROGRAM_DIR") + "/" + name));

        QProcess version;
        version.start(QString::fromStdString(link.string()), {"--version"});
        ASSERT_TRUE(version.waitForFinished(10000));
        EXPECT_TRUE(version.readAllStandardOutput().startsWith(QByteArray(name.c_str()) + ' '));

        const fs::path page =
            root.string() + Env("VELTRUNE_INSTALL_MANDIR") + "/man1/" + name + ".1.gz";
        ASSERT_TRUE(fs::is_regular_file(page));
        if (!man)
            continue;
        // How lintian reads a manual page: every warning of groff is a complaint.
        QProcess reader;
        QProcessEnvironment readerEnv = QProcessEnvironment::systemEnvironment();
        readerEnv.insert("LC_ALL", "C.UTF-8");
        // Set but empty, it names no preprocessors, and the fixed width keeps line-breaking
        // warnings independent of the terminal.
        readerEnv.insert("MANROFFSEQ", "");
        readerEnv.insert("MANWIDTH", "80");
        reader.setProcessEnvironment(readerEnv);
        reader.start("man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z",
                             QString::fromStdString(page.string())});
        ASSERT_TRUE(reader.waitForFinished(30000));
        EXPECT_EQ(reader.exitCode(), 0);
        EXPECT_EQ(reader.readAllStandardError().toStdString(), "");
        EXPECT_FALSE(reader.readAllStandardOutput().isEmpty());
    }
    // Skipping comes last so that the links, versions and page files are checked even where man is
    // absent.
    if (!man)
        GTEST_SKIP() << "man is not installed: the manual pages were not read";
}

} // namespace
