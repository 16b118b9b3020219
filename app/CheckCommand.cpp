#include "app/CheckCommand.h"

#include "app/CalcCommand.h"
#include "core/NumberText.h"
#include "core/Plan.h"
#include "core/ProbeAnswer.h"
#include "disc/MediaPresets.h"
#include "disc/PlanSummary.h"
#include "disc/VcdSectors.h"
#include "media/MediaProbe.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::cli {

namespace {

constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDoesNotFit = 3;

std::string Fixed(double value, int decimals)
{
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
    return "no regular file";
}

// A regular file opened for reading, with its size at the open; an error text otherwise. O_NONBLOCK:
// the open of a named pipe does not wait for a writer; it and every other kind of file is then
// refused, so no read can wait for ever.
class InputFile
{
public:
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
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& Error() const { return m_error; }
    int Descriptor() const { return m_fd; }
    std::int64_t Size() const { return m_size; }

private:
    int m_fd;
    std::int64_t m_size = 0;
    std::string m_error;
};

// One file's figures; nothing when it cannot be read or cannot go on a VideoCD, with why in `error`.
std::optional<CheckedFile> CheckFile(const std::string& path, bool vcd, std::string& error)
{
    CheckedFile file;
    file.path = path;
    const InputFile input(path);
    if (!input.Error().empty()) {
        error = path + ": " + input.Error();
        return std::nullopt;
    }
    file.bytes = input.Size();
    if (!vcd) {
        return file;
    }
    disc::VcdFileReader reader(input.Descriptor(), input.Size());
    const disc::SectorCount count = reader.Finish();
    if (!reader.ReadError().empty()) {
        error = path + ": " + reader.ReadError();
        return std::nullopt;
    }
    if (!count.error.empty()) {
        error = path + ": cannot go on a VideoCD: " + count.error;
        return std::nullopt;
    }
    file.sectors = count.sectors;
    if (const auto seconds = core::ProbeAnswerSeconds(media::ProbeMediaLength(path))) {
        file.seconds = core::ReadNumber(*seconds);
    }
    return file;
}

void WarnAboutRates(const CheckResult& result, std::ostream& err)
{
    for (const auto& file : result.files) {
        if (result.vcd && file.seconds && *file.seconds > 0 &&
            static_cast<double>(file.sectors) > disc::kVcdSectorsPerSecond * (*file.seconds + 1)) {
            err << "warning: " << file.path << ": " << Fixed(static_cast<double>(file.sectors) / *file.seconds, 1)
                << " sectors a second, above the 75 of a standard VideoCD: players may refuse it\n";
        }
    }
}

void PrintCheckJson(const CheckResult& result, std::ostream& out)
{
    const bool vcd = result.vcd;
    nlohmann::ordered_json json;
    json["Target"] = vcd ? "vcd" : "hdd";
    auto list = nlohmann::ordered_json::array();
    for (const auto& file : result.files) {
        nlohmann::ordered_json entry;
        entry["Path"] = file.path;
        entry["Bytes"] = file.bytes;
        if (vcd) {
            entry["Sectors"] = file.sectors;
            entry["Seconds"] = file.seconds ? nlohmann::ordered_json(*file.seconds) : nullptr;
        }
        entry["Share"] = result.Share(static_cast<double>(result.Taken(file)));
        list.push_back(std::move(entry));
    }
    json["Files"] = std::move(list);
    json["TotalBytes"] = result.totalBytes;
    if (vcd) {
        json["ImageSectors"] = result.total;
        json["DiscSectors"] = result.capacity;
        json["FreeSectors"] = result.Free();
        json["ImageBytes"] = result.total * disc::kVcdImageSectorBytes;
    } else {
        json["CapacityBytes"] = result.capacity;
        json["FreeBytes"] = result.Free();
    }
    json["TotalMB"] = static_cast<double>(result.total) * result.unitMB;
    json["CapacityMB"] = static_cast<double>(result.capacity) * result.unitMB;
    json["FreeMB"] = static_cast<double>(result.Free()) * result.unitMB;
    json["Fits"] = result.Fits();
    out << json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void PrintCheckTable(const CheckResult& result, std::ostream& out)
{
    const char* unit = result.vcd ? " sectors" : " bytes";
    const auto mb = [&result](std::int64_t units) { return Fixed(static_cast<double>(units) * result.unitMB, 3); };
    for (const auto& file : result.files) {
        const std::int64_t taken = result.Taken(file);
        out << std::setw(14) << taken << unit << std::setw(9) << Fixed(result.Share(static_cast<double>(taken)), 2)
            << " %  " << file.path << '\n';
    }
    if (result.vcd) {
        out << "(each track counts its sectors and 225 for its gaps; the disc adds 450)\n";
    }
    out << "Total     " << result.total << unit << " (" << mb(result.total) << " MB, "
        << Fixed(result.Share(static_cast<double>(result.total)), 2) << " %)\n"
        << "Capacity  " << result.capacity << unit << " (" << mb(result.capacity) << " MB)\n"
        << "Free      " << result.Free() << unit << " (" << mb(result.Free()) << " MB)\n"
        << "Fits      " << (result.Fits() ? "yes" : "no") << '\n';
}

} // namespace

std::string CheckUsage()
{
    return "Usage: mpeg-corvane-cli check [--media-size MB | --media PRESET] [--target vcd|hdd] [--json]\n"
           "                             [--] FILE...\n"
           "\n"
           "Adds up what encoded files take on the medium and prints each file's share, the total, the\n"
           "capacity and the free space (negative when over).\n"
           "  hdd  the files' bytes against the medium's MB of 1,048,576 bytes\n"
           "  vcd  the sectors of the image an authoring tool makes of the files: one 2324-byte sector\n"
           "       per MPEG pack, 225 sectors a track and 450 for the disc, against MB x 512 sectors.\n"
           "       2324 zero bytes between packs are a padding sector; any other byte outside a pack is\n"
           "       an error.\n"
           "       A file above 75 sectors a second is no standard VideoCD for players: a warning says so.\n"
           "Defaults: --media-size " +
           std::to_string(core::kBuiltInDefaults.DefaultMediaSize) +
           " --target vcd (hdd for the DVD and BD presets).\n"
           "\n"
           "Exit codes: 0 the files fit, 1 a file cannot be read or is no VideoCD stream,\n"
           "2 bad arguments, 3 the files do not fit.\n";
}

std::optional<CheckOptions> ParseCheckArguments(const std::vector<std::string>& args, std::string& error)
{
    CalcOptions shared;
    CheckOptions check;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnd || arg.size() < 2 || arg.front() != '-') {
            check.files.push_back(arg);
        } else if (arg == "--help" || arg == "-h") {
            check.help = true;
            return check;
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--media-size" || arg == "--media" || arg == "--target" || arg == "--json") {
            if (ParseSharedOption(args, i, shared, error) == OptionResult::Bad) {
                return std::nullopt;
            }
        } else {
            error = arg + ": unknown option";
            return std::nullopt;
        }
    }
    if (!FinishSharedOptions(shared, error)) {
        return std::nullopt;
    }
    if (check.files.empty()) {
        error = "no file given";
        return std::nullopt;
    }
    check.mediaMB = shared.mediaSize ? core::ReadNumber(*shared.mediaSize) : core::kBuiltInDefaults.DefaultMediaSize;
    check.vcd = shared.target.value_or(0) == 0;
    check.json = shared.json;
    return check;
}

std::int64_t CheckResult::Taken(const CheckedFile& file) const
{
    return vcd ? file.sectors + disc::kVcdTrackOverheadSectors : file.bytes;
}

double CheckResult::Share(double part) const
{
    return capacity > 0 ? 100.0 * part / static_cast<double>(capacity) : 0.0;
}

std::optional<CheckResult> RunCheck(const CheckOptions& options, std::string& error)
{
    CheckResult result;
    result.vcd = options.vcd;
    for (const auto& path : options.files) {
        auto file = CheckFile(path, options.vcd, error);
        if (!file) {
            return std::nullopt;
        }
        result.files.push_back(std::move(*file));
    }
    // Totals in the medium's terms: bytes for a disk, sectors for a VideoCD.
    for (const auto& file : result.files) {
        result.total += result.Taken(file);
        result.totalBytes += file.bytes;
    }
    if (options.vcd) {
        result.total += disc::kVcdFixedSectors;
        result.capacity = disc::DiscSectors(options.mediaMB);
        result.unitMB = 1.0 / disc::kVcdSectorsPerMB;
    } else {
        result.capacity = static_cast<std::int64_t>(std::floor(options.mediaMB * disc::kBytesPerMB));
        result.unitMB = 1.0 / disc::kBytesPerMB;
    }
    return result;
}

int ReportCheck(const CheckOptions& options, const CheckResult& result, std::ostream& out, std::ostream& err)
{
    WarnAboutRates(result, err);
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
    if (options->help) {
        out << CheckUsage() << '\n' << disc::MediaPresetHelp();
        return 0;
    }
    const auto result = RunCheck(*options, error);
    if (!result) {
        err << "mpeg-corvane-cli check: " << error << '\n';
        return kExitFile;
    }
    return ReportCheck(*options, *result, out, err);
}

} // namespace corvane::cli
