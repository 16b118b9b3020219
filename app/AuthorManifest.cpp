/*
 * Turns the record of an `author` run (the options that shape the encode, the source list and each
 * finished file) into line-based, tab-separated text and reads it back strictly, refusing anything
 * it cannot account for. Positions are 0-based in memory and 1-based in the text. PlanResume
 * compares the manifest read from the last run with the one built for this run and keeps only the
 * outputs whose source, place and measured size are unchanged. AuthorBytesNeeded sizes what the
 * rest of the run still writes, given the medium.
 */
#include "app/AuthorManifest.h"

#include "disc/DvdVideoImage.h"
#include "disc/PlanSummary.h"
#include "disc/Targets.h"

#include <charconv>

namespace corvane::cli {

namespace {

// Always the first line; reading refuses any other first line, so a change to the format must
// change this text too.
constexpr std::string_view kVersionLine = "corvane-author 1";
// Always the last line; its presence is how a whole manifest is told from one whose writing
// stopped partway.
constexpr std::string_view kEndLine = "end";

// The backslash is escaped too, so every escape reads back one way only: a name holding a real tab
// becomes backslash then t, while a name holding a backslash then t becomes two backslashes then
// t.
std::string Escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The inverse of Escape: a lone backslash at the end, or any escape other than the four Escape
// writes, makes the field unreadable instead of being guessed at.
std::optional<std::string> Unescape(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
        case '\\':
            plain += '\\';
            break;
        case 't':
            plain += '\t';
            break;
        case 'n':
            plain += '\n';
            break;
        case 'r':
            plain += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return plain;
}

// Splits at every tab and keeps empty fields, so there is always at least one field and fields[0]
// can be read: "a\t\tb" gives "a", "" and "b", and a trailing tab gives a last empty field.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// The whole field must be a number: "12x" stops early and is refused, an empty field is refused,
// and a value out of the type's range fails inside from_chars.
template <typename Number>
std::optional<Number> ReadNumber(std::string_view field)
{
    Number value{};
    const char* end = field.data() + field.size();
    const auto [stop, problem] = std::from_chars(field.data(), end, value);
    if (problem != std::errc() || stop != end || field.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string WriteAuthorManifest(const AuthorManifest& manifest)
{
    std::string text(kVersionLine);
    text += '\n';
    for (const auto& [name, value] : manifest.options) {
        text += "option\t" + Escape(name) + '\t' + Escape(value) + '\n';
    }
    for (const std::string& source : manifest.sources) {
        text += "source\t" + Escape(source) + '\n';
    }
    for (const FinishedFile& f : manifest.finished) {
        // Fields are written in the order ReadAuthorManifest indexes them, 1 to 9, so the two must
        // change together; the position is written 1-based.
        text += "done\t" + std::to_string(f.position + 1) + '\t' + Escape(f.source.path) + '\t' +
                std::to_string(f.source.bytes) + '\t' + std::to_string(f.source.mtimeNs) + '\t' + Escape(f.output) +
                '\t' + std::to_string(f.kbps) + '\t' + std::to_string(f.measured.bytes) + '\t' +
                std::to_string(f.measured.sectors) + '\t' + std::to_string(f.measured.vobus) + '\n';
    }
    text += kEndLine;
    text += '\n';
    return text;
}

std::optional<AuthorManifest> ReadAuthorManifest(std::string_view text, std::string& error)
{
    AuthorManifest manifest;
    std::size_t number = 0;
    bool ended = false;
    // The lambda returns nullopt, so each `return bad(...)` ends the read with `error` set to the
    // current line's number.
    const auto bad = [&](std::string_view why) {
        error = "line " + std::to_string(number) + ": " + std::string(why);
        return std::nullopt;
    };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A last line without its line end counts as a new line, so the error names the line after
        // the last whole one.
        if (end == std::string_view::npos) {
            ++number;
            return bad("it has no line end (the file is cut short)");
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        ++number;
        // Even one line after the end line refuses the whole manifest, so text appended after it
        // is not silently dropped.
        if (ended) {
            return bad("a line after the end");
        }
        if (number == 1) {
            if (line != kVersionLine) {
                return bad("not a manifest of this version");
            }
            continue;
        }
        if (line == kEndLine) {
            ended = true;
            continue;
        }
        const std::vector<std::string_view> fields = Fields(line);
        // The field counts are exact: an option needs a name and a value, and a done line needs
        // all nine fields.
        if (fields[0] == "option" && fields.size() == 3) {
            auto name = Unescape(fields[1]);
            auto value = Unescape(fields[2]);
            if (!name || !value) {
                return bad("a bad escape");
            }
            manifest.options.emplace_back(std::move(*name), std::move(*value));
        } else if (fields[0] == "source" && fields.size() == 2) {
            auto path = Unescape(fields[1]);
            if (!path) {
                return bad("a bad escape");
            }
            manifest.sources.push_back(std::move(*path));
        } else if (fields[0] == "done" && fields.size() == 10) {
            FinishedFile f;
            const auto position = ReadNumber<std::size_t>(fields[1]);
            auto path = Unescape(fields[2]);
            const auto bytes = ReadNumber<std::int64_t>(fields[3]);
            const auto mtime = ReadNumber<std::int64_t>(fields[4]);
            auto output = Unescape(fields[5]);
            const auto kbps = ReadNumber<std::int32_t>(fields[6]);
            const auto measuredBytes = ReadNumber<std::int64_t>(fields[7]);
            const auto sectors = ReadNumber<std::int64_t>(fields[8]);
            const auto vobus = ReadNumber<std::int64_t>(fields[9]);
            if (!position || !path || !bytes || !mtime || !output || !kbps || !measuredBytes || !sectors || !vobus) {
                return bad("a field of a finished file cannot be read");
            }
            // A done line is checked against the sources read so far, so every source line must
            // come before it; WriteAuthorManifest writes them in that order.
            if (*position < 1 || *position > manifest.sources.size()) {
                return bad("a finished file past the sources");
            }
            for (const FinishedFile& before : manifest.finished) {
                if (before.position + 1 == *position) {
                    return bad("a file finished twice");
                }
            }
            f.position = *position - 1;
            f.source = {std::move(*path), *bytes, *mtime};
            f.output = std::move(*output);
            f.kbps = *kbps;
            f.measured = {*measuredBytes, *sectors, *vobus};
            manifest.finished.push_back(std::move(f));
        } else {
            return bad("not a line of a manifest");
        }
    }
    if (number == 0) {
        return bad("the file is empty");
    }
    // Counts one more line so that the error names the line where the end line was expected.
    if (!ended) {
        ++number;
        return bad("no end line (the file is cut short)");
    }
    return manifest;
}

ResumePlan PlanResume(const AuthorManifest& last, const AuthorManifest& now, const std::vector<SourceStamp>& stamps,
                      const std::vector<std::string>& outputs,
                      const std::function<std::optional<disc::EncodedFile>(std::size_t)>& measure)
{
    ResumePlan plan;
    const std::size_t count = now.sources.size();
    // Both vectors are sized to this run's set before any early return, so callers can index every
    // position even when nothing is kept.
    plan.kept.resize(count);
    plan.keptKbps.resize(count);
    // A last run that finished nothing needs no note: every file is simply encoded.
    if (last.finished.empty()) {
        return plan;
    }
    if (last.sources != now.sources) {
        plan.notes.emplace_back("the files or their order changed since the last run: every file is encoded again");
        return plan;
    }
    if (last.options != now.options) {
        std::string changed;
        // Names the first option that differs; when this run has fewer options, the name comes
        // from the last run's list. For example, with three options then and two equal ones now,
        // the loop stops at index 2 and names the last run's third option.
        for (std::size_t i = 0; i < std::max(last.options.size(), now.options.size()); ++i) {
            if (i >= last.options.size() || i >= now.options.size() || last.options[i] != now.options[i]) {
                changed = (i < now.options.size() ? now.options : last.options)[i].first;
                break;
            }
        }
        plan.notes.push_back("the options changed since the last run (" + changed + "): every file is encoded again");
        return plan;
    }
    for (const FinishedFile& f : last.finished) {
        const std::size_t i = f.position;
        // A finished file whose position lies outside this run's lists is skipped without a note.
        if (i >= count || i >= stamps.size() || i >= outputs.size()) {
            continue;
        }
        const std::string& name = outputs[i];
        const auto encodedAgain = [&](std::string_view why) {
            plan.notes.push_back(name + ": " + std::string(why) + " since the last run: encoded again");
        };
        if (f.source.path != now.sources[i] || f.output != outputs[i]) {
            encodedAgain("its place in the set changed");
            continue;
        }
        // A negative size means the source could not be read when it was encoded, so such a file
        // is never kept.
        if (f.source.bytes < 0 || f.source.bytes != stamps[i].bytes || f.source.mtimeNs != stamps[i].mtimeNs) {
            encodedAgain("its source changed");
            continue;
        }
        // The output is measured only after the cheaper checks pass, which is why `measure` runs
        // only for the files that might be kept.
        const std::optional<disc::EncodedFile> measured = measure(i);
        if (!measured) {
            encodedAgain("its output went missing");
            continue;
        }
        // All three counts must match exactly what was measured when the file was renamed; any
        // difference means the output was touched since.
        if (measured->bytes != f.measured.bytes || measured->sectors != f.measured.sectors ||
            measured->vobus != f.measured.vobus) {
            encodedAgain("its output changed");
            continue;
        }
        plan.kept[i] = *measured;
        plan.keptKbps[i] = f.kbps;
    }
    return plan;
}

std::int64_t AuthorBytesNeeded(disc::Medium medium, std::int64_t toEncodeBytes, std::int64_t imageSectors)
{
    switch (medium) {
    case disc::Medium::VideoCD:
    case disc::Medium::Svcd:
        return toEncodeBytes + imageSectors * disc::kVcdImageSectorBytes;
    case disc::Medium::DvdVideo:
        // The DVD image is counted twice because the VIDEO_TS folder and the .iso exist side by
        // side. For 1000 sectors that is 2 × 1000 × 2048 = 4,096,000 bytes on top of the files
        // still to encode.
        return toEncodeBytes + 2 * imageSectors * disc::kDvdSectorBytes;
    case disc::Medium::Hdd:
        break;
    }
    // A hard disk adds nothing beyond the encoded files.
    return toEncodeBytes;
}

} // namespace corvane::cli
