// Temporary names and the ordinary file mode.
#include "common/temporaryFiles.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace veltrune {

namespace {

// A temporary keeps this much of the file's name, so that ".<name>.XXXXXX" stays within the
// 255 bytes a file name may hold.
constexpr std::size_t kTemporaryStemLength = 200;
constexpr std::size_t kTemporaryRandomLength = 6;
constexpr std::string_view kTemporaryLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The umask as the kernel reports it, without changing it as umask(2) would for every thread.
mode_t ReadUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) != 0)
            continue;
        try {
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8)) & 0777;
        } catch (const std::logic_error&) {
            break;
        }
    }
    return 022;
}

} // namespace

std::string TemporaryName(const std::string& name)
{
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string temp = "." + name.substr(0, kTemporaryStemLength) + ".";
    for (std::size_t i = 0; i < kTemporaryRandomLength; ++i)
        temp.push_back(kTemporaryLetters[random() % kTemporaryLetters.size()]);
    return temp;
}

std::optional<std::string_view> TemporaryFileStem(std::string_view name)
{
    constexpr std::size_t kTail = 1 + kTemporaryRandomLength; // "." and the random letters
    if (name.size() < 1 + 1 + kTail || name.front() != '.' ||
        name.size() > 1 + kTemporaryStemLength + kTail || name[name.size() - kTail] != '.') {
        return std::nullopt;
    }
    if (name.substr(name.size() - kTemporaryRandomLength).find_first_not_of(kTemporaryLetters) !=
        std::string_view::npos) {
        return std::nullopt;
    }
    return name.substr(1, name.size() - 1 - kTail);
}

mode_t OrdinaryFileMode()
{
    static const mode_t mode = 0666 & ~ReadUmask();
    return mode;
}

} // namespace veltrune
