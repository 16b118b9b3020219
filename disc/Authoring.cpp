/*
 * Turns disc plans into argument lists for vcdimager, dvdauthor and genisoimage, and into the
 * control XML that dvdauthor reads. Each Call function checks its inputs first and returns a
 * ToolCall with either an error or the whole argument vector, never both. MakeDvdAuthorXml
 * produces the text of the control file that DvdAuthorCall names with -x, and DvdIsoCall images
 * the folder that DvdAuthorCall names with -o. VolumeLabel turns a title into the volume label of
 * both image tools.
 */
#include "disc/Authoring.h"

#include "disc/DvdVideoImage.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace corvane::disc {

namespace {

// Bytes below 0x20 and DEL count as control characters. Bytes of UTF-8 sequences are 0x80 and
// above and pass.
bool HasControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; });
}

// Why `name` cannot name the image in the folder the tool runs in; empty when it can.
std::string BadImageName(std::string_view name)
{
    // A '/' would place the image outside the tool's working folder, and a leading '-' could be
    // read as an option.
    if (name.empty() || name.front() == '-' || name.find_first_of("/\"") != std::string_view::npos ||
        HasControl(name)) {
        return "the image's name must be a plain file name (no '/', '\"', control character or leading '-')";
    }
    return {};
}

// Only a leading '/' counts as absolute; anything else is taken as relative.
bool Absolute(std::string_view path)
{
    return !path.empty() && path.front() == '/';
}

// Escapes all five XML special characters, so a file name can sit inside a double-quoted
// attribute.
std::string EscapeXml(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The chapter marks of a title of `seconds`: 0, then every five minutes, as H:MM:SS from an hour on.
std::string ChapterMarks(double seconds)
{
    std::string marks = "0";
    const int count = DvdChapterCount(seconds);
    for (int i = 1; i < count; ++i) {
        const long at = static_cast<long>(i * kDvdChapterSeconds);
        char mark[32];
        // Going by the five minutes stated above, i = 11 gives 3300 and the mark "55:00", while i
        // = 12 gives 3600 and "1:00:00".
        if (at >= 3600) {
            std::snprintf(mark, sizeof mark, "%ld:%02ld:%02ld", at / 3600, at / 60 % 60, at % 60);
        } else {
            std::snprintf(mark, sizeof mark, "%ld:%02ld", at / 60, at % 60);
        }
        marks += ',';
        marks += mark;
    }
    return marks;
}

} // namespace

// Upper-cases letters and keeps digits; any other byte, or a whole UTF-8 character, becomes '_',
// with runs merged and none leading. For example, "my film: é 2" gives "MY_FILM_2". An empty
// result falls back to fallback.
std::string VolumeLabel(std::string_view title, std::string_view fallback)
{
    std::string label;
    for (std::size_t i = 0; i < title.size(); ++i) {
        const auto c = static_cast<unsigned char>(title[i]);
        char kept = '_';
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            kept = static_cast<char>(c);
        } else if (c >= 'a' && c <= 'z') {
            kept = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 0xC0) {
            // A UTF-8 sequence is one character: skip its continuation bytes.
            while (i + 1 < title.size() && (static_cast<unsigned char>(title[i + 1]) & 0xC0) == 0x80) {
                ++i;
            }
        }
        if (kept == '_' && (label.empty() || label.back() == '_')) {
            continue; // no leading `_`, and a run of them is one
        }
        label += kept;
    }
    // The trailing '_' are trimmed after the cut, so a cut that ends on '_' leaves none behind.
    if (label.size() > kVolumeLabelLength) {
        label.resize(kVolumeLabelLength);
    }
    while (!label.empty() && label.back() == '_') {
        label.pop_back();
    }
    return label.empty() ? std::string(fallback) : label;
}

ToolCall VcdImagerCall(Medium medium, const std::vector<std::string>& files, std::string_view name,
                       std::string_view title)
{
    ToolCall call;
    // The checks run in order and only the first failure is reported.
    if (medium != Medium::VideoCD && medium != Medium::Svcd) {
        call.error = "vcdimager makes only VideoCDs and SVCDs";
    } else if (files.empty()) {
        call.error = "a VideoCD needs a track";
    } else if (files.size() > 98) {
        call.error = "a VideoCD holds at most 98 tracks";
    } else if (std::string bad = BadImageName(name); !bad.empty()) {
        call.error = std::move(bad);
    } else if (!std::all_of(files.begin(), files.end(), [](const std::string& f) { return Absolute(f); })) {
        call.error = "vcdimager's tracks must be given as absolute paths";
    }
    if (!call.error.empty()) {
        return call;
    }
    std::string label = VolumeLabel(title, medium == Medium::Svcd ? "SVCD" : "VIDEOCD");
    // The album id is the label's first kVcdAlbumIdLength bytes, trimmed again because this cut
    // can also end on '_'.
    std::string album = label.substr(0, kVcdAlbumIdLength);
    while (!album.empty() && album.back() == '_') {
        album.pop_back();
    }
    // -c and -b name the cue and bin files in the working folder. The "--" ends the options, so
    // the track paths that follow are read as operands.
    call.arguments = {"vcdimager",
                      "-t",
                      medium == Medium::Svcd ? "svcd" : "vcd2",
                      "--iso-volume-label=" + label,
                      "--info-album-id=" + album,
                      "-c",
                      std::string(name) + ".cue",
                      "-b",
                      std::string(name) + ".bin",
                      "--"};
    call.arguments.insert(call.arguments.end(), files.begin(), files.end());
    return call;
}

DvdAuthorXml MakeDvdAuthorXml(TvSystem system, const std::vector<DvdAuthoringTitle>& titles)
{
    DvdAuthorXml out;
    if (titles.empty()) {
        out.error = "a DVD-Video disc needs a title";
        return out;
    }
    if (titles.size() > static_cast<std::size_t>(kDvdMaxTitles)) {
        out.error = "a DVD-Video disc holds at most 99 titles";
        return out;
    }
    for (const DvdAuthoringTitle& t : titles) {
        if (!Absolute(t.file) || HasControl(t.file)) {
            out.error = "a title's file must be an absolute path without control characters";
            return out;
        }
    }
    // The sets in the order of their index, and each title's number within its set and on the disc.
    std::map<int, std::vector<std::size_t>> sets;
    // std::map orders the sets by index, so titles are numbered set by set. For titles in sets 2,
    // 1, 2, the disc numbers are 2, 1, 3 and the in-set numbers are 1, 1, 2.
    for (std::size_t i = 0; i < titles.size(); ++i) {
        sets[titles[i].titleSet].push_back(i);
    }
    std::vector<int> inSet(titles.size());
    std::vector<int> onDisc(titles.size());
    int number = 0;
    for (const auto& [set, members] : sets) {
        for (std::size_t k = 0; k < members.size(); ++k) {
            inSet[members[k]] = static_cast<int>(k) + 1;
            onDisc[members[k]] = ++number;
        }
    }
    // Each title's last command; a title entered from another set gets a manager chain jumping to it.
    std::vector<std::string> post(titles.size());
    std::vector<int> entered;
    // Titles play in the given order, not disc order. Inside a set a title jumps to the next by
    // its in-set number; across sets it calls the nth VMGM menu, whose pre command jumps by disc
    // number. In the example above, title 0 calls menu 1 (jump title 1), title 1 calls menu 2
    // (jump title 3), and title 2 exits.
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (i + 1 == titles.size()) {
            post[i] = "exit;";
        } else if (titles[i + 1].titleSet == titles[i].titleSet) {
            post[i] = "jump title " + std::to_string(inSet[i + 1]) + ";";
        } else {
            entered.push_back(onDisc[i + 1]);
            post[i] = "call vmgm menu " + std::to_string(entered.size()) + ";";
        }
    }
    std::string& xml = out.xml;
    xml = std::string("<dvdauthor format=\"") + (system == TvSystem::Ntsc ? "ntsc" : "pal") + "\">\n";
    // First play starts at the first given title by its disc number, which need not be 1.
    xml += "<vmgm>\n<fpc>jump title " + std::to_string(onDisc[0]) + ";</fpc>\n";
    if (!entered.empty()) {
        xml += "<menus>\n";
        for (const int target : entered) {
            xml += "<pgc><pre>jump title " + std::to_string(target) + ";</pre></pgc>\n";
        }
        xml += "</menus>\n";
    }
    xml += "</vmgm>\n";
    for (const auto& [set, members] : sets) {
        xml += "<titleset><titles>\n";
        for (const std::size_t i : members) {
            // Only the file name needs escaping; chapter marks hold just digits, ':' and ','.
            xml += "<pgc><vob file=\"" + EscapeXml(titles[i].file) + "\" chapters=\"" +
                   ChapterMarks(titles[i].seconds) + "\"/><post>" + post[i] + "</post></pgc>\n";
        }
        xml += "</titles></titleset>\n";
    }
    xml += "</dvdauthor>\n";
    return out;
}

ToolCall DvdAuthorCall(std::string_view folder, std::string_view xmlFile)
{
    ToolCall call;
    // Both paths must be absolute so that neither depends on the folder the tool runs in.
    if (!Absolute(folder) || !Absolute(xmlFile)) {
        call.error = "dvdauthor's folder and control file must be absolute paths";
        return call;
    }
    call.arguments = {"dvdauthor", "-o", std::string(folder), "-x", std::string(xmlFile)};
    return call;
}

ToolCall DvdIsoCall(std::string_view folder, std::string_view name, std::string_view title)
{
    ToolCall call;
    if (std::string bad = BadImageName(name); !bad.empty()) {
        call.error = std::move(bad);
    } else if (!Absolute(folder)) {
        call.error = "the DVD-Video folder must be an absolute path";
    }
    if (!call.error.empty()) {
        return call;
    }
    // The image is written as name.iso in the working folder, built from the DVD-Video folder
    // given last.
    call.arguments = {"genisoimage",
                      "-quiet",
                      "-dvd-video",
                      "-V",
                      VolumeLabel(title, "DVD_VIDEO"),
                      "-o",
                      std::string(name) + ".iso",
                      std::string(folder)};
    return call;
}

} // namespace corvane::disc
