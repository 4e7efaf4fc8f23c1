// The message cipher: packing examples, round trips and the item key.
#include "common/uEncrypt.h"

#include <gtest/gtest.h>
#include <random>

using namespace veltrune;

namespace {

TEST(SixBitPacking, PacksLeastSignificantBitsFirstWithoutPadding)
{
    // The bytes are 97, 98 and 99. The low six bits of 97 are 33, which is h. Its top bit pair, 1,
    // plus the low four bits of 98 shifted up by two make 9, J. The high half of 98, 6, plus 48
    // from the low bits of 99 make 54, the digit 2. The remaining 24 is Y.
    EXPECT_EQ(PackSixBit("abc"), "hJ2Y");
    EXPECT_EQ(PackSixBit("ab"), "hJG");
    EXPECT_EQ(PackSixBit("a"), "hB");
    EXPECT_EQ(PackSixBit(""), "");
    EXPECT_EQ(UnpackSixBit("hJ2Y"), "abc");
    EXPECT_EQ(UnpackSixBit("hJG"), "ab");
    EXPECT_EQ(UnpackSixBit("hB"), "a");
}

TEST(SixBitPacking, TrailingSingleCharacterIsIgnored)
{
    // One left-over character carries six bits, too few for a byte.
    EXPECT_EQ(UnpackSixBit("hJ2Yx"), "abc");
    EXPECT_EQ(UnpackSixBit("Q"), "");
}

TEST(SixBitPacking, CharactersOutsideAlphabetCountAsZero)
{
    EXPECT_EQ(UnpackSixBit("!!!!"), UnpackSixBit("AAAA"));
    // Both characters count as zero and give twelve bits, enough for one zero byte. The expected
    // string is built by length because a literal would end at that byte.
    EXPECT_EQ(UnpackSixBit("\xff\x80"), std::string(1, '\0'));
}

TEST(MessageCipher, EmptyStaysEmpty)
{
    EXPECT_EQ(EncryptMessage("", 1234), "");
    EXPECT_EQ(DecryptMessage("", 1234), "");
}

TEST(MessageCipher, RoundTripsEveryByteStringUnderEveryKey)
{
    // A fixed seed makes each run use the same messages and keys, so a failure can be repeated.
    std::mt19937 random(20261215);
    for (int round = 0; round < 300; ++round) {
        const std::size_t length = random() % 5001;
        std::string plain(length, '\0');
        for (char& c : plain)
            c = static_cast<char>(random() % 256);
        const auto key = static_cast<std::uint16_t>(random());
        SCOPED_TRACE(testing::Message() << "length " << length << " key " << key);
        const std::string stored = EncryptMessage(plain, key);
        // Left-over bytes take one character more than their number. Five bytes, for example, need
        // 4 + 3 = 7 characters.
        EXPECT_EQ(stored.size(), 4 * (length / 3) + (length % 3 ? length % 3 + 1 : 0));
        EXPECT_EQ(stored.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
                  std::string::npos);
        EXPECT_EQ(DecryptMessage(stored, key), plain);
    }
    // The length is given because the text contains a zero byte, at which a plain literal would
    // stop.
    const std::string special("a\0b\r\n=;[x]\xff", 11);
    // Steps of 97 sample 676 keys over the range. The counter is wider than a key, since a 16-bit
    // one would wrap around and never reach 65536.
    for (std::uint32_t key = 0; key < 65536; key += 97) {
        SCOPED_TRACE(key);
        EXPECT_EQ(DecryptMessage(EncryptMessage(special, std::uint16_t(key)), std::uint16_t(key)),
                  special);
    }
}

TEST(MessageCipher, IsDeterministicAndKeyDependent)
{
    EXPECT_EQ(EncryptMessage("Fire drill at noon", 42), EncryptMessage("Fire drill at noon", 42));
    EXPECT_NE(EncryptMessage("Fire drill at noon", 42), EncryptMessage("Fire drill at noon", 43));
    const std::string stored = EncryptMessage("Fire drill at noon", 42);
    // A wrong key causes no error, just different text of the same length, so the caller cannot
    // notice it from a failure.
    const std::string wrong = DecryptMessage(stored, 4242);
    EXPECT_EQ(wrong.size(), std::string("Fire drill at noon").size());
    EXPECT_NE(wrong, "Fire drill at noon");
}

TEST(MessageCipher, PrefixOfStoredTextDecryptsToPrefixOfMessage)
{
    const std::string message(3000, 'm');
    const std::string stored = EncryptMessage(message, 777);
    // 2,047 characters are 511 full groups and three more, which is 1,533 + 2 = 1,535 bytes. Text
    // that was cut off can still be read up to the cut.
    EXPECT_EQ(DecryptMessage(stored.substr(0, 2047), 777), message.substr(0, 1535));
}

TEST(ItemKey, IsMillisecondsPlusSubmitterBytes)
{
    EXPECT_EQ(ItemKey("2008-01-31|17:30:05:042", ""), 42);
    EXPECT_EQ(ItemKey("2008-01-31|17:30:05:042", "AB"), 42 + 65 + 66);
    // The sum is not held to three digits: 999 + 1 gives 1000. The three digits alone are enough
    // of a date.
    EXPECT_EQ(ItemKey("999", "\x01"), 1000);
}

TEST(ItemKey, WrapsModulo65536)
{
    const std::string submitter(300, '\xff');
    const std::optional<std::uint16_t> key = ItemKey("2008-01-31|17:30:05:999", submitter);
    ASSERT_TRUE(key);
    // Bytes count as 0 to 255, not as signed values: 999 + 76,500 = 77,499, which wraps to 11,963.
    EXPECT_EQ(*key, (999 + 300 * 255) % 65536);
    EXPECT_EQ(DecryptMessage(EncryptMessage("wrapped", *key), *key), "wrapped");
}

TEST(ItemKey, NeedsThreeTrailingDigits)
{
    EXPECT_FALSE(ItemKey("2008-01-31|17:30:05:04x", "bob"));
    EXPECT_FALSE(ItemKey("42", "bob"));
    EXPECT_FALSE(ItemKey("", "bob"));
    // A number parser would take -42 at the end as a number, but a sign is not a digit.
    EXPECT_FALSE(ItemKey("2008-01-31|17:30:05:-42", "bob"));
}

} // namespace
