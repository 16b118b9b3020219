#pragma once

#include "disc/StreamFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::disc {

/// Sectors of 2048 bytes on a single-layer DVD.
inline constexpr std::int64_t kDvd5Sectors = 2'295'104;
inline constexpr std::int64_t kDvdSectorBytes = 2048;
/// A title set holds at most this many titles, a disc at most this many titles and title sets.
inline constexpr int kDvdMaxTitles = 99;
/// The authoring puts a chapter mark every this many seconds of a title, the first at its start.
inline constexpr double kDvdChapterSeconds = 300.0;

/// One title of a DVD-Video disc: an MPEG program stream made for DVD (2048-byte packs, a navigation
/// pack at the start of each VOBU), authored as a title of its own.
struct DvdTitle
{
    std::int64_t bytes = 0; ///< the file's size
    std::int64_t vobus = 0; ///< its navigation packs (`DvdVobuCounter`)
    double seconds = 0.0;   ///< its playing time
};

/// The titles of one title set. All titles of a set share one picture size and display aspect: the
/// authoring tool keeps the first title's and shows the others with it, so titles that differ go into
/// sets of their own.
using DvdTitleSet = std::vector<DvdTitle>;

/// The sectors of a DVD-Video image, each part apart.
struct DvdImageSectors
{
    std::int64_t vobs = 0;       ///< the titles' video files, as many sectors as their streams
    std::int64_t ifos = 0;       ///< the information files and their backups, with the space kept for the disc's
    std::int64_t fileSystem = 0; ///< the ISO 9660 and UDF structures, the AUDIO_TS folder and the end padding
    std::int64_t total = 0;
    std::string error; ///< empty when the titles can be authored; then every figure is 0
};

/// Predicts the image that the authoring tool (one title per file, a chapter every five minutes, no
/// menu) and the ISO maker (UDF bridge for DVD-Video) make from `titleSets`, in sectors of 2048 bytes.
///
/// Each title's stream goes into its title set's video files byte for byte, split into files of 1 GiB
/// less 32 KiB. A title set's information file is a header sector and five tables, each rounded up to
/// whole sectors: the chapters (8 bytes, and 4 a title and a chapter), the program chains (8 bytes,
/// 260 a title, 28 a chapter, the chapter numbers in pairs), the time map (8 bytes, 8 a title and 4 an
/// entry), the cells (8 bytes and 12 a chapter) and the VOBU addresses (4 bytes and 4 a VOBU); its
/// backup is as large. The time map has an entry at the end of each whole time unit before the
/// video's end: the unit is one second up to 2040 seconds, and each further 2040 seconds add one. The
/// disc's information file is a header sector, the title table (8 bytes and 12 a title) and the title
/// set attributes (8 bytes and 780 a set); it and its backup take at least 32 sectors. The file
/// system takes 423 sectors, one more a file, and more where a folder's entries outgrow a sector.
///
/// Given each file's own length, the prediction equals the image to the sector unless a title's video
/// ends on a whole second, where the tool writes one time map entry less, or its length lies within a
/// second after a change of time unit, where the prediction takes the smaller unit: it is never under
/// the image, and over it by at most two sectors a title set, six more for each title in such a second. Negative sizes
/// and counts and a length that is not a number are read as 0. No title, an empty title set, more than 99 titles in all
/// or more than 99 title sets is an error.
///
/// `setEntries` titles are entered, as the files play in order, from a title of another set: the
/// authoring goes there through a command-only chain of the disc's manager each, which adds to the
/// disc's information file a table of 24 bytes and 260 a chain, a cell address sector and a VOBU
/// address sector (none without such an entry).
DvdImageSectors CountDvdImageSectors(const std::vector<DvdTitleSet>& titleSets, std::int64_t setEntries = 0);

/// The titles entered from a title of another set when titles whose sets are `setOfTitle` play in order.
std::int64_t DvdSetEntries(const std::vector<int>& setOfTitle);

/// The chapters of a title of `seconds`: one at its start and one at each further five minutes that
/// begin before its end.
int DvdChapterCount(double seconds);

/// The VOBUs of an MPEG program stream made for DVD-Video, or why it is none.
struct VobuCount
{
    std::int64_t vobus = 0;
    std::int64_t packs = 0;
    std::string error; ///< empty when the stream is one; then the counts are 0
};

/// Counts the VOBUs of a DVD program stream from its bytes handed over piece by piece (a piece may end
/// anywhere).
///
/// The stream is a run of 2048-byte packs, each beginning with a pack header; an end code (00 00 01 B9)
/// may follow the last pack. A VOBU begins at each navigation pack: a pack whose first packet is the
/// system header (0xBB) and whose second is the private stream 2 (0xBF) of the presentation and search
/// data. A pack that does not begin with a pack header, a stream cut inside a pack, or a stream
/// without a navigation pack (the authoring tool finds no VOBU in it) is an error naming the byte
/// offset where relevant. Counting stops at the first error.
class StreamFactsReader;

class DvdVobuCounter : public PieceSink
{
public:
    /// Hands each packet's payload to `facts` as well (none: to nobody).
    void Observe(StreamFactsReader* facts) { m_facts = facts; }
    /// The next bytes of the stream. False once the stream is refused.
    bool Add(std::string_view bytes) override;
    /// The next `count` bytes of the stream, all zero (a hole of a sparse file).
    bool AddZeros(std::int64_t count) override;
    /// The stream has ended: its counts, or why it is no DVD program stream.
    VobuCount Finish();

private:
    bool Fail(std::int64_t offset, const std::string& why);
    void TakePack();
    void ObservePackets(std::size_t at);

    VobuCount m_count;
    StreamFactsReader* m_facts = nullptr;
    bool m_failed = false;
    std::int64_t m_pos = 0;                                 // offset of the next byte handed over
    std::size_t m_filled = 0;                               // bytes of the current pack gathered
    std::array<unsigned char, kDvdSectorBytes> m_pack = {}; // the current pack
};

} // namespace corvane::disc
