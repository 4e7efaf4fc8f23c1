// Text of the shared files: bytes that are valid UTF-8 are read as UTF-8; anything else was
// written by the original programs in the system's single-byte code page and is read in it.
#pragma once

#include "common/iniLayers.h"

#include <QString>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltrune {

inline constexpr int kDefaultCodePage = 1252;

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF). Plain ASCII is.
bool IsValidUtf8(std::string_view bytes);

// A single-byte Windows code page: one character per byte, both ways.
class CodePage
{
public:
    // Windows-1252 from a table of our own, so the default works whatever Qt converts.
    CodePage();
    // The Windows code page `number` through Qt's converters; empty when Qt has none of that
    // number or it is not single-byte (932, 936, 949, 950 and other double-byte pages).
    static std::optional<CodePage> Find(int number);

    int number() const { return number_; }
    QString Decode(std::string_view bytes) const;
    // Empty when a character has no byte in this code page.
    std::optional<std::string> Encode(const QString& text) const;
    // The characters of `text` that have no byte here, each once, in order of appearance.
    QString Unencodable(const QString& text) const;

private:
    explicit CodePage(int number) : number_(number) {}
    std::optional<unsigned char> ByteOf(char16_t c) const;

    int number_ = kDefaultCodePage;
    std::array<char16_t, 256> characters_{};
    std::vector<std::pair<char16_t, unsigned char>> bytes_; // sorted, characters above 127 only
};

// How the programs of one office read and write text; configServer.ini sets it.
struct TextSettings
{
    CodePage codePage;
    // The manager writes changed fields in the code page instead of UTF-8, for offices that
    // still run the original tickers on the same shares.
    bool writeCodePage = false;
};

// Reads section `text` of configServer.ini: `codepage` (a Windows code page number, default
// 1252) and `writeCodepage` ("yes" or "1" to write in it). A code page this system cannot use
// leaves Windows-1252 and a warning for the user in `problem`.
struct TextSettingsRead
{
    TextSettings settings;
    QString problem;
};
TextSettingsRead ReadTextSettings(const IniLayers& serverConfig);
TextSettingsRead ReadTextSettings(const std::filesystem::path& serverIni);

// The settings every window reads and writes with. Set once at start-up, before any thread
// reads them; Windows-1252 and UTF-8 writing until then.
const TextSettings& CurrentTextSettings();
void SetTextSettings(const TextSettings& settings);

// The text of stored bytes, as every window shows it.
QString DecodeText(std::string_view bytes);

// A field filled from stored bytes. Saving it untouched writes those bytes back, not a
// re-encoded copy of what was shown, so text no code page here holds survives an edit.
struct StoredText
{
    std::string bytes;
    QString shown;

    static StoredText From(std::string bytes);
};

// The bytes to store for `text`: the stored bytes while it is still what they showed;
// otherwise UTF-8, or the code page when the settings ask for it. Empty when the code page
// cannot hold a character of `text`.
std::optional<std::string> BytesToStore(const QString& text, const StoredText& stored = {});

// Refuses the text of `field` that the code page cannot hold, naming the characters.
QString CannotStoreMessage(const QString& field, const QString& text);

} // namespace veltrune
