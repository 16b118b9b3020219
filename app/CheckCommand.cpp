#include "app/CheckCommand.h"

#include "app/CalcCommand.h"
#include "app/MediaPresets.h"
#include "app/PlanSummary.h"
#include "app/VcdSectors.h"
#include "core/NumberText.h"
#include "core/Plan.h"
#include "core/ProbeAnswer.h"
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

struct FileFigures
{
    std::string path;
    std::int64_t bytes = 0;
    std::int64_t sectors = 0; // VideoCD only
    std::optional<double> seconds;
};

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

int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    CalcOptions options;
    std::vector<std::string> files;
    bool optionsEnd = false;
    std::string error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnd) {
            if (arg == "--help" || arg == "-h") {
                out << CheckUsage() << '\n' << MediaPresetHelp();
                return 0;
            }
            if (arg == "--") {
                optionsEnd = true;
                continue;
            }
            if (arg == "--media-size" || arg == "--media" || arg == "--target" || arg == "--json") {
                if (ParseSharedOption(args, i, options, error) == OptionResult::Bad) {
                    err << "mpeg-corvane-cli check: " << error << '\n';
                    return kExitUsage;
                }
                continue;
            }
            if (arg.size() > 1 && arg.front() == '-') {
                err << "mpeg-corvane-cli check: " << arg << ": unknown option\n";
                return kExitUsage;
            }
        }
        files.push_back(arg);
    }
    if (!FinishSharedOptions(options, error)) {
        err << "mpeg-corvane-cli check: " << error << '\n';
        return kExitUsage;
    }
    if (files.empty()) {
        err << "mpeg-corvane-cli check: no file given\n";
        return kExitUsage;
    }
    const double mediaMB =
        options.mediaSize ? core::ReadNumber(*options.mediaSize) : core::kBuiltInDefaults.DefaultMediaSize;
    const bool vcd = options.target.value_or(0) == 0;

    std::vector<FileFigures> figures;
    for (const auto& path : files) {
        FileFigures file;
        file.path = path;
        const InputFile input(path);
        if (!input.Error().empty()) {
            err << "mpeg-corvane-cli check: " << path << ": " << input.Error() << '\n';
            return kExitFile;
        }
        file.bytes = input.Size();
        if (vcd) {
            VcdFileReader reader(input.Descriptor(), input.Size());
            const SectorCount count = reader.Finish();
            if (!reader.ReadError().empty()) {
                err << "mpeg-corvane-cli check: " << path << ": " << reader.ReadError() << '\n';
                return kExitFile;
            }
            if (!count.error.empty()) {
                err << "mpeg-corvane-cli check: " << path << ": cannot go on a VideoCD: " << count.error << '\n';
                return kExitFile;
            }
            file.sectors = count.sectors;
            const std::string answer = media::ProbeMediaLength(path);
            if (const auto seconds = core::ProbeAnswerSeconds(answer)) {
                file.seconds = core::ReadNumber(*seconds);
            }
        }
        figures.push_back(file);
    }

    // Totals in the medium's terms: bytes for a disk, sectors for a VideoCD.
    std::int64_t total = 0;
    std::int64_t capacity = 0;
    std::int64_t totalBytes = 0;
    for (const auto& file : figures) {
        total += vcd ? file.sectors + kVcdTrackOverheadSectors : file.bytes;
        totalBytes += file.bytes;
    }
    double unitMB = 1.0 / kBytesPerMB; // MB per unit
    if (vcd) {
        total += kVcdFixedSectors;
        capacity = DiscSectors(mediaMB);
        unitMB = 1.0 / kVcdSectorsPerMB;
    } else {
        capacity = static_cast<std::int64_t>(std::floor(mediaMB * kBytesPerMB));
    }
    const std::int64_t free = capacity - total;
    const bool fits = free >= 0;
    const auto share = [capacity](double part) {
        return capacity > 0 ? 100.0 * part / static_cast<double>(capacity) : 0.0;
    };

    for (const auto& file : figures) {
        if (vcd && file.seconds && *file.seconds > 0 &&
            static_cast<double>(file.sectors) > kVcdSectorsPerSecond * (*file.seconds + 1)) {
            err << "warning: " << file.path << ": " << Fixed(static_cast<double>(file.sectors) / *file.seconds, 1)
                << " sectors a second, above the 75 of a standard VideoCD: players may refuse it\n";
        }
    }

    if (options.json) {
        nlohmann::ordered_json json;
        json["Target"] = vcd ? "vcd" : "hdd";
        auto list = nlohmann::ordered_json::array();
        for (const auto& file : figures) {
            nlohmann::ordered_json entry;
            entry["Path"] = file.path;
            entry["Bytes"] = file.bytes;
            if (vcd) {
                entry["Sectors"] = file.sectors;
                entry["Seconds"] = file.seconds ? nlohmann::ordered_json(*file.seconds) : nullptr;
            }
            entry["Share"] = share(static_cast<double>(vcd ? file.sectors + kVcdTrackOverheadSectors : file.bytes));
            list.push_back(std::move(entry));
        }
        json["Files"] = std::move(list);
        json["TotalBytes"] = totalBytes;
        if (vcd) {
            json["ImageSectors"] = total;
            json["DiscSectors"] = capacity;
            json["FreeSectors"] = free;
            json["ImageBytes"] = total * kVcdImageSectorBytes;
        } else {
            json["CapacityBytes"] = capacity;
            json["FreeBytes"] = free;
        }
        json["TotalMB"] = static_cast<double>(total) * unitMB;
        json["CapacityMB"] = static_cast<double>(capacity) * unitMB;
        json["FreeMB"] = static_cast<double>(free) * unitMB;
        json["Fits"] = fits;
        out << json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    } else {
        const char* unit = vcd ? " sectors" : " bytes";
        for (const auto& file : figures) {
            const std::int64_t taken = vcd ? file.sectors + kVcdTrackOverheadSectors : file.bytes;
            out << std::setw(14) << taken << unit << std::setw(9) << Fixed(share(static_cast<double>(taken)), 2)
                << " %  " << file.path << '\n';
        }
        if (vcd) {
            out << "(each track counts its sectors and 225 for its gaps; the disc adds 450)\n";
        }
        out << "Total     " << total << unit << " (" << Fixed(static_cast<double>(total) * unitMB, 3) << " MB, "
            << Fixed(share(static_cast<double>(total)), 2) << " %)\n"
            << "Capacity  " << capacity << unit << " (" << Fixed(static_cast<double>(capacity) * unitMB, 3) << " MB)\n"
            << "Free      " << free << unit << " (" << Fixed(static_cast<double>(free) * unitMB, 3) << " MB)\n"
            << "Fits      " << (fits ? "yes" : "no") << '\n';
    }
    return fits ? 0 : kExitDoesNotFit;
}

} // namespace corvane::cli
