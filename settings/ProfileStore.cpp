/*
 * Single-key profile calls built on ProfileDocument: each loads the file, reads or writes one key
 * and saves atomically, turning thrown errors into an empty read or false.
 */
#include "settings/ProfileStore.h"

#include "settings/ProfileDocument.h"

#include <exception>

namespace corvane::settings {

std::string ReadIni(std::string_view section, std::string_view key, std::int32_t length,
                    const std::filesystem::path& path)
{
    try {
        const auto document = ProfileDocument::Load(path);
        return document ? document->Read(section, key, length) : std::string();
    } catch (const std::exception&) {
        // Reading never fails: a file too large for memory reads as a missing one.
        return {};
    }
}

bool WriteIni(std::string_view section, std::string_view key, std::string_view value, const std::filesystem::path& path)
{
    try {
        auto document = ProfileDocument::Load(path);
        // SaveAtomically gives an empty code on success, so its negation is true; a Cut document
        // fails there.
        return document && document->Write(section, key, value) && !document->SaveAtomically(path);
    } catch (const std::exception&) {
        return false;
    }
}

std::string TrimAtNul(std::string_view text)
{
    // Without a zero, find gives npos and substr keeps all.
    return std::string(text.substr(0, text.find('\0')));
}

} // namespace corvane::settings
