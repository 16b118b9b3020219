// The pieces behind fit, check and the plan summary, tested in the process.
#include "CliProcess.h"
#include "ScriptedPrompts.h"
#include "TemporaryFolder.h"
#include "app/CalcCommand.h"
#include "app/CheckCommand.h"
#include "app/FfmpegScript.h"
#include "app/FitCommand.h"
#include "core/Controls.h"
#include "core/Paths.h"
#include "disc/PlanSummary.h"
#include "disc/VcdSectors.h"
#include "form/HeadlessForm.h"
#include "settings/TextEncoding.h"
#include "work/WorkFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace corvane;
using namespace corvane::testing;

// The plan `calc` makes of these arguments, in this process.
void Plan(form::HeadlessForm& h, const std::vector<std::string>& args)
{
    std::string error;
    // ASSERT_TRUE only returns from this void helper, so on a parse failure RunCalc is skipped and
    // the failure is recorded, but the calling test goes on and will usually fail again on the
    // empty form.
    const auto options = cli::ParseCalcArguments(args, error);
    ASSERT_TRUE(options) << error;
    cli::RunCalc(*options, h);
}

// What /bin/sh makes of one quoted word.
std::string ThroughShell(const std::string& word)
{
    // With %s as the format, printf writes its one argument byte for byte, with no escapes read
    // and no newline added. The output is therefore exactly the word sh produced after unquoting.
    // A word such as -n arrives as that argument, not as an option, because the format comes
    // first.
    const std::string command = "printf %s " + word;
    FILE* shell = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    // Reads until fread returns 0, so output longer than the buffer and output holding newlines or
    // zero bytes are all collected.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) {
        out.append(buffer, got);
    }
    ::pclose(shell);
    return out;
}

TEST(ShellQuote, AnyBytesComeThroughTheShellUnchanged)
{
    // Each word targets a different way quoting can go wrong: single quotes alone and inside a
    // word, a leading dash, a newline, both forms of command substitution, a glob, a backslash,
    // bytes that are not valid UTF-8, and a tab. The round trip must return every byte.
    for (const std::string& text :
         std::vector<std::string>{"plain", "it's", "''", "-n", "a\nb", "$(echo no)", "`echo no`", "*", "back\\slash",
                                  "Ep 1: Pilot.mkv", std::string("\xff\xfe\x82\xa0 cp932"), std::string("tab\there")}) {
        EXPECT_EQ(ThroughShell(cli::ShellQuote(text)), text) << text;
    }
}

TEST(OutputName, UniqueInTheFolder)
{
    // The set is both read and written: each call adds the name it returns. So the a.avi call
    // below finds a-2.mpg already taken by the a.mkv call and gets a-3.mpg.
    std::set<std::string> taken{"a.mpg", "b-2.mpg"};
    EXPECT_EQ(cli::OutputName("/x/a.mkv", taken), "a-2.mpg");
    EXPECT_EQ(cli::OutputName("/y/a.avi", taken), "a-3.mpg");
    EXPECT_EQ(cli::OutputName("/x/b.mkv", taken), "b.mpg");
    // Numbering for b skips any number whose name is already in the set, not only those the
    // function handed out: b-2.mpg was given in the starting set.
    EXPECT_EQ(cli::OutputName("/x/b.mp4", taken), "b-3.mpg") << "b-2.mpg is in the folder";
    // Only the last extension is replaced; the dots inside the stem stay.
    EXPECT_EQ(cli::OutputName("/x/Ep.1.part.mkv", taken), "Ep.1.part.mpg");
    // A name made of a leading dot and a word keeps it whole and gains .mpg; nothing is taken as
    // an extension to drop.
    EXPECT_EQ(cli::OutputName("/x/.hidden", taken), ".hidden.mpg");
    // Nothing is filtered or escaped: a leading dash and a newline pass into the name as they are.
    EXPECT_EQ(cli::OutputName("/x/-n\nline", taken), "-n\nline.mpg");

    // A stem as long as a name may be is cut so that its number and ".mpg" still fit in 255 bytes, at a
    // character's start when it is UTF-8.
    const std::string ascii(251, 'x');
    // The stem is 2 + 84 × 3 = 254 bytes. Cut to the 251 bytes that leave room for ".mpg", it ends
    // on a character boundary (2 + 83 × 3). The second kana stem also needs "-2", which leaves 249
    // bytes, and 249 − 2 is no multiple of 3. So there a cut at the byte limit would split a
    // character, and only a shorter stem stays valid UTF-8.
    const std::string kana = std::string(2, 'x') + [] {
        std::string text;
        for (int i = 0; i < 84; ++i) {
            text += "あ"; // 3 bytes each: 254 in all
        }
        return text;
    }();
    std::set<std::string> names;
    for (const std::string& stem : {ascii, ascii, ascii, kana, kana}) {
        const std::string name = cli::OutputName("/x/" + stem + ".mkv", names);
        EXPECT_LE(name.size(), cli::kMaxFileNameBytes) << name;
        EXPECT_TRUE(name.ends_with(".mpg")) << name;
        EXPECT_TRUE(settings::IsValidUtf8(name)) << "no character cut in two: " << name;
    }
    // The five stems are only two distinct strings, so uniqueness has to come from the added
    // numbers.
    EXPECT_EQ(names.size(), 5u) << "every name unique";
    EXPECT_TRUE(names.contains(ascii + ".mpg"));
    // The second 251-byte stem needs "-2": 255 − 4 − 2 leaves 249 bytes of stem. The 251-byte stem
    // itself fit unchanged, at exactly 255 bytes.
    EXPECT_TRUE(names.contains(ascii.substr(0, 249) + "-2.mpg"));
    // The first kana name is the two x's and 83 whole characters, 251 bytes, plus ".mpg": 255
    // bytes.
    EXPECT_TRUE(names.contains(std::string(2, 'x') + kana.substr(2, 249) + ".mpg"));
}

TEST(AimedVideoBits, LeavesHalfAPercentOfEachFileFreeAfterTheFormatsOverhead)
{
    // Worked out by hand from the overheads measured for each format (VCD 0.40 % and 47000 bytes a
    // file, SVCD 0.93 % and 65000, Mpeg1 0.29 % and 71000, Mpeg2 and User 1.16 % and 70000): the video
    // rate that makes the file 0.5 % and 25000 bytes smaller than its planned size, in whole bits a
    // second rounded down, kept between half the plan's rate and the plan's rate.
    struct Case
    {
        const char* what;
        // The modes run 0 VCD, 1 SVCD, 2 User, 3 Mpeg1, 4 Mpeg2, as the case names show.
        int mode;
        // When set, a kbit is 1024 bits, so 3000 kbps caps the result at 3,072,000 bits a second
        // and 6000 kbps at 6,144,000; otherwise a kbit is 1000 bits.
        bool kilo1024;
        std::int32_t kbps;
        double audio;
        double seconds;
        double plannedBytes;
        // The expected video rate, in bits a second.
        std::int64_t aimed;
    };
    // The clamps are seen in the last four cases. With the User mux at 1.02 the computed aim would
    // exceed 3000 × 1024, so it gives 3,072,000. A planned size of 1,000,000 bytes falls below
    // half of 1150 × 1000, so it gives 575,000. A 1 kbps plan gives 1000 rather than its half,
    // 500. A length of zero gives the plan, 2400 × 1024 = 2,457,600.
    const Case cases[] = {
        {"VCD", 0, false, 1150, 224, 20, 3489476, 1130593},
        {"SVCD", 1, false, 2400, 224, 20, 6668755, 2370039},
        {"User, mux 1.01", 2, true, 3000, 192, 600, 247597056, 3053868},
        {"Mpeg1", 3, false, 1500, 128, 20, 4138844, 1476207},
        {"Mpeg2", 4, true, 6000, 0, 45, 35133694, 6126800},
        {"User, mux 1.02: never above the plan", 2, true, 3000, 192, 600, 250048512, 3072000},
        {"a size far too small: half the plan", 0, false, 1150, 224, 20, 1000000, 575000},
        {"a tiny rate: 1000 bits at least", 4, false, 1, 0, 20, 100, 1000},
        {"no length: the plan", 1, true, 2400, 224, 0, 100, 2457600},
    };
    for (const Case& c : cases) {
        // The track's pictures are left default-constructed; the aim in these cases is worked out
        // from the rates, length and planned size alone.
        const disc::EncodeTrack track{"/in", c.kbps, c.audio, c.seconds, c.plannedBytes, {}};
        EXPECT_EQ(disc::AimedVideoBits(c.mode, c.kilo1024, track), c.aimed) << c.what;
    }
}

TEST(Mp2Takes, TheFourteenRatesOfTheEncoderAndNoOther)
{
    const std::set<int> taken{32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    // Every whole rate from 0 to 1000 is tried, so a rate wrongly added or missing anywhere in
    // that range fails; 0 must be refused too.
    for (int kbps = 0; kbps <= 1000; ++kbps) {
        EXPECT_EQ(disc::Mp2Takes(kbps), taken.count(kbps) == 1) << kbps << " kbps";
    }
    // Values just beside a valid rate, and the negative of one, must be refused: a rate is taken
    // only when it matches exactly, not after rounding or by magnitude.
    for (const double kbps : {127.5, 128.001, 383.99, -128.0}) {
        EXPECT_FALSE(disc::Mp2Takes(kbps)) << kbps << " kbps";
    }
}

TEST(FfmpegScript, CommandsPerMode)
{
    const disc::SourcePictures pal{true, 320, 241, 25, 1};
    const disc::SourcePictures film{true, 640, 480, 24000, 1001};
    const disc::SourcePictures slow{true, 176, 144, 15, 1};
    cli::EncodeJob job;
    job.outputFolder = "/out";
    // The second track's audio rate of 0 is what must produce -an, a file without sound.
    job.tracks = {{"/in/a.mkv", 1150, 224, 20, 3.6e6, pal}, {"/in/b.mkv", 1150, 0, 20, 3.6e6, film}};
    std::string error;
    auto script = cli::BuildFfmpegScript(job, error);
    ASSERT_TRUE(script) << error;
    // rfind with a start position of 0 matches only at the very beginning, so this checks that the
    // script starts with the shebang line.
    EXPECT_EQ(script->rfind("#!/bin/sh\n", 0), 0u);
    // Under set -eu, sh stops at the first failing command or unset variable, so a failed encode
    // ends the script instead of going on to the next track.
    EXPECT_NE(script->find("\nset -eu\n"), std::string::npos);
    // Inputs carry ffmpeg's file: prefix inside shell quotes, so a name holding a colon is not
    // read as a protocol and one starting with a dash is not read as an option.
    EXPECT_NE(script->find("-i 'file:/in/a.mkv'"), std::string::npos);
    // The source's frame rate chooses the target: 25/1 gives PAL, 24000/1001 gives NTSC.
    EXPECT_NE(script->find("-target pal-vcd -b:v "), std::string::npos) << *script;
    EXPECT_NE(script->find("-target ntsc-vcd"), std::string::npos) << *script;
    EXPECT_NE(script->find(" -maxrate:v "), std::string::npos);
    EXPECT_NE(script->find(" -an 'file:/out/b.mpg'\n"), std::string::npos) << *script;

    // Mpeg1 is given no -target, so frame rate and size are set explicitly.
    job.mode = 3; // Mpeg1
    job.tracks = {{"/in/c.mkv", 1000, 128, 20, 3e6, slow}, {"/in/d.mkv", 1000, 128, 20, 3e6, pal}};
    script = cli::BuildFfmpegScript(job, error);
    ASSERT_TRUE(script) << error;
    // 15/1 is no MPEG-1 frame rate, so the script uses 24000/1001 for it.
    EXPECT_NE(script->find("-c:v mpeg1video -r 24000/1001 -s 176x144"), std::string::npos)
        << "15 fps is no MPEG-1 rate";
    // The 241-line PAL source comes out 240 lines high.
    EXPECT_NE(script->find("-r 25 -s 320x240"), std::string::npos) << "an odd height is made even";
    EXPECT_NE(script->find("-b:a 128k -f mpeg 'file:/out/c.mpg'"), std::string::npos) << *script;

    // In Mpeg2 mode 224 kbps is an MP2 rate and 240 is not. The whole job is refused, and the
    // error names the offending track counting from 1, together with its rate.
    job.mode = 4;
    job.tracks = {{"/in/e.mkv", 1000, 224, 20, 3e6, pal}, {"/in/f.mkv", 1000, 240, 20, 3e6, pal}};
    EXPECT_FALSE(cli::BuildFfmpegScript(job, error));
    EXPECT_NE(error.find("track 2"), std::string::npos) << error;
    EXPECT_NE(error.find("240"), std::string::npos) << error;
}

// A DVD-Video's titles take AC-3, at its rates up to 448 kbps: 40 is one MP2 has not, 250 neither has.
TEST(FfmpegScript, DvdTitlesTakeAc3Rates)
{
    // Only the first five fields play the roles they have in the other tests; this job's result
    // does not depend on what the last two mean.
    const disc::SourcePictures pal{true, 720, 576, 25, 1, 16, 15};
    cli::EncodeJob job;
    job.dvd = true;
    job.outputFolder = "/out";
    std::string error;
    // 40 kbps is refused by Mp2Takes, so accepting it here shows the DVD path checks its own list
    // of rates. 448 is the top of that list.
    for (const int kbps : {40, 448}) {
        job.tracks = {{"/in/a.mkv", 5000, static_cast<double>(kbps), 20, 13e6, pal}};
        const auto script = cli::BuildFfmpegScript(job, error);
        ASSERT_TRUE(script) << kbps << ": " << error;
        EXPECT_NE(script->find("-target pal-dvd "), std::string::npos) << *script;
        EXPECT_NE(script->find("-c:a ac3 -ac 2 -ar 48000 -b:a " + std::to_string(kbps) + "k -f dvd"), std::string::npos)
            << *script;
    }
    // 250 is a rate of neither list, and 512 lies above 448. The same message, naming AC-3 and 384
    // or 448, is expected for both.
    for (const int kbps : {250, 512}) {
        job.tracks = {{"/in/a.mkv", 5000, static_cast<double>(kbps), 20, 13e6, pal}};
        EXPECT_FALSE(cli::BuildFfmpegScript(job, error)) << kbps;
        EXPECT_NE(error.find("AC-3"), std::string::npos) << error;
        EXPECT_NE(error.find("384 or 448"), std::string::npos) << error;
    }
}

// MPEG-1 pack header (12 bytes) with a system clock of 0.
std::string PackHeader()
{
    // The length is passed explicitly because the bytes contain zeros, which would end a string
    // built from a plain C string.
    return std::string("\x00\x00\x01\xBA\x21\x00\x01\x00\x01\x80\x1B\x91", 12);
}

std::string Packet(unsigned char stream, std::size_t payload)
{
    std::string packet("\x00\x00\x01", 3);
    packet += static_cast<char>(stream);
    // The two length bytes count the payload only, high byte first, not the six header bytes. A
    // payload of 2000 gives 0x07 0xD0.
    packet += static_cast<char>(payload >> 8);
    packet += static_cast<char>(payload & 0xFF);
    return packet + std::string(payload, '\x55');
}

// One sector: a pack holding a packet, filled with zeros to 2324 bytes.
std::string Sector(std::size_t payload = 2000)
{
    // The pack header and packet header take 18 bytes, so the payload may be at most 2306, which
    // fills the sector exactly. Any larger payload makes the size subtraction wrap around.
    std::string sector = PackHeader() + Packet(0xE0, payload);
    return sector + std::string(2324 - sector.size(), '\0');
}

// An MPEG-2 pack header announcing `stuffing` bytes, which follow it when `stuffed`.
std::string Mpeg2PackHeader(unsigned stuffing, bool stuffed = true)
{
    std::string header("\x00\x00\x01\xBA\x44\x00\x04\x00\x04\x01\x01\x89\xC3\xF8", 14);
    // Only the three low bits are free after 0xF8, so stuffing must stay below 8.
    header.back() = static_cast<char>(0xF8 | stuffing);
    return header + (stuffed ? std::string(stuffing, '\xFF') : std::string());
}

const std::string kEndCode("\x00\x00\x01\xB9", 4);
// An all-zero sector, which the counter counts as a padding sector.
const std::string kPaddingSector(2324, '\0');

TEST(VcdSectors, CountsPacksAndPaddingSectors)
{
    const std::string zeros = kPaddingSector;
    // Three packs and two whole zero sectors count as five sectors; zero sectors may also come
    // first.
    EXPECT_EQ(disc::CountVcdSectors(Sector() + Sector() + zeros + zeros + Sector()).sectors, 5);
    EXPECT_EQ(disc::CountVcdSectors(zeros + Sector()).sectors, 2);
    // A pack filled by a padding packet, and the last pack holding the end code.
    const std::string padded = PackHeader() + Packet(0xC0, 200) + Packet(0xBE, 2324 - 12 - 206 - 6);
    ASSERT_EQ(padded.size(), 2324u);
    std::string last = PackHeader() + Packet(0xE0, 100) + kEndCode;
    last += std::string(2324 - last.size(), '\0');
    // The end code inside the last pack, before its zero fill, adds no sector.
    EXPECT_EQ(disc::CountVcdSectors(padded + Sector(2312 - 6) + last).sectors, 3);
    // An MPEG-2 pack header: 14 bytes and its stuffing.
    std::string mpeg2 = Mpeg2PackHeader(2) + Packet(0xE0, 1000);
    mpeg2 += std::string(2324 - mpeg2.size(), '\0');
    EXPECT_EQ(disc::CountVcdSectors(mpeg2 + Sector()).sectors, 2);
    // The authoring tool pads the zero bytes that end a file to a last sector, and leaves out an end
    // code right behind a full last pack.
    EXPECT_EQ(disc::CountVcdSectors(Sector() + zeros + std::string(1000, '\0')).sectors, 3);
    // An end code right after a pack that fills its sector adds no sector, so the count stays at
    // one.
    EXPECT_EQ(disc::CountVcdSectors(padded + kEndCode).sectors, 1);
    // A short pack ends where the next begins.
    EXPECT_EQ(disc::CountVcdSectors(PackHeader() + Packet(0xE0, 100) + Sector()).sectors, 2);
}

TEST(VcdSectors, RefusesWhatTheAuthoringToolWouldCut)
{
    struct Case
    {
        std::string stream;
        // A piece of the expected error, which must appear in it; the rest of the error may hold
        // more.
        std::string message;
    };
    std::string endCodes;
    // Each repetition is a zero byte followed by an end code, 5000 bytes in all. The very first
    // zero byte, which stands alone, is what the expected error reports.
    for (int i = 0; i < 1000; ++i) {
        endCodes += '\0' + kEndCode;
    }
    // A pack header followed only by zeros up to the sector's size, so the pack has no packet.
    const std::string headerOnly = PackHeader() + std::string(2312, '\0');
    // The byte offsets in the expected errors follow from the pieces before them: 2324 is one
    // sector, 2336 is a sector plus a 12-byte pack header, and 4648 is two sectors.
    const Case cases[] = {
        {Packet(0xE0, 100) + Sector(), "a packet without a pack header (stream 0xE0) at byte 0"},
        {Sector() + PackHeader() + Packet(0xE0, 2000) + Packet(0xC0, 400), "a pack of more than one sector"},
        {Sector() + PackHeader() + Packet(0xE0, 2000).substr(0, 900), "a truncated packet at byte 2336"},
        {Sector() + PackHeader().substr(0, 10), "a truncated pack header at byte 2324"},
        {Sector() + "RIFF....WAVE", "no MPEG start code at byte 2324"},
        {Sector() + std::string("\x00\x00\x01\xB3", 4), "start code 0xB3"},
        {PackHeader() + Packet(0xE0, 100) + kEndCode + Packet(0xE0, 10), "a packet without a pack header"},
        // Zero bytes outside a pack that make no whole padding sector.
        {endCodes + Sector(), "bytes outside a pack (1 zero byte, no whole padding sector of 2324) at byte 0"},
        {std::string(1000, '\0') + Sector(), "bytes outside a pack (1000 zero bytes"},
        {Sector() + kPaddingSector + std::string(1000, '\0') + Sector(),
         "bytes outside a pack (1000 zero bytes, "
         "no whole padding sector of 2324) at byte 4648"},
        {Sector() + kEndCode + Sector(), "an end code outside a pack with more bytes behind it at byte 2324"},
        {Sector() + kEndCode + std::string(10, '\0'), "an end code outside a pack"},
        // An MPEG-2 pack cut inside its stuffing, by the file's end or by the next packet.
        {Sector() + Mpeg2PackHeader(7).substr(0, 17), "a pack header cut inside its stuffing at byte 2324"},
        {Sector() + Mpeg2PackHeader(7, false) + Packet(0xE0, 100),
         "a pack header cut inside its stuffing at byte 2324"},
        {headerOnly + Sector(), "a pack without a packet at byte 0"},
        {Sector() + PackHeader() + kEndCode, "a pack without a packet at byte 2324"},
        {kPaddingSector + kPaddingSector, "no MPEG pack"},
        {"", "no MPEG pack"},
    };
    for (const auto& c : cases) {
        const auto count = disc::CountVcdSectors(c.stream);
        EXPECT_NE(count.error.find(c.message), std::string::npos) << c.message << " / " << count.error;
        // Every refusal reports 0 sectors: a count is never partly given alongside an error.
        EXPECT_EQ(count.sectors, 0);
    }
}

// Counts `stream` handed over in pieces of `piece` bytes, the pieces that are all zero as a hole.
disc::SectorCount CountInPieces(const std::string& stream, std::size_t piece)
{
    // The pieces split pack headers, packets, stuffing and end codes at arbitrary points, so the
    // counter has to keep its place across calls to Add and AddZeros.
    disc::VcdSectorCounter counter;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        const std::string_view part = std::string_view(stream).substr(at, piece);
        // An all-zero piece is passed only as a byte count, as a hole in a sparse file would be,
        // so runs of zeros reach the counter both ways.
        if (part.find_first_not_of('\0') == std::string_view::npos) {
            counter.AddZeros(static_cast<std::int64_t>(part.size()));
        } else {
            counter.Add(part);
        }
    }
    return counter.Finish();
}

TEST(VcdSectors, PiecesAndHolesCountAsTheWholeStream)
{
    // Half of these streams are refused. The pieces must reproduce the same error text, not only
    // the same count: a stuffing cut at the end, a packet longer than its sector, and trailing
    // zeros that make no whole sector.
    const std::string streams[] = {
        Sector() + kPaddingSector + kPaddingSector + Sector(100) + kEndCode,
        Mpeg2PackHeader(7) + Packet(0xE0, 500) + kEndCode + std::string(1000, '\0') + kPaddingSector + Sector(),
        Sector() + std::string(3000, '\0') + Sector(),
        Sector() + Mpeg2PackHeader(5).substr(0, 16),
        Sector() + PackHeader() + Packet(0xC0, 3000),
        Sector() + kPaddingSector + std::string(500, '\0'),
    };
    for (const auto& stream : streams) {
        const auto whole = disc::CountVcdSectors(stream);
        // A piece of 1 byte sends every zero byte through AddZeros alone. 2324 lines up with the
        // sectors, and 4096 cuts them at shifting points.
        for (const std::size_t piece : {1u, 2u, 5u, 13u, 1000u, 2324u, 4096u}) {
            const auto pieces = CountInPieces(stream, piece);
            EXPECT_EQ(pieces.sectors, whole.sectors) << piece;
            EXPECT_EQ(pieces.error, whole.error) << piece;
        }
    }
}

// Writes a file of `sectors` sectors and opens it for reading: its descriptor.
int OpenSectorsFile(const std::filesystem::path& path, int sectors)
{
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < sectors; ++i) {
        out << Sector();
    }
    out.close();
    // The descriptor belongs to the caller, who must close it. On failure it is -1, which callers
    // check with ASSERT_GE.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

TEST(VcdFileReader, AFileThatChangesWhileItIsReadIsAReadError)
{
    TemporaryFolder folder;
    // The two new sizes lie on either side of the 20 sectors given to the reader: 6972 bytes is
    // shorter, 69,720 bytes is longer. Growing through truncate adds zero bytes, which would count
    // as ten valid padding sectors, so the longer file can be noticed only by its size.
    for (const off_t changedSize : {off_t{2324 * 3}, off_t{2324 * 30}}) {
        const auto path = folder.Path() / "changing.mpg";
        const int fd = OpenSectorsFile(path, 20);
        ASSERT_GE(fd, 0);
        disc::VcdFileReader reader(fd, 2324 * 20, 4096);
        // One step is read before the truncation, so the reader has already started on the file at
        // its first size.
        ASSERT_TRUE(reader.Step());
        ASSERT_EQ(::truncate(path.c_str(), changedSize), 0);
        // Finish reads the rest; the size error comes out through ReadError and leaves the count
        // at 0.
        const auto count = reader.Finish();
        EXPECT_NE(reader.ReadError().find(changedSize < 2324 * 20 ? "shorter" : "changed"), std::string::npos)
            << reader.ReadError();
        EXPECT_EQ(count.sectors, 0);
        ::close(fd);
    }
    // Unchanged, the same file counts as in memory.
    const int fd = OpenSectorsFile(folder.Path() / "steady.mpg", 20);
    disc::VcdFileReader reader(fd, 2324 * 20, 4096);
    // With no Step beforehand, Finish alone reads the whole file.
    const auto count = reader.Finish();
    EXPECT_TRUE(reader.ReadError().empty()) << reader.ReadError();
    EXPECT_EQ(count.sectors, 20);
    ::close(fd);
}

// A sparse file: a sector, a hole of `hole` bytes, a sector.
void WriteSparseFile(const std::filesystem::path& path, off_t hole)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string sector = Sector();
    ASSERT_EQ(::pwrite(fd, sector.data(), sector.size(), 0), static_cast<ssize_t>(sector.size()));
    // Writing at offset 2324 + hole without writing the bytes in between leaves a hole, which
    // reads back as zeros. The file is 2 × 2324 + hole bytes long.
    ASSERT_EQ(::pwrite(fd, sector.data(), sector.size(), 2324 + hole), static_cast<ssize_t>(sector.size()));
    ::close(fd);
}

// Runs `script` in sh, with the command line as $CLI, killed should it run longer than `seconds`:
// exit 137 then.
ProcessResult RunScriptWithin(const std::string& script, int seconds)
{
    TemporaryFolder folder;
    const auto out = folder.Path() / "out";
    const auto err = folder.Path() / "err";
    // The CLI variable is set in timeout's environment and so reaches the inner sh. Standard input
    // from /dev/null makes any read see end of file instead of waiting on the test's terminal.
    const std::string command = "CLI=" + cli::ShellQuote(CORVANE_CLI) + " timeout -s KILL " + std::to_string(seconds) +
                                " sh -c " + cli::ShellQuote(script) + " >" + out.string() + " 2>" + err.string() +
                                " </dev/null";
    const int status = std::system(command.c_str());
    ProcessResult run;
    // A shell that ended by a signal rather than by exiting is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = Slurp(out);
    run.err = Slurp(err);
    return run;
}

ProcessResult RunCheckWithin(const std::string& arguments, int seconds)
{
    // exec replaces the shell with the command line, so the command line is the process timeout
    // kills and its exit code is the one returned.
    return RunScriptWithin("exec \"$CLI\" check " + arguments, seconds);
}

TEST(CheckFiles, RefusesWhatIsNoRegularFileWithoutWaiting)
{
    TemporaryFolder folder;
    const auto fifo = folder.Path() / "pipe.mpg";
    // Opening a named pipe for reading blocks until a writer comes. A check that opened it would
    // hang until the 20-second kill and exit 137, not 1.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto sectors = folder.Path() / "good.mpg";
    ::close(OpenSectorsFile(sectors, 3));
    // A valid file is listed before each refused one, so the refusal has to come even after a file
    // that passed.
    for (const auto& [path, kind] : std::vector<std::pair<std::string, std::string>>{
             {fifo.string(), "named pipe"}, {folder.Path().string(), "folder"}, {"/dev/null", "character device"}}) {
        for (const std::string target : {"vcd", "hdd"}) {
            const auto run = RunCheckWithin(
                "--target " + target + " " + cli::ShellQuote(sectors.string()) + " " + cli::ShellQuote(path), 20);
            EXPECT_EQ(run.exitCode, 1) << path << " " << target << ": " << run.err;
            EXPECT_NE(run.err.find(path + ": not a regular file (a " + kind + ")"), std::string::npos) << run.err;
        }
    }
}

TEST(CheckFiles, HolesCountAsZeroBytes)
{
    TemporaryFolder folder;
    const auto path = folder.Path() / "sparse.mpg";
    // 500 padding sectors between two packs: 502 sectors and a track's 225, with the disc's 450.
    WriteSparseFile(path, 2324 * 500);
    auto run = RunCheckWithin("--json " + cli::ShellQuote(path.string()), 60);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(nlohmann::json::parse(run.out)["ImageSectors"], 502 + 225 + 450) << run.out;
    // A gigabyte that is no whole number of sectors: refused at the first byte that is none.
    WriteSparseFile(path, off_t{1} << 30);
    run = RunCheckWithin(cli::ShellQuote(path.string()), 60);
    EXPECT_EQ(run.exitCode, 1);
    // A hole of 2^30 bytes holds 462,023 whole sectors (1,073,741,452 bytes) with 372 bytes left
    // over. The refusal points at the first of those leftover bytes, 2324 bytes past the hole's
    // whole sectors.
    EXPECT_NE(run.err.find("zero bytes, no whole padding sector of 2324) at byte " +
                           std::to_string(2324 + (std::int64_t{1} << 30) / 2324 * 2324)),
              std::string::npos)
        << run.err;
}

TEST(CheckFiles, AFileThatShrinksWhileItIsCheckedEndsTheRunNormally)
{
    TemporaryFolder folder;
    const auto path = folder.Path() / "shrinking.mpg";
    WriteSparseFile(path, off_t{1} << 30);
    // The file loses its gigabyte while it may still be read: a message and exit 1, or done before.
    const std::string file = cli::ShellQuote(path.string());
    const auto run =
        RunScriptWithin("\"$CLI\" check " + file + " & sleep 0.3; truncate -s 2324 " + file + "; wait $!", 60);
    // Exit 1 means the shrinking was noticed, and exit 0 that the check finished first. Anything
    // else, such as 137 after a kill or a signal's status, fails.
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << "exit " << run.exitCode << ": " << run.err;
}

TEST(PlanSummary, FitsWithinTheRoundingOfTheCommonRate)
{
    form::HeadlessForm one;
    Plan(one, {"3600"});
    auto summary = disc::SummarizePlan(one.form.Plan());
    // 3600 seconds with no other option give a common rate of 1593, rounded up from 1592.77. That
    // is why the free room is a little below zero.
    EXPECT_EQ(summary.videoBitrate, 1593);
    EXPECT_NEAR(summary.roomMB, 791.284, 0.0005);
    EXPECT_NEAR(summary.freeMB, -0.1015, 0.0005);
    EXPECT_TRUE(summary.fits) << "791.386 MB stand in 791.284 MB by the rounding of 1592.77 alone";
    ASSERT_TRUE(summary.image);
    // ceil(791.3856811523438 MB / 2324 bytes) = 357069 packs, 225 for the track, 450 for the disc.
    EXPECT_EQ(summary.image->imageSectors, 357744);
    EXPECT_EQ(summary.image->discSectors, 702 * 512);
    EXPECT_TRUE(summary.image->fits);

    form::HeadlessForm negative;
    Plan(negative, {"--media-size", "1", "3600"});
    summary = disc::SummarizePlan(negative.form.Plan());
    // On 1 MB the common rate comes out negative, and that alone makes the plan not fit.
    EXPECT_LT(*summary.videoBitrate, 0);
    EXPECT_FALSE(summary.fits);

    form::HeadlessForm fixedOnly;
    // Every track has a fixed rate after "@", so there is no common rate to give.
    Plan(fixedOnly, {"--target", "hdd", "--media-size", "100", "600@1200", "600@1200"});
    summary = disc::SummarizePlan(fixedOnly.form.Plan());
    EXPECT_FALSE(summary.videoBitrate);
    EXPECT_FALSE(summary.image) << "no image for a hard disk";
    EXPECT_FALSE(summary.fits) << "198.7 MB of fixed tracks on 100 MB";

    // Twenty 12-second tracks on 40 MB: the classic room takes them, the disc does not.
    std::vector<std::string> many{"--media-size", "40"};
    // Each 12-second track needs at least 12 × 75 = 900 sectors plus 225 of its own. The disc has
    // 40 × 512 = 20,480 sectors, less than the minimum of 22,950.
    many.insert(many.end(), 20, "12");
    form::HeadlessForm twenty;
    Plan(twenty, many);
    summary = disc::SummarizePlan(twenty.form.Plan());
    EXPECT_TRUE(summary.roomFits);
    EXPECT_FALSE(summary.image->fits);
    EXPECT_FALSE(summary.fits) << "the disc's answer is its image's";
    // At 75 sectors a second at least: 20 × (900 + 225) + 450.
    EXPECT_GE(summary.image->imageSectors, 22950);
}

TEST(PlanSummary, AuthoringExactRateIsTheHighestThatFits)
{
    struct Case
    {
        std::vector<std::string> options;
        std::vector<std::string> tracks;
    };
    for (const Case& c : {Case{{"--media-size", "702"}, {"1500", "1400", "1300:128", "200@1150"}},
                          Case{{"--media-size", "14"}, {"20", "23", "27"}},
                          Case{{"--media-size", "650", "--kb", "1024", "--mode", "svcd"}, {"1200", "1300"}}}) {
        form::HeadlessForm h;
        auto args = c.options;
        args.insert(args.end(), c.tracks.begin(), c.tracks.end());
        Plan(h, args);
        const auto rate = disc::AuthoringExactRate(h.form.Plan());
        ASSERT_TRUE(rate);
        // The rate must fit and one more must not, so the rate is the highest that fits, not
        // merely one that does.
        for (const std::int32_t v : {*rate, *rate + 1}) {
            // The same plan with the automatic tracks fixed at v, as fit types it.
            auto fixed = c.options;
            for (const auto& track : c.tracks) {
                // A track that already has "@" keeps its fixed rate. An audio suffix stays in
                // place, as "1300:128" becomes "1300:128@v".
                fixed.push_back(track.find('@') == std::string::npos ? track + "@" + std::to_string(v) : track);
            }
            form::HeadlessForm atRate;
            Plan(atRate, fixed);
            EXPECT_EQ(disc::PredictImage(atRate.form.Plan()).fits, v == *rate) << v;
        }
    }
    form::HeadlessForm tooMany;
    std::vector<std::string> many{"--media-size", "12"};
    many.insert(many.end(), 20, "3");
    Plan(tooMany, many);
    // Each 3-second track needs at least 225 sectors plus 225 more, so 20 tracks and the disc's
    // 450 need 9450 sectors against 12 × 512 = 6144. No rate fits, and no rate is given.
    EXPECT_FALSE(disc::AuthoringExactRate(tooMany.form.Plan())) << "75 sectors a second do not fit";
}

TEST(SaveOption, WritesTheBytesOfASlotSave)
{
    TemporaryFolder folder;
    const std::vector<std::string> args{"--target",     "hdd",    "--mode",   "user", "--mux",     "1.25",
                                        "--media-size", "4482.5", "3600:128", "0",    "1800@2500", "45.25"};
    std::string quoted;
    for (const auto& arg : args) {
        // Plain single quotes are enough here because no argument contains a single quote.
        quoted += " '" + arg + "'";
    }
    const auto saved = folder / "plan.dat";
    const ProcessResult run = RunCli("calc --save '" + saved.string() + "' --title 'Disc 1: ディスク'" + quoted);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The same plan saved into slot 0 by the window's save, the title typed into the input box.
    ScriptedPrompts prompts{[](const std::string& problem) { ADD_FAILURE() << problem; }};
    form::HeadlessForm h(prompts);
    Plan(h, args);
    h.form.UsePaths(core::ProgramPaths::ForProgramFolder(folder.Path()));
    // SaveWork writes into the data folder, so the folder has to exist first.
    std::filesystem::create_directory(h.form.Paths().DataPath);
    prompts.Input("Disc 1: ディスク,True");
    work::SaveWork(h.form, "0", false);
    // The two saves must agree byte for byte, title included.
    EXPECT_EQ(ReadBytes(saved), ReadBytes(h.form.Paths().DataPath / "work0.dat"));

    const ProcessResult shown = RunCli("plan --json '" + saved.string() + "'");
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("\"Title\":\"Disc 1: ディスク\""), std::string::npos) << shown.out;
    // The four track words, the zero-length one among them, give four used tracks.
    EXPECT_NE(shown.out.find("\"UsedTracks\":4"), std::string::npos) << shown.out;
}

TEST(SaveOption, NeverThroughALinkNorOverAFolder)
{
    TemporaryFolder folder;
    WriteBytes(folder / "elsewhere.txt", "keep me");
    std::filesystem::create_symlink(folder / "elsewhere.txt", folder / "link.dat");
    std::filesystem::create_directory(folder / "dir.dat");

    const ProcessResult link = RunCli("calc --save '" + (folder / "link.dat").string() + "' 3600");
    EXPECT_EQ(link.exitCode, 1);
    EXPECT_NE(link.err.find("symbolic link"), std::string::npos) << link.err;
    // The refusal leaves the file behind the link untouched and the link itself in place.
    EXPECT_EQ(ReadBytes(folder / "elsewhere.txt"), "keep me");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.dat"));

    EXPECT_EQ(RunCli("calc --save '" + (folder / "dir.dat").string() + "' 3600").exitCode, 1);
    EXPECT_EQ(RunCli("calc --save '" + (folder / "no" / "such.dat").string() + "' 3600").exitCode, 1);

    const ProcessResult title =
        RunCli("calc --save '" + (folder / "t.dat").string() + "' --title \"$(printf 'a\\nb')\" 60");
    // A title holding a newline is a usage error, exit 2, and no file is written for it, as the
    // folder listing below confirms.
    EXPECT_EQ(title.exitCode, 2);
    EXPECT_EQ(RunCli("calc --title x 60").exitCode, 2) << "a title without --save";
    // After all these refusals the folder holds only what the test made itself: no save file was
    // created at any path.
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"dir.dat", "elsewhere.txt", "link.dat"}));
}

// Ten seconds of silence for fit to measure: a 16-bit mono WAV at 8000 Hz.
void WriteTenSecondWav(const std::filesystem::path& path)
{
    std::string wav("RIFF\x24\x71\x02\x00WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0"
                    "data\x00\x71\x02\x00",
                    44);
    // 10 seconds × 8000 samples × 2 bytes gives 160,000 bytes of zero samples after the 44-byte
    // header. The header's length is passed explicitly because it contains zero bytes.
    wav.append(160000, '\0');
    WriteBytes(path, wav);
}

TEST(SaveOption, AWorkFileThatCannotBeWrittenExitsOneWhateverThePlan)
{
    TemporaryFolder folder;
    WriteTenSecondWav(folder / "ten.wav");
    const std::string file = " '" + (folder / "ten.wav").string() + "'";
    const std::string noRoom = " --target hdd --media-size 0.01";
    struct Case
    {
        std::string arguments;
        // Exit 3 is what the command line gives when the plan does not fit.
        int exitWhenSaved; // with a work file that can be written
    };
    const Case cases[] = {
        {"calc --check" + noRoom + " 3600", 3},
        {"fit" + file, 0},
        {"fit --check" + noRoom + file, 3},
        {"fit --ffmpeg" + noRoom + file, 3},
    };
    for (const auto& c : cases) {
        const auto saved = folder / "saved.dat";
        const ProcessResult written = RunCli(c.arguments + " --save '" + saved.string() + "'");
        EXPECT_EQ(written.exitCode, c.exitWhenSaved) << c.arguments << ": " << written.err;
        // remove returns true only if the file exists, so the work file is written even when the
        // run ends with exit 3. Removing it also clears the path for the next case.
        EXPECT_TRUE(std::filesystem::remove(saved)) << c.arguments;

        // The file comes first: "cannot be written" (1), never "does not fit" (3).
        const auto nowhere = folder / "no" / "such.dat";
        const ProcessResult failed = RunCli(c.arguments + " --save '" + nowhere.string() + "'");
        // The failed save decides the exit code even for plans that would otherwise give 3, and
        // the error names the path.
        EXPECT_EQ(failed.exitCode, 1) << c.arguments;
        EXPECT_NE(failed.err.find(nowhere.string()), std::string::npos) << c.arguments << ": " << failed.err;
    }
}

TEST(CommandsInProcess, CheckAndFitAnswerAsTheCommandLineDoes)
{
    TemporaryFolder folder;
    WriteTenSecondWav(folder / "ten.wav");
    const auto mpg = (folder / "three.mpg").string();
    ::close(OpenSectorsFile(mpg, 3));
    WriteBytes(folder / "text.mpg", "no pictures here\n");
    const auto wav = (folder / "ten.wav").string();
    const auto text = (folder / "text.mpg").string();
    const std::vector<std::vector<std::string>> commands{
        {"check", mpg},
        {"check", "--json", "--target", "hdd", mpg, mpg},
        {"check", "--media-size", "0.5", "--", mpg},
        {"check", text},
        {"check", "--bogus", mpg},
        {"check", "--help"},
        {"fit", wav},
        {"fit", "--json", "--target", "hdd", "--media-size", "1", wav + ":128"},
        {"fit", "--authoring-exact", "--check", "--media-size", "2", wav},
        {"fit", "--ffmpeg", "--out-dir", folder.Path().string(), "--mode", "svcd", wav},
        {"fit", "--ffmpeg", "--media-size", "0.01", wav},
        {"fit", text},
        {"fit", "--out-dir", ".", wav},
    };
    // Each command is run both in this process and as the real command line, and exit code,
    // standard output and standard error must match byte for byte. The commands include usage
    // errors, help, JSON and refused files.
    for (const auto& command : commands) {
        const std::vector<std::string> args(command.begin() + 1, command.end());
        std::ostringstream out;
        std::ostringstream err;
        const int exitCode =
            command[0] == "check" ? cli::RunCheckCommand(args, out, err) : cli::RunFitCommand(args, out, err);
        std::string words;
        for (const auto& word : command) {
            words += " " + cli::ShellQuote(word);
        }
        // The command's own name is quoted along with its arguments, since RunCli is given the
        // whole word list.
        const ProcessResult run = RunCli(words);
        EXPECT_EQ(exitCode, run.exitCode) << words;
        EXPECT_EQ(out.str(), run.out) << words;
        EXPECT_EQ(err.str(), run.err) << words;
    }

    // The steps on their own: the figures before any printing.
    std::string error;
    const auto options = cli::ParseCheckArguments({"--media-size", "1", mpg}, error);
    ASSERT_TRUE(options) << error;
    const auto result = cli::RunCheck(*options, error);
    ASSERT_TRUE(result) << error;
    // 3 pack sectors, 225 for the track and 450 for the disc make 678, against a capacity of 1 ×
    // 512.
    EXPECT_EQ(result->total, 3 + 225 + 450);
    EXPECT_EQ(result->capacity, 512);
    // The first file passes and the second fails, so the whole check is refused. The error names
    // only the failing file and the byte where it failed.
    EXPECT_FALSE(cli::RunCheck({.mediaMB = 1, .files = {mpg, text}}, error));
    EXPECT_EQ(error, text + ": cannot go on a VideoCD: no MPEG start code at byte 0");
}

} // namespace
