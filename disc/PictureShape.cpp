#include "disc/PictureShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace corvane::disc {

namespace {

constexpr std::array<Aspect, 1> kVcdAspects{{{4, 3}}};
constexpr std::array<Aspect, 2> kSvcdAspects{{{4, 3}, {16, 9}}};

// Nearest even number, within [2, largest].
int Even(double value, int largest)
{
    const auto even = static_cast<int>(2 * std::lround(value / 2));
    return std::clamp(even, 2, std::max(largest, 2));
}

// Half of the room left beside a side, rounded down to an even offset.
int Offset(int room)
{
    const int half = std::max(room, 0) / 2;
    return half - half % 2;
}

double AsDouble(Aspect aspect)
{
    return static_cast<double>(aspect.num) / aspect.den;
}

} // namespace

PictureFit FitPicture(const SourceShape& source, PictureSize target, std::span<const Aspect> aspects)
{
    PictureFit fit{target, target.width, target.height, 0, 0, aspects.empty() ? Aspect{4, 3} : aspects.front()};
    if (source.width <= 0 || source.height <= 0 || target.width <= 0 || target.height <= 0) {
        return fit;
    }
    const bool knownShape = source.sampleAspectNum > 0 && source.sampleAspectDen > 0;
    const std::int64_t sampleNum = knownShape ? source.sampleAspectNum : 1;
    const std::int64_t sampleDen = knownShape ? source.sampleAspectDen : 1;
    const double display =
        static_cast<double>(source.width * sampleNum) / static_cast<double>(source.height * sampleDen);
    // The flag that leaves the least of the picture black: the nearest by ratio.
    for (const Aspect aspect : aspects) {
        if (std::fabs(std::log(display / AsDouble(aspect))) < std::fabs(std::log(display / AsDouble(fit.aspect)))) {
            fit.aspect = aspect;
        }
    }
    const double flagged = AsDouble(fit.aspect);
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
    if (fit.width != fit.target.width || fit.height != fit.target.height) {
        filter +=
            ",pad=" + text(fit.target.width) + ":" + text(fit.target.height) + ":" + text(fit.x) + ":" + text(fit.y);
    }
    return filter + ",setdar=" + text(fit.aspect.num) + "/" + text(fit.aspect.den);
}

std::span<const Aspect> FlaggedAspects(core::MpegMode mode)
{
    switch (mode) {
    case core::MpegMode::VCD:
        return kVcdAspects;
    case core::MpegMode::SVCD:
        return kSvcdAspects;
    default:
        return {};
    }
}

} // namespace corvane::disc
