/*
 * Turns the arguments of `calc` into CalcOptions, checking each value with the key filter and
 * range of the window field it will go into. It then replays them into a headless form as clicks
 * and typed text, asks for a calculation and reports the plan. Control runs from RunCalcCommand to
 * ParseCalcArguments, which calls ParseSharedOption for each option, ParseTrack for each other
 * argument and FinishSharedOptions once at the end. RunCalc and then ReportPlan follow, and
 * ReportPlan may call SavePlanAs. FinishSharedOptions must run after every option is read, because
 * it settles conflicts and derives the medium size, mode, mux ratio and DVD sectors from all the
 * options together.
 */
#include "app/CalcCommand.h"

#include "app/PlanReport.h"
#include "core/Controls.h"
#include "core/NumberText.h"
#include "core/NumericEditing.h"
#include "core/Plan.h"
#include "disc/MediaPresets.h"
#include "disc/PlanSummary.h"
#include "disc/Targets.h"
#include "form/HeadlessForm.h"
#include "settings/ProfileDocument.h"
#include "work/WorkFiles.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace corvane::cli {

namespace {

using core::FieldState;
using core::FilterNumericKey;

// Whether a user could type `text` into an empty field with the field's key rules.
bool Typeable(std::string_view text, std::string_view field)
{
    // The rule is dereferenced without a check, so `field` has to be a field FindNumericField
    // knows; each caller here passes the name of a numeric box.
    const auto rule = core::FindNumericField(field);
    std::string typed;
    // Each character is offered as a key press at the end of the text typed so far. A refused key
    // (a result of 0) refuses the whole text, so "12a" fails at the "a" even though "12" alone
    // would pass.
    for (char c : text) {
        if (FilterNumericKey(static_cast<unsigned char>(c), FieldState{typed, static_cast<int>(typed.size()), 0},
                             *rule) == 0) {
            return false;
        }
        typed += c;
    }
    return true;
}

// IsNumber guards ReadNumber, so only text it accepts is read. Both bounds are inclusive: with 0
// to 999, "999" passes and "1000" fails.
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
    // Empty text is refused here, because Typeable makes no key calls for it and returns true.
    return !text.empty() && Typeable(text, field) && InRange(text, minimum, maximum);
}

// The option index of a value of --target, --kb or --mode: that of its row, when it has one.
template <typename Facts, typename Member>
std::optional<int> OptionIndex(const Facts* row, Member member)
{
    // A null row means the value named no known row. The nullopt this returns is what the callers
    // treat as a bad value. Otherwise the row's enum member becomes the option index.
    return row == nullptr ? std::nullopt : std::optional<int>(static_cast<int>(row->*member));
}

} // namespace

// Built at each call, since the default media size, default audio bitrate and DVD mux ratio come
// from constants.
std::string CalcUsage()
{
    return "Usage: mpeg-corvane-cli calc [--media-size MB | --media PRESET] [--target vcd|svcd|dvd|hdd]\n"
           "                            [--kb 1000|1024] [--mode vcd|svcd|user|mpeg1|mpeg2] [--mux RATIO]\n"
           "                            [--audio KBPS] [--json] [--check] [--save WORKFILE [--title TITLE]]\n"
           "                            [--system pal|ntsc] [--standard] TRACK...\n"
           "\n"
           "Finds the common video bitrate that fills the medium with up to 70 tracks.\n"
           "Each TRACK is LENGTH[:AUDIO][@VIDEO]: the length in seconds, its own audio bitrate\n"
           "in kbps, and a fixed video bitrate in kbps. A length of 0 leaves a gap.\n"
           "Defaults: --media-size " +
           std::to_string(core::kBuiltInDefaults.DefaultMediaSize) +
           " --target vcd --kb 1000 --mode vcd --mux 1 --audio " +
           std::to_string(core::kBuiltInDefaults.DefaultAudioBitrate) +
           ".\n"
           "\n"
           "--target svcd is short for --target vcd --mode svcd.\n"
           "--target dvd plans a DVD-Video: MPEG-2 files (User mode, mux ratio " +
           core::FormatDouble(disc::kDvdMuxFactor) +
           " unless --mux is given) in the room the\n"
           "disc leaves besides its own files, on a dvd5 (2,295,104 sectors) unless --media dvd9 or\n"
           "--media-size MB (MB x 512 sectors) names another. Without --target, --media dvd5 means\n"
           "files on a hard disk.\n"
           "\n"
           "Below the plan: the room, the free space and whether the plan fits the medium as it will be\n"
           "used; for a VideoCD, SVCD or DVD-Video also the sectors of the authored image against the\n"
           "disc's.\n"
           "On a disc the image answers (the room is the classic estimate), on a hard disk the room.\n"
           "On a disc a line says whether every track is within the disc's standard (a VideoCD 1150 kbps\n"
           "of video, an SVCD 2778 kbps of video and audio together); the plan's rates stay as computed.\n"
           "--standard    count each track encoded at no more than the standard's rate: the image, Fits\n"
           "              and the free space are then those of the tracks so encoded (a DVD-Video's\n"
           "              tracks are always encoded within 9800 kbps of video and 10080 of the stream)\n"
           "--system      pal or ntsc: the system every file of a disc is encoded in (fit; by default that\n"
           "              of most of the playing time, PAL on a tie)\n"
           "--check exits 3 when the plan does not fit.\n"
           "--save writes the plan as a work file that `plan` shows and the window loads from a slot.\n"
           "\n"
           "Exit codes: 0 planned, 1 the work file could not be written, 2 bad arguments,\n"
           "3 with --check: does not fit.\n";
}

std::optional<TrackArgument> ParseTrack(std::string_view text, std::string& error)
{
    TrackArgument track;
    std::string_view rest = text;
    // '@' is split off before ':', so "600:224@1150" gives length "600", audio "224" and video
    // "1150". In "600@1150:224" the colon ends up in the video text "1150:224", which then fails
    // its check.
    const auto at = rest.find('@');
    if (at != std::string_view::npos) {
        track.video = std::string(rest.substr(at + 1));
        rest = rest.substr(0, at);
    }
    // "600:" gives an empty audio text, which FieldValue refuses rather than treating as absent.
    const auto colon = rest.find(':');
    if (colon != std::string_view::npos) {
        track.audio = std::string(rest.substr(colon + 1));
        rest = rest.substr(0, colon);
    }
    track.length = std::string(rest);

    // The checks run in order, and only the first failing part is named. Each part is checked
    // against its window field's key rule and range.
    if (!FieldValue(track.length, core::ControlOrArrayNamed("LengthS"), 0, 99999.99)) {
        error = "length must be a number of seconds from 0 to 99999.99 with at most two decimals";
    } else if (track.audio && !FieldValue(*track.audio, core::ControlOrArrayNamed("AudioBit"), 0, 999)) {
        error = "audio must be a whole number from 0 to 999";
    } else if (track.video && !FieldValue(*track.video, core::ControlOrArrayNamed("VideoBit"), 0, 999999)) {
        error = "video must be a whole number from 0 to 999999";
    } else {
        return track;
    }
    return std::nullopt;
}

OptionResult ParseSharedOption(const std::vector<std::string>& args, std::size_t& i, CalcOptions& options,
                               std::string& error)
{
    // Flags without a value return first. An argument that is not one of the shared options
    // returns NotShared and leaves `i` unchanged, so the caller can read it as something else.
    const std::string& arg = args[i];
    if (arg == "--json") {
        options.json = true;
        return OptionResult::Taken;
    }
    if (arg == "--check") {
        options.check = true;
        return OptionResult::Taken;
    }
    if (arg == "--standard") {
        options.standard = true;
        return OptionResult::Taken;
    }
    static constexpr std::array<std::string_view, 10> withValue{
        "--media-size", "--target", "--kb", "--mode", "--mux", "--audio", "--media", "--save", "--title", "--system"};
    if (std::find(withValue.begin(), withValue.end(), arg) == withValue.end()) {
        return OptionResult::NotShared;
    }
    // The option is the last argument, so there is nothing to read as its value.
    if (i + 1 >= args.size()) {
        error = arg + ": a value is missing";
        return OptionResult::Bad;
    }
    // Moving `i` onto the value makes the caller's loop increment step past it.
    const std::string& value = args[++i];
    const auto bad = [&](const std::string& why) {
        error = arg + " '" + value + "': " + why;
        return OptionResult::Bad;
    };
    if (arg == "--media-size") {
        if (!FieldValue(value, core::ControlNamed("MSize"), 0, 9999999.99)) {
            return bad("must be a number from 0 to 9999999.99 with at most two decimals");
        }
        options.mediaSize = value;
    } else if (arg == "--media") {
        if (disc::FindMediaPreset(value) == nullptr) {
            return bad("must be one of cd74, cd80, cd90, cd99, dvd5, dvd9, bd25, bd50");
        }
        options.media = value;
    } else if (arg == "--target") {
        // A later --target overwrites the format, the DVD disc and the implied mode together, so
        // the last --target given wins.
        const disc::TargetFacts* row = disc::FindTarget(value);
        if (row == nullptr) {
            return bad("must be vcd, svcd, dvd or hdd");
        }
        options.target = static_cast<int>(row->format);
        // Only a target whose medium is DVD-Video starts a DvdDisc, which FinishSharedOptions
        // sizes once all options are read.
        options.dvd =
            row->medium == disc::Medium::DvdVideo ? std::optional<disc::DvdDisc>(disc::DvdDisc{}) : std::nullopt;
        options.targetMode = row->mode ? std::optional<int>(static_cast<int>(*row->mode)) : std::nullopt;
    } else if (arg == "--kb") {
        options.kb = OptionIndex(disc::FindUnit(value), &disc::UnitFacts::unit);
        if (!options.kb) {
            return bad("must be 1000 or 1024");
        }
    } else if (arg == "--mode") {
        options.mode = OptionIndex(disc::FindMode(value), &disc::ModeFacts::mode);
        if (!options.mode) {
            return bad("must be vcd, svcd, user, mpeg1 or mpeg2");
        }
    } else if (arg == "--mux") {
        // There is a lower bound of 1 and no upper bound.
        if (!core::IsNumber(value) || core::ReadNumber(value) < 1) {
            return bad("must be a number of at least 1");
        }
        options.mux = core::ReadNumber(value);
    } else if (arg == "--audio") {
        // There is only a range check and no key filter, because RunCalc sets the common audio box
        // with SetText rather than typing into it.
        if (!InRange(value, 0, 1000)) {
            return bad("must be a number from 0 to 1000");
        }
        options.audio = value;
    } else if (arg == "--system") {
        if (value != "pal" && value != "ntsc") {
            return bad("must be pal or ntsc");
        }
        options.system = value == "pal" ? disc::TvSystem::Pal : disc::TvSystem::Ntsc;
    } else if (arg == "--save") {
        if (value.empty()) {
            return bad("must name a file");
        }
        options.save = value;
    } else if (arg == "--title") {
        // A work file keeps the title on one line of UTF-8 text.
        if (!settings::ProfileDocument().Write("HEAD", "TITLE", value)) {
            return bad("a title must be UTF-8 text on one line");
        }
        options.title = value;
    }
    return OptionResult::Taken;
}

bool FinishSharedOptions(CalcOptions& options, std::string& error)
{
    // The check has to come before --media fills mediaSize further down, or a preset alone would
    // look like both options were given.
    if (options.media && options.mediaSize) {
        error = "--media and --media-size exclude each other";
        return false;
    }
    if (options.title && !options.save) {
        error = "--title names the work file of --save, which is missing";
        return false;
    }
    // With --target dvd, targetMode holds the mode the DVD row implies, and a different --mode is
    // refused.
    if (options.dvd && options.mode && *options.mode != *options.targetMode) {
        error = "--target dvd plans MPEG-2 in User mode (mux ratio " + core::FormatDouble(disc::kDvdMuxFactor) +
                " unless --mux is given): it excludes --mode " + std::string(disc::FactsOfMode(*options.mode).option);
        return false;
    }
    if (options.targetMode) {
        const std::string_view implied = disc::FactsOfMode(*options.targetMode).option;
        if (options.mode && *options.mode != *options.targetMode) {
            error = "--target " + std::string(implied) + " means --target vcd --mode " + std::string(implied) +
                    ": it excludes --mode " + std::string(disc::FactsOfMode(*options.mode).option);
            return false;
        }
        // From here on the implied mode is the mode, so RunCalc clicks it like a --mode.
        options.mode = options.targetMode;
    }
    if (options.media) {
        const disc::MediaPreset& preset = *disc::FindMediaPreset(*options.media);
        // The preset's size goes in as megabyte text, the same form --media-size takes.
        options.mediaSize = std::to_string(disc::PresetMegabytes(preset));
        // A hard-disk preset sets OptFormat index 1 only when no --target was given. For example,
        // --target dvd --media dvd9 keeps the DVD target.
        if (preset.hardDisk && !options.target) {
            options.target = 1;
        }
    }
    if (options.dvd) {
        // The disc's own sectors: a preset's, else MB x 512 as for every disc; a dvd5 when none is named.
        if (options.media) {
            // A preset's exact byte count is preferred over the megabyte text set above, so its
            // sector count is not rounded through megabytes.
            options.dvd->sectors = disc::FindMediaPreset(*options.media)->bytes / disc::kDvdSectorBytes;
        } else if (options.mediaSize) {
            options.dvd->sectors = disc::DiscSectors(core::ReadNumber(*options.mediaSize));
        } else {
            options.dvd->sectors = disc::FindMediaPreset("dvd5")->bytes / disc::kDvdSectorBytes;
        }
        // After this, a DVD plan always has a mux ratio.
        if (!options.mux) {
            options.mux = disc::kDvdMuxFactor;
        }
    }
    return true;
}

std::optional<CalcOptions> ParseCalcArguments(const std::vector<std::string>& args, std::string& error)
{
    CalcOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const OptionResult shared = ParseSharedOption(args, i, options, error);
        if (shared == OptionResult::Bad) {
            return std::nullopt;
        }
        if (shared == OptionResult::Taken) {
            continue;
        }
        // Anything starting with '-' that no option took is refused, including a lone "-", so a
        // track cannot begin with '-'.
        if (arg.rfind('-', 0) == 0) {
            error = arg + ": unknown option";
            return std::nullopt;
        }
        // The count is checked before parsing, so the track past the limit reports the limit and
        // not a parse error.
        if (options.tracks.size() == core::kTrackCount) {
            error = "more than 70 tracks";
            return std::nullopt;
        }
        std::string trackError;
        auto track = ParseTrack(arg, trackError);
        if (!track) {
            // Tracks are numbered from 1 in the message.
            error = "track " + std::to_string(options.tracks.size() + 1) + " '" + arg + "': " + trackError;
            return std::nullopt;
        }
        options.tracks.push_back(std::move(*track));
    }
    if (!FinishSharedOptions(options, error)) {
        return std::nullopt;
    }
    return options;
}

void RunCalc(const CalcOptions& options, form::HeadlessForm& h)
{
    using core::RowControl;
    auto& view = h.view;

    // The default mux ratio has no other way in before the first Clear.
    if (options.mux) {
        h.form.Defaults().DefaultUserMuxRatio = *options.mux;
    }
    // StartUp has to come after the defaults are set so that they take effect, and before any
    // click.
    h.StartUp();

    // An absent option leaves the window's default choice as StartUp left it.
    if (options.target) {
        view.Click(RowControl("OptFormat", *options.target));
    }
    if (options.kb) {
        view.Click(RowControl("OptByte", *options.kb));
    }
    if (options.mode) {
        view.Click(RowControl("OptMpeg", *options.mode));
    }
    if (options.dvd) {
        std::vector<double> seconds;
        for (const TrackArgument& track : options.tracks) {
            seconds.push_back(core::ReadNumber(track.length));
        }
        // kb is index 0 when --kb is absent. The mux ratio is always set for a DVD by
        // FinishSharedOptions, so the fallback of 1 is not reached here.
        const double a = core::UnitDivisor(static_cast<core::KbUnit>(options.kb.value_or(0)));
        // For a DVD-Video the media size typed in is the room its disc leaves for the plan's
        // files, derived from the tracks' lengths.
        view.Replace(core::ControlNamed("MSize"),
                     core::FormatDouble(disc::DvdRoomMB(*options.dvd, seconds, a, options.mux.value_or(1))));
    } else if (options.mediaSize) {
        view.Replace(core::ControlNamed("MSize"), *options.mediaSize);
    }
    if (options.audio) {
        // The common audio box takes no keys: its spin's change brings a new value to the tracks.
        view.SetText(core::ControlNamed("LblAllABit"), *options.audio);
        h.events.Raise(core::EventKind::Change, core::ControlNamed("UDAllAudioBit"));
    }

    // Track i goes on page i / kRowCount, at row i % kRowCount. The page is clicked for every
    // track, even when it is already shown.
    for (int i = 0; i < static_cast<int>(options.tracks.size()); ++i) {
        const TrackArgument& track = options.tracks[static_cast<std::size_t>(i)];
        view.Click(RowControl("ChangePage", i / core::kRowCount));
        const int r = i % core::kRowCount;
        if (track.audio) {
            // The checkbox is clicked before its box is replaced.
            view.Click(RowControl("AudioCHK", r));
            view.Replace(RowControl("AudioBit", r), *track.audio);
        }
        // The length before a fixed rate: a row without length shows "0" over its video box.
        view.Replace(RowControl("LengthS", r), track.length);
        if (track.video) {
            view.Click(RowControl("VideoCHK", r));
            view.Replace(RowControl("VideoBit", r), *track.video);
        }
    }

    // Going back to page 1 and then requesting a calculation leaves the form as the header
    // describes.
    view.Click(core::ControlNamed("ChangePage(0)"));
    h.form.RequestCalc();
}

bool SavePlanAs(const core::PlanState& plan, const std::string& path, const std::string& title, std::string& error)
{
    // The name itself is replaced: never a folder, and never the target of a link planted there.
    struct stat status = {};
    // lstat does not follow links, so a symbolic link at `path` is seen as one. When nothing
    // exists at `path`, lstat fails, these checks are skipped and the file is created.
    if (::lstat(path.c_str(), &status) == 0) {
        if (S_ISLNK(status.st_mode)) {
            error = "is a symbolic link; a work file is never written through one";
            return false;
        }
        if (S_ISDIR(status.st_mode)) {
            error = "is a folder";
            return false;
        }
        if (!S_ISREG(status.st_mode)) {
            error = "is not a regular file";
            return false;
        }
    }
    settings::ProfileDocument file;
    if (!work::WriteWorkDocument(file, plan, title)) {
        error = "the title cannot be stored";
        return false;
    }
    // A non-empty result means the atomic save failed, and its message becomes the error.
    if (const auto failure = file.SaveAtomically(path)) {
        error = failure.message();
        return false;
    }
    return true;
}

int ReportPlan(const CalcOptions& options, form::HeadlessForm& h, std::ostream& out, std::ostream& err,
               const std::string& command, const nlohmann::ordered_json& extra, const std::vector<std::string>* names)
{
    const disc::DvdDisc* dvd = options.dvd ? &*options.dvd : nullptr;
    // The summary is made once and serves both the image warning and the --check exit code.
    const disc::PlanSummary summary = Summarize(h.form.Plan(), options.standard, dvd);
    if (options.json) {
        nlohmann::ordered_json json = PlanJson(h.form, h.view, options.standard, dvd);
        for (const auto& [key, value] : extra.items()) {
            // Assignment overwrites a key the plan's JSON already has, so `extra` wins on a clash.
            json[key] = value;
        }
        // Paths need not be UTF-8; the JSON text must be.
        out << json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    } else {
        PrintPlanTable(out, h.form, h.view, names, options.standard, dvd);
    }
    WarnAboutImage(err, summary);
    // The save comes after the plan is printed, so the plan is shown even when the save fails.
    // Exit 1 then wins over exit 3.
    if (options.save) {
        std::string failure;
        if (!SavePlanAs(h.form.Plan(), *options.save, options.title.value_or(""), failure)) {
            err << "mpeg-corvane-cli " << command << ": " << *options.save << ": " << failure << '\n';
            return 1;
        }
    }
    if (options.check && !summary.fits) {
        return 3;
    }
    return 0;
}

int RunCalcCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // --help anywhere wins before any parsing, so it prints the usage and exits 0 even beside bad
    // arguments.
    for (const auto& arg : args) {
        if (arg == "--help" || arg == "-h") {
            out << CalcUsage() << '\n' << disc::MediaPresetHelp();
            return 0;
        }
    }
    std::string error;
    const auto options = ParseCalcArguments(args, error);
    if (!options) {
        err << "mpeg-corvane-cli calc: " << error << '\n';
        return 2;
    }
    form::HeadlessForm h;
    RunCalc(*options, h);
    return ReportPlan(*options, h, out, err, "calc");
}

} // namespace corvane::cli
