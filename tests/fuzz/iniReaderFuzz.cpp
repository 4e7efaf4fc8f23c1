// Fuzz target: the INI reader and the in-place writer on arbitrary text.
#include "common/iniFile.h"
#include "tests/fuzz/fuzzCheck.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace veltrune;

namespace {

std::vector<std::optional<std::string>> Lookups(const IniDocument& document)
{
    std::vector<std::optional<std::string>> values;
    for (const char* section : {"info", "message", "directories", "links", ""}) {
        for (const char* key : {"newsDate", "text", "backcolor", "dir1Path", "linkName1", ""})
            values.push_back(document.Find(section, key));
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    IniDocument document(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto before = Lookups(document);
    for (const auto& value : before)
        FUZZ_CHECK(!value || value->size() <= kMaxIniValueLength);

    // Writing one key makes it readable and changes no other value.
    if (document.Set("settings", "speed", "fast")) {
        const IniDocument reread(document.Text());
        FUZZ_CHECK(reread.Value("settings", "speed") == "fast");
        FUZZ_CHECK(Lookups(reread) == before);
    }
    return 0;
}
