// Settings read in layers.
#include "common/iniLayers.h"

#include "common/fileAccess.h"

namespace veltrune {

// Reads settings files into a stack and answers lookups from the top down. Add has to be called
// from the lowest layer to the highest, because each parsed file goes to the back of documents_
// and Find walks that list in reverse. files_ gets an entry for every file tried, so its indexes
// need not match those of documents_. UnreadableFiles turns the failures recorded there into
// messages.
void IniLayers::Add(const std::filesystem::path& file)
{
    LayerFile looked{file, LayerFile::State::Missing, {}};
    std::error_code error;
    if (std::optional<std::string> text = ReadFileBounded(file, kAnyFileSize, error)) {
        documents_.emplace_back(*text);
        looked.state = LayerFile::State::Read;
    } else if (error != std::errc::no_such_file_or_directory &&
               error != std::errc::not_a_directory) {
        // Any other failure, such as denied permission, is kept with its reason for
        // UnreadableFiles.
        looked.state = LayerFile::State::Unreadable;
        looked.error = error;
    }
    files_.push_back(std::move(looked));
}

std::optional<std::string> IniLayers::Find(std::string_view section, std::string_view key) const
{
    for (auto layer = documents_.rbegin(); layer != documents_.rend(); ++layer) {
        std::optional<std::string> value = layer->Find(section, key);
        if (value && !value->empty())
            return value;
    }
    return std::nullopt;
}

std::string IniLayers::Value(std::string_view section, std::string_view key,
                             std::string_view fallback) const
{
    return Find(section, key).value_or(std::string(fallback));
}

std::vector<std::string> UnreadableFiles(const IniLayers& layers)
{
    std::vector<std::string> problems;
    for (const LayerFile& looked : layers.Files()) {
        if (looked.state == LayerFile::State::Unreadable)
            problems.push_back("cannot read " + looked.file.string() + ": " +
                               looked.error.message());
    }
    return problems;
}

} // namespace veltrune
