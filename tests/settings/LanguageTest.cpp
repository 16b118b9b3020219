/*
 * Tests the language texts: the expansion of "@" marks by ExpandAtMarks, the reading of one text
 * or a whole section with a key's length by ReadLanguageText and ReadLanguageTexts, and the
 * shipped language.ini file. The file checks read that file twice, once through ProfileDocument
 * with no length limit and once as raw bytes. This holds it to the rules the program's readers
 * depend on: UTF-8 without a byte-order mark, CRLF lines, two sections that each hold every key of
 * kLanguageKeys once, and each text within its key's length.
 */
#include "settings/Language.h"

#include "TemporaryFolder.h"
#include "core/Languages.h"
#include "settings/ProfileDocument.h"
#include "settings/TextEncoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvane::settings {
using namespace corvane::testing;
namespace {

namespace fs = std::filesystem;

TEST(Language, ExpandAtMarksTurnsSingleMarksIntoCarriageReturnsAndPairsIntoOneMark)
{
    struct Case
    {
        const char* text;
        const char* expanded;
    };
    // The cases cover empty input, marks at either end, odd and even runs of marks, multibyte
    // UTF-8 text and existing CR and LF bytes. Marks pair up from the left, so "@@@@" gives "@@"
    // and "@@@" gives "@\r".
    const Case cases[] = {
        {"", ""},
        {"no marks", "no marks"},
        {"a@b", "a\rb"},
        {"a@@b", "a@b"},
        {"a@@@b", "a@\rb"}, // the pair is read first, the third mark stands alone
        {"a@@@@b", "a@@b"},
        {"ab@", "ab\r"},
        {"@ab", "\rab"},
        {"@", "\r"},
        {"@@", "@"},
        {"@@@", "@\r"},
        {"a@b@c", "a\rb\rc"},
        {"mail@@example@next", "mail@example\rnext"},
        {"日本@語@@", "日本\r語@"},
        {"line\r\nend@", "line\r\nend\r"}, // existing line ends are kept as they are
    };
    for (const auto& c : cases) {
        // The input is printed inside quotes so that an empty case or a case with blanks stays
        // visible in a failure message.
        EXPECT_EQ(ExpandAtMarks(c.text), c.expanded) << '"' << c.text << '"';
    }
}

TEST(Language, ReadLanguageTextReadsTheSectionWithTheKeysLength)
{
    TemporaryFolder folder;
    // The Japanese section holds both keys, while the English section holds only MSize. The
    // English TipUser case and the French section therefore show that a missing key and a missing
    // section both read as empty.
    const fs::path file = folder / "language.ini";
    // "MSize" is read with length 25: a 30-byte text keeps its first 24 bytes.
    WriteBytes(file, "[Japanese]\r\nMSize=メディア容量\r\nTipUser=右@クリック\r\n"
                     "[English]\r\nMSize=123456789012345678901234567890\r\n");

    struct Case
    {
        const char* language;
        LanguageKey key;
        const char* text;
    };
    // The "english" case passes only if the section name is matched without regard to letter case.
    const Case cases[] = {
        {"Japanese", LanguageKeyNamed("MSize"), "メディア容量"},
        {"English", LanguageKeyNamed("MSize"), "123456789012345678901234"},
        {"english", LanguageKeyNamed("MSize"), "123456789012345678901234"},
        {"Japanese", LanguageKeyNamed("TipUser"), "右@クリック"}, // marks are the caller's to expand
        {"English", LanguageKeyNamed("TipUser"), ""},
        {"French", LanguageKeyNamed("MSize"), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadLanguageText(c.language, c.key, file), c.text) << c.language << " " << c.key.name;
        // All texts of a section from one reading of the file are the same texts.
        EXPECT_EQ(ReadLanguageTexts(c.language, file).Text(c.key), c.text) << c.language << " " << c.key.name;
    }
    // A file that does not exist gives an empty text, not an error.
    EXPECT_EQ(ReadLanguageText(core::kEnglish, LanguageKeyNamed("MSize"), folder / "missing.ini"), "");
}

fs::path ShippedLanguageFile()
{
    return fs::path(CORVANE_RESOURCES_DIR) / "language.ini";
}

TEST(LanguageFile, EverySectionHoldsEveryKeyWithinItsLength)
{
    const auto document = ProfileDocument::Load(ShippedLanguageFile());
    ASSERT_TRUE(document.has_value());
    for (const auto language : {core::kJapanese, core::kEnglish}) {
        for (const LanguageKey& key : kLanguageKeys) {
            // The largest int32 length means the stored text is never cut here, so the size check
            // below sees its full length.
            const std::string text = document->Read(language, key.name, std::numeric_limits<std::int32_t>::max());
            SCOPED_TRACE(std::string(language) + " " + std::string(key.name) + "=" + text);
            EXPECT_FALSE(text.empty());
            // The reader keeps at most length - 1 bytes, so a key of length 25 can hold 24 bytes
            // of UTF-8. A longer text would be cut when the program reads it.
            EXPECT_LE(text.size(), static_cast<std::size_t>(key.length - 1)) << "bytes of UTF-8";
            // The program reads it whole, so nothing is cut off.
            EXPECT_EQ(ReadLanguageText(language, key, ShippedLanguageFile()), text);
            // Only the tooltip texts go through ExpandAtMarks; anywhere else a mark would show as "@".
            if (!key.name.starts_with("Tip")) {
                EXPECT_EQ(text.find('@'), std::string::npos);
            }
        }
    }
}

TEST(LanguageFile, IsUtf8WithCrLfLinesAndOnlyKnownKeys)
{
    const std::string bytes = ReadBytes(ShippedLanguageFile());
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(IsValidUtf8(bytes));
    EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF")) << "no byte-order mark";
    // The final CRLF is required so that the loop below finds an end for every line, including the
    // last one.
    ASSERT_TRUE(bytes.ends_with("\r\n"));

    std::set<std::string> knownKeys;
    for (const LanguageKey& key : kLanguageKeys) {
        knownKeys.emplace(key.name);
    }
    // Every line is a section header, a key of the table (once per section) or blank.
    std::map<std::string, std::set<std::string>> keysBySection;
    std::string section;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", begin);
        // Every line must end in CRLF; stopping here also keeps a missing end from giving a bad
        // substring length.
        ASSERT_NE(end, std::string::npos);
        const std::string line = bytes.substr(begin, end - begin);
        begin = end + 2;
        SCOPED_TRACE(line);
        // The line was split at CRLF, so any CR or LF still inside it is a lone one.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF";
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            ASSERT_TRUE(line.ends_with("]"));
            section = line.substr(1, line.size() - 2);
            // emplace reports false when the name is already in the map, so a repeated section
            // header fails.
            EXPECT_TRUE(keysBySection.emplace(section, std::set<std::string>{}).second) << "a second section";
            continue;
        }
        ASSERT_FALSE(section.empty()) << "a line before the first section";
        const std::size_t equals = line.find('=');
        ASSERT_NE(equals, std::string::npos);
        const std::string key = line.substr(0, equals);
        EXPECT_TRUE(knownKeys.contains(key)) << "not a key of the program";
        // Writing keysBySection[section] adds the section if needed. Insert returns false for a
        // key seen before in the same section.
        EXPECT_TRUE(keysBySection[section].insert(key).second) << "a second line for the key";
    }
    // Together with the known-key check above, equal sets mean each section has every key of the
    // table and no other.
    EXPECT_EQ(keysBySection.size(), 2u);
    EXPECT_EQ(keysBySection[std::string(core::kJapanese)], knownKeys);
    EXPECT_EQ(keysBySection[std::string(core::kEnglish)], knownKeys);
}

} // namespace
} // namespace corvane::settings
