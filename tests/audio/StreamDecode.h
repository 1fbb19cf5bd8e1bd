#pragma once

#include "MpegStream.h"

#include <cstdint>
#include <vector>

// The whole decode of an open stream, from where it stands to its end.
inline std::vector<int16_t> decodeAll(belvor::MpegStream& stream) {
    const int channels = stream.facts().channels;
    std::vector<int16_t> all;
    std::vector<int16_t> block(8192 * channels);
    while (const qint64 got = stream.read(block.data(), 8192))
        all.insert(all.end(), block.begin(), block.begin() + got * channels);
    return all;
}
