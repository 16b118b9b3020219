#pragma once

// MPEG-1 and MPEG-2 video elementary streams (.m1v, .m2v) read by their start codes, without
// decoding: the frame rate, the time codes of the groups of pictures, and how many fields each
// picture is shown for. With these the length of a stream too long to be read through in time is
// found from a counted start, a few places in the middle and its end.

#include "media/MediaInput.h"
#include "media/MediaProbe.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvane::media::mpegvideo {

/// Frames a second as a fraction; 0/1 while unknown.
struct FrameRate
{
    int num = 0;
    int den = 1;

    bool Known() const { return num > 0 && den > 0; }
    bool operator==(const FrameRate&) const = default;
};

/// What the sequence header and its extension say about how pictures are shown.
struct Sequence
{
    FrameRate frameRate;
    bool progressive = true; ///< progressive_sequence; an MPEG-1 stream has frame pictures only
};

/// A group of pictures' time code: the time of its first picture in display order.
struct TimeCode
{
    bool dropFrame = false;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int pictures = 0;
};

/// The number of the frame a time code names: counted at the whole frame rate the time code counts
/// in (30 for 29.97), leaving out the numbers a drop-frame time code skips. Nothing when the code is
/// out of range for the rate.
std::optional<std::int64_t> FrameNumber(const TimeCode& code, FrameRate rate);

/// Reads stretches of a stream, start code by start code: keeps the sequence, counts the pictures
/// with the fields each is shown for, and notes every group of pictures' time code.
class Scanner
{
public:
    struct Group
    {
        TimeCode timeCode;
        std::int64_t fieldsBefore = 0; ///< fields of the pictures read before its header
    };

    explicit Scanner(Sequence sequence = {});

    /// Reads the start codes in `data`. A header cut at the end of `data` is not read; callers pass
    /// whole stretches (a demuxed picture with its headers, a file's tail).
    void Feed(const std::uint8_t* data, std::size_t size);

    const Sequence& CurrentSequence() const { return m_sequence; }
    /// Whether a sequence header named another frame rate than the one the scanner began with.
    bool FrameRateChanged() const { return m_rateChanged; }
    std::int64_t Pictures() const { return m_pictures; }
    std::int64_t Fields() const { return m_fields; }
    const std::vector<Group>& Groups() const { return m_groups; }

    /// How long `fields` fields are shown at the current frame rate, in seconds; 0 while it is unknown.
    double FieldSeconds(std::int64_t fields) const;

private:
    void SequenceHeader(const std::uint8_t* data, std::size_t size);
    void Extension(const std::uint8_t* data, std::size_t size);
    void RateSeen();

    Sequence m_sequence;
    FrameRate m_startRate;
    int m_baseRateCode = 0;
    bool m_rateChanged = false;
    std::int64_t m_pictures = 0;
    std::int64_t m_fields = 0;
    bool m_inPicture = false; ///< a picture header was the last thing read: its coding extension may follow
    std::vector<Group> m_groups;
};

/// What counting pictures from the start of a stream found before it stopped.
struct CountedStart
{
    std::int64_t bytes = 0;    ///< where the counted pictures end
    double seconds = 0;        ///< how long they are shown
    double bytesPerSecond = 0; ///< how fast the input was read meanwhile
    Sequence sequence;
    /// The time codes met, as frame numbers, each with the counted time before its group and where
    /// in the stream its picture begins.
    struct Mark
    {
        std::int64_t frame = 0;
        double secondsBefore = 0;
        std::int64_t offset = 0;
    };
    std::vector<Mark> timeCodes;
};

/// The length of a stream of `size` bytes of which `start` was counted, from the time codes at its
/// end when they run on from the counted start, else from its bytes at the bit rates of the groups of
/// pictures read along it. The time codes run on when they agree with the count within 1 % over the
/// counted start, and past it keep rising by what the bytes take, checked at a group read at each of
/// up to 16 places spread over the rest (at least 4 read in time): from place to place, within 3
/// times more or fewer seconds (give or take a second) than the bytes between them take at the bit
/// rates of the groups read at the two, and over the whole within 1.5 times more or fewer than the
/// seconds so estimated. Time codes that jump forward (a join of recordings, a pause in a capture
/// coded with the time of day) or back by more than that give the estimate by bytes instead: a length
/// from time codes is never more than 1.5 times that estimate, nor less than two thirds of it. Reads
/// only the end and a few places in between, and gives up reading at `finishBy`, answering from what
/// it has. Nothing when nothing was counted.
std::optional<MediaLength> EstimateLength(MediaInput& input, std::int64_t size, const CountedStart& start,
                                          MediaInput::Clock::time_point finishBy);

} // namespace corvane::media::mpegvideo
