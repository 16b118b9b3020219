#pragma once

// How a source's pictures go into a disc's fixed picture size without being stretched: scaled in
// display aspect, from the source's own sample aspect, and the rest filled with black bars.

#include "core/Plan.h"
#include "disc/Targets.h"

#include <span>
#include <string>

namespace corvane::disc {

/// A display aspect, width over height.
struct Aspect
{
    int num = 0;
    int den = 1;
};

/// A source's pictures: their stored size and the shape of one picture element (0/0 when unknown,
/// shown as square).
struct SourceShape
{
    int width = 0;
    int height = 0;
    int sampleAspectNum = 0;
    int sampleAspectDen = 0;
};

/// Where a source's picture lands in a target's picture: scaled to `width` x `height` at (`x`, `y`),
/// black around it, the whole shown at display aspect `aspect`.
struct PictureFit
{
    PictureSize target;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    Aspect aspect;
};

/// Fits a source into a target picture of size `target` that can be flagged as any of `aspects` (at
/// least one): the flag nearest the source's display aspect (by ratio, so a source wider than about
/// 1.54:1 takes 16:9 rather than 4:3), the picture scaled to the full width when the source is wider
/// than the flag (bars above and below) or to the full height when it is narrower (bars at the sides).
/// The scaled picture's sides are rounded to even numbers, 2 at least, and the bars' offsets down to
/// even ones, so that no colour sample straddles a bar's edge.
PictureFit FitPicture(const SourceShape& source, PictureSize target, std::span<const Aspect> aspects);

/// ffmpeg's video filter for `fit`: "scale=352:216,pad=352:288:0:36,setdar=4/3", without the pad when
/// the picture fills the target.
std::string PictureFilter(const PictureFit& fit);

/// Whether the video codec can flag the source's picture elements within 1 % of their shape: MPEG-1 by
/// its 14 element shapes (height over width 1.0, 0.6735, 0.7031 for 16:9 PAL, ... 1.2015), MPEG-2 by
/// square elements or a display aspect of 4:3, 16:9 or 2.21:1. A source of unknown shape is square.
bool CodecFlagsShape(const SourceShape& source, bool mpeg1);

/// The picture size of a mode that keeps the source's size: the source's, made even and within 16 and
/// `largest` on each side; but where the codec cannot flag the source's shape, the size that shows the
/// same display aspect in square elements (the source's height, the width to match, within `largest`),
/// which both codecs flag exactly.
PictureSize KeptPictureSize(const SourceShape& source, bool mpeg1, int largest);

/// The display aspects a mode's fixed picture can be flagged as: 4:3 for a VideoCD, 4:3 and 16:9 for an
/// SVCD; none for a mode that keeps the source's own picture size and sample aspect.
std::span<const Aspect> FlaggedAspects(core::MpegMode mode);

/// The display aspects a disc's fixed picture can be flagged as: 4:3 for a VideoCD, 4:3 and 16:9 for an
/// SVCD and a DVD-Video; none for a disk.
std::span<const Aspect> FlaggedAspects(Medium medium);

} // namespace corvane::disc
