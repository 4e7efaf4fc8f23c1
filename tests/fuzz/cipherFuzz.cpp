// Fuzz target: unpacking and deciphering stored text, and the round trip of any bytes.
#include "common/uEncrypt.h"
#include "tests/fuzz/fuzzCheck.h"

#include <cstdint>
#include <string>

using namespace veltrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes form the key, low byte first, so 0x34 0x12 gives 0x1234. Everything
    // after them is the text under test.
    const auto key = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

    const std::string unpacked = UnpackSixBit(bytes);
    // Four packed characters carry three bytes, and a remainder of r carries r - 1. Seven
    // characters give 3 + 2 = 5 bytes; a single leftover character gives none.
    FUZZ_CHECK(unpacked.size() ==
               bytes.size() / 4 * 3 + (bytes.size() % 4 ? bytes.size() % 4 - 1 : 0));
    FUZZ_CHECK(DecryptMessage(bytes, key).size() == unpacked.size());
    FUZZ_CHECK(DecryptMessage(EncryptMessage(bytes, key), key) == bytes);
    FUZZ_CHECK(UnpackSixBit(PackSixBit(bytes)) == bytes);
    return 0;
}
