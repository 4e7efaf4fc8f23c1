// The message cipher.
#include "common/uEncrypt.h"

#include <array>

namespace veltrune {

namespace {

// Enciphers bytes with a 16-bit key that changes after each byte, then packs them into printable
// characters. EncryptMessage runs XorEncrypt before PackSixBit, and DecryptMessage undoes the two
// in the opposite order. ItemKey derives the starting key from an item's date and submitter, so
// both must read the same when the message is deciphered as when it was written.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::uint8_t, 256> MakeDecodeTable()
{
    // Starts as all zeros, which is why a character outside the alphabet decodes like "A", whose
    // index is 0.
    std::array<std::uint8_t, 256> table{};
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = MakeDecodeTable();

// Unsigned 32-bit arithmetic: the product overflows int, and only its low 16 bits count.
std::uint16_t NextKey(std::uint16_t key, std::uint8_t cipherByte)
{
    // The largest sum, 65535 + 255, gives 2664707837 after the multiplication and addition, which
    // still fits 32 unsigned bits.
    const std::uint32_t sum = std::uint32_t{key} + cipherByte;
    return static_cast<std::uint16_t>(sum * kCipherMultiplier + kCipherAddend);
}

} // namespace

std::optional<std::uint16_t> ItemKey(std::string_view newsDate, std::string_view submitterName)
{
    if (newsDate.size() < 3)
        return std::nullopt;
    std::uint16_t key = 0;
    for (char c : newsDate.substr(newsDate.size() - 3)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        key = static_cast<std::uint16_t>(key * 10 + (c - '0'));
    }
    // A date ending in "123" and the submitter "AB" give 123 + 65 + 66 = 254.
    for (char c : submitterName)
        key = static_cast<std::uint16_t>(key + static_cast<unsigned char>(c));
    return key;
}

std::string XorEncrypt(std::string_view plain, std::uint16_t key)
{
    std::string out(plain.size(), '\0');
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(static_cast<unsigned char>(plain[i]) ^ (key >> 8));
        out[i] = static_cast<char>(c);
        // The key advances on the enciphered byte, not the plain one. XorDecrypt has that same
        // byte at hand and so passes through the same keys.
        key = NextKey(key, c);
    }
    return out;
}

std::string XorDecrypt(std::string_view enciphered, std::uint16_t key)
{
    std::string out(enciphered.size(), '\0');
    for (std::size_t i = 0; i < enciphered.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(enciphered[i]);
        out[i] = static_cast<char>(c ^ (key >> 8));
        key = NextKey(key, c);
    }
    return out;
}

std::string PackSixBit(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t groupSize = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t j = 0; j < groupSize; ++j)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + j])) << (8 * j);
        // A group of n bytes needs n + 1 characters. The single byte "A" (65) gives 65 & 63 = 1
        // and 65 >> 6 = 1, so "BB".
        for (std::size_t j = 0; j < groupSize + 1; ++j)
            out += kAlphabet[(v >> (6 * j)) & 63];
    }
    return out;
}

std::string UnpackSixBit(std::string_view text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const std::size_t groupSize = std::min<std::size_t>(4, text.size() - i);
        std::uint32_t v = 0;
        for (std::size_t j = 0; j < groupSize; ++j)
            v |= static_cast<std::uint32_t>(kDecode[static_cast<unsigned char>(text[i + j])])
                 << (6 * j);
        // Reverses the packing: n characters carry n - 1 bytes, so "BB" gives 1 + 64 = 65, one
        // byte.
        for (std::size_t j = 0; j + 1 < groupSize; ++j)
            out += static_cast<char>((v >> (8 * j)) & 0xFF);
    }
    return out;
}

std::string EncryptMessage(std::string_view plain, std::uint16_t key)
{
    return PackSixBit(XorEncrypt(plain, key));
}

std::string DecryptMessage(std::string_view stored, std::uint16_t key)
{
    return XorDecrypt(UnpackSixBit(stored), key);
}

} // namespace veltrune
