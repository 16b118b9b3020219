#pragma once

// Small MPEG program streams built byte by byte: packets with each kind of header extension, the
// elementary streams' headers the pack readers look for, and streams laid out for a VideoCD or a DVD.

#include <initializer_list>
#include <string>
#include <vector>

namespace corvane::testing::mpeg {

inline std::string Bytes(std::initializer_list<int> bytes)
{
    std::string text;
    for (const int byte : bytes) {
        text += static_cast<char>(byte);
    }
    return text;
}

// Packet header extensions: MPEG-1 with stuffing, buffer size and both time stamps, with a time stamp
// only, with none; MPEG-2 with a time stamp.
inline const std::string kMpeg1Full = Bytes({0xFF, 0xFF, 0x40, 0x2E, 0x31, 0, 1, 0, 1, 0x11, 0, 1, 0, 1});
inline const std::string kMpeg1Stamp = Bytes({0x21, 0, 1, 0, 1});
inline const std::string kMpeg1None = Bytes({0x0F});
inline const std::string kMpeg2Stamp = Bytes({0x81, 0x80, 0x05, 0x21, 0, 1, 0, 1});

// Sequence headers: 352x288 MPEG-1 (aspect code 1) followed by a group; 720x576 16:9 (code 3)
// followed by its MPEG-2 sequence extension.
inline const std::string kMpeg1Video =
    Bytes({0, 0, 1, 0xB3, 0x16, 0x01, 0x20, 0x13, 0xFF, 0xFF, 0xE0, 0x18, 0, 0, 1, 0xB8, 0, 8, 0, 0});
inline const std::string kMpeg2Video = Bytes(
    {0, 0, 1, 0xB3, 0x2D, 0x02, 0x40, 0x33, 0x0F, 0xFF, 0xE0, 0x18, 0, 0, 1, 0xB5, 0x14, 0x8A, 0, 1, 0, 0, 0, 0, 1, 0});
// 480x576 4:3 (code 2) MPEG-2, as an SVCD takes it.
inline const std::string kSvcdVideo = Bytes(
    {0, 0, 1, 0xB3, 0x1E, 0x02, 0x40, 0x23, 0x0F, 0xFF, 0xE0, 0x18, 0, 0, 1, 0xB5, 0x14, 0x8A, 0, 1, 0, 0, 0, 0, 1, 0});
// A frame header behind a byte of another frame's end: MPEG-1 layer II at 44.1 and 48 kHz, MPEG-2 at 24.
inline const std::string kMp2At44 = Bytes({0x55, 0xFF, 0xFD, 0xB0, 0x04, 0x55, 0x55});
inline const std::string kMp2At48 = Bytes({0x55, 0xFF, 0xFD, 0xB4, 0x04, 0x55, 0x55});
inline const std::string kLsfAt24 = Bytes({0xFF, 0xF5, 0x84, 0x04, 0x55});
// Private stream 1: an AC-3 substream at 48 kHz, an LPCM one at 48 kHz, subpictures.
inline const std::string kAc3At48 = Bytes({0x80, 0x01, 0x00, 0x01, 0x0B, 0x77, 0x12, 0x34, 0x1C, 0x55});
inline const std::string kLpcmAt48 = Bytes({0xA0, 0x01, 0x00, 0x04, 0x00, 0x01, 0x80, 0x55, 0x55});
inline const std::string kSubpicture = Bytes({0x20, 0x55, 0x55, 0x55});

struct PacketSpec
{
    int stream;
    std::string header;
    std::string payload;
};

inline std::string PesPacket(const PacketSpec& p)
{
    const std::size_t length = p.header.size() + p.payload.size();
    return Bytes({0, 0, 1, p.stream, static_cast<int>(length >> 8), static_cast<int>(length & 0xFF)}) + p.header +
           p.payload;
}

// A VideoCD stream: each packet in a pack of its own, padded to the sector (or to `packBytes`, where
// the next pack begins).
inline std::string VcdStream(const std::vector<PacketSpec>& packets, std::size_t packBytes = 2324)
{
    std::string stream;
    for (const auto& packet : packets) {
        std::string pack = Bytes({0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x91}) + PesPacket(packet);
        stream += pack + std::string(packBytes - pack.size(), '\0');
    }
    return stream;
}

// A DVD stream: a navigation pack, then each packet in a 2048-byte pack filled by a padding packet.
inline std::string DvdStream(const std::vector<PacketSpec>& packets)
{
    const std::string header = Bytes({0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8});
    const auto filled = [](const std::string& pack, int stream) {
        return pack + PesPacket({stream, "", std::string(2048 - pack.size() - 6, '\0')});
    };
    std::string stream = filled(header + PesPacket({0xBB, "", std::string(12, '\x55')}), 0xBF);
    for (const auto& packet : packets) {
        stream += filled(header + PesPacket(packet), 0xBE);
    }
    return stream;
}

} // namespace corvane::testing::mpeg
