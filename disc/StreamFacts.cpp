#include "disc/StreamFacts.h"

#include <algorithm>

namespace corvane::disc {

namespace {

constexpr std::uint32_t kSequenceHeader = 0x000001B3;
constexpr std::uint8_t kExtensionCode = 0xB5;
constexpr int kSequenceExtensionId = 1;

// The sample rates of MPEG-1 audio by their index; MPEG-2's half of them, MPEG-2.5's a quarter.
constexpr int kMpegAudioRates[3] = {44100, 48000, 32000};
// AC-3's by its fscod.
constexpr int kAc3Rates[3] = {48000, 44100, 32000};

} // namespace

void StreamFactsReader::BeginPacket(std::uint8_t streamId)
{
    m_header = Header::First;
    m_skip = 0;
    m_stream = nullptr;
    m_audioPacket = false;
    if (streamId >= 0xE0 && streamId <= 0xEF) {
        m_kind = Kind::Video;
        m_stream = &m_streams[streamId];
    } else if (streamId >= 0xC0 && streamId <= 0xDF) {
        m_kind = Kind::MpegAudio;
        m_stream = &m_streams[streamId];
        m_audioPacket = true;
        m_facts.audio = true;
    } else if (streamId == 0xBD) {
        m_kind = Kind::PrivateOne; // its substream number follows the header
    } else {
        m_kind = Kind::Other; // padding, navigation data, the system header: no elementary stream
    }
}

void StreamFactsReader::SkipThen(int count, Header then)
{
    if (count <= 0) {
        m_header = then;
        return;
    }
    m_header = Header::Skip;
    m_skip = count;
    m_afterSkip = then;
}

void StreamFactsReader::TakeHeaderByte(std::uint8_t byte)
{
    // After the header extension: a private stream's substream number, else the elementary stream.
    const Header afterHeader = m_kind == Kind::PrivateOne ? Header::SubStream : Header::Data;
    switch (m_header) {
    case Header::First:
        if ((byte & 0xC0) == 0x80) {
            m_header = Header::Mpeg2Flags;
            m_skip = 1;
            return;
        }
        m_header = Header::Mpeg1;
        TakeHeaderByte(byte);
        return;
    case Header::Mpeg2Flags:
        if (m_skip > 0) {
            --m_skip;
            return;
        }
        SkipThen(byte, afterHeader);
        return;
    case Header::Mpeg1:
        if (byte == 0xFF) {
            return; // stuffing
        }
        if ((byte & 0xC0) == 0x40) {
            SkipThen(1, Header::Mpeg1); // the buffer size, then the time stamps
        } else if ((byte & 0xF0) == 0x20) {
            SkipThen(4, afterHeader);
        } else if ((byte & 0xF0) == 0x30) {
            SkipThen(9, afterHeader);
        } else {
            m_header = afterHeader; // 0x0F: no time stamp
        }
        return;
    case Header::Skip:
        if (--m_skip == 0) {
            m_header = m_afterSkip;
        }
        return;
    case Header::SubStream:
        if (byte >= 0x80 && byte <= 0x87) {
            m_kind = Kind::Ac3;
            SkipThen(3, Header::Data); // frame count and the first access unit's place
        } else if (byte >= 0xA0 && byte <= 0xA7) {
            m_kind = Kind::Lpcm;
            SkipThen(4, Header::LpcmRate); // the same, and the emphasis and frame number
        } else {
            m_kind = Kind::Other; // subpictures and the like
            return;
        }
        m_stream = &m_subStreams[byte];
        m_audioPacket = true;
        m_facts.audio = true;
        return;
    case Header::LpcmRate:
        if (!m_stream->done) {
            AddRate(((byte >> 4) & 3) == 0 ? 48000 : 96000);
            m_stream->done = true;
        }
        m_header = Header::Data;
        return;
    case Header::Data:
        return;
    }
}

void StreamFactsReader::Payload(std::span<const std::uint8_t> bytes)
{
    std::size_t i = 0;
    while (i < bytes.size() && m_kind != Kind::Other) {
        if (m_header != Header::Data) {
            TakeHeaderByte(bytes[i]);
            ++i;
        } else {
            i += TakeData(bytes.subspan(i));
        }
    }
}

// Counts the elementary stream's bytes, and reads them one by one while its facts are missing.
std::size_t StreamFactsReader::TakeData(std::span<const std::uint8_t> bytes)
{
    const auto count = static_cast<std::int64_t>(bytes.size());
    if (m_kind == Kind::Video) {
        m_facts.videoBytes += count;
    }
    if (m_audioPacket) {
        m_facts.audioBytes += count;
    }
    if (m_stream == nullptr) {
        return bytes.size();
    }
    for (std::size_t i = 0; i < bytes.size() && !m_stream->done; ++i) {
        if (m_kind == Kind::Video) {
            ReadVideo(*m_stream, bytes[i]);
        } else if (m_kind == Kind::MpegAudio) {
            ReadMpegAudio(*m_stream, bytes[i]);
        } else if (m_kind == Kind::Ac3) {
            ReadAc3(*m_stream, bytes[i]);
        }
    }
    return bytes.size();
}

// The sequence header's first four bytes after its start code (the picture size and the aspect), then
// the next start code: an MPEG-2 stream puts its sequence extension there.
void StreamFactsReader::ReadVideo(Elementary& es, std::uint8_t byte)
{
    es.window = es.window << 8 | byte;
    if (es.stage == 0) {
        if (es.window == kSequenceHeader) {
            es.stage = 1;
            es.need = 4;
        }
        return;
    }
    if (es.stage == 1) {
        es.bytes[4 - es.need] = byte;
        es.stage = --es.need == 0 ? 2 : 1;
        return;
    }
    bool decided = false;
    bool mpeg2 = false;
    if (es.stage == 2 && (es.window & 0xFFFFFF00u) == 0x00000100u) {
        decided = byte != kExtensionCode;
        es.stage = 3;
    } else if (es.stage == 3) {
        decided = true;
        mpeg2 = (byte >> 4) == kSequenceExtensionId;
    }
    if (!decided) {
        return;
    }
    es.done = true;
    if (!m_facts.video) {
        m_facts.video = true;
        m_facts.mpeg2Video = mpeg2;
        m_facts.width = es.bytes[0] << 4 | es.bytes[1] >> 4;
        m_facts.height = (es.bytes[1] & 0x0F) << 8 | es.bytes[2];
        m_facts.aspectCode = es.bytes[3] >> 4;
    }
}

// The first frame header: sync 0xFFE, version and layer, then the bitrate and the sample rate index.
void StreamFactsReader::ReadMpegAudio(Elementary& es, std::uint8_t byte)
{
    if (es.stage == 1) {
        const int version = (es.bytes[0] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        const int rate = (byte >> 2) & 3;
        if ((byte >> 4) != 15 && rate != 3) {
            AddRate(kMpegAudioRates[rate] >> (version == 3 ? 0 : version == 2 ? 1 : 2));
            es.done = true;
            return;
        }
        es.stage = 0;
    }
    if ((es.window & 0xFF) == 0xFF && (byte & 0xE0) == 0xE0 && ((byte >> 3) & 3) != 1 && ((byte >> 1) & 3) != 0) {
        es.bytes[0] = byte;
        es.stage = 1;
    }
    es.window = es.window << 8 | byte;
}

// The first sync frame: 0x0B77, two bytes of check sum, then fscod in the top two bits.
void StreamFactsReader::ReadAc3(Elementary& es, std::uint8_t byte)
{
    if (es.stage == 1) {
        if (--es.need == 0) {
            const int fscod = byte >> 6;
            if (fscod < 3) {
                AddRate(kAc3Rates[fscod]);
                es.done = true;
            }
            es.stage = 0;
        }
    } else if ((es.window & 0xFF) == 0x0B && byte == 0x77) {
        es.stage = 1;
        es.need = 3;
    }
    es.window = es.window << 8 | byte;
}

void StreamFactsReader::AddRate(int hz)
{
    auto& rates = m_facts.audioSampleRates;
    if (std::find(rates.begin(), rates.end(), hz) == rates.end()) {
        rates.push_back(hz);
    }
}

} // namespace corvane::disc
