// Reading and writing the text of the shared files: UTF-8 or the original code page.
#include "platform/textCodec.h"
#include "tests/support/testSupport.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace veltrune;
using veltrune::test::TempDir;

namespace {

// Gives UTF-8 bytes, which compare directly with the literals in this file and are readable in a
// failure.
std::string Utf8(const QString& text)
{
    return text.toStdString();
}

TEST(TextCodec, Utf8IsRecognisedStrictly)
{
    // The last three rows have well-formed lead and continuation bytes but forbidden values: C0 AF
    // spells 0x2F in two bytes where one is enough, ED A0 80 gives U+D800, and F4 90 80 80 gives
    // 0x110000, one past the end of Unicode.
    const struct
    {
        const char* name;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ASCII", "plain text", true},
        {"two-byte form", "caf\xC3\xA9", true},
        {"four-byte form", "\xF0\x9F\x98\x80", true},
        {"Windows-1252 letter", "caf\xE9", false},
        {"lone continuation byte", "\x80", false},
        {"cut short", "\xE2\x82", false},
        {"overlong slash", "\xC0\xAF", false},
        {"encoded surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
}

TEST(TextCodec, BytesThatAreNotUtf8AreReadInWindows1252)
{
    test::TextSettingsOverride restore;
    SetTextSettings({});
    // The byte 0x81 has no character in Windows-1252 and is read as U+0081, so no byte is lost. In
    // the last row C3 A9 would be a valid "é" by itself, but the stray E9 after it sends the whole
    // string to the code page.
    const struct
    {
        std::string bytes;
        const char* shown; // UTF-8
    } cases[] = {
        {"Jos\xC3\xA9", "José"},
        {"Jos\xE9", "José"},
        {"caf\xE9 cr\xE8me", "café crème"},
        {"\x80 \x96 \x9F \x81", "€ – Ÿ \xC2\x81"},
        // One field is one decision: a string that is not UTF-8 as a whole is read in the code
        // page throughout.
        {"\xC3\xA9 \xE9", "Ã© é"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(DecodeText(c.bytes)), c.shown) << c.bytes;
}

TEST(TextCodec, BuiltInWindows1252AgreesWithQtsConverter)
{
    // Stateless, so that no byte's result depends on the one before it.
    QStringDecoder qt("windows-1252", QStringConverter::Flag::Stateless);
    if (!qt.isValid())
        GTEST_SKIP() << "this Qt has no windows-1252 converter";
    const CodePage builtIn;
    // The counter is an int because an unsigned char would wrap to 0 before reaching 256.
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(builtIn.Decode(byte), qt(QByteArray::fromStdString(byte))) << "byte " << b;
    }
}

TEST(TextCodec, OtherSingleByteCodePagesComeFromQt)
{
    const std::optional<CodePage> centralEurope = CodePage::Find(1250);
    ASSERT_TRUE(centralEurope.has_value());
    EXPECT_EQ(centralEurope->number(), 1250);
    EXPECT_EQ(Utf8(centralEurope->Decode("\x8D\x9D \xE8")), "Ťť č");
    EXPECT_EQ(centralEurope->Encode(QStringLiteral("Ťť č")), std::string("\x8D\x9D \xE8"));
    // A character the page lacks gives no result at all, not a substitute such as a question mark.
    EXPECT_FALSE(centralEurope->Encode(QStringLiteral("ÿ")).has_value());

    // The single-byte Windows code pages the README names.
    for (const int number : {874, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258})
        EXPECT_TRUE(CodePage::Find(number).has_value()) << number;
    // A byte Greek leaves undefined still reads as something, and back as the same byte.
    const std::optional<CodePage> greek = CodePage::Find(1253);
    ASSERT_TRUE(greek.has_value());
    EXPECT_EQ(Utf8(greek->Decode("\xE1\xAA")), "α\xC2\xAA");
    // The round trip matters for stored text: a byte without a character must not change when the
    // text is written back.
    EXPECT_EQ(greek->Encode(greek->Decode("\xE1\xAA")), std::string("\xE1\xAA"));
    EXPECT_FALSE(CodePage::Find(932).has_value()) << "double-byte";
    EXPECT_FALSE(CodePage::Find(12345).has_value()) << "no such code page";
}

// Encoding is all or nothing, and Unencodable then tells what stood in the way. It lists a
// character once, in order of first appearance, so the second snowman is left out. The emoji takes
// two UTF-16 units and has to come out as one character.
TEST(TextCodec, EncodingNamesWhatTheCodePageCannotHold)
{
    const CodePage page;
    EXPECT_EQ(page.Encode(QStringLiteral("café – 5 €")), std::string("caf\xE9 \x96 5 \x80"));
    EXPECT_FALSE(page.Encode(QStringLiteral("snow ☃")).has_value());
    EXPECT_EQ(Utf8(page.Unencodable(QStringLiteral("☃ é 😀 ☃ Ω"))), "☃😀Ω");
}

TEST(TextCodec, UntouchedTextKeepsItsBytesAndChangedTextFollowsTheSettings)
{
    test::TextSettingsOverride restore;
    // Keeps the bytes as read beside the text shown for them, so that a later write can tell
    // whether the text was changed.
    const StoredText stored = StoredText::From("Jos\xE9");
    EXPECT_EQ(Utf8(stored.shown), "José");

    SetTextSettings({});
    // The settings ask for UTF-8 here, yet the lone E9 stays: text equal to what was shown returns
    // its old bytes.
    EXPECT_EQ(BytesToStore(stored.shown, stored), std::string("Jos\xE9"));
    // One added letter makes it new text, and the whole field is written anew, with "é" now as C3
    // A9. The final "e" is spelled \x65 because a plain "e" would be read as part of the hex
    // escape before it.
    EXPECT_EQ(BytesToStore(QStringLiteral("Josée"), stored), std::string("Jos\xC3\xA9\x65"));
    EXPECT_EQ(BytesToStore(QStringLiteral("☃")), std::string("\xE2\x98\x83"));

    // From here on changed text is written in the code page, and a character it lacks makes the
    // write fail.
    SetTextSettings({CodePage(), true});
    EXPECT_EQ(BytesToStore(QStringLiteral("Josée"), stored), std::string("Jos\xE9\x65"));
    EXPECT_FALSE(BytesToStore(QStringLiteral("☃")).has_value());
    // Bytes kept as they were, even those the code page would not produce.
    const StoredText utf8 = StoredText::From("\xE2\x98\x83");
    EXPECT_EQ(BytesToStore(utf8.shown, utf8), std::string("\xE2\x98\x83"));
    EXPECT_EQ(Utf8(CannotStoreMessage(QStringLiteral("Message"), QStringLiteral("a☃b"))),
              "The field \"Message\" holds characters that code page 1252 cannot store: ☃\n"
              "The shared files are written in code page 1252 for the original tickers.");
}

TEST(TextCodec, ServerConfigurationNamesTheCodePageAndTheWriting)
{
    TempDir dir;
    // A code page that cannot be used is reported and 1252 stays in force. For writeCodepage,
    // "yes" and "1" switch writing on, while "true" leaves it off without being reported as a
    // problem.
    const struct
    {
        const char* name;
        std::string text;
        int codePage;
        bool write;
        bool problem;
    } cases[] = {
        {"no text section", "[directories]\r\ndir1Path=/news\r\n", 1252, false, false},
        {"central Europe, written", "[text]\r\ncodepage=1250\r\nwriteCodepage=yes\r\n", 1250, true,
         false},
        {"written by flag", "[text]\r\nwriteCodepage=1\r\n", 1252, true, false},
        {"anything else reads", "[text]\r\nwriteCodepage=true\r\n", 1252, false, false},
        {"double-byte page", "[text]\r\ncodepage=932\r\n", 1252, false, true},
        {"not a number", "[text]\r\ncodepage=latin1\r\n", 1252, false, true},
    };
    for (const auto& c : cases) {
        const TextSettingsRead read = ReadTextSettings(dir.write("configServer.ini", c.text));
        EXPECT_EQ(read.settings.codePage.number(), c.codePage) << c.name;
        EXPECT_EQ(read.settings.writeCodePage, c.write) << c.name;
        EXPECT_EQ(!read.problem.isEmpty(), c.problem) << c.name;
    }
}

} // namespace
