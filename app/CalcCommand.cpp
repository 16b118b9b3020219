#include "app/CalcCommand.h"

#include "core/Controls.h"
#include "core/HeadlessForm.h"
#include "core/NumberText.h"
#include "core/NumericEditing.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace corvane::cli {

namespace {

using core::FieldState;
using core::FilterNumericKey;

// Whether a user could type `text` into an empty field with the field's key rules.
bool Typeable(std::string_view text, std::string_view field)
{
    const auto rule = core::FindNumericField(field);
    std::string typed;
    for (char c : text) {
        if (FilterNumericKey(static_cast<unsigned char>(c), FieldState{typed, static_cast<int>(typed.size()), 0},
                             *rule) == 0) {
            return false;
        }
        typed += c;
    }
    return true;
}

bool InRange(std::string_view text, double minimum, double maximum)
{
    if (!core::IsNumber(text)) {
        return false;
    }
    const double value = core::ReadNumber(text);
    return value >= minimum && value <= maximum;
}

// A value for a field that its key filter admits and that lies in the range.
bool FieldValue(std::string_view text, std::string_view field, double minimum, double maximum)
{
    return !text.empty() && Typeable(text, field) && InRange(text, minimum, maximum);
}

std::optional<int> IndexOf(std::string_view value, std::initializer_list<std::string_view> names)
{
    int index = 0;
    for (auto name : names) {
        if (value == name) {
            return index;
        }
        ++index;
    }
    return std::nullopt;
}

std::optional<TrackArgument> ParseTrack(std::string_view text, std::string& error)
{
    TrackArgument track;
    std::string_view rest = text;
    const auto at = rest.find('@');
    if (at != std::string_view::npos) {
        track.video = std::string(rest.substr(at + 1));
        rest = rest.substr(0, at);
    }
    const auto colon = rest.find(':');
    if (colon != std::string_view::npos) {
        track.audio = std::string(rest.substr(colon + 1));
        rest = rest.substr(0, colon);
    }
    track.length = std::string(rest);

    if (!FieldValue(track.length, "LengthS", 0, 99999.99)) {
        error = "length must be a number of seconds from 0 to 99999.99 with at most two decimals";
    } else if (track.audio && !FieldValue(*track.audio, "AudioBit", 0, 999)) {
        error = "audio must be a whole number from 0 to 999";
    } else if (track.video && !FieldValue(*track.video, "VideoBit", 0, 999999)) {
        error = "video must be a whole number from 0 to 999999";
    } else {
        return track;
    }
    return std::nullopt;
}

} // namespace

const char* CalcUsage()
{
    return "Usage: mpeg-corvane-cli calc [--media-size MB] [--target vcd|hdd] [--kb 1000|1024]\n"
           "                            [--mode vcd|svcd|user|mpeg1|mpeg2] [--mux RATIO] [--audio KBPS]\n"
           "                            [--json] TRACK...\n"
           "\n"
           "Finds the common video bitrate that fills the medium with up to 70 tracks.\n"
           "Each TRACK is LENGTH[:AUDIO][@VIDEO]: the length in seconds, its own audio bitrate\n"
           "in kbps, and a fixed video bitrate in kbps. A length of 0 leaves a gap.\n"
           "Defaults: --media-size 702 --target vcd --kb 1000 --mode vcd --mux 1 --audio 224.\n";
}

std::optional<CalcOptions> ParseCalcArguments(const std::vector<std::string>& args, std::string& error)
{
    CalcOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            options.json = true;
            continue;
        }
        if (arg.rfind("-", 0) == 0) {
            static constexpr std::array<std::string_view, 6> withValue{"--media-size", "--target", "--kb",
                                                                       "--mode",       "--mux",    "--audio"};
            if (std::find(withValue.begin(), withValue.end(), arg) == withValue.end()) {
                error = arg + ": unknown option";
                return std::nullopt;
            }
            if (i + 1 >= args.size()) {
                error = arg + ": a value is missing";
                return std::nullopt;
            }
            const std::string& value = args[++i];
            if (arg == "--media-size") {
                if (!FieldValue(value, "MSize", 0, 9999999.99)) {
                    error = arg + " '" + value + "': must be a number from 0 to 9999999.99 with at most two decimals";
                    return std::nullopt;
                }
                options.mediaSize = value;
            } else if (arg == "--target") {
                options.target = IndexOf(value, {"vcd", "hdd"});
                if (!options.target) {
                    error = arg + " '" + value + "': must be vcd or hdd";
                    return std::nullopt;
                }
            } else if (arg == "--kb") {
                options.kb = IndexOf(value, {"1000", "1024"});
                if (!options.kb) {
                    error = arg + " '" + value + "': must be 1000 or 1024";
                    return std::nullopt;
                }
            } else if (arg == "--mode") {
                // The option indices: VCD 0, SVCD 1, User 2, Mpeg1 3, Mpeg2 4.
                options.mode = IndexOf(value, {"vcd", "svcd", "user", "mpeg1", "mpeg2"});
                if (!options.mode) {
                    error = arg + " '" + value + "': must be vcd, svcd, user, mpeg1 or mpeg2";
                    return std::nullopt;
                }
            } else if (arg == "--mux") {
                if (!core::IsNumber(value) || core::ReadNumber(value) < 1) {
                    error = arg + " '" + value + "': must be a number of at least 1";
                    return std::nullopt;
                }
                options.mux = core::ReadNumber(value);
            } else if (arg == "--audio") {
                if (!InRange(value, 0, 1000)) {
                    error = arg + " '" + value + "': must be a number from 0 to 1000";
                    return std::nullopt;
                }
                options.audio = value;
            }
            continue;
        }
        if (options.tracks.size() == core::kTrackCount) {
            error = "more than 70 tracks";
            return std::nullopt;
        }
        std::string trackError;
        auto track = ParseTrack(arg, trackError);
        if (!track) {
            error = "track " + std::to_string(options.tracks.size() + 1) + " '" + arg + "': " + trackError;
            return std::nullopt;
        }
        options.tracks.push_back(std::move(*track));
    }
    return options;
}

void RunCalc(const CalcOptions& options, core::HeadlessForm& h)
{
    using core::RowName;
    auto& view = h.view;

    // The default mux ratio has no other way in before the first Clear.
    if (options.mux) {
        h.form.Defaults().DefaultUserMuxRatio = *options.mux;
    }
    h.form.StartUp();

    if (options.target) {
        view.Click(RowName("OptFormat", *options.target));
    }
    if (options.kb) {
        view.Click(RowName("OptByte", *options.kb));
    }
    if (options.mode) {
        view.Click(RowName("OptMpeg", *options.mode));
    }
    if (options.mediaSize) {
        view.Replace("MSize", *options.mediaSize);
    }
    if (options.audio) {
        // The common audio box takes no keys: its spin's change brings a new value to the tracks.
        view.SetText("LblAllABit", *options.audio);
        h.events.Raise(core::EventKind::Change, "UDAllAudioBit");
    }

    for (int i = 0; i < static_cast<int>(options.tracks.size()); ++i) {
        const TrackArgument& track = options.tracks[static_cast<std::size_t>(i)];
        view.Click(RowName("ChangePage", i / core::kRowCount));
        const int r = i % core::kRowCount;
        if (track.audio) {
            view.Click(RowName("AudioCHK", r));
            view.Replace(RowName("AudioBit", r), *track.audio);
        }
        // The length before a fixed rate: a row without length shows "0" over its video box.
        view.Replace(RowName("LengthS", r), track.length);
        if (track.video) {
            view.Click(RowName("VideoCHK", r));
            view.Replace(RowName("VideoBit", r), *track.video);
        }
    }

    view.Click("ChangePage(0)");
    h.form.RequestCalc();
}

} // namespace corvane::cli
