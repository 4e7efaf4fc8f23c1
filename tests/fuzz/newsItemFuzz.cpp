// Fuzz target: reading a news item file as the manager and the ticker do.
#include "common/iniFile.h"
#include "common/newsItem.h"
#include "tests/fuzz/fuzzCheck.h"

#include <cstdint>
#include <string>

using namespace veltrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const NewsItem item =
        ReadNewsItem(IniDocument(std::string_view(reinterpret_cast<const char*>(data), size)));
    const std::optional<PlainMessage> message = ReadPlainMessage(item);
    if (message && item.encryption == "1")
        FUZZ_CHECK(message->text.size() <= item.text.size());
    TickerTimeWindow(item, "20260314120000500");
    IsAcceptedByManager(item);
    IsPopupForTicker(item);
    return 0;
}
