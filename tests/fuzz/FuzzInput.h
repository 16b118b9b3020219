#pragma once

// Helpers for the fuzz targets: an input written to a file the code under test reads.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace corvane::fuzz {

/// A file of this process that holds the current input.
inline std::filesystem::path WriteInputFile(const std::uint8_t* data, std::size_t size, const char* suffix)
{
    const auto path = std::filesystem::temp_directory_path() / ("corvane-fuzz-" + std::to_string(::getpid()) + suffix);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace corvane::fuzz
