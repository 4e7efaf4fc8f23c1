// Helpers shared by the tests: real temporary folders, a locked folder, a fixed clock and a
// virtual X display.
#pragma once

#include "common/replaceable.h"
#include "common/timestamp.h"
#include "platform/textCodec.h"

#include <QByteArray>
#include <QProcess>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace veltrune::test {

// A fresh folder removed with everything in it when the object goes.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes `text` to the file `name` (folders created as needed) and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& text) const;

private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& file);

// Keeps entries from being added to or removed from a folder for its lifetime: for root, whom
// access rights do not stop, by making the folder immutable (chattr, where the file system
// allows it), for others by taking the owner's write right away. Undone when it goes, so that a
// failing test leaves no folder behind that cannot be deleted. Whether the folder really refuses
// a new entry is tried; where it does not, skipReason() says why, for the test to skip with:
//     const LockedFolder locked(folder);
//     if (!locked.locked())
//         GTEST_SKIP() << locked.skipReason();
class LockedFolder
{
public:
    explicit LockedFolder(std::filesystem::path folder);
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    bool locked() const { return skipReason_.empty(); }
    const std::string& skipReason() const { return skipReason_; }

private:
    std::filesystem::path folder_;
    bool immutable_ = false;
    std::string skipReason_;
};

// The moment a FixedClock shows unless told another. News fixtures are current for it.
inline constexpr LocalDateTime kFixedNow{2026, 3, 14, 12, 0, 0, 500};

// `t` moved by whole days on the calendar, its time of day kept as digits (no zone involved).
LocalDateTime AddDays(const LocalDateTime& t, int days);

// A clock that stands still, so that what is current never depends on the day a test runs.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(LocalDateTime now = kFixedNow) : now_(now) {}
    // Stands at a moment of the real time line, in the process's zone.
    explicit FixedClock(std::chrono::system_clock::time_point at)
        : now_(ToLocalDateTime(at)), instant_(at)
    {
    }
    // The real clock's moment when it is made: for tests whose programs run on the real clock
    // beside the test's own code.
    static FixedClock AtStart() { return FixedClock(std::chrono::system_clock::now()); }

    LocalDateTime now() const override { return now_; }
    std::chrono::system_clock::time_point instant() const override
    {
        return instant_ ? *instant_ : FromLocalDateTime(now_);
    }
    void set(LocalDateTime now)
    {
        now_ = now;
        instant_.reset();
    }

private:
    LocalDateTime now_;
    std::optional<std::chrono::system_clock::time_point> instant_;
};

// Installs a clock as the current clock for its lifetime.
using ClockOverride = ScopedReplacement<const Clock>;

// Starts a program with `env`, its standard error joined to ours; nullptr when it did not start.
std::unique_ptr<QProcess> StartProgram(const QString& program, const QStringList& arguments,
                                       const QProcessEnvironment& env);
// Asks a program to end, and kills it when it has not within two seconds.
void EndProgram(QProcess& process);

// Sets an environment variable for the lifetime of the object, and then puts it back as it was
// (unset when it was not set).
class EnvironmentOverride
{
public:
    EnvironmentOverride(const char* name, const QByteArray& value);
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    const char* name_;
    bool wasSet_;
    QByteArray previous_;
};

// Puts the process into the time zone `zone` (a tz database name such as "Europe/Berlin") for
// the lifetime of the object. The C library reads TZ again only at tzset(), so both ends call it.
class ZoneOverride
{
public:
    explicit ZoneOverride(const char* zone);
    ~ZoneOverride();
    ZoneOverride(const ZoneOverride&) = delete;
    ZoneOverride& operator=(const ZoneOverride&) = delete;

private:
    std::optional<EnvironmentOverride> variable_;
};

// Puts the text settings back as they were when the object goes.
class TextSettingsOverride
{
public:
    TextSettingsOverride() : saved_(CurrentTextSettings()) {}
    ~TextSettingsOverride() { SetTextSettings(saved_); }

private:
    TextSettings saved_;
};

// The folder of a fixture under tests/fixtures in the source tree.
std::filesystem::path FixtureFolder(const std::string& name);

// An Xvfb server with openbox on it, on a display number of its own; DISPLAY points at it for
// the lifetime of the object. `available()` is false when Xvfb is not installed.
class VirtualDisplay
{
public:
    explicit VirtualDisplay(const QString& screen = QStringLiteral("1920x1080x24"),
                            bool windowManager = true);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool available() const { return ok_; }
    QString display() const { return display_; }
    // Runs a program against this display and returns its standard output.
    QString run(const QString& program, const QStringList& arguments,
                int* exitCode = nullptr) const;
    // Starts openbox and waits until it manages the display; false when it did not come up.
    bool startWindowManager();
    // Starts a program against this display; it is killed when the display goes.
    QProcess* start(const QString& program, const QStringList& arguments);

private:
    bool ok_ = false;
    QString display_;
    QByteArray previousDisplay_;
    std::unique_ptr<TempDir> runtime_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

// Runs the GoogleTest cases of a test program through Qt's X11 platform on `display`, which the
// program's main() made first, so that Qt's connection to it ends before the server does.
// Returns 77, which ctest counts as skipped, when no virtual display could be started.
int RunTestsOnDisplay(int argc, char** argv, const VirtualDisplay& display);

// The names of the entries of a folder.
std::set<std::string> FileNames(const std::filesystem::path& folder);

} // namespace veltrune::test
