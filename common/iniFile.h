// Windows-profile INI files: a reader that answers as profile readers do, and a writer that
// edits one key in place or replaces a whole file, always atomically.
#pragma once

#include "common/fileAccess.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrune {

// Profile readers hand out at most this many bytes of a value.
inline constexpr std::size_t kMaxIniValueLength = 2047;
// No bound on the size of a file read: the settings files, which only administrators and the
// programs themselves write.
inline constexpr std::size_t kAnyFileSize = SIZE_MAX;

// One parsed INI text. Lookups follow profile-reader rules: names match without regard to
// ASCII case, the first of two equal keys (or sections) wins, values are trimmed, a pair of
// matching quotes around the value is removed and the value is cut at kMaxIniValueLength.
class IniDocument
{
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view text);

    // Parses a file; empty when it is missing, not a regular file, unreadable or larger than
    // `maxBytes`.
    static std::optional<IniDocument> Load(const std::filesystem::path& file,
                                           std::size_t maxBytes = kAnyFileSize);
    // The file as a write that keeps its other lines starts from: an empty document when the
    // file is missing, or when it is a link that LinkPolicy::Replace is going to replace (what
    // the link points at is not to be copied into the new file); empty when it cannot be read.
    static std::optional<IniDocument> LoadForUpdate(const std::filesystem::path& file,
                                                    LinkPolicy links,
                                                    std::size_t maxBytes = kAnyFileSize);

    // The value, or nullopt when the section or key is missing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // The value; a missing key and an empty value both give the default.
    std::string Value(std::string_view section, std::string_view key,
                      std::string_view fallback = {}) const;

    bool HasSection(std::string_view section) const;

    // Sets one key: replaces its value in place, appends a missing key at the end of its
    // section and a missing section at the end of the text. Refuses (returns false) names
    // or values that hold a line break, since they would become lines of their own.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    // Removes every line of the key in the section that readers use (the first of that name),
    // so that a later line of the same key cannot take its place, and the section when nothing
    // but blank lines is left of it. True when a line was removed.
    bool Remove(std::string_view section, std::string_view key);

    // The text as it would be written: untouched lines kept byte for byte.
    std::string Text() const;

    // Writes Text() to the file with an atomic replace (ReplaceFileAtomically).
    bool Save(const std::filesystem::path& file, LinkPolicy links = LinkPolicy::Replace,
              std::error_code* failure = nullptr) const;

private:
    struct Line
    {
        std::string raw;
        enum class Kind
        {
            Other,
            Section,
            Entry
        } kind = Kind::Other;
        std::string name; // section name or key, trimmed
        std::string end;  // the line end it was read with; empty after a last line without one
    };

    void Parse(std::string_view text);
    // Index of the line opening the first section of that name, or npos.
    std::size_t FindSection(std::string_view section) const;
    // Index one past the last line of the section opened at `start`.
    std::size_t SectionEnd(std::size_t start) const;

    std::vector<Line> lines_;
    std::string lineEnd_ = "\r\n";
    bool byteOrderMark_ = false; // kept on rewrite: a second mark after it would otherwise count
};

// Reads one value; a missing file, section or key, or an empty value, gives the default.
std::string ReadIniValue(const std::filesystem::path& file, std::string_view section,
                         std::string_view key, std::string_view fallback);

// Writes one value, keeping every other line and creating the file when it is missing; false
// when the write failed. A link at the file's name is replaced unless `links` says to follow it.
bool WriteIniValue(const std::filesystem::path& file, std::string_view section,
                   std::string_view value, std::string_view key,
                   LinkPolicy links = LinkPolicy::Replace);

} // namespace veltrune
