#include "settings/Language.h"

#include "settings/ProfileDocument.h"
#include "settings/ProfileStore.h"

#include <algorithm>
#include <exception>

namespace corvane::settings {

namespace {

constexpr char ToLowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ToLowerAscii(x) == ToLowerAscii(y); });
}

// The file matches key names in any letter case, so two entries that differ only in case would read the
// same text; an entry left out of the array's initializer would have no name.
constexpr bool KeysAreNamedAndDistinct()
{
    for (std::size_t i = 0; i < kLanguageKeys.size(); ++i) {
        if (kLanguageKeys[i].name.empty() || kLanguageKeys[i].length < 2) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (SameNameIgnoringCase(kLanguageKeys[i].name, kLanguageKeys[j].name)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(KeysAreNamedAndDistinct());

} // namespace

const std::string& LanguageTexts::Text(const LanguageKey& key) const
{
    for (std::size_t i = 0; i < kLanguageKeys.size(); ++i) {
        if (kLanguageKeys[i].name == key.name) {
            return m_texts[i];
        }
    }
    static const std::string none;
    return none;
}

LanguageTexts ReadLanguageTexts(std::string_view language, const std::filesystem::path& path)
{
    LanguageTexts texts;
    std::array<ProfileKey, kLanguageKeys.size()> keys;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = {language, kLanguageKeys[i].name, kLanguageKeys[i].length};
    }
    try {
        const auto file = ProfileDocument::Load(path);
        if (file) {
            auto values = file->Read(keys);
            std::move(values.begin(), values.end(), texts.m_texts.begin());
        }
    } catch (const std::exception&) {
        // Reading never fails: a file too large for memory reads as a missing one.
    }
    return texts;
}

std::string ReadLanguageText(std::string_view language, const LanguageKey& key, const std::filesystem::path& path)
{
    return ReadIni(language, key.name, key.length, path);
}

std::string ExpandAtMarks(std::string_view text)
{
    // The texts come from the profile store as UTF-8, where the byte of "@" never stands inside a
    // multi-byte character, so a byte-wise scan is safe.
    std::string expanded;
    expanded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '@') {
            expanded += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '@') {
            expanded += '@';
            ++i; // the pair stands for one "@", which is not read again as a mark
        } else {
            expanded += '\r';
        }
    }
    return expanded;
}

} // namespace corvane::settings
