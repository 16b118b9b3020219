// mpeg-corvane-cli check on small files written here: where a full medium and a full sector end.
#include "CliProcess.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace {

using corvane::testing::ProcessResult;
using corvane::testing::RunCli;
using corvane::testing::TemporaryFolder;
using corvane::testing::WriteBytes;

// An MPEG-1 pack header (12 bytes), system clock 0.
std::string PackHeader()
{
    return std::string("\x00\x00\x01\xBA\x21\x00\x01\x00\x01\x80\x1B\x91", 12);
}

// A video packet of `payload` bytes after its 6-byte header.
std::string VideoPacket(std::size_t payload)
{
    std::string packet("\x00\x00\x01\xE0", 4);
    packet += static_cast<char>(payload >> 8);
    packet += static_cast<char>(payload & 0xFF);
    return packet + std::string(payload, '\x55');
}

// A pack of exactly `bytes` bytes: its header and one packet.
std::string PackOf(std::size_t bytes)
{
    return PackHeader() + VideoPacket(bytes - 12 - 6);
}

std::string Quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

TEST(CheckCli, AMediumFilledToTheLastByteOrSectorFits)
{
    TemporaryFolder folder;
    // A disk of 1 MB holds 1,048,576 bytes; a VideoCD of 2 MB 1024 sectors: 450 for the disc, 225 for the
    // track and 349 of packs.
    WriteBytes(folder / "full.bin", std::string(1048576, 'x'));
    WriteBytes(folder / "over.bin", std::string(1048577, 'x'));
    std::string packs;
    for (int i = 0; i < 349; ++i) {
        packs += PackOf(2324);
    }
    WriteBytes(folder / "full.mpg", packs);
    WriteBytes(folder / "over.mpg", packs + PackOf(2324));
    struct Case
    {
        const char* options;
        const char* file;
        const char* capacityKey;
        long long capacity;
        const char* freeKey;
        long long free;
        int exitCode;
    };
    const Case cases[] = {
        {"--target hdd --media-size 1", "full.bin", "CapacityBytes", 1048576, "FreeBytes", 0, 0},
        {"--target hdd --media-size 1", "over.bin", "CapacityBytes", 1048576, "FreeBytes", -1, 3},
        {"--media-size 2", "full.mpg", "DiscSectors", 1024, "FreeSectors", 0, 0},
        {"--media-size 2", "over.mpg", "DiscSectors", 1024, "FreeSectors", -1, 3},
    };
    for (const Case& c : cases) {
        const ProcessResult run = RunCli(std::string("check --json ") + c.options + " " + Quoted(folder / c.file));
        ASSERT_EQ(run.exitCode, c.exitCode) << c.file << '\n' << run.out << run.err;
        const auto json = nlohmann::json::parse(run.out);
        EXPECT_EQ(json.at(c.capacityKey), c.capacity) << c.file;
        EXPECT_EQ(json.at(c.freeKey), c.free) << c.file;
        EXPECT_EQ(json.at("Fits"), c.exitCode == 0) << c.file;
    }
}

TEST(CheckCli, APackTakesOneSectorOf2324BytesAndNoMore)
{
    TemporaryFolder folder;
    WriteBytes(folder / "2324.mpg", PackOf(2324) + PackOf(2324));
    WriteBytes(folder / "2325.mpg", PackOf(2325) + PackOf(2324));

    const ProcessResult whole = RunCli("check --json " + Quoted(folder / "2324.mpg"));
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(nlohmann::json::parse(whole.out).at("Files").at(0).at("Sectors"), 2);

    // The authoring tool would cut such a pack: the file is refused, and no total is printed.
    const ProcessResult over = RunCli("check --json " + Quoted(folder / "2325.mpg"));
    EXPECT_EQ(over.exitCode, 1);
    EXPECT_EQ(over.out, "");
    EXPECT_NE(over.err.find("2325.mpg"), std::string::npos) << over.err;
}

} // namespace
