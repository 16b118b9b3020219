/*
 * Turns a work file's bytes into a WorkFile, then into a plan. ReadWorkFile picks the form from
 * the first line's first byte. The sectioned form goes through ProfileDocument in one batched Read
 * of the head keys and every track key. The older line form is walked line by line with a
 * LineCursor. Both forms turn text into numbers through ReadTrack, WholeNumber and ToFloat, which
 * clamp instead of refusing. ApplyTo then copies only the values that were set. TrackKeys builds
 * the DATA key names once and serves both reading and WorkFileTrackKey.
 */
#include "settings/WorkFile.h"

#include "core/Commas.h"
#include "core/NumberText.h"
#include "settings/ProfileDocument.h"
#include "settings/TextFile.h"
#include "settings/WorkFileKeys.h"

#include <algorithm>
#include <array>
#include <limits>

namespace corvane::settings {

namespace {

using core::ReadNumber;
namespace keys = work_file_keys;

// The highest mode number a file may give.
constexpr int kLastMode = 4;

// Reads the text as a number, rounds it to an int32, then holds it to [minimum, maximum]. For
// example, "7" with the range 0..1 gives 1, and a negative number with the range 0..4 gives 0.
int WholeNumber(std::string_view text, int minimum, int maximum)
{
    return std::clamp<int>(core::RoundToInt32(ReadNumber(text)), minimum, maximum);
}

float ToFloat(std::string_view text)
{
    // The double is clamped before the narrowing cast, because converting a double outside float's
    // range to float is undefined behaviour. With the clamp, 1e300 becomes the largest float.
    constexpr double limit = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(ReadNumber(text), -limit, limit));
}

// The sectioned form begins with "[" (after a byte-order mark, if any); no code page 932 character
// hides that byte.
bool IsSectioned(std::string_view bytes)
{
    // An empty first line, or one beginning with anything but "[", falls to the older form.
    return FirstLineBytes(bytes).starts_with('[');
}

// Track fields 1 to 5: fixed mark, video bitrate, own-audio mark, audio bitrate, length.
WorkFileTrack ReadTrack(std::string_view value)
{
    // Fields are set from the first on, only as far as the value has them. With two fields, only
    // VideoFixed and VideoBitrate are set, and the other optionals stay empty, so ApplyTo leaves
    // those plan values alone.
    WorkFileTrack t;
    const auto fields = core::SplitAtCommas(value);
    const auto n = fields.size();
    if (n >= 1) {
        t.VideoFixed = static_cast<float>(WholeNumber(fields[0], 0, 1));
    }
    if (n >= 2) {
        // Only rounding bounds the bitrate; it is not clamped to a range like the marks are.
        t.VideoBitrate = core::RoundToInt32(ReadNumber(fields[1]));
    }
    if (n >= 3) {
        t.AudioOwn = static_cast<std::int16_t>(WholeNumber(fields[2], 0, 1));
    }
    if (n >= 4) {
        t.AudioBitrate = ToFloat(fields[3]);
    }
    if (n >= 5) {
        t.Length = ToFloat(fields[4]);
    }
    return t;
}

// Only the lines the older form uses are decoded; the others are passed over as bytes.
WorkFile ReadOlderForm(std::string_view bytes)
{
    WorkFile work;
    LineCursor cursor(bytes);
    LineSpan span;
    // The first line is the title even when it looks like data. An empty file gives an empty title
    // and nothing else.
    work.Title = cursor.Next(span) ? DecodeLine(cursor.Text(span)) : std::string();
    enum class Section
    {
        None,
        Head,
        Data
    } section = Section::None;
    while (cursor.Next(span)) {
        // The markers and the numbers are ASCII, which reads the same in both encodings.
        const std::string_view line = cursor.Text(span);
        // Text excludes the line end, so "[HEAD]" also matches in files with CR LF or CR line
        // ends.
        if (line == "[HEAD]") {
            section = Section::Head;
        } else if (line == "[DATA]") {
            section = Section::Data;
        } else if (section == Section::Head) {
            // An empty HEAD line has no fields, so it sets nothing but Mode, which it sets to VCD.
            const auto fields = line.empty() ? std::vector<std::string_view>{} : core::SplitAtCommas(line);
            const auto n = fields.size();
            if (n >= 1) {
                work.MediaSize = ReadNumber(fields[0]);
            }
            if (n >= 2) {
                work.AllAudioBitrate = ReadNumber(fields[1]);
            }
            if (n >= 3) {
                work.Format = static_cast<core::MediaFormat>(WholeNumber(fields[2], 0, 1));
            }
            if (n >= 4) {
                work.Unit = static_cast<core::KbUnit>(WholeNumber(fields[3], 0, 1));
            }
            if (n >= 5) {
                work.Page = static_cast<std::int16_t>(WholeNumber(fields[4], 0, core::kPageCount - 1));
            }
            // Every HEAD line sets Mode, so a later HEAD line with fewer than six fields puts it
            // back to VCD.
            work.Mode =
                n >= 6 ? static_cast<core::MpegMode>(WholeNumber(fields[5], 0, kLastMode)) : core::MpegMode::VCD;
        } else if (section == Section::Data && work.Tracks.size() < core::kTrackCount) {
            work.Tracks.push_back(ReadTrack(line));
        }
    }
    return work;
}

// The names of the DATA keys, "0" to "69".
const std::array<std::string, core::kTrackCount>& TrackKeys()
{
    // The names are built once on first use; C++ makes this static initialisation thread-safe.
    static const auto names = [] {
        std::array<std::string, core::kTrackCount> keys;
        for (int t = 0; t < core::kTrackCount; ++t) {
            keys[static_cast<std::size_t>(t)] = core::FormatInt(t);
        }
        return keys;
    }();
    return names;
}

WorkFile ReadSectionedForm(const ProfileDocument& file)
{
    enum Key
    {
        Title,
        MediaSize,
        AllAudioBitrate,
        Format,
        Unit,
        Page,
        Mode,
        UserMuxRatio,
        TrackCount,
        FirstTrack,
    };
    // The order here must match the Key enumerators, because values is indexed by them.
    std::vector<ProfileKey> lookUp = {
        keys::kTitle, keys::kMediaSize, keys::kAllAudioBitrate, keys::kFormat,     keys::kUnit,
        keys::kPage,  keys::kMode,      keys::kUserMuxRatio,    keys::kTrackCount,
    };
    // Every track key is looked up in the same pass; the count then tells which of them are used.
    for (const std::string& name : TrackKeys()) {
        // Track t's key lands at index FirstTrack + t, which the track lambda below relies on.
        lookUp.push_back({kWorkDataSection, name, keys::kTrackLength});
    }
    const std::vector<std::string> values = file.Read(lookUp);

    WorkFile work;
    work.Title = values[Title];
    work.MediaSize = ReadNumber(values[MediaSize]);
    work.AllAudioBitrate = ReadNumber(values[AllAudioBitrate]);
    work.Format = static_cast<core::MediaFormat>(WholeNumber(values[Format], 0, 1));
    work.Unit = static_cast<core::KbUnit>(WholeNumber(values[Unit], 0, 1));
    work.Page = static_cast<std::int16_t>(WholeNumber(values[Page], 0, core::kPageCount - 1));
    work.Mode = static_cast<core::MpegMode>(WholeNumber(values[Mode], 0, kLastMode));
    // A ratio is above 0 (it divides the room); 0 stands for the text that gives none.
    if (const double ratio = core::MuxRatioFromText(values[UserMuxRatio], 0); ratio > 0) {
        work.UserMuxRatio = ratio;
    }

    const std::string& number = values[TrackCount];
    const auto track = [&values](int t) -> const std::string& {
        return values[FirstTrack + static_cast<std::size_t>(t)];
    };
    if (core::IsNumber(number)) {
        // Number is held to 0..kTrackCount, so "75" reads 70 tracks. A track key missing within
        // the count still adds a track, read from an empty value.
        const int count = WholeNumber(number, 0, core::kTrackCount);
        for (int t = 0; t < count; ++t) {
            work.Tracks.push_back(ReadTrack(track(t)));
        }
    } else {
        // Without a usable count, the tracks are the DATA keys that follow each other from 0.
        for (int t = 0; t < core::kTrackCount && !track(t).empty(); ++t) {
            work.Tracks.push_back(ReadTrack(track(t)));
        }
    }
    return work;
}

// Copies only a set value; an empty optional keeps the target's current value.
template <typename T>
void Put(const std::optional<T>& value, T& into)
{
    if (value) {
        into = *value;
    }
}

} // namespace

void WorkFile::ApplyTo(core::PlanState& plan) const
{
    Put(MediaSize, plan.MediaSize);
    Put(AllAudioBitrate, plan.AllAudioBitrate);
    Put(Format, plan.Format);
    Put(Unit, plan.Unit);
    Put(Page, plan.Page);
    Put(Mode, plan.Mode);
    Put(UserMuxRatio, plan.UserMuxRatio);
    // The min keeps plan.Tracks in bounds even if Tracks was filled by code other than the
    // readers.
    const std::size_t count = std::min<std::size_t>(Tracks.size(), core::kTrackCount);
    for (std::size_t t = 0; t < count; ++t) {
        const WorkFileTrack& from = Tracks[t];
        core::Track& to = plan.Tracks[t];
        Put(from.VideoFixed, to.VideoFixed);
        Put(from.VideoBitrate, to.VideoBitrate);
        Put(from.AudioOwn, to.AudioOwn);
        Put(from.AudioBitrate, to.AudioBitrate);
        Put(from.Length, to.Length);
    }
}

WorkFile ReadWorkFile(std::string bytes)
{
    if (IsSectioned(bytes)) {
        // The bytes are moved into Parse; the string was taken by value for this.
        return ReadSectionedForm(ProfileDocument::Parse(std::move(bytes)));
    }
    return ReadOlderForm(bytes);
}

std::string ReadWorkFileTitle(std::string bytes)
{
    if (IsSectioned(bytes)) {
        return ProfileDocument::Parse(std::move(bytes))
            .Read(keys::kTitle.section, keys::kTitle.key, keys::kTitle.length);
    }
    // FirstLine decodes the same first line that ReadOlderForm takes as the title.
    return FirstLine(bytes);
}

std::string_view WorkFileTrackKey(int track)
{
    // Out-of-range indexes are held to the ends: -1 gives "0" and 99 gives "69".
    return TrackKeys()[static_cast<std::size_t>(std::clamp(track, 0, core::kTrackCount - 1))];
}

} // namespace corvane::settings
