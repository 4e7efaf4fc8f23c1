// The ticker's platform from the session's variables, and what it says when it cannot dock.
#include "ticker/bar/platformChoice.h"

#include <gtest/gtest.h>
#include <vector>

namespace veltrune::ticker {
namespace {

// Checks the choice of Qt platform at two levels. The first test hands finished session values to
// ChoosePlatform and DockingNotice and compares both answers with a table. The second fills the
// real environment and an argument list and checks what SessionEnvironment::FromProcess reads from
// them. No Qt application starts here, so the platform on which Qt ended up is an input of each
// row and not something the test finds out.
struct Row
{
    const char* name;
    SessionEnvironment session;
    QByteArray requested;  // what the ticker puts into QT_QPA_PLATFORM; empty: nothing
    // Given to DockingNotice and never compared with a result. Rows with the same kind of request
    // can therefore end differently: "xcb;wayland" ends on xcb with display :0 and on wayland with
    // display :9.
    QString platformName;  // where Qt ended up
    // The null pointer decides which checks run: with nullptr the notice must be empty, otherwise
    // it must hold this phrase and the general one.
    const char* noticeHas; // a phrase of the notice; nullptr: no notice
};

TEST(PlatformChoiceTest,
     AsksForWaylandWithLayerShellElseX11UnlessTheUserChoseAndExplainsWhenItCannotDock)
{
    // Qt tries the platforms of such a list from left to right, so X11 comes first here and
    // Wayland is the fallback. Rows with layer-shell and no choice by the user expect the reverse
    // order, "wayland;xcb".
    const QByteArray both = "xcb;wayland";
    const LayerShell offered = LayerShell::Offered;
    const LayerShell notOffered = LayerShell::NotOffered;
    // Differs from notOffered only in the reason the notice gives: the last two rows have the same
    // session otherwise, request nothing and both end on wayland.
    const LayerShell notBuilt = LayerShell::NotBuilt;
    // clang-format off
    // The session: QT_QPA_PLATFORM, -platform, WAYLAND_DISPLAY, XDG_SESSION_TYPE, DISPLAY, and
    // whether the bar can dock as a layer surface (unless said, the compositor offers no
    // layer-shell).
    const std::vector<Row> rows = {
        {"GNOME or KDE on Wayland with Xwayland",
         {"",          "",        "wayland-0", "wayland", ":0"}, both, "xcb", nullptr},
        {"WAYLAND_DISPLAY alone marks a Wayland session",
         {"",          "",        "wayland-0", "",        ":0"}, both, "xcb", nullptr},
        {"XDG_SESSION_TYPE alone marks a Wayland session",
         {"",          "",        "",          "wayland", ":0"}, both, "xcb", nullptr},
        {"the X display of a Wayland session cannot be opened",
         {"",          "",        "wayland-0", "",        ":9"}, both, "wayland",
         "the X display :9 could not be opened"},
        {"a Wayland session without an X display",
         {"",          "",        "wayland-0", "wayland", ""  }, "", "wayland",
         "DISPLAY is not set"},
        {"Qt's EGL flavour of Wayland",
         {"",          "",        "wayland-0", "",        ""  }, "", "wayland-egl",
         "DISPLAY is not set"},
        {"the user chose Wayland",
         {"wayland",   "",        "wayland-0", "wayland", ":0"}, "", "wayland",
         "QT_QPA_PLATFORM"},
        {"the user chose Wayland with -platform",
         {"",          "wayland", "wayland-0", "",        ":0"}, "", "wayland",
         "-platform"},
        {"the user chose X11",
         {"xcb",       "",        "wayland-0", "wayland", ":0"}, "", "xcb", nullptr},
        {"tests on the offscreen platform",
         {"offscreen", "",        "wayland-0", "",        ":0"}, "", "offscreen", nullptr},
        {"an X11 session",
         {"",          "",        "",          "x11",     ":0"}, "", "xcb", nullptr},
        {"an X11 session's -platform is the user's",
         {"",          "xcb",     "",          "x11",     ":0"}, "", "xcb", nullptr},
        {"no graphical session",
         {"",          "",        "",          "tty",     ""  }, "", "offscreen", nullptr},
        // The compositor offers layer-shell (sway, labwc, KWin): the bar docks on Wayland itself.
        {"a compositor with layer-shell",
         {"",          "",        "wayland-0", "wayland", ":0", offered}, "wayland;xcb", "wayland",
         nullptr},
        {"a compositor with layer-shell and no Xwayland",
         {"",          "",        "wayland-0", "wayland", "",   offered}, "wayland;xcb", "wayland",
         nullptr},
        {"Qt's Wayland platform missing beside a compositor with layer-shell",
         {"",          "",        "wayland-0", "wayland", ":0", offered}, "wayland;xcb", "xcb",
         nullptr},
        {"the user chose Wayland on a compositor with layer-shell",
         {"wayland",   "",        "wayland-0", "wayland", ":0", offered}, "", "wayland", nullptr},
        {"the user chose X11 on a compositor with layer-shell",
         {"xcb",       "",        "wayland-0", "wayland", ":0", offered}, "", "xcb", nullptr},
        {"a build without layer-shell",
         {"",          "",        "wayland-0", "wayland", "",   notBuilt}, "", "wayland",
         "built without layer-shell-qt"},
        {"a compositor without layer-shell",
         {"",          "",        "wayland-0", "wayland", "",   notOffered}, "", "wayland",
         "does not offer the layer-shell protocol"},
    };
    // clang-format on
    for (const Row& row : rows) {
        // Names the row in the message of each failure below. The checks are EXPECT and not
        // ASSERT, so one bad row does not hide the rows after it.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ChoosePlatform(row.session), row.requested);
        // The notice depends on both arguments. With layer-shell offered and the user's choice of
        // wayland it is empty, while the same choice without layer-shell must name
        // QT_QPA_PLATFORM.
        const QString notice = DockingNotice(row.session, row.platformName);
        if (!row.noticeHas) {
            EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
            continue;
        }
        // This phrase states the consequence and is the same for each row with a notice; the row's
        // own phrase below states the cause.
        EXPECT_TRUE(notice.contains(QLatin1String("reserves no screen edge")))
            << notice.toStdString();
        EXPECT_TRUE(notice.contains(QLatin1String(row.noticeHas))) << notice.toStdString();
        EXPECT_FALSE(notice.contains(QLatin1Char('\n'))) << "one line";
    }
}

// Covers the way from the process to the five text fields; whether the session offers layer-shell
// is not checked here.
TEST(PlatformChoiceTest, ReadsTheSessionAndQtsPlatformOption)
{
    // Set to something other than the --platform value below, so the checks show that the variable
    // and the option stay in separate fields and neither overwrites the other.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("WAYLAND_DISPLAY", "wayland-7");
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("DISPLAY", ":7");
    char program[] = "Veltrune";
    // Spelled with two dashes, while the table's texts name the option with one.
    char option[] = "--platform";
    char value[] = "wayland";
    // Laid out like the argv of main: the count passed below is 3 and leaves out the closing null
    // pointer.
    char* argv[] = {program, option, value, nullptr};
    const SessionEnvironment session = SessionEnvironment::FromProcess(3, argv);
    EXPECT_EQ(session.qpaPlatform, "offscreen");
    EXPECT_EQ(session.platformArgument, "wayland");
    EXPECT_EQ(session.waylandDisplay, "wayland-7");
    EXPECT_EQ(session.sessionType, "wayland");
    EXPECT_EQ(session.x11Display, ":7");

    // The option is now the last argument, so the entry after it is the null pointer at index 2,
    // equal to the count. The result must be empty and not a value read from there.
    char* trailing[] = {program, option, nullptr};
    EXPECT_TRUE(SessionEnvironment::FromProcess(2, trailing).platformArgument.isEmpty())
        << "an option without its value is Qt's to refuse";
}

} // namespace
} // namespace veltrune::ticker
