#pragma once

// A WAV file written byte by byte, for tests that need a small media file without the media libraries.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace corvane::testing {

/// A 16-bit mono PCM WAV file of `samples` silent samples.
inline void WriteWav(const std::filesystem::path& path, int sampleRate, std::uint32_t samples)
{
    const auto put = [](std::ofstream& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    const std::uint32_t dataSize = samples * 2;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    put(out, 36 + dataSize, 4);
    out.write("WAVEfmt ", 8);
    put(out, 16, 4);                                         // fmt chunk size
    put(out, 1, 2);                                          // PCM
    put(out, 1, 2);                                          // mono
    put(out, static_cast<std::uint32_t>(sampleRate), 4);     // samples per second
    put(out, static_cast<std::uint32_t>(sampleRate) * 2, 4); // bytes per second
    put(out, 2, 2);                                          // bytes per sample frame
    put(out, 16, 2);                                         // bits per sample
    out.write("data", 4);
    put(out, dataSize, 4);
    const std::vector<char> silence(dataSize, 0);
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

} // namespace corvane::testing
