// The ticker's collection step.
#include "newsCollection.h"

namespace veltrune::ticker {

NewsCollection::NewsCollection(Tdm& dm, const Clock* clock, Beeper* beeper)
    : dm_(dm), clock_(clock), beeper_(beeper)
{
}

void NewsCollection::FetchNews() {}
void NewsCollection::CollectCurrentItems(const std::filesystem::path&, std::string_view,
                                         const std::string&)
{
}
void NewsCollection::DeleteCachedItems(const std::filesystem::path&, std::string_view) {}
void NewsCollection::CopyFolderToCache(const std::string&, const std::filesystem::path&,
                                       std::string_view)
{
}
std::filesystem::path NewsCollection::CacheSubfolder(const std::string&) const { return {}; }
std::optional<std::uint64_t> NewsCollection::OrderingKey(std::string_view, std::string_view)
{
    return std::nullopt;
}

} // namespace veltrune::ticker
