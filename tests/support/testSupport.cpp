// Test helpers.
#include "tests/support/testSupport.h"

#include <QApplication>
#include <QDate>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <unistd.h>

namespace veltrune::test {

// Gives tests controlled surroundings: changed environment variables and time zone, temporary
// folders, a folder that refuses new entries, and an X server with programs run on it. Most
// helpers are scope objects whose constructor makes a change and whose destructor undoes it, so
// nested ones must end in reverse order. The environment, the time zone and the current display
// belong to the whole process, so code elsewhere in it sees them change. VirtualDisplay builds on
// the others: its server starts first, the window manager and test programs join it, and
// RunTestsOnDisplay runs the test cases against it.
EnvironmentOverride::EnvironmentOverride(const char* name, const QByteArray& value)
    : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name))
{
    qputenv(name, value);
}

EnvironmentOverride::~EnvironmentOverride()
{
    // A variable that was set but empty differs from one that was not set; qgetenv gives an empty
    // array for both, so the flag decides.
    if (wasSet_)
        qputenv(name_, previous_);
    else
        qunsetenv(name_);
}

ZoneOverride::ZoneOverride(const char* zone)
{
    variable_.emplace("TZ", QByteArray(zone));
    tzset();
}

ZoneOverride::~ZoneOverride()
{
    // The variable has to be back before tzset() reads it. Left to the member's own destruction,
    // it would change only after this body, and the C library would keep the test's zone.
    variable_.reset();
    tzset();
}

TempDir::TempDir()
{
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("veltrune-test-" + std::to_string(random()));
        // create_directory returns false when the folder already exists, so a number taken by
        // another test process leads to a new draw instead of a shared folder. Other failures
        // throw and end the loop.
        if (std::filesystem::create_directory(path_))
            break;
    }
}

TempDir::~TempDir()
{
    std::error_code error;
    // Tests may take permissions away; give them back so the folder can go.
    for (auto it = std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // is_directory follows links, so without the second check a link to a folder outside would
        // have its target's permissions changed. The rights are added before the iterator
        // advances, which is when it opens the folder to descend.
        if (it->is_directory(error) && !it->is_symlink(error))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
    }
    std::filesystem::remove_all(path_, error);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& text) const
{
    const std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return file;
}

LocalDateTime AddDays(const LocalDateTime& t, int days)
{
    // QDate carries over month and year ends: 14 March 2026 plus 20 days gives 3 April 2026. A
    // negative count goes back.
    const QDate date = QDate(t.year, t.month, t.day).addDays(days);
    LocalDateTime moved = t;
    moved.year = date.year();
    moved.month = date.month();
    moved.day = date.day();
    return moved;
}

std::string ReadFile(const std::filesystem::path& file)
{
    // Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an
    // empty string, so a test cannot tell it from an empty file here.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

LockedFolder::LockedFolder(std::filesystem::path folder) : folder_(std::move(folder))
{
    const QString path = QString::fromStdString(folder_.string());
    if (geteuid() == 0) {
        if (QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty())
            skipReason_ = "no chattr here (e2fsprogs) to make a folder immutable for root, "
                          "whom access rights do not stop";
        else if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0)
            immutable_ = true;
        else
            skipReason_ = "chattr +i was refused for " + folder_.string() +
                          " (a file system without the immutable flag?), and access rights do "
                          "not stop root";
    } else {
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    }
    // The probe makes sense only where locking seemed to work; otherwise the reason already set
    // stays.
    if (!locked())
        return;
    // A new entry must be refused; one that is made anyway says the lock does not hold here.
    const std::filesystem::path probe = folder_ / ".locked-folder-probe";
    // The temporary stream is closed by the end of the condition, so the probe file is no longer
    // open when it is removed.
    if (std::ofstream(probe)) {
        std::error_code ignored;
        std::filesystem::remove(probe, ignored);
        skipReason_ = folder_.string() + " takes new entries although it is locked";
    }
}

LockedFolder::~LockedFolder()
{
    // Goes by the flag and not by locked(): the folder can be immutable even though the probe set
    // a skip reason.
    if (immutable_) {
        QProcess::execute(QStringLiteral("chattr"),
                          {QStringLiteral("-i"), QString::fromStdString(folder_.string())});
    } else {
        std::error_code error;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
    }
}

std::filesystem::path FixtureFolder(const std::string& name)
{
    return std::filesystem::path(qEnvironmentVariable("VELTRUNE_SOURCE_DIR").toStdString()) /
           "tests" / "fixtures" / name;
}

VirtualDisplay::VirtualDisplay(const QString& screen, bool windowManager)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        return;
    runtime_ = std::make_unique<TempDir>();
    // Qt refuses a runtime folder that others may read.
    std::filesystem::permissions(runtime_->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    previousDisplay_ = qgetenv("DISPLAY");

    // -displayfd lets the server pick a free display number and tell us which.
    auto server = std::make_unique<QProcess>();
    server->setProgram(QStringLiteral("Xvfb"));
    server->setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                          QStringLiteral("-screen"), QStringLiteral("0"), screen,
                          QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")});
    server->start();
    if (!server->waitForStarted(5000))
        return;
    QByteArray number;
    // The number may arrive in pieces, and only the newline shows that it is whole: "9" followed
    // by "9\n" becomes ":99". The ten seconds apply to each wait, not to the loop.
    while (!number.contains('\n') && server->waitForReadyRead(10000))
        number += server->readAllStandardOutput();
    if (!number.contains('\n'))
        return;
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    // Stored before anything else starts, so the server is the first entry and the destructor,
    // going backwards, ends it last.
    processes_.push_back(std::move(server));
    qputenv("DISPLAY", display_.toLatin1());
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_->path().string()));

    ok_ = true;
    if (windowManager)
        ok_ = startWindowManager();
}

bool VirtualDisplay::startWindowManager()
{
    if (!start(QStringLiteral("openbox"), {}))
        return false;
    // Wait until the window manager has announced itself and published the work area:
    // openbox sets the first early in its start-up, and a dock mapped before the second
    // may have its strut overlooked.
    for (int i = 0; i < 200; ++i) {
        const QString root =
            run(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK"),
                 QStringLiteral("_NET_WORKAREA")});
        // xprop prints the type in brackets only for a property that exists. The pauses alone add
        // up to ten seconds before giving up.
        if (root.contains(QStringLiteral("window id")) &&
            root.contains(QStringLiteral("_NET_WORKAREA(CARDINAL)")))
            return true;
        QThread::msleep(50);
    }
    return false;
}

std::unique_ptr<QProcess> StartProgram(const QString& program, const QStringList& arguments,
                                       const QProcessEnvironment& env)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(env);
    // Standard output stays with the QProcess for the caller to read.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    if (!process->waitForStarted(5000))
        return nullptr;
    return process;
}

void EndProgram(QProcess& process)
{
    process.terminate();
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

VirtualDisplay::~VirtualDisplay()
{
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it)
        EndProgram(**it);
    if (previousDisplay_.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", previousDisplay_);
}

QString VirtualDisplay::run(const QString& program, const QStringList& arguments,
                            int* exitCode) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    process.waitForFinished(20000);
    // An exit code means something only after a normal exit, so a crash is reported as -1.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QProcess* VirtualDisplay::start(const QString& program, const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    std::unique_ptr<QProcess> process = StartProgram(program, arguments, env);
    if (!process)
        return nullptr;
    // The display keeps ownership. The returned pointer stays valid as the vector grows, because
    // only the unique_ptr moves, not the QProcess.
    processes_.push_back(std::move(process));
    return processes_.back().get();
}

int RunTestsOnDisplay(int argc, char** argv, const VirtualDisplay& display)
{
    if (!display.available()) {
        std::fprintf(stderr, "no virtual X display: skipped\n");
        return 77;
    }
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    // Otherwise a test that closes its last window would ask the application to quit, ending event
    // loops that later tests still need.
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}

std::set<std::string> FileNames(const std::filesystem::path& folder)
{
    // The set makes comparisons independent of the order in which the file system lists entries.
    // Subfolders appear by name but are not entered.
    std::set<std::string> names;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace veltrune::test
