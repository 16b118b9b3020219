/*
 * Measures already encoded files against a medium for the `check` command and says whether they
 * fit. ParseCheckArguments reads its own --target as a medium and passes --media-size, --media and
 * --json to the shared parsing of `calc`. RunCheck opens each path as a regular file. For a disc
 * it streams the file's packs once through a StreamFileReader into a sector or VOBU counter, which
 * passes the payloads to a StreamFactsReader, and it probes the file's length. Totals are then
 * kept in sectors for a disc or bytes for a hard disk. A DVD-Video's total is replaced by the
 * image count of CountDvdImageSectors over its title sets. ReportCheck warns per file on stderr
 * before printing the table or JSON and choosing the exit code.
 */
#include "app/CheckCommand.h"

#include "app/CalcCommand.h"
#include "app/TerminalText.h"
#include "core/NumberText.h"
#include "core/Plan.h"
#include "core/ProbeAnswer.h"
#include "disc/DvdVideoImage.h"
#include "disc/MediaPresets.h"
#include "disc/PlanSummary.h"
#include "disc/StreamFacts.h"
#include "disc/StreamFile.h"
#include "disc/VcdSectors.h"
#include "media/MediaProbe.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace corvane::cli {

namespace {

// These exit codes are for unreadable or unfit files, bad arguments, and files that do not fit;
// success returns 0 directly.
constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDoesNotFit = 3;

std::string Fixed(double value, int decimals)
{
    // The classic locale keeps '.' as the decimal point whatever the global locale is, so
    // Fixed(44.1, 1) is always "44.1".
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(decimals) << value;
    return text.str();
}

// What a path names when it is no regular file, for the message.
const char* FileKind(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    // This is the fallback for any other kind. It is unlikely for a symbolic link, since open
    // follows links and fstat sees the link's target.
    return "no regular file";
}

// A regular file opened for reading, with its size at the open; an error text otherwise. O_NONBLOCK:
// the open of a named pipe does not wait for a writer; it and every other kind of file is then
// refused, so no read can wait for ever.
class InputFile
{
public:
    // fstat runs on the open descriptor, so the kind and size belong to the very file that was
    // opened and is later read. After a failed open, errno is still that of open. An empty error
    // means success.
    explicit InputFile(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK))
    {
        struct stat status = {};
        if (m_fd < 0 || ::fstat(m_fd, &status) != 0) {
            m_error = std::strerror(errno);
        } else if (!S_ISREG(status.st_mode)) {
            m_error = std::string("not a regular file (") + FileKind(status.st_mode) + ")";
        } else {
            m_size = status.st_size;
        }
    }
    ~InputFile()
    {
        // Only a descriptor that was opened is closed. Copies are deleted so that it is closed
        // exactly once.
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& Error() const { return m_error; }
    int Descriptor() const { return m_fd; }
    // The size is 0 whenever Error() is not empty.
    std::int64_t Size() const { return m_size; }

private:
    int m_fd;
    std::int64_t m_size = 0;
    std::string m_error;
};

// "a VideoCD", "an SVCD": the article as the name is spoken.
std::string Named(const disc::MediumFacts& disc)
{
    // The article follows the first letter's spoken name, so "S" (said "ess") gives "an SVCD" and
    // "V" gives "a VideoCD".
    const bool vowelSound = std::string_view("AEFHILMNORSX").find(disc.name.front()) != std::string_view::npos;
    return (vowelSound ? "an " : "a ") + std::string(disc.name);
}

// One file's figures; nothing when it cannot be read or cannot go on the disc, with why in `error`.
std::optional<CheckedFile> CheckFile(const std::string& path, disc::Medium medium, std::string& error)
{
    CheckedFile file;
    file.path = path;
    const InputFile input(path);
    if (!input.Error().empty()) {
        error = EscapeForTerminal(path) + ": " + input.Error();
        return std::nullopt;
    }
    file.bytes = input.Size();
    // For a hard disk only the byte size counts, so the file is not read.
    if (medium == disc::Medium::Hdd) {
        return file;
    }
    // One pass: the pack reader counts the disc's units and hands the payloads to the facts reader.
    disc::StreamFactsReader facts;
    disc::VcdSectorCounter sectors;
    disc::DvdVobuCounter vobus;
    const bool dvd = medium == disc::Medium::DvdVideo;
    // Both counters observe the facts reader, but only the chosen one receives pieces from the
    // reader, so the facts are fed from one counter only.
    disc::PieceSink& counter = dvd ? static_cast<disc::PieceSink&>(vobus) : sectors;
    sectors.Observe(&facts);
    vobus.Observe(&facts);
    disc::StreamFileReader reader(input.Descriptor(), input.Size(), counter);
    const bool read = reader.ReadAll();
    if (!read) {
        // A read failure stops this file, and RunCheck stops at it too.
        error = EscapeForTerminal(path) + ": " + reader.ReadError();
        return std::nullopt;
    }
    std::string refused;
    if (dvd) {
        const disc::VobuCount count = vobus.Finish();
        refused = count.error;
        // For a DVD the packs are the sectors, and the VOBUs are kept for the title sets'
        // information files.
        file.sectors = count.packs;
        file.vobus = count.vobus;
    } else {
        const disc::SectorCount count = sectors.Finish();
        refused = count.error;
        file.sectors = count.sectors;
        file.largestPackBytes = count.largestPackBytes;
    }
    if (!refused.empty()) {
        error = EscapeForTerminal(path) + ": cannot go on " + Named(disc::FactsOfMedium(medium)) + ": " + refused;
        return std::nullopt;
    }
    file.facts = facts.Facts();
    // The seconds are a view into the answer: it must outlive them.
    const std::string answer = media::ProbeMediaLength(path);
    // When the probe gives no length, `seconds` stays empty. The rate checks and the DVD time-map
    // count then do without it.
    if (const auto seconds = core::ProbeAnswerSeconds(answer)) {
        file.seconds = core::ReadNumber(*seconds);
    }
    return file;
}

std::string Kilohertz(int hz)
{
    // 44100 gives "44.1" and 48000 gives "48".
    return hz % 1000 == 0 ? std::to_string(hz / 1000) : Fixed(hz / 1000.0, 1);
}

std::string PictureList(std::span<const disc::PictureSize> pictures)
{
    // ", " goes between sizes and " or " before the last, so three sizes read "a, b or c" and one
    // size reads alone.
    std::string list;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        list += (i == 0                     ? ""
                 : i + 1 == pictures.size() ? " or "
                                            : ", ") +
                std::to_string(pictures[i].width) + "x" + std::to_string(pictures[i].height);
    }
    return list;
}

// What in a file is not what the disc takes, in words: its video, its audio, its rates.
std::vector<std::string> StandardProblems(const disc::MediumFacts& disc, const CheckedFile& file)
{
    std::vector<std::string> problems;
    const std::string name(disc.name);
    const std::string aName = Named(disc);
    const disc::StreamFacts& facts = file.facts;
    // Each check applies only when the disc's facts set that limit: a non-empty list, a nonzero
    // rate, or a true flag.
    if (facts.video && disc.mpeg1Only && facts.mpeg2Video) {
        problems.push_back("MPEG-2 video (" + aName + " takes MPEG-1)");
    }
    const auto sameSize = [&facts](const disc::PictureSize& size) {
        return size.width == facts.width && size.height == facts.height;
    };
    if (facts.video && !disc.pictures.empty() && std::none_of(disc.pictures.begin(), disc.pictures.end(), sameSize)) {
        problems.push_back("pictures of " + std::to_string(facts.width) + "x" + std::to_string(facts.height) + " (" +
                           aName + " takes " + PictureList(disc.pictures) + ")");
    }
    if (disc.needsAudio && !facts.audio) {
        problems.push_back("no audio stream (" + aName + " needs one)");
    }
    // There is one problem for each audio rate that differs, so two off-rate streams give two
    // entries.
    for (const int hz : facts.audioSampleRates) {
        if (disc.audioSampleRate != 0 && hz != disc.audioSampleRate) {
            problems.push_back("audio at " + Kilohertz(hz) + " kHz (" + aName + " takes " +
                               Kilohertz(disc.audioSampleRate) + " kHz)");
        }
    }
    // The rates are judged only with a measured, positive length. This also keeps kbps from
    // dividing by zero.
    if (!file.seconds || *file.seconds <= 0) {
        return problems;
    }
    // A second more than measured: a short file's rate is not judged by its muxer's first buffer.
    const double seconds = *file.seconds;
    // Take a 10-second file against 75 sectors a second. The limit is 75 x 11 = 825 sectors, so
    // 800 sectors (80 a second) passes.
    const auto above = [seconds](double amount, double limit) { return amount > limit * (seconds + 1); };
    // 1,500,000 bytes over 10 seconds: 1,500,000 x 8 / 10 / 1000 = 1200 kbps.
    const auto kbps = [seconds](std::int64_t bytes) {
        return Fixed(static_cast<double>(bytes) * 8 / seconds / 1000, 0);
    };
    if (disc.sectorsPerSecond > 0 && above(static_cast<double>(file.sectors), disc.sectorsPerSecond)) {
        problems.push_back(Fixed(static_cast<double>(file.sectors) / seconds, 1) + " sectors a second, above the " +
                           Fixed(disc.sectorsPerSecond, 0) + " of a standard " + name);
    }
    if (disc.videoKbps > 0 && above(static_cast<double>(facts.videoBytes) * 8, disc.videoKbps * 1000.0)) {
        problems.push_back("video at " + kbps(facts.videoBytes) + " kbps, above the " + std::to_string(disc.videoKbps) +
                           " of a standard " + name);
    }
    const std::int64_t streams = facts.videoBytes + facts.audioBytes;
    if (disc.videoAndAudioKbps > 0 && above(static_cast<double>(streams) * 8, disc.videoAndAudioKbps * 1000.0)) {
        problems.push_back("video and audio at " + kbps(streams) + " kbps, above the " +
                           std::to_string(disc.videoAndAudioKbps) + " commonly cited as " + aName + "'s cap");
    }
    // The whole file's bytes are used here, headers included, not just the streams' payloads.
    if (disc.streamKbps > 0 && above(static_cast<double>(file.bytes) * 8, disc.streamKbps * 1000.0)) {
        problems.push_back(kbps(file.bytes) + " kbps in all, above the " + std::to_string(disc.streamKbps) + " of " +
                           aName + "'s program stream");
    }
    return problems;
}

// Once per file, one line: what players may refuse, then what costs room.
void WarnAboutStreams(const CheckResult& result, std::ostream& err)
{
    // A hard disk takes any stream, so it gets no warnings.
    if (!result.OnDisc()) {
        return;
    }
    const disc::MediumFacts& disc = disc::FactsOfMedium(result.medium);
    for (const auto& file : result.files) {
        std::string line;
        for (const auto& problem : StandardProblems(disc, file)) {
            // The standard problems come first, joined by "; ", and only they earn the "players
            // may refuse it" ending.
            line += (line.empty() ? "" : "; ") + problem;
        }
        if (!line.empty()) {
            line += ": players may refuse it";
        }
        // When the disc's sectors are larger than the largest pack, each pack fills a sector alone
        // and the rest of that sector is wasted room.
        if (disc.sectorBytes > disc::kDvdSectorBytes && file.largestPackBytes <= disc::kDvdSectorBytes) {
            line += std::string(line.empty() ? "" : "; ") + "packs of " + std::to_string(disc::kDvdSectorBytes) +
                    " bytes, each padded to a sector of " + std::to_string(disc.sectorBytes) +
                    " (mux it with -packetsize " + std::to_string(disc.sectorBytes) + ")";
        }
        // A DVD file without a measured length enters its title set with 0 seconds, so its time
        // map is not counted.
        if (result.medium == disc::Medium::DvdVideo && !file.seconds) {
            line += std::string(line.empty() ? "" : "; ") +
                    "its length could not be measured: its time map is left out of the count";
        }
        if (!line.empty()) {
            err << "warning: " << EscapeForTerminal(file.path) << ": " << line << '\n';
        }
    }
}

void PrintCheckJson(const CheckResult& result, std::ostream& out)
{
    const bool onDisc = result.OnDisc();
    const bool dvd = result.medium == disc::Medium::DvdVideo;
    nlohmann::ordered_json json;
    json["Target"] = disc::FactsOfMedium(result.medium).option;
    auto list = nlohmann::ordered_json::array();
    for (const auto& file : result.files) {
        nlohmann::ordered_json entry;
        entry["Path"] = file.path;
        entry["Bytes"] = file.bytes;
        // Sector and length fields appear only on a disc. An unmeasured length is written as null.
        if (onDisc) {
            entry["Sectors"] = file.sectors;
            if (dvd) {
                entry["VOBUs"] = file.vobus;
            }
            entry["Seconds"] = file.seconds ? nlohmann::ordered_json(*file.seconds) : nullptr;
        }
        entry["Share"] = result.Share(static_cast<double>(result.Taken(file)));
        list.push_back(std::move(entry));
    }
    json["Files"] = std::move(list);
    json["TotalBytes"] = result.totalBytes;
    if (onDisc) {
        if (dvd) {
            json["TitleSets"] = result.titleSets;
            json["IfoSectors"] = result.ifoSectors;
            json["FileSystemSectors"] = result.fileSystemSectors;
        }
        json["ImageSectors"] = result.total;
        json["DiscSectors"] = result.capacity;
        json["FreeSectors"] = result.Free();
        // Image bytes use the image's sector size: 2048-byte sectors for a DVD, the VideoCD
        // image's sector size otherwise.
        json["ImageBytes"] = result.total * (dvd ? disc::kDvdSectorBytes : disc::kVcdImageSectorBytes);
    } else {
        json["CapacityBytes"] = result.capacity;
        json["FreeBytes"] = result.Free();
    }
    // The MB figures convert units with unitMB, which RunCheck sets to the medium's sectors or
    // bytes per MB.
    json["TotalMB"] = static_cast<double>(result.total) * result.unitMB;
    json["CapacityMB"] = static_cast<double>(result.capacity) * result.unitMB;
    json["FreeMB"] = static_cast<double>(result.Free()) * result.unitMB;
    json["Fits"] = result.Fits();
    // With the replace handler, a path that is not UTF-8 is written with replacement characters
    // instead of making dump throw.
    out << json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void PrintCheckTable(const CheckResult& result, std::ostream& out)
{
    const char* unit = result.OnDisc() ? " sectors" : " bytes";
    // Megabytes are shown to three decimals and shares to two.
    const auto mb = [&result](std::int64_t units) { return Fixed(static_cast<double>(units) * result.unitMB, 3); };
    for (const auto& file : result.files) {
        const std::int64_t taken = result.Taken(file);
        out << std::setw(14) << taken << unit << std::setw(9) << Fixed(result.Share(static_cast<double>(taken)), 2)
            << " %  " << EscapeForTerminal(file.path) << '\n';
    }
    const disc::MediumFacts& disc = disc::FactsOfMedium(result.medium);
    // The footnote says what the total adds beyond the files' own units: the information files and
    // file system for a DVD, and the track gaps and disc sectors for a VideoCD or SVCD.
    if (result.medium == disc::Medium::DvdVideo) {
        out << "(each title its packs of 2048 bytes; " << result.titleSets
            << (result.titleSets == 1 ? " title set" : " title sets")
            << ": the information files and their backups add " << result.ifoSectors << ", the file system "
            << result.fileSystemSectors << ")\n";
    } else if (result.OnDisc()) {
        out << "(each track counts its sectors and " << disc.trackSectors << " for its gaps; the disc adds "
            << disc.discSectors << ")\n";
    }
    out << "Total     " << result.total << unit << " (" << mb(result.total) << " MB, "
        << Fixed(result.Share(static_cast<double>(result.total)), 2) << " %)\n"
        << "Capacity  " << result.capacity << unit << " (" << mb(result.capacity) << " MB)\n"
        << "Free      " << result.Free() << unit << " (" << mb(result.Free()) << " MB)\n"
        << "Fits      " << (result.Fits() ? "yes" : "no") << '\n';
}

// The files of a DVD-Video in title sets: one for each picture size and aspect, in the order the
// files first show it, each keeping its files' order (the authoring tool gives a set one picture).
// The files' title sets, and each file's set in `setOfFile`.
std::vector<disc::DvdTitleSet> TitleSets(const std::vector<CheckedFile>& files, std::vector<int>& setOfFile)
{
    std::vector<std::tuple<int, int, int>> keys;
    std::vector<disc::DvdTitleSet> sets;
    for (const auto& file : files) {
        const std::tuple<int, int, int> key{file.facts.width, file.facts.height, file.facts.aspectCode};
        // The key is a linear search, so sets keep the order in which their key first appears.
        const auto found = std::find(keys.begin(), keys.end(), key);
        if (found == keys.end()) {
            keys.push_back(key);
            sets.emplace_back();
        }
        // The index is found again instead of taken from `found`, because push_back may reallocate
        // `keys` and invalidate that iterator. For example, files of 720x576, 720x480 and again
        // 720x576 with the same aspect give the sets {1, 3} and {2}, and setOfFile is {0, 1, 0}.
        setOfFile.push_back(static_cast<int>(std::find(keys.begin(), keys.end(), key) - keys.begin()));
        sets[static_cast<std::size_t>(setOfFile.back())].push_back({file.bytes, file.vobus, file.seconds.value_or(0)});
    }
    return sets;
}

} // namespace

std::string CheckUsage()
{
    // Only the default media size is inserted at run time; the other figures are fixed text.
    return "Usage: mpeg-corvane-cli check [--media-size MB | --media PRESET] [--target vcd|svcd|dvd|hdd]\n"
           "                             [--json] [--] FILE...\n"
           "\n"
           "Adds up what encoded files take on the medium and prints each file's share, the total, the\n"
           "capacity and the free space (negative when over).\n"
           "  hdd   the files' bytes against the medium's MB of 1,048,576 bytes\n"
           "  vcd   the sectors of the image an authoring tool makes of the files: one 2324-byte sector\n"
           "        per MPEG pack, 225 sectors a track and 450 for the disc, against MB x 512 sectors.\n"
           "        2324 zero bytes between packs are a padding sector; any other byte outside a pack is\n"
           "        an error.\n"
           "  svcd  the same with 150 sectors a track (--target vcd --mode svcd elsewhere).\n"
           "  dvd   a DVD-Video: each title's 2048-byte packs, the information files and their backups as\n"
           "        they grow with the titles and their length (one title set for each picture size and\n"
           "        aspect), and the file system, against 2,295,104 sectors for dvd5 (the default) or\n"
           "        MB x 512. The image is never under this count and at most a few sectors over it.\n"
           "A warning says, once per file, what players may refuse: MPEG-2 video or 48 kHz audio on a\n"
           "VideoCD, audio other than 44.1 kHz on an SVCD or 48 kHz on a DVD-Video, a picture size the disc\n"
           "does not take, no audio stream, a rate above the standard (VideoCD 75 sectors a second and\n"
           "1150 kbps of video; SVCD 2778 kbps of video and audio, the cap commonly cited; DVD-Video 9800\n"
           "kbps of video and 10080 in all); and packs of 2048 bytes on a VideoCD or SVCD, each padded to a\n"
           "sector.\n"
           "Defaults: --media-size " +
           std::to_string(core::kBuiltInDefaults.DefaultMediaSize) +
           " --target vcd (hdd for the DVD and BD presets).\n"
           "\n"
           "Exit codes: 0 the files fit, 1 a file cannot be read or is no stream for the disc,\n"
           "2 bad arguments, 3 the files do not fit.\n";
}

std::optional<CheckOptions> ParseCheckArguments(const std::vector<std::string>& args, std::string& error)
{
    CalcOptions shared;
    CheckOptions check;
    std::optional<disc::Medium> target;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--", or when an argument is shorter than two characters or does not start with
        // '-', it is a file. So "-" is read as a file name.
        if (optionsEnd || arg.size() < 2 || arg.front() != '-') {
            check.files.push_back(arg);
        } else if (arg == "--help" || arg == "-h") {
            check.help = true;
            // --help returns at once. Arguments after it are not read, but an error in an earlier
            // argument has already ended the parse.
            return check;
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--target") {
            // check reads the target as the medium whose image it counts; a plan takes a DVD-Video as files.
            if (i + 1 >= args.size()) {
                error = arg + ": a value is missing";
                return std::nullopt;
            }
            // check looks its target up as a medium, not through the shared target table, so
            // shared.target is set only when FinishSharedOptions sees a hard-disk preset.
            const disc::MediumFacts* medium = disc::FindMedium(args[++i]);
            if (medium == nullptr) {
                error = arg + " '" + args[i] + "': must be vcd, svcd, dvd or hdd";
                return std::nullopt;
            }
            target = medium->medium;
        } else if (arg == "--media-size" || arg == "--media" || arg == "--json") {
            if (ParseSharedOption(args, i, shared, error) == OptionResult::Bad) {
                return std::nullopt;
            }
        } else {
            error = arg + ": unknown option";
            return std::nullopt;
        }
    }
    // Option conflicts are reported before a missing file list.
    if (!FinishSharedOptions(shared, error)) {
        return std::nullopt;
    }
    if (check.files.empty()) {
        error = "no file given";
        return std::nullopt;
    }
    check.mediaMB = shared.mediaSize ? core::ReadNumber(*shared.mediaSize) : core::kBuiltInDefaults.DefaultMediaSize;
    // Without a target a DVD or BD preset means files on a disk.
    check.medium = target.value_or(shared.target.value_or(0) == 0 ? disc::Medium::VideoCD : disc::Medium::Hdd);
    if (shared.media) {
        // Exact preset bytes are kept so that RunCheck can size a DVD from them rather than from
        // rounded megabytes. A DVD with neither a preset nor a size is taken as a dvd5.
        check.presetBytes = disc::FindMediaPreset(*shared.media)->bytes;
    } else if (check.medium == disc::Medium::DvdVideo && !shared.mediaSize) {
        check.presetBytes = disc::FindMediaPreset("dvd5")->bytes;
    }
    check.json = shared.json;
    return check;
}

std::int64_t CheckResult::Taken(const CheckedFile& file) const
{
    // A disc charges each file its sectors plus the track's gap sectors. A hard disk charges its
    // bytes.
    return OnDisc() ? file.sectors + disc::FactsOfMedium(medium).trackSectors : file.bytes;
}

double CheckResult::Share(double part) const
{
    // A capacity of zero or less gives a share of 0 rather than a division by zero.
    return capacity > 0 ? 100.0 * part / static_cast<double>(capacity) : 0.0;
}

std::optional<CheckResult> RunCheck(const CheckOptions& options, std::string& error)
{
    CheckResult result;
    result.medium = options.medium;
    // The first file that cannot be read or cannot go on the medium ends the whole check, and its
    // error stands.
    for (const auto& path : options.files) {
        auto file = CheckFile(path, options.medium, error);
        if (!file) {
            return std::nullopt;
        }
        result.files.push_back(std::move(*file));
    }
    // Totals in the medium's terms: bytes for a disk, sectors for a disc.
    for (const auto& file : result.files) {
        result.total += result.Taken(file);
        result.totalBytes += file.bytes;
    }
    const disc::MediumFacts& disc = disc::FactsOfMedium(options.medium);
    if (options.medium == disc::Medium::DvdVideo) {
        std::vector<int> setOfFile;
        const auto sets = TitleSets(result.files, setOfFile);
        const disc::DvdImageSectors image = disc::CountDvdImageSectors(sets, disc::DvdSetEntries(setOfFile));
        if (!image.error.empty()) {
            error = "cannot go on " + Named(disc) + ": " + image.error;
            return std::nullopt;
        }
        result.titleSets = static_cast<int>(sets.size());
        result.ifoSectors = image.ifos;
        result.fileSystemSectors = image.fileSystem;
        result.total = image.total;
    } else {
        // Outside a DVD, the disc's own sectors are added once on top of every track's.
        result.total += disc.discSectors;
    }
    if (!result.OnDisc()) {
        // A hard disk's capacity is the megabytes in bytes, rounded down to a whole byte.
        result.capacity = static_cast<std::int64_t>(std::floor(options.mediaMB * disc::kBytesPerMB));
        result.unitMB = 1.0 / disc::kBytesPerMB;
    } else {
        // A DVD sized by a preset uses the preset's exact sectors. Every other disc uses
        // DiscSectors of the megabytes given.
        result.capacity = options.medium == disc::Medium::DvdVideo && options.presetBytes
                              ? *options.presetBytes / disc::kDvdSectorBytes
                              : disc::DiscSectors(options.mediaMB);
        result.unitMB = 1.0 / disc::kVcdSectorsPerMB;
    }
    return result;
}

int ReportCheck(const CheckOptions& options, const CheckResult& result, std::ostream& out, std::ostream& err)
{
    // Warnings go to stderr before the report, so they come out even when stdout is redirected.
    WarnAboutStreams(result, err);
    if (options.json) {
        PrintCheckJson(result, out);
    } else {
        PrintCheckTable(result, out);
    }
    return result.Fits() ? 0 : kExitDoesNotFit;
}

int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto options = ParseCheckArguments(args, error);
    if (!options) {
        err << "mpeg-corvane-cli check: " << error << '\n';
        return kExitUsage;
    }
    // Help is checked only after the parse has succeeded, so an error in an argument before --help
    // still exits 2.
    if (options->help) {
        out << CheckUsage() << '\n' << disc::MediaPresetHelp();
        return 0;
    }
    const auto result = RunCheck(*options, error);
    // Both an unreadable file and a DVD image that cannot be counted exit 1.
    if (!result) {
        err << "mpeg-corvane-cli check: " << error << '\n';
        return kExitFile;
    }
    return ReportCheck(*options, *result, out, err);
}

} // namespace corvane::cli
