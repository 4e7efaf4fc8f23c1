// Settings read in layers: a shipped file, an administrator's file over it, a user's file over
// that; each later file overrides the earlier ones key by key.
#pragma once

#include "common/iniFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace veltrune {

// One file a layer was looked for in, and what came of it.
struct LayerFile
{
    enum class State
    {
        Missing,
        Unreadable,
        Read
    };
    std::filesystem::path file;
    State state = State::Missing;
    std::error_code error; // why an unreadable file could not be read
};

class IniLayers
{
public:
    // Reads `file` as the next layer, over every layer added before. A missing file adds
    // nothing; an unreadable one adds nothing and is remembered as such in Files().
    void Add(const std::filesystem::path& file);

    // The value of the topmost layer that holds the key with a value: an empty value counts as
    // absent there, so the layer below shows through. Nullopt when no layer has one.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::string Value(std::string_view section, std::string_view key,
                      std::string_view fallback = {}) const;

    const std::vector<LayerFile>& Files() const { return files_; }
    // True when at least one of the files was read.
    bool AnyRead() const { return !documents_.empty(); }

private:
    std::vector<IniDocument> documents_; // bottom first
    std::vector<LayerFile> files_;
};

// "cannot read FILE: REASON" for each unreadable file of `layers`, in the order they were added.
std::vector<std::string> UnreadableFiles(const IniLayers& layers);

} // namespace veltrune
