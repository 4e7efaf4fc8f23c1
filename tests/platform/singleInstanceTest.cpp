// One running copy per user and display: the display's key, the private folder it is kept in, a
// later start handed over to the first, a place left by a killed holder, and the peer check.
#include "platform/singleInstance.h"
#include "platform/logging.h"
#include "tests/support/testSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace veltrune;
using veltrune::test::EnvironmentOverride;
using veltrune::test::TempDir;
namespace fs = std::filesystem;

namespace {

QByteArray Path(const fs::path& path)
{
    return QByteArray::fromStdString(path.string());
}

TEST(DisplayKey, NamesTheDisplayTheWindowsGoTo)
{
    // The screen after the dot is dropped, so ":0.1" and ":0" share "x11-0" and one copy serves
    // both. A host stays in the key unless it is "unix": "localhost:10.0" becomes
    // "x11-localhost-10". Slashes turn into underscores, so a key used in a file name cannot lead
    // to another folder; a Wayland path keeps its last part alone. The last two platforms give an
    // empty key even though DISPLAY is set.
    const struct
    {
        const char* platform;
        const char* variable;
        const char* value;
        const char* key;
    } cases[] = {
        {"xcb", "DISPLAY", ":0", "x11-0"},
        {"xcb", "DISPLAY", ":0.1", "x11-0"},
        {"xcb", "DISPLAY", "unix:12.0", "x11-12"},
        {"xcb", "DISPLAY", "localhost:10.0", "x11-localhost-10"},
        {"xcb", "DISPLAY", "../../evil:3", "x11-.._.._evil-3"},
        {"wayland", "WAYLAND_DISPLAY", "wayland-1", "wayland-wayland-1"},
        {"wayland-egl", "WAYLAND_DISPLAY", "/run/user/1000/wayland-0", "wayland-wayland-0"},
        {"offscreen", "DISPLAY", ":0", ""},
        {"minimal", "DISPLAY", ":0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.value);
        const EnvironmentOverride display(c.variable, c.value);
        EXPECT_EQ(DisplayKey(QString::fromLatin1(c.platform)).toStdString(), c.key);
    }
}

// Points TMPDIR at a folder of the test's own, so that the fallback folder is made there. The
// order of the members matters: the other two are initialized from dir.
class PrivateFolderTest : public testing::Test
{
protected:
    TempDir dir;
    const EnvironmentOverride tmp{"TMPDIR", Path(dir.path())};
    const fs::path own = dir / ("veltrune-" + std::to_string(geteuid()));
};

TEST_F(PrivateFolderTest, TakesTheSessionsFolderOnlyWhenNoOneElseMayEnterIt)
{
    fs::create_directories(dir / "run");
    // The mode is set outright, since what create_directories leaves depends on the umask.
    fs::permissions(dir / "run", fs::perms::owner_all, fs::perm_options::replace);
    {
        const EnvironmentOverride runtime("XDG_RUNTIME_DIR", Path(dir / "run"));
        EXPECT_EQ(PrivateRuntimeFolder().toStdString(), (dir / "run").string());
        // Execute bits alone, making 0711: others could not list the folder but could reach a name
        // they know in it, and that is enough to turn it down.
        fs::permissions(dir / "run", fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::add);
        EXPECT_EQ(PrivateRuntimeFolder().toStdString(), own.string()) << "others may enter";
    }
    EXPECT_EQ(PrivateRuntimeFolder().toStdString(), own.string()) << "no session folder";
    struct stat st = {};
    // lstat does not follow a link, so the mode read is that of the entry itself; the mask drops
    // the file type bits.
    ASSERT_EQ(::lstat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(PrivateFolderTest, RefusesAFolderOfItsNameThatSomeoneElsePutThere)
{
    const EnvironmentOverride runtime("XDG_RUNTIME_DIR", "");
    fs::create_directories(dir / "elsewhere");
    // The link leads to a real folder of the same user, so following it would find nothing amiss.
    fs::create_directory_symlink(dir / "elsewhere", own);
    QString why;
    EXPECT_TRUE(PrivateRuntimeFolder(&why).isEmpty());
    EXPECT_TRUE(why.contains("not a folder")) << why.toStdString();

    // Removes the link and leaves its target, making way for a real folder of the same name.
    fs::remove(own);
    fs::create_directories(own);
    fs::permissions(own, fs::perms::all, fs::perm_options::replace);
    // The reason still holds the first refusal's text here, so the next check passes only if this
    // call writes its own.
    EXPECT_TRUE(PrivateRuntimeFolder(&why).isEmpty());
    EXPECT_TRUE(why.contains("other users")) << why.toStdString();
}

class SingleInstanceTest : public testing::Test
{
protected:
    // A later start, asking on a thread of its own while this one serves on the UI thread.
    SingleInstance::Claim LaterStart()
    {
        // The claim waits for an answer that the first instance gives from this thread's event
        // loop; made on this thread, it would keep that loop from running.
        auto answer = std::async(std::launch::async, [] {
            SingleInstance later(lcBar(), QStringLiteral("veltrune"), QStringLiteral("x11-7"));
            return later.ClaimPlace();
        });
        while (answer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            QCoreApplication::processEvents();
        return answer.get();
    }

    TempDir runtime;
    const EnvironmentOverride session{"XDG_RUNTIME_DIR", Path(runtime.path())};
    // Hides the system's socket() inside the tests of this fixture, which therefore call it as
    // ::socket.
    const fs::path socket = runtime / "veltrune-x11-7.socket";
};

TEST_F(SingleInstanceTest, ALaterStartAsksTheFirstToShowItselfAndEnds)
{
    // A session folder that others may enter is passed over for the fallback, so the mode has to
    // be 0700 before the first claim.
    fs::permissions(runtime.path(), fs::perms::owner_all, fs::perm_options::replace);
    SingleInstance first(lcBar(), QStringLiteral("veltrune"), QStringLiteral("x11-7"));
    ASSERT_EQ(first.ClaimPlace(), SingleInstance::Claim::Holds);
    EXPECT_EQ(LaterStart(), SingleInstance::Claim::HandedOver) << "asked before the bar is there";
    int shown = 0;
    // No events are processed between this call and the check, so the waiting request has to run
    // inside the call itself.
    first.OnShowRequested([&] { ++shown; });
    EXPECT_EQ(shown, 1) << "the early request is run once the bar is there";
    EXPECT_EQ(LaterStart(), SingleInstance::Claim::HandedOver);
    EXPECT_EQ(shown, 2);

    SingleInstance otherDisplay(lcBar(), QStringLiteral("veltrune"), QStringLiteral("x11-8"));
    EXPECT_EQ(otherDisplay.ClaimPlace(), SingleInstance::Claim::Holds);
    // An empty key, as offscreen gives, names no display to guard: the claim reports that instead
    // of a place held.
    SingleInstance offscreen(lcBar(), QStringLiteral("veltrune"), QString());
    EXPECT_EQ(offscreen.ClaimPlace(), SingleInstance::Claim::Unguarded);
}

// A session folder that cannot be written (a full or read-only runtime mount) still keeps the
// display to one bar: every start falls back to the folder of our own.
TEST_F(SingleInstanceTest, ASessionFolderThatCannotBeWrittenLeavesTheGuardToTheFallback)
{
    fs::permissions(runtime.path(), fs::perms::owner_all, fs::perm_options::replace);
    TempDir temporary;
    const EnvironmentOverride tmp{"TMPDIR", Path(temporary.path())};
    const veltrune::test::LockedFolder readOnly(runtime.path());
    // Tries a real write, because permission bits do not hold root back.
    if (QFile file(QString::fromStdString((runtime / "probe").string()));
        file.open(QIODevice::WriteOnly)) {
        file.remove();
        GTEST_SKIP() << "the runtime folder could not be made read-only here";
    }
    SingleInstance first(lcBar(), QStringLiteral("veltrune"), QStringLiteral("x11-7"));
    ASSERT_EQ(first.ClaimPlace(), SingleInstance::Claim::Holds);
    EXPECT_EQ(LaterStart(), SingleInstance::Claim::HandedOver);
    const fs::path fallback = temporary / ("veltrune-" + std::to_string(geteuid()));
    EXPECT_TRUE(fs::exists(fallback / "veltrune-x11-7.lock"));
}

// A ticker killed with SIGKILL leaves its socket file behind; its lock goes with the process.
TEST_F(SingleInstanceTest, APlaceLeftByAKilledHolderIsTakenOver)
{
    fs::permissions(runtime.path(), fs::perms::owner_all, fs::perm_options::replace);
    // A real process is needed: the kernel drops its lock when it dies, while the socket file
    // stays on disk.
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open((runtime / "veltrune-x11-7.lock").c_str(), O_RDWR | O_CREAT, 0600);
        // Locked before the socket is bound, so once the parent sees the socket file, the lock is
        // already held.
        flock(fd, LOCK_EX);
        const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listening, 1);
        pause();
        _exit(0);
    }
    while (!fs::exists(socket))
        QThread::msleep(10);
    kill(holder, SIGKILL);
    // kill() only sends the signal; after this wait the holder is gone and its lock with it.
    waitpid(holder, nullptr, 0);
    // Binding to a path that exists fails, so the claim below has to deal with this file first.
    ASSERT_TRUE(fs::exists(socket));

    SingleInstance first(lcBar(), QStringLiteral("veltrune"), QStringLiteral("x11-7"));
    ASSERT_EQ(first.ClaimPlace(), SingleInstance::Claim::Holds);
    int shown = 0;
    first.OnShowRequested([&] { ++shown; });
    EXPECT_EQ(LaterStart(), SingleInstance::Claim::HandedOver);
    EXPECT_EQ(shown, 1);
}

// A connection made by another user's program is told from one of our own.
TEST(PeerIsSameUser, TellsAnotherUsersProgram)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(PeerIsSameUser(pair[0]));
    close(pair[0]);
    close(pair[1]);
    // A descriptor whose peer cannot be read counts as a stranger.
    EXPECT_FALSE(PeerIsSameUser(-1));

    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "another user's program needs root and the user nobody";
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pair[0]);
        // Exit status 2 keeps a failed change of user apart from the two answers, 0 and 1.
        if (setuid(nobody->pw_uid) != 0)
            _exit(2);
        // The other end was made by root, which the peer's credentials keep saying.
        _exit(PeerIsSameUser(pair[1]) ? 0 : 1);
    }
    close(pair[1]);
    int status = 0;
    waitpid(child, &status, 0);
    close(pair[0]);
    // The exit status means something only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "nobody's end sees root's program";
}

} // namespace
