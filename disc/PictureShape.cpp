/*
 * Decides how a source picture sits in a fixed disc picture, or at its own size, and writes that
 * placement as an ffmpeg filter. FitPicture chooses one of the aspects a mode or medium can be
 * flagged as, and sizes the scaled picture and the bars around it. PictureFilter turns that result
 * into scale, pad and setdar steps. CodecFlagsShape tests whether the codec can carry the source's
 * element shape unchanged. KeptPictureSize keeps the stored size when it can, and otherwise
 * resizes to square elements.
 */
#include "disc/PictureShape.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane::disc {

namespace {

// Static storage, so the spans FlaggedAspects returns stay valid for the whole run.
constexpr std::array<Aspect, 1> kVcdAspects{{{4, 3}}};
constexpr std::array<Aspect, 2> kSvcdAspects{{{4, 3}, {16, 9}}};

// Nearest even number, within [2, largest].
int Even(double value, int largest)
{
    // Halving before rounding gives an even result: 215.9 becomes lround(107.95) = 108, so 216.
    const auto even = static_cast<int>(2 * std::lround(value / 2));
    // The upper bound is raised to 2 when largest is smaller, because std::clamp needs its low
    // bound no higher than its high bound.
    return std::clamp(even, 2, std::max(largest, 2));
}

// Half of the room left beside a side, rounded down to an even offset.
int Offset(int room)
{
    const int half = std::max(room, 0) / 2;
    // Dropping the low bit keeps the offset even: a room of 10 gives half 5 and an offset of 4. A
    // negative room gives 0.
    return half - half % 2;
}

double AsDouble(Aspect aspect)
{
    return static_cast<double>(aspect.num) / aspect.den;
}

// MPEG-1's picture element shapes, height over width; MPEG-2's display aspects besides square elements.
constexpr std::array<double, 14> kMpeg1ElementShapes{1.0,    0.6735, 0.7031, 0.7615, 0.8055, 0.8437, 0.8935,
                                                     0.9157, 0.9815, 1.0255, 1.0695, 1.0950, 1.1575, 1.2015};
constexpr std::array<double, 3> kMpeg2DisplayAspects{4.0 / 3, 16.0 / 9, 2.21};

// Within 1 %.
bool Near(double value, double wanted)
{
    // The tolerance is relative: 1.3333 counts as near 4/3, while 1.35 (about 1.25 % off) does
    // not.
    return std::fabs(value / wanted - 1) < 0.01;
}

// The width over the height of one picture element; 1 when unknown.
double ElementShape(const SourceShape& source)
{
    if (source.sampleAspectNum <= 0 || source.sampleAspectDen <= 0) {
        return 1;
    }
    return static_cast<double>(source.sampleAspectNum) / source.sampleAspectDen;
}

} // namespace

PictureFit FitPicture(const SourceShape& source, PictureSize target, std::span<const Aspect> aspects)
{
    // Starts as the whole target with no bars and the first aspect, or 4:3 when none is given. A
    // source or target with a side of zero or less gets exactly this back.
    PictureFit fit{target, target.width, target.height, 0, 0, aspects.empty() ? Aspect{4, 3} : aspects.front()};
    if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0) {
        return fit;
    }
    // The display aspect is one element's width over height times the stored width over height.
    const double display = ElementShape(source) * source.width / source.height;
    // The flag that leaves the least of the picture black: the nearest by ratio.
    for (const Aspect aspect : aspects) {
        // Comparing the log of the ratio weighs wider and narrower equally, so 1.5 is nearer 4:3
        // (0.118) than 16:9 (0.170). The strict less-than keeps the earlier aspect on a tie.
        if (std::fabs(std::log(display / AsDouble(aspect))) < std::fabs(std::log(display / AsDouble(fit.aspect)))) {
            fit.aspect = aspect;
        }
    }
    const double flagged = AsDouble(fit.aspect);
    // Example: a square 640x360 source (1.778) into 352x288 flagged 4:3 gets height Even(288 ×
    // 1.333 / 1.778) = 216 and keeps width 352. The 72 spare rows give y = 36.
    if (display > flagged) {
        fit.height = Even(target.height * flagged / display, target.height);
    } else {
        fit.width = Even(target.width * display / flagged, target.width);
    }
    fit.x = Offset(target.width - fit.width);
    fit.y = Offset(target.height - fit.height);
    return fit;
}

std::string PictureFilter(const PictureFit& fit)
{
    const auto text = [](int value) { return std::to_string(value); };
    std::string filter = "scale=" + text(fit.width) + ":" + text(fit.height);
    // The pad step is added only when the scaled picture is smaller than the target on some side.
    if (fit.width != fit.target.width || fit.height != fit.target.height) {
        filter +=
            ",pad=" + text(fit.target.width) + ":" + text(fit.target.height) + ":" + text(fit.x) + ":" + text(fit.y);
    }
    return filter + ",setdar=" + text(fit.aspect.num) + "/" + text(fit.aspect.den);
}

bool CodecFlagsShape(const SourceShape& source, bool mpeg1)
{
    const double element = ElementShape(source);
    if (Near(element, 1)) {
        return true;
    }
    if (mpeg1) {
        // The table holds height over width, so the element's width over height is compared with
        // each entry's reciprocal.
        return std::any_of(kMpeg1ElementShapes.begin(), kMpeg1ElementShapes.end(),
                           [element](double shape) { return Near(element, 1 / shape); });
    }
    if (source.width <= 0 || source.height <= 0) {
        return false;
    }
    // For MPEG-2, what is compared is the display aspect of the whole stored picture, not the
    // element shape.
    const double display = element * source.width / source.height;
    return std::any_of(kMpeg2DisplayAspects.begin(), kMpeg2DisplayAspects.end(),
                       [display](double aspect) { return Near(display, aspect); });
}

PictureSize KeptPictureSize(const SourceShape& source, bool mpeg1, int largest)
{
    // Rounds down to even (721 gives 720), then clamps to [16, largest].
    const auto even = [largest](int value) { return std::clamp(value - value % 2, 16, largest); };
    if (source.width <= 0 || source.height <= 0 || CodecFlagsShape(source, mpeg1)) {
        // An unknown size or a shape the codec can flag keeps the stored size, and a side of 0
        // comes out as 16.
        return {even(source.width), even(source.height)};
    }
    const double display = ElementShape(source) * source.width / source.height;
    // The width is stretched so that square elements at the source's height show the same display
    // aspect. For example, 720x576 with elements 1.2 wide has display 1.5 and becomes 864 wide.
    double width = source.height * display;
    double height = source.height;
    // A side past the largest brings both down, keeping the aspect.
    const double over = std::max(width, height) / largest;
    // Continuing the example with largest 720: over is 1.2, which gives 720x480.
    if (over > 1) {
        width /= over;
        height /= over;
    }
    return {std::max(Even(width, largest), 16), std::max(Even(height, largest), 16)};
}

std::span<const Aspect> FlaggedAspects(core::MpegMode mode)
{
    switch (mode) {
    case core::MpegMode::VCD:
        return kVcdAspects;
    case core::MpegMode::SVCD:
        return kSvcdAspects;
    default:
        // With no aspects, FitPicture falls back to its 4:3 default.
        return {};
    }
}

std::span<const Aspect> FlaggedAspects(Medium medium)
{
    switch (medium) {
    case Medium::VideoCD:
        return kVcdAspects;
    case Medium::Svcd:
    case Medium::DvdVideo:
        return kSvcdAspects;
    case Medium::Hdd:
        break;
    }
    return {};
}

} // namespace corvane::disc
