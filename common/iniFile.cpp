// Windows-profile INI reading and writing.
#include "common/iniFile.h"

#include "common/asciiCase.h"

#include <algorithm>

namespace veltrune {

namespace {

// Line breaks are not counted as blanks, so trimming a name in Set leaves them in place for
// HasLineBreak to refuse.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's characters, so it must not outlive them; text made only
// of blanks gives an empty view.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Works from the raw line, so an edit has only `raw` to change. The line must hold a '=', which
// Parse ensures for an Entry; the first one splits it, so "a=b=c" gives "b=c".
std::string ValueOf(std::string_view raw)
{
    std::string_view value = Trim(raw.substr(raw.find('=') + 1));
    // The size check matters for a value that is one lone quote: it is its own front and back, and
    // size() - 2 would wrap around.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    // The cut comes after the quotes are gone, so a quoted value of 2049 bytes still yields its
    // full 2047.
    return std::string(value.substr(0, kMaxIniValueLength));
}

} // namespace

IniDocument::IniDocument(std::string_view text)
{
    Parse(text);
}

void IniDocument::Parse(std::string_view text)
{
    // Left in place, the mark would stand before the first line's '[' and that section would not
    // be recognised.
    byteOrderMark_ = text.starts_with("\xEF\xBB\xBF");
    if (byteOrderMark_)
        text.remove_prefix(3);
    // The first break found decides the end given to lines added later; text without any break
    // keeps the CRLF default.
    const std::size_t firstBreak = text.find_first_of("\r\n");
    if (firstBreak != std::string_view::npos) {
        const bool crlf = text.substr(firstBreak, 2) == "\r\n";
        lineEnd_ = crlf ? "\r\n" : std::string(1, text[firstBreak]);
    }
    // Text that ends in a break leaves nothing for another round, so no empty extra line is stored
    // and Text() gives back the same bytes.
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        Line line;
        line.raw = std::string(text.substr(0, end));
        if (end == std::string_view::npos) {
            text = {};
        } else {
            const bool crlf = text.substr(end, 2) == "\r\n";
            line.end = std::string(text.substr(end, crlf ? 2 : 1));
            text.remove_prefix(end + (crlf ? 2 : 1));
        }
        const std::string_view trimmed = Trim(line.raw);
        if (trimmed.starts_with('[')) {
            line.kind = Line::Kind::Section;
            const std::string_view inner = trimmed.substr(1);
            // Without a closing bracket the rest of the line is the name; with one, whatever
            // follows it is ignored: "[ News ] x" is named "News".
            line.name = std::string(Trim(inner.substr(0, inner.find(']'))));
        } else if (!trimmed.starts_with(';') && trimmed.find('=') != std::string_view::npos) {
            line.name = std::string(Trim(trimmed.substr(0, trimmed.find('='))));
            // A line such as "=x" has no key and stays Other: lookups pass over it, but Text()
            // still writes it.
            if (!line.name.empty())
                line.kind = Line::Kind::Entry;
        }
        lines_.push_back(std::move(line));
    }
}

std::optional<IniDocument> IniDocument::Load(const std::filesystem::path& file,
                                             std::size_t maxBytes)
{
    std::error_code error;
    const std::optional<std::string> text = ReadFileBounded(file, maxBytes, error);
    if (!text)
        return std::nullopt;
    return IniDocument(*text);
}

std::optional<IniDocument> IniDocument::LoadForUpdate(const std::filesystem::path& file,
                                                      LinkPolicy links, std::size_t maxBytes)
{
    std::error_code error;
    std::optional<std::string> text;
    if (links == LinkPolicy::Follow) {
        text = ReadFileBounded(file, maxBytes, error);
    } else {
        const Folder folder =
            Folder::Open(file.has_parent_path() ? file.parent_path() : ".", error);
        // A folder that failed to open skips the read, and its error goes through the same check
        // below as one from the read itself.
        if (!error)
            text = folder.Read(file.filename().string(), maxBytes, error);
    }
    if (text)
        return IniDocument(*text);
    if (error == std::errc::no_such_file_or_directory ||
        (links == LinkPolicy::Replace && error == std::errc::too_many_symbolic_link_levels)) {
        return IniDocument();
    }
    return std::nullopt;
}

std::size_t IniDocument::FindSection(std::string_view section) const
{
    const std::string_view wanted = Trim(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Line::Kind::Section && SameNameIgnoringCase(lines_[i].name, wanted))
            return i;
    }
    return std::string::npos;
}

// `start` must be a real index: npos + 1 would wrap to 0, so callers test FindSection's result
// first. The last section ends at lines_.size().
std::size_t IniDocument::SectionEnd(std::size_t start) const
{
    std::size_t i = start + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Kind::Section)
        ++i;
    return i;
}

bool IniDocument::HasSection(std::string_view section) const
{
    return FindSection(section) != std::string::npos;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const
{
    const std::size_t start = FindSection(section);
    if (start == std::string::npos)
        return std::nullopt;
    const std::string_view wanted = Trim(key);
    const std::size_t end = SectionEnd(start);
    // Only this one section is searched; a key that stands solely in a later section of the same
    // name is not found.
    for (std::size_t i = start + 1; i < end; ++i) {
        if (lines_[i].kind == Line::Kind::Entry && SameNameIgnoringCase(lines_[i].name, wanted))
            return ValueOf(lines_[i].raw);
    }
    return std::nullopt;
}

std::string IniDocument::Value(std::string_view section, std::string_view key,
                               std::string_view fallback) const
{
    std::optional<std::string> value = Find(section, key);
    // The value is already trimmed and unquoted here, so `key=""` gives the fallback too, while
    // Find reports it as present and empty.
    if (!value || value->empty())
        return std::string(fallback);
    return std::move(*value);
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    section = Trim(section);
    key = Trim(key);
    // When the text is parsed again, a ']' would end the section name early and a '=' would end
    // the key early. A value may hold either, since only the first '=' splits the line. All checks
    // come before the first change, so a refusal leaves the document as it was.
    if (section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) ||
        HasLineBreak(value) || section.find(']') != std::string_view::npos ||
        key.find('=') != std::string_view::npos) {
        return false;
    }
    Line entry{std::string(key) + "=" + std::string(value), Line::Kind::Entry, std::string(key),
               lineEnd_};

    const std::size_t start = FindSection(section);
    if (start == std::string::npos) {
        // A blank line sets the new section apart from the text above, unless the document is
        // empty or already ends in one.
        if (!lines_.empty() && !Trim(lines_.back().raw).empty())
            lines_.push_back(Line{{}, Line::Kind::Other, {}, lineEnd_});
        lines_.push_back(Line{"[" + std::string(section) + "]", Line::Kind::Section,
                              std::string(section), lineEnd_});
        lines_.push_back(std::move(entry));
        return true;
    }
    const std::size_t end = SectionEnd(start);
    for (std::size_t i = start + 1; i < end; ++i) {
        if (lines_[i].kind == Line::Kind::Entry && SameNameIgnoringCase(lines_[i].name, key)) {
            // Everything up to the first '=' stays, with its indentation and spelling: setting
            // "new" on "  Key = old" gives "  Key =new".
            lines_[i].raw =
                lines_[i].raw.substr(0, lines_[i].raw.find('=') + 1) + std::string(value);
            return true;
        }
    }
    // After the section's last non-blank line, so a blank line before the next section stays.
    std::size_t insertAt = end;
    // Stops right after the header at the latest, so in a section of blank lines only the entry
    // lands directly below it.
    while (insertAt > start + 1 && Trim(lines_[insertAt - 1].raw).empty())
        --insertAt;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
    return true;
}

bool IniDocument::Remove(std::string_view section, std::string_view key)
{
    const std::size_t start = FindSection(Trim(section));
    if (start == std::string::npos)
        return false;
    key = Trim(key);
    const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(start + 1);
    const auto last = lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(start));
    // remove_if moves the kept lines forward in their order and leaves the leftovers from `kept`
    // on; the erase below drops them.
    const auto kept = std::remove_if(first, last, [key](const Line& line) {
        return line.kind == Line::Kind::Entry && SameNameIgnoringCase(line.name, key);
    });
    if (kept == last)
        return false;
    lines_.erase(kept, last);
    // A section left with nothing but blank lines goes too; one with a comment stays.
    const auto header = lines_.begin() + static_cast<std::ptrdiff_t>(start);
    // The erase shifted the later lines and invalidated iterators, so the section's end is worked
    // out anew; `start` still holds because the header lies before everything erased.
    const auto end = lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(start));
    if (std::all_of(header + 1, end, [](const Line& line) { return Trim(line.raw).empty(); }))
        lines_.erase(header, end);
    return true;
}

std::string IniDocument::Text() const
{
    std::string text = byteOrderMark_ ? "\xEF\xBB\xBF" : "";
    // Each line keeps the end it was read with, so an edit changes only the lines it sets; a
    // last line without one gets one only when a line now follows it.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i].raw;
        const bool last = i + 1 == lines_.size();
        // With LF text "[A]\nk=1", adding a key gives the "k=1" line the "\n" it lacked, so the
        // two entries do not run together.
        text += lines_[i].end.empty() && !last ? lineEnd_ : lines_[i].end;
    }
    return text;
}

bool IniDocument::Save(const std::filesystem::path& file, LinkPolicy links,
                       std::error_code* failure) const
{
    return ReplaceFileAtomically(file, Text(), links, failure);
}

std::string ReadIniValue(const std::filesystem::path& file, std::string_view section,
                         std::string_view key, std::string_view fallback)
{
    const std::optional<IniDocument> document = IniDocument::Load(file);
    return document ? document->Value(section, key, fallback) : std::string(fallback);
}

bool WriteIniValue(const std::filesystem::path& file, std::string_view section,
                   std::string_view value, std::string_view key, LinkPolicy links)
{
    std::optional<IniDocument> document = IniDocument::LoadForUpdate(file, links);
    // Each step runs only if the one before succeeded: a file that exists but cannot be read is
    // not replaced by a document holding just this key, and refused names write nothing.
    return document && document->Set(section, key, value) && document->Save(file, links);
}

} // namespace veltrune
