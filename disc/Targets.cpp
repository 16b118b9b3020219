/*
 * Looks up the tables of Targets.h, either by an index clamped into the table or by option text
 * with a linear search that returns null when nothing matches. Compile-time checks hold each
 * table's row order to its enum values, which the index lookups rely on.
 */
#include "disc/Targets.h"

#include "disc/PlanSummary.h"

#include <algorithm>

namespace corvane::disc {

namespace {

template <typename Facts, std::size_t N>
const Facts* FindOption(const std::array<Facts, N>& table, std::string_view option)
{
    // The first row whose option matches exactly; matching is case-sensitive.
    const auto found =
        std::find_if(table.begin(), table.end(), [option](const Facts& facts) { return facts.option == option; });
    return found == table.end() ? nullptr : &*found;
}

// Each table is indexed by the option index of its rows.
static_assert([] {
    for (std::size_t i = 0; i < kModes.size(); ++i) {
        if (static_cast<std::size_t>(kModes[i].mode) != i) {
            return false;
        }
    }
    for (std::size_t i = 0; i < kMedia.size(); ++i) {
        if (static_cast<std::size_t>(kMedia[i].medium) != i) {
            return false;
        }
    }
    // FactsOfTarget, FactsOfDisc and FactsOfUnit index these rows by enum value, so the fixed rows
    // must sit where those functions expect them.
    return static_cast<int>(kTargets[1].format) == 1 && kTargets[2].mode == core::MpegMode::SVCD &&
           kTargets[3].medium == Medium::DvdVideo && kMedia[2].medium == Medium::DvdVideo &&
           static_cast<int>(kUnits[1].unit) == 1;
}());

// The plan's VideoCD and SVCD images and check's count the same sectors.
static_assert(kMedia[0].sectorBytes == kVcdSectorBytes && kMedia[1].sectorBytes == kVcdSectorBytes);

} // namespace

const ModeFacts& FactsOfMode(int mode)
{
    // An index out of range falls to the nearest end: 7 gives row 4 (Mpeg2), and -1 gives row 0
    // (VCD).
    return kModes[static_cast<std::size_t>(std::clamp(mode, 0, static_cast<int>(kModes.size()) - 1))];
}

const ModeFacts& FactsOfMode(core::MpegMode mode)
{
    return FactsOfMode(static_cast<int>(mode));
}

const ModeFacts* FindMode(std::string_view option)
{
    return FindOption(kModes, option);
}

const TargetFacts& FactsOfTarget(core::MediaFormat format)
{
    // Only rows 0 and 1 are reachable here; the other names' rows come from FindTarget, or from
    // FactsOfDisc for SVCD.
    return kTargets[static_cast<std::size_t>(std::clamp(static_cast<int>(format), 0, 1))];
}

const TargetFacts& FactsOfDisc(core::MediaFormat format, core::MpegMode mode)
{
    // A VideoCD format in SVCD mode is authored as an SVCD, which is row 2.
    if (format == core::MediaFormat::VideoCD && mode == core::MpegMode::SVCD) {
        return kTargets[2];
    }
    return FactsOfTarget(format);
}

const TargetFacts* FindTarget(std::string_view option)
{
    return FindOption(kTargets, option);
}

const MediumFacts& FactsOfMedium(Medium medium)
{
    return kMedia[static_cast<std::size_t>(
        std::clamp(static_cast<int>(medium), 0, static_cast<int>(kMedia.size()) - 1))];
}

const MediumFacts* FindMedium(std::string_view option)
{
    return FindOption(kMedia, option);
}

const UnitFacts& FactsOfUnit(core::KbUnit unit)
{
    return kUnits[static_cast<std::size_t>(std::clamp(static_cast<int>(unit), 0, 1))];
}

const UnitFacts* FindUnit(std::string_view option)
{
    return FindOption(kUnits, option);
}

} // namespace corvane::disc
