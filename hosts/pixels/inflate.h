#pragma once
// A small decoder of deflate streams and of the gzip files that wrap them, enough to read the
// compressed console fonts without a compression library. It checks everything it reads: a
// malformed, truncated or oversized input gives nullopt, never a read outside the input.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace hestiva::pixels {

// Decodes a raw deflate stream. Output beyond maxOutput bytes counts as malformed.
std::optional<std::vector<std::uint8_t>> inflate(std::span<const std::uint8_t> in,
                                                 std::size_t maxOutput);

// Decodes the first member of a gzip file, checking its CRC-32 and length.
std::optional<std::vector<std::uint8_t>> gunzip(std::span<const std::uint8_t> in,
                                                std::size_t maxOutput);

// Whether the bytes start like a gzip file.
bool looksGzipped(std::span<const std::uint8_t> in);

}  // namespace hestiva::pixels
