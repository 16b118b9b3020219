#include "disc/DvdVideoImage.h"

#include "disc/StreamFacts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace corvane::disc {

namespace {

// The authoring tool closes a video file before it reaches 1 GiB and goes on in the next.
constexpr std::int64_t kVobFileSectors = (std::int64_t{1} << 30) / kDvdSectorBytes - 16;
// A title longer than this many time units gets a longer unit, in whole seconds up to 255.
constexpr double kTimeMapUnitsPerTitle = 2040.0;
constexpr std::int64_t kLongestTimeUnit = 255;
// The sizes, in bytes, of the information files' tables and their entries.
constexpr std::int64_t kTableHeader = 8;
constexpr std::int64_t kProgramChain = 8 + 236 + 16; // its pointer, its fixed part, its command table
constexpr std::int64_t kChapterInChain = 24 + 4;     // a cell's playback and position entries
constexpr std::int64_t kTitleSetAttributes = 4 + 776;
constexpr std::int64_t kManagerChainsHead = 8 + 8 + 8; // the menu table, its one language, its chains' head
// The file system: 423 sectors, and one a file for its UDF entry; a folder's entries in both trees.
constexpr std::int64_t kFileSystemSectors = 423;
constexpr std::int64_t kIsoRecordsFirstSector = 41; // after the "." and ".." records
constexpr std::int64_t kIsoRecordsPerSector = 42;   // 48 bytes a record, none split across sectors
constexpr std::int64_t kUdfFolderHead = 40;         // the parent's identifier
constexpr std::int64_t kUdfFileIdentifier = 52;
// The disc's information file and its backup lie in a space of at least this many sectors.
constexpr std::int64_t kVideoManagerMinSectors = 32;

std::int64_t Sectors(std::int64_t bytes)
{
    return (bytes + kDvdSectorBytes - 1) / kDvdSectorBytes;
}

std::int64_t NonNegative(std::int64_t value)
{
    return std::max<std::int64_t>(value, 0);
}

double Seconds(double seconds)
{
    return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

// The whole multiples of `unit` in `seconds`, at most `limit` (a length past any disc's does not overflow).
std::int64_t WholeUnits(double seconds, double unit, std::int64_t limit)
{
    const double units = std::floor(Seconds(seconds) / unit);
    return units >= static_cast<double>(limit) ? limit : static_cast<std::int64_t>(units);
}

// The time map's entries of a title: one at the end of each whole time unit. The tool measures the
// video's own end, which may lie a frame or two past or before `seconds`; the unit is chosen as if
// the title were a second shorter, so that near a change of unit the prediction takes the smaller
// unit and the larger map.
std::int64_t TimeMapEntries(double seconds)
{
    const std::int64_t unit = WholeUnits(Seconds(seconds) - 1.0, kTimeMapUnitsPerTitle, kLongestTimeUnit - 1) + 1;
    return WholeUnits(seconds, static_cast<double>(unit), static_cast<std::int64_t>(kTimeMapUnitsPerTitle));
}

// The sectors of a title set's information file (its backup is as large).
std::int64_t TitleSetInfoSectors(const DvdTitleSet& titles)
{
    const auto count = static_cast<std::int64_t>(titles.size());
    std::int64_t chapters = 0;
    std::int64_t chains = kTableHeader;
    std::int64_t timeMap = kTableHeader;
    std::int64_t vobus = 0;
    for (const DvdTitle& title : titles) {
        const std::int64_t titleChapters = DvdChapterCount(title.seconds);
        chapters += titleChapters;
        chains += kProgramChain + kChapterInChain * titleChapters + 2 * ((titleChapters + 1) / 2);
        timeMap += 4 + 4 + 4 * TimeMapEntries(title.seconds);
        vobus += NonNegative(title.vobus);
    }
    const std::int64_t chapterTable = kTableHeader + 4 * count + 4 * chapters;
    const std::int64_t cells = kTableHeader + 12 * chapters;
    const std::int64_t vobuAddresses = 4 + 4 * vobus;
    return 1 + Sectors(chapterTable) + Sectors(chains) + Sectors(timeMap) + Sectors(cells) + Sectors(vobuAddresses);
}

std::int64_t FolderSectors(std::int64_t files)
{
    const std::int64_t iso =
        files <= kIsoRecordsFirstSector
            ? 1
            : 1 + (files - kIsoRecordsFirstSector + kIsoRecordsPerSector - 1) / kIsoRecordsPerSector;
    return iso + Sectors(kUdfFolderHead + kUdfFileIdentifier * files);
}

DvdImageSectors Refuse(std::string why)
{
    DvdImageSectors none;
    none.error = std::move(why);
    return none;
}

} // namespace

int DvdChapterCount(double seconds)
{
    const double length = Seconds(seconds);
    if (length <= kDvdChapterSeconds) {
        return 1;
    }
    // Marks at 0, 300, 600, ... that lie before the end; a disc's titles hold far fewer than 999.
    return static_cast<int>(std::min(std::ceil(length / kDvdChapterSeconds), 999.0));
}

std::int64_t DvdSetEntries(const std::vector<int>& setOfTitle)
{
    std::int64_t entries = 0;
    for (std::size_t i = 1; i < setOfTitle.size(); ++i) {
        entries += setOfTitle[i] != setOfTitle[i - 1] ? 1 : 0;
    }
    return entries;
}

DvdImageSectors CountDvdImageSectors(const std::vector<DvdTitleSet>& titleSets, std::int64_t setEntries)
{
    if (titleSets.empty()) {
        return Refuse("a DVD-Video disc needs a title");
    }
    if (titleSets.size() > static_cast<std::size_t>(kDvdMaxTitles)) {
        return Refuse("a DVD-Video disc holds at most 99 title sets");
    }
    DvdImageSectors image;
    std::int64_t titles = 0;
    std::int64_t files = 2; // the disc's information file and its backup
    for (const DvdTitleSet& set : titleSets) {
        if (set.empty()) {
            return Refuse("a DVD-Video title set needs a title");
        }
        titles += static_cast<std::int64_t>(set.size());
        if (titles > kDvdMaxTitles) {
            return Refuse("a DVD-Video disc holds at most 99 titles");
        }
        std::int64_t vobSectors = 0;
        for (const DvdTitle& title : set) {
            vobSectors += Sectors(NonNegative(title.bytes));
        }
        image.vobs += vobSectors;
        image.ifos += 2 * TitleSetInfoSectors(set);
        files += 2 + std::max<std::int64_t>(1, (vobSectors + kVobFileSectors - 1) / kVobFileSectors);
    }
    const auto sets = static_cast<std::int64_t>(titleSets.size());
    std::int64_t managerInfo =
        1 + Sectors(kTableHeader + 12 * titles) + Sectors(kTableHeader + kTitleSetAttributes * sets);
    if (setEntries > 0) {
        managerInfo += Sectors(kManagerChainsHead + kProgramChain * std::min<std::int64_t>(setEntries, titles)) + 2;
    }
    image.ifos += std::max(kVideoManagerMinSectors, 2 * managerInfo);
    // One folder sector each for the root, AUDIO_TS and VIDEO_TS (in both trees) lies in the fixed part.
    image.fileSystem = kFileSystemSectors + files + FolderSectors(files) - 2;
    image.total = image.vobs + image.ifos + image.fileSystem;
    return image;
}

bool DvdVobuCounter::Fail(std::int64_t offset, const std::string& why)
{
    if (!m_failed) {
        m_failed = true;
        m_count = VobuCount{};
        m_count.error = offset < 0 ? why : why + " at byte " + std::to_string(offset);
    }
    return false;
}

void DvdVobuCounter::TakePack()
{
    const std::int64_t start = m_pos - kDvdSectorBytes;
    const unsigned char* p = m_pack.data();
    if (!(p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] == 0xBA)) {
        Fail(start, "no pack header");
        return;
    }
    ++m_count.packs;
    // An MPEG-2 pack header is 14 bytes and the stuffing its last byte announces; an MPEG-1 one 12.
    std::size_t at = (p[4] >> 6) == 1 ? 14 + (p[13] & 7u) : 12;
    ObservePackets(at);
    const auto startCode = [&](unsigned char id) {
        return at + 6 <= m_pack.size() && p[at] == 0 && p[at + 1] == 0 && p[at + 2] == 1 && p[at + 3] == id;
    };
    if (!startCode(0xBB)) {
        return;
    }
    at += 6 + ((std::size_t{p[at + 4]} << 8) | p[at + 5]);
    if (startCode(0xBF)) {
        ++m_count.vobus;
    }
}

// Hands the pack's packets, from `at` on, to the facts reader.
void DvdVobuCounter::ObservePackets(std::size_t at)
{
    const unsigned char* p = m_pack.data();
    while (m_facts != nullptr && at + 6 <= m_pack.size() && p[at] == 0 && p[at + 1] == 0 && p[at + 2] == 1 &&
           p[at + 3] >= 0xBB) {
        const std::size_t length = std::min((std::size_t{p[at + 4]} << 8) | p[at + 5], m_pack.size() - at - 6);
        m_facts->BeginPacket(p[at + 3]);
        m_facts->Payload(std::span<const std::uint8_t>(p + at + 6, length));
        at += 6 + length;
    }
}

bool DvdVobuCounter::AddZeros(std::int64_t count)
{
    static constexpr char kZeros[kDvdSectorBytes] = {};
    while (count > 0 && !m_failed) {
        const auto take = static_cast<std::size_t>(std::min<std::int64_t>(count, kDvdSectorBytes));
        Add(std::string_view(kZeros, take));
        count -= static_cast<std::int64_t>(take);
    }
    return !m_failed;
}

bool DvdVobuCounter::Add(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size() && !m_failed) {
        const std::size_t take = std::min(bytes.size() - i, m_pack.size() - m_filled);
        std::memcpy(m_pack.data() + m_filled, bytes.data() + i, take);
        m_filled += take;
        m_pos += static_cast<std::int64_t>(take);
        i += take;
        if (m_filled == m_pack.size()) {
            m_filled = 0;
            TakePack();
        }
    }
    return !m_failed;
}

VobuCount DvdVobuCounter::Finish()
{
    if (m_failed) {
        return m_count;
    }
    const unsigned char endCode[] = {0, 0, 1, 0xB9};
    if (m_filled != 0 && !(m_filled == 4 && std::memcmp(m_pack.data(), endCode, 4) == 0)) {
        Fail(m_pos - static_cast<std::int64_t>(m_filled), "a pack cut short");
    } else if (m_count.vobus == 0) {
        Fail(-1, "no VOBU: the stream has no navigation pack (was it made for DVD?)");
    }
    return m_count;
}

} // namespace corvane::disc
