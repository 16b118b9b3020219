#include "media/MpegVideo.h"

#include "media/StartCodes.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace corvane::media::mpegvideo {

namespace {

constexpr std::uint8_t kPictureStart = 0x00;
constexpr std::uint8_t kSequenceHeader = 0xB3;
constexpr std::uint8_t kExtensionStart = 0xB5;
constexpr std::uint8_t kGroupStart = 0xB8;

constexpr int kSequenceExtension = 1;
constexpr int kPictureCodingExtension = 8;

// The bytes of a time code after its start code.
constexpr std::size_t kTimeCodeBytes = 4;

// The tail is read backwards in pieces of this size until the last group header turns up.
constexpr std::size_t kTailPiece = 256 << 10;
// How far back from the end the last group header is looked for. A group of pictures lasts about
// half a second, a few megabytes at the highest MPEG-2 rates; a stream without group headers there
// has none to find.
constexpr std::int64_t kTailReach = 32 << 20;
// The part between the counted start and the tail is cut into this many slices of equal bytes (2 to
// the power kPlaceBits), with a place in the middle of each where a group of pictures is read. The
// time codes must keep rising from place to place by what the bytes between take at the bit rates
// of those groups: a join of streams restarts them or makes them jump, and the places are close
// enough together that this is seen unless the joined pieces, or the jump, are short beside the gap.
// At least kFewestPlaces of them must be read in time for the time codes to be judged. For an
// estimate by bytes the groups read tell the bit rate of their slices.
constexpr int kPlaceBits = 4;
constexpr int kPlaces = 1 << kPlaceBits;
constexpr int kFewestPlaces = 4;
// How far from a place its first group header is looked for, and in what pieces.
constexpr std::int64_t kPlaceReach = 8 << 20;
constexpr std::size_t kPlacePiece = 64 << 10;
// For an estimate by bytes, one group of pictures is read at each of up to this many places (a
// power of two), spread evenly; as many as a share of the time left allows.
constexpr int kMostSamples = 256;
constexpr int kSampleBits = 8;
constexpr double kSampleTimeShare = 0.25;
// How closely the time codes must follow the counted pictures over the counted start.
constexpr double kTimeCodeAgreement = 0.01;
// Past the counted start, how closely the time codes must follow the bytes. Between two places read,
// they may give up to this many times more or fewer seconds than the bytes between them take at the
// bit rates of the groups read at the two places, and a second more or fewer: a bit rate varies from
// scene to scene, but a forward jump (a join of recordings, a pause in a capture coded with the time
// of day) makes the time codes run ahead of the bytes far more than this, unless it is short beside
// the stretch between two places. Over the whole, at most this other factor: a length from time codes
// is never further than that from the estimate by the same bytes.
constexpr double kStretchAgreement = 3.0;
constexpr double kStretchSlackSeconds = 1.0;
constexpr double kWholeAgreement = 1.5;

// Calls `unit(code, payload, payloadSize)` for every start code (00 00 01 code) in `data`, in order;
// the payload runs to the end of `data`. A code byte of zero may be a zero of the next prefix.
template <typename Unit>
void ForEachStartCode(const std::uint8_t* data, std::size_t size, Unit&& unit)
{
    const std::span<const std::uint8_t> piece(data, size);
    StartCodeWalker walker;
    for (auto place = walker.Next(piece, 0); place.stop == StartCodeWalker::Stop::StartCode;
         place = walker.Next(piece, place.at)) {
        unit(data[place.at], data + place.at + 1, size - place.at - 1);
    }
}

TimeCode ReadTimeCode(const std::uint8_t* p)
{
    TimeCode code;
    code.dropFrame = (p[0] & 0x80) != 0;
    code.hours = (p[0] >> 2) & 0x1F;
    code.minutes = ((p[0] & 0x03) << 4) | (p[1] >> 4);
    code.seconds = ((p[1] & 0x07) << 3) | (p[2] >> 5);
    code.pictures = ((p[2] & 0x1F) << 1) | (p[3] >> 7);
    return code;
}

FrameRate RateOfCode(int code)
{
    switch (code) {
    case 1:
        return {24000, 1001};
    case 2:
        return {24, 1};
    case 3:
        return {25, 1};
    case 4:
        return {30000, 1001};
    case 5:
        return {30, 1};
    case 6:
        return {50, 1};
    case 7:
        return {60000, 1001};
    case 8:
        return {60, 1};
    default:
        return {};
    }
}

// Reads exactly `size` bytes at `offset` (fewer only at the end of the input); false on an error.
bool ReadFully(MediaInput& input, std::int64_t offset, std::size_t size, std::vector<std::uint8_t>& out)
{
    out.resize(size);
    std::size_t got = 0;
    while (got < size) {
        const std::int64_t read = input.ReadAt(offset + static_cast<std::int64_t>(got), out.data() + got, size - got);
        if (read < 0) {
            return false;
        }
        if (read == 0) {
            break;
        }
        got += static_cast<std::size_t>(read);
    }
    out.resize(got);
    return true;
}

// The stream's end from its last group of pictures: where that group starts, the frame its time code
// names and how long its pictures and those after it are shown.
struct Tail
{
    std::int64_t offset = 0;
    std::optional<std::int64_t> frame;
    double seconds = 0;
    bool sameRate = true;
};

// Reads backwards from the end of the input, no further than `from`, for the last group header, and
// counts the pictures from there to the end.
std::optional<Tail> ReadTail(MediaInput& input, std::int64_t size, std::int64_t from, const Sequence& sequence,
                             MediaInput::Clock::time_point finishBy)
{
    std::vector<std::vector<std::uint8_t>> pieces; // read so far, the last piece of the file first
    std::vector<std::uint8_t> searched;
    for (std::int64_t end = size; end > from && size - end < kTailReach;) {
        if (input.Now() >= finishBy) {
            return std::nullopt;
        }
        const std::int64_t begin = std::max(from, end - static_cast<std::int64_t>(kTailPiece));
        std::vector<std::uint8_t> piece;
        if (!ReadFully(input, begin, static_cast<std::size_t>(end - begin), piece) ||
            piece.size() != static_cast<std::size_t>(end - begin)) {
            return std::nullopt;
        }
        // The piece and the first bytes of the one after it, for a header that spans both.
        searched = piece;
        if (!pieces.empty()) {
            const auto& next = pieces.back();
            searched.insert(searched.end(), next.begin(), next.begin() + std::min<std::ptrdiff_t>(std::ssize(next), 8));
        }
        std::optional<std::size_t> last;
        ForEachStartCode(searched.data(), searched.size(),
                         [&](std::uint8_t code, const std::uint8_t* payload, std::size_t left) {
                             const auto at = static_cast<std::size_t>(payload - searched.data()) - 4;
                             if (code == kGroupStart && left >= kTimeCodeBytes && at < piece.size()) {
                                 last = at;
                             }
                         });
        if (last) {
            std::vector<std::uint8_t> tail(piece.begin() + static_cast<std::ptrdiff_t>(*last), piece.end());
            for (auto later = pieces.rbegin(); later != pieces.rend(); ++later) {
                tail.insert(tail.end(), later->begin(), later->end());
            }
            Scanner scanner(sequence);
            scanner.Feed(tail.data(), tail.size());
            return Tail{begin + static_cast<std::int64_t>(*last),
                        FrameNumber(scanner.Groups().front().timeCode, sequence.frameRate),
                        scanner.FieldSeconds(scanner.Fields()), !scanner.FrameRateChanged()};
        }
        pieces.push_back(std::move(piece));
        end = begin;
    }
    return std::nullopt;
}

// What was read at a place in the middle of the stream: the frame named by the first group header
// after it, and the whole groups read from there, a sample of the bit rate.
struct Place
{
    std::optional<std::int64_t> frame;
    std::int64_t offset = 0; ///< where that group header begins
    std::int64_t bytes = 0;  ///< of the whole groups read; 0 when none
    double seconds = 0;      ///< how long their pictures are shown
};

// Reads from `offset` to the first group header, and with `sample` on through whole groups until
// they hold that many bytes; `limit` is where the next group begins.
Place ReadPlace(MediaInput& input, std::int64_t offset, std::int64_t limit, const Sequence& sequence,
                std::int64_t sample, MediaInput::Clock::time_point finishBy)
{
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> piece;
    std::optional<std::size_t> first;
    std::size_t last = 0; // the last group header found after the first
    std::size_t searched = 0;
    const auto enough = [&] { return first && (sample <= 0 || static_cast<std::int64_t>(last - *first) >= sample); };
    std::int64_t stop = std::min(limit, offset + kPlaceReach);
    while (!enough() && offset + std::ssize(data) < stop && input.Now() < finishBy) {
        const std::int64_t at = offset + std::ssize(data);
        if (!ReadFully(input, at, static_cast<std::size_t>(std::min<std::int64_t>(kPlacePiece, stop - at)), piece) ||
            piece.empty()) {
            break;
        }
        data.insert(data.end(), piece.begin(), piece.end());
        ForEachStartCode(data.data() + searched, data.size() - searched,
                         [&](std::uint8_t code, const std::uint8_t* payload, std::size_t left) {
                             if (code != kGroupStart || left < kTimeCodeBytes || enough()) {
                                 return;
                             }
                             const auto header = static_cast<std::size_t>(payload - data.data()) - 4;
                             if (!first) {
                                 first = header;
                                 stop =
                                     std::min(limit, offset + static_cast<std::int64_t>(header) + sample + kPlaceReach);
                             }
                             last = header;
                         });
        // A header may begin in the last bytes; they are looked at again with the next piece.
        searched = data.size() - std::min<std::size_t>(data.size(), 7);
        if (offset + std::ssize(data) == limit) {
            last = data.size(); // the next group begins at the limit
        }
    }
    Place place;
    if (!first) {
        return place;
    }
    Scanner scanner(sequence);
    scanner.Feed(data.data() + *first, std::max(last, *first + 4 + kTimeCodeBytes) - *first);
    place.frame = FrameNumber(scanner.Groups().front().timeCode, sequence.frameRate);
    place.offset = offset + static_cast<std::int64_t>(*first);
    if (last > *first && !scanner.FrameRateChanged()) {
        place.bytes = static_cast<std::int64_t>(last - *first);
        place.seconds = scanner.FieldSeconds(scanner.Fields());
    }
    return place;
}

// Whether the time codes met while counting ran on with the count: rising, and from the first to
// the last within 1 % of the counted time between them.
bool TimeCodesFollowTheCount(const CountedStart& start)
{
    const auto& marks = start.timeCodes;
    const FrameRate rate = start.sequence.frameRate;
    if (marks.size() < 2 || !rate.Known()) {
        return false;
    }
    for (std::size_t i = 1; i < marks.size(); ++i) {
        if (marks[i].frame < marks[i - 1].frame) {
            return false;
        }
    }
    const double counted = marks.back().secondsBefore - marks.front().secondsBefore;
    const double coded = static_cast<double>(marks.back().frame - marks.front().frame) * rate.den / rate.num;
    return counted > 0 && std::abs(coded - counted) <= kTimeCodeAgreement * counted;
}

// A place of the stream whose time code is known: where its group of pictures begins, the time its
// time code names, and the bit rate of the pictures there (0 when unknown).
struct Anchor
{
    std::int64_t offset = 0;
    double seconds = 0;
    double bytesPerSecond = 0;
};

double BytesPerSecond(std::int64_t bytes, double seconds)
{
    return bytes > 0 && seconds > 0 ? static_cast<double>(bytes) / seconds : 0.0;
}

// Whether the time codes at `anchors`, in stream order, keep rising by about what the bytes between
// each two take: see kStretchAgreement.
bool TimeCodesFollowTheBytes(const std::vector<Anchor>& anchors)
{
    double coded = 0;
    double estimated = 0;
    for (std::size_t i = 1; i < anchors.size(); ++i) {
        const Anchor& a = anchors[i - 1];
        const Anchor& b = anchors[i];
        const double advance = b.seconds - a.seconds;
        const auto bytes = static_cast<double>(b.offset - a.offset);
        const double fastest = std::max(a.bytesPerSecond, b.bytesPerSecond);
        const double slowest =
            a.bytesPerSecond > 0 && b.bytesPerSecond > 0 ? std::min(a.bytesPerSecond, b.bytesPerSecond) : fastest;
        if (advance < 0 || fastest <= 0) {
            return false; // the time codes went back, or there is nothing to judge them by
        }
        if (advance > kStretchAgreement * bytes / slowest + kStretchSlackSeconds ||
            advance < bytes / (kStretchAgreement * fastest) - kStretchSlackSeconds) {
            return false;
        }
        coded += advance;
        estimated += bytes * (1.0 / slowest + 1.0 / fastest) / 2.0;
    }
    return coded <= kWholeAgreement * estimated + kStretchSlackSeconds &&
           coded >= estimated / kWholeAgreement - kStretchSlackSeconds;
}

// `i` with its lowest `bits` bits in reverse order: 0, 128, 64, 192, 32, ... for 8 bits. Each run of
// places taken in this order from the first is spread evenly.
int BitReversed(int i, int bits)
{
    int reversed = 0;
    for (int bit = 0; bit < bits; ++bit) {
        reversed = (reversed << 1) | ((i >> bit) & 1);
    }
    return reversed;
}

MediaLength InMilliseconds(double seconds, LengthMethod method)
{
    return MediaLength{std::llround(seconds * 1000.0), method};
}

} // namespace

std::optional<std::int64_t> FrameNumber(const TimeCode& code, FrameRate rate)
{
    if (!rate.Known()) {
        return std::nullopt;
    }
    const int nominal = (rate.num + rate.den / 2) / rate.den;
    if (nominal <= 0 || code.hours > 23 || code.minutes > 59 || code.seconds > 59 || code.pictures >= nominal) {
        return std::nullopt;
    }
    const std::int64_t minutes = code.hours * 60LL + code.minutes;
    std::int64_t frame = (minutes * 60 + code.seconds) * nominal + code.pictures;
    // A drop-frame time code skips the first numbers of every minute but each tenth: 2 at 29.97
    // frames a second, 4 at 59.94.
    if (code.dropFrame && (nominal == 30 || nominal == 60)) {
        frame -= nominal / 15 * (minutes - minutes / 10);
    }
    return frame;
}

Scanner::Scanner(Sequence sequence)
    : m_sequence(sequence)
    , m_startRate(sequence.frameRate)
{}

double Scanner::FieldSeconds(std::int64_t fields) const
{
    const FrameRate rate = m_sequence.frameRate;
    return rate.Known() ? static_cast<double>(fields) * rate.den / (2.0 * rate.num) : 0.0;
}

void Scanner::Feed(const std::uint8_t* data, std::size_t size)
{
    ForEachStartCode(data, size, [this](std::uint8_t code, const std::uint8_t* payload, std::size_t left) {
        if (code == kPictureStart) {
            RateSeen();
            ++m_pictures;
            m_fields += 2; // a frame shown once, unless its coding extension says otherwise
            m_inPicture = true;
            return;
        }
        if (code == kExtensionStart) {
            Extension(payload, left);
            m_inPicture = false;
            return;
        }
        m_inPicture = false;
        if (code == kSequenceHeader) {
            SequenceHeader(payload, left);
        } else if (code == kGroupStart && left >= kTimeCodeBytes) {
            m_groups.push_back(Group{ReadTimeCode(payload), m_fields});
        }
    });
}

void Scanner::SequenceHeader(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) {
        return;
    }
    m_baseRateCode = data[3] & 0x0F;
    m_sequence.frameRate = RateOfCode(m_baseRateCode);
    m_sequence.progressive = true; // until an MPEG-2 sequence extension says otherwise
}

void Scanner::Extension(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return;
    }
    const int kind = data[0] >> 4;
    if (kind == kSequenceExtension && size >= 6) {
        m_sequence.progressive = (data[1] & 0x08) != 0;
        const int extensionN = (data[5] >> 5) & 0x03;
        const int extensionD = data[5] & 0x1F;
        const FrameRate base = RateOfCode(m_baseRateCode);
        if (base.Known()) {
            m_sequence.frameRate = FrameRate{base.num * (extensionN + 1), base.den * (extensionD + 1)};
        }
    } else if (kind == kPictureCodingExtension && size >= 5 && m_inPicture) {
        // How long the picture is shown, in fields, as libavformat's parser takes it for the count.
        const int structure = data[2] & 0x03;
        const bool topFieldFirst = (data[3] & 0x80) != 0;
        const bool repeatFirstField = (data[3] & 0x02) != 0;
        const bool progressiveFrame = (data[4] & 0x80) != 0;
        int fields = 2;
        if (structure == 1 || structure == 2) {
            fields = 1; // one field of a frame coded as two field pictures
        } else if (repeatFirstField && m_sequence.progressive) {
            fields = topFieldFirst ? 6 : 4; // the frame shown three or two times
        } else if (repeatFirstField && progressiveFrame) {
            fields = 3; // 3:2 pulldown
        }
        m_fields += fields - 2;
    }
}

void Scanner::RateSeen()
{
    if (!m_sequence.frameRate.Known()) {
        return;
    }
    if (!m_startRate.Known()) {
        m_startRate = m_sequence.frameRate;
    } else if (m_sequence.frameRate != m_startRate) {
        m_rateChanged = true;
    }
}

std::optional<MediaLength> EstimateLength(MediaInput& input, std::int64_t size, const CountedStart& start,
                                          MediaInput::Clock::time_point finishBy)
{
    if (start.bytes <= 0 || start.seconds <= 0 || size < start.bytes) {
        return std::nullopt;
    }
    const Sequence& sequence = start.sequence;
    std::optional<Tail> tail;
    if (sequence.frameRate.Known()) {
        tail = ReadTail(input, size, start.bytes, sequence, finishBy);
        if (tail && !tail->sameRate) {
            tail.reset();
        }
    }
    const std::int64_t middleEnd = tail ? tail->offset : size;
    const std::int64_t middle = middleEnd - start.bytes;
    const auto placeOffset = [&](int i) { return start.bytes + middle * (2 * i + 1) / (2 * kPlaces); };

    // Time codes: they must follow the count, then the bytes through a group read at every place, up
    // to the tail. The groups read are samples of the bit rate should the bytes have to tell.
    std::vector<Place> samples;
    if (tail && tail->frame && TimeCodesFollowTheCount(start)) {
        const FrameRate rate = sequence.frameRate;
        const auto secondsAt = [&](std::int64_t frame) { return static_cast<double>(frame) * rate.den / rate.num; };
        const auto& marks = start.timeCodes;
        const auto& last = marks.back();
        const auto& beforeLast = marks[marks.size() - 2];
        std::vector<Anchor> anchors{
            {last.offset, secondsAt(last.frame),
             BytesPerSecond(last.offset - beforeLast.offset, last.secondsBefore - beforeLast.secondsBefore)}};
        // The places are taken in an order that keeps those read so far spread evenly, for as long as
        // the time allows; a place without a group header within reach leaves nothing to judge by.
        bool found = true;
        int read = 0;
        for (; read < kPlaces && middle > 0 && found && input.Now() < finishBy; ++read) {
            const Place place =
                ReadPlace(input, placeOffset(BitReversed(read, kPlaceBits)), middleEnd, sequence, 1, finishBy);
            if (place.frame) {
                anchors.push_back({place.offset, secondsAt(*place.frame), BytesPerSecond(place.bytes, place.seconds)});
            } else {
                found = input.Now() >= finishBy; // out of time is no reason to doubt the time codes
            }
            if (place.bytes > 0 && place.seconds > 0) {
                samples.push_back(place);
            }
        }
        anchors.push_back({tail->offset, secondsAt(*tail->frame), BytesPerSecond(size - tail->offset, tail->seconds)});
        std::sort(anchors.begin(), anchors.end(), [](const Anchor& a, const Anchor& b) { return a.offset < b.offset; });
        const bool enough = middle == 0 || std::ssize(anchors) >= kFewestPlaces + 2;
        if (found && enough && TimeCodesFollowTheBytes(anchors)) {
            const auto& first = marks.front();
            const double between = secondsAt(*tail->frame) - secondsAt(first.frame);
            return InMilliseconds(first.secondsBefore + between + tail->seconds, LengthMethod::TimeCodes);
        }
    }

    // Bytes: the counted time, and the rest at the mean of the seconds a byte of groups read at places
    // spread evenly over it: those read for the time codes, and as many more as a share of the time
    // left allows. The places are taken in an order that keeps those read so far spread evenly,
    // wherever the time runs out.
    double seconds = start.seconds;
    double countedSeconds = start.seconds;
    auto countedBytes = static_cast<double>(start.bytes);
    if (tail) {
        seconds += tail->seconds;
        countedSeconds += tail->seconds;
        countedBytes += static_cast<double>(size - tail->offset);
    }
    double perByteSum = 0;
    for (const Place& place : samples) {
        perByteSum += place.seconds / static_cast<double>(place.bytes);
    }
    auto sampled = static_cast<int>(samples.size());
    if (middle > 0 && sequence.frameRate.Known()) {
        const auto now = input.Now();
        const auto sampleUntil = now + std::chrono::duration_cast<MediaInput::Clock::duration>(
                                           std::chrono::duration<double>(finishBy - now) * kSampleTimeShare);
        for (int i = 0; i < kMostSamples && input.Now() < sampleUntil; ++i) {
            const int slot = BitReversed(i, kSampleBits);
            const std::int64_t offset = start.bytes + middle * (2 * slot + 1) / (2 * kMostSamples);
            const Place place = ReadPlace(input, offset, middleEnd, sequence, 1, sampleUntil);
            if (place.bytes > 0 && place.seconds > 0) {
                perByteSum += place.seconds / static_cast<double>(place.bytes);
                ++sampled;
            }
        }
    }
    const double perByte = sampled > 0 ? perByteSum / sampled : countedSeconds / countedBytes;
    return InMilliseconds(seconds + static_cast<double>(middle) * perByte, LengthMethod::Bytes);
}

} // namespace corvane::media::mpegvideo
