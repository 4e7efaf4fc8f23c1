// Decoding and encoding the text of the shared files.
#include "platform/textCodec.h"

#include "common/iniFile.h"
#include "common/numbers.h"

#include <QSet>
#include <QStringDecoder>
#include <algorithm>

namespace veltrune {

namespace {

// Windows-1252 from 0x80 to 0x9F; the rest of the page is Latin-1. The five bytes Windows
// leaves undefined read as the C1 controls of the same value, as Windows and ICU read them.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Filled during static initialisation, which works because the table its constructor copies is
// constexpr and so ready beforehand. The decoding and storing functions below read it without a
// lock.
TextSettings g_settings;

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the sequence length, the top bits of the value, and the smallest
        // value that needs this length. For E2 82 AC the lead E2 gives length 3 and value 2; the
        // loop below shifts in 02 and 2C, six bits each, to reach 0x20AC.
        std::size_t length = 0;
        char32_t value = 0;
        char32_t smallest = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, value = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07, smallest = 0x10000;
        } else {
            return false;
        }
        // Written as a subtraction because i is below the size here, so it cannot wrap. A sequence
        // cut off by the end of the text fails before any byte past it is read.
        if (bytes.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if (!IsContinuation(c))
                return false;
            value = (value << 6) | (c & 0x3F);
        }
        // C0 80 yields 0, below the 0x80 that two bytes are for, so it is refused as overlong; ED
        // A0 80 yields the surrogate 0xD800 and is refused too.
        if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

CodePage::CodePage()
{
    // Each byte first stands for the code point of its own value, which is Latin-1; the copy below
    // then replaces just 0x80 to 0x9F.
    for (std::size_t b = 0; b < characters_.size(); ++b)
        characters_[b] = static_cast<char16_t>(b);
    std::copy(kWindows1252High.begin(), kWindows1252High.end(), characters_.begin() + 0x80);
    for (std::size_t b = 0x80; b < characters_.size(); ++b)
        bytes_.emplace_back(characters_[b], static_cast<unsigned char>(b));
    // Byte order is not character order (0x80 is U+20AC, 0x81 is U+0081), and the binary search in
    // ByteOf needs the latter.
    std::sort(bytes_.begin(), bytes_.end());
}

std::optional<CodePage> CodePage::Find(int number)
{
    if (number == kDefaultCodePage)
        return CodePage();
    for (const QString& name :
         {QStringLiteral("windows-%1").arg(number), QStringLiteral("CP%1").arg(number)}) {
        const QByteArray codec = name.toLatin1();
        if (!QStringDecoder(codec.constData()).isValid())
            continue;
        // A new decoder for each call, so an error or a half-read character from one byte cannot
        // colour the verdict on the next.
        const auto decode = [&codec](const QByteArray& bytes) -> std::optional<QString> {
            QStringDecoder decoder(codec.constData(), QStringConverter::Flag::Stateless);
            QString text = decoder(bytes);
            return decoder.hasError() ? std::nullopt : std::optional<QString>(std::move(text));
        };
        CodePage page(number);
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const std::optional<QString> one = decode(QByteArray(1, byte));
            if (one && one->size() == 1) {
                // A page that is not ASCII below 128 (EBCDIC) is none the original programs
                // wrote in.
                if (b < 0x80 && one->front().unicode() != b)
                    return std::nullopt;
                page.characters_[static_cast<std::size_t>(b)] = one->front().unicode();
                continue;
            }
            // A byte that is nothing alone but one character with the next: a double-byte page.
            const std::optional<QString> pair = decode(QByteArray(1, byte) + 'A');
            // In code page 932, 0x81 alone is an error, but 0x81 with 'A' (0x41) is the single
            // character U+3001, so the page is refused. A gap below 0x80 is refused as well, since
            // ByteOf takes that half to be ASCII.
            if (b < 0x80 || (pair && pair->size() == 1))
                return std::nullopt;
            // A byte the page leaves undefined reads as the code point of its own value, as
            // Windows-1252's undefined bytes do, so it survives a round trip.
            page.characters_[static_cast<std::size_t>(b)] = static_cast<char16_t>(b);
        }
        for (std::size_t b = 0x80; b < page.characters_.size(); ++b)
            page.bytes_.emplace_back(page.characters_[b], static_cast<unsigned char>(b));
        // Two bytes for one character: the lower byte wins, as sorting puts it first.
        std::sort(page.bytes_.begin(), page.bytes_.end());
        return page;
    }
    return std::nullopt;
}

QString CodePage::Decode(std::string_view bytes) const
{
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes)
        *out++ = QChar(characters_[static_cast<unsigned char>(c)]);
    return text;
}

std::optional<unsigned char> CodePage::ByteOf(char16_t c) const
{
    // Holds for every page: the default one is built that way and Find refuses a page whose lower
    // half differs. That is why bytes_ leaves those characters out.
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    // Zero is the lowest byte there is, so the search stops at the first entry for c, if it has
    // one: U+20AC in Windows-1252 finds the pair with 0x80.
    const auto found =
        std::lower_bound(bytes_.begin(), bytes_.end(), std::pair<char16_t, unsigned char>(c, 0));
    if (found == bytes_.end() || found->first != c)
        return std::nullopt;
    return found->second;
}

std::optional<std::string> CodePage::Encode(const QString& text) const
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        // Works on UTF-16 units, so a character beyond U+FFFF arrives as two surrogates. One unit
        // without a byte fails the whole text; no partial result is returned.
        const std::optional<unsigned char> byte = ByteOf(c.unicode());
        if (!byte)
            return std::nullopt;
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

QString CodePage::Unencodable(const QString& text) const
{
    QString missing;
    QSet<uint> seen;
    // Whole code points, so that a character beyond U+FFFF is listed once and not as two halves.
    // The range test must come before the cast: U+10041 cut to 16 bits would be 'A' and pass as
    // encodable.
    for (const uint c : text.toUcs4()) {
        if ((c > 0xFFFF || !ByteOf(static_cast<char16_t>(c))) && !seen.contains(c)) {
            seen.insert(c);
            const char32_t character = c;
            missing += QString::fromUcs4(&character, 1);
        }
    }
    return missing;
}

TextSettingsRead ReadTextSettings(const std::filesystem::path& serverIni)
{
    IniLayers oneFile;
    oneFile.Add(serverIni);
    return ReadTextSettings(oneFile);
}

TextSettingsRead ReadTextSettings(const IniLayers& serverConfig)
{
    TextSettingsRead read;
    const std::string value =
        serverConfig.Value("text", "codepage", std::to_string(kDefaultCodePage));
    const std::optional<std::int32_t> number = ParseWholeNumber(value);
    // A value that is no number and a number Find refuses, such as 932, end the same way: settings
    // keep their default page and the problem is set. A missing key yields "1252" and no problem.
    if (std::optional<CodePage> page = number ? CodePage::Find(*number) : std::nullopt) {
        read.settings.codePage = std::move(*page);
    } else {
        read.problem =
            QStringLiteral("configServer.ini names the code page \"%1\", which is not "
                           "a single-byte code page this system can convert.\n"
                           "Text that is not UTF-8 is read as Windows-1252.")
                .arg(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    }
    const std::string write = serverConfig.Value("text", "writeCodepage", "no");
    read.settings.writeCodePage = write == "yes" || write == "1";
    return read;
}

const TextSettings& CurrentTextSettings()
{
    return g_settings;
}

void SetTextSettings(const TextSettings& settings)
{
    // Overwrites the object in place, so references already handed out by CurrentTextSettings show
    // the new values.
    g_settings = settings;
}

QString DecodeText(std::string_view bytes)
{
    // The text is judged as a whole: one malformed sequence sends all of it through the code page.
    // "caf" with C3 A9 is UTF-8; "caf" with a final E9 is not, as E9 calls for three bytes, and
    // Windows-1252 reads it as the same word.
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return g_settings.codePage.Decode(bytes);
}

StoredText StoredText::From(std::string bytes)
{
    // Must be decoded before the return statement moves the bytes away.
    QString shown = DecodeText(bytes);
    return {std::move(bytes), std::move(shown)};
}

std::optional<std::string> BytesToStore(const QString& text, const StoredText& stored)
{
    // Comes before any encoding, so unchanged text cannot fail even if the code page lacks its
    // characters. Text edited and then typed back the same also gets its old bytes. With the
    // default `stored`, empty text returns an empty string, which is a value and not a failure.
    if (text == stored.shown)
        return stored.bytes;
    if (g_settings.writeCodePage)
        return g_settings.codePage.Encode(text);
    return text.toStdString();
}

QString CannotStoreMessage(const QString& field, const QString& text)
{
    // Meant for text that BytesToStore has just refused under the same settings; otherwise the
    // list of characters may be empty. The three values go into one arg call, so a "%2" typed in
    // the field's text is not itself replaced.
    return QStringLiteral("The field \"%1\" holds characters that code page %2 cannot store: "
                          "%3\nThe shared files are written in code page %2 for the original "
                          "tickers.")
        .arg(field, QString::number(g_settings.codePage.number()),
             g_settings.codePage.Unencodable(text));
}

} // namespace veltrune
