#include "tools/icon/png.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>

namespace hestiva::icon {

namespace {

// Inverting on entry and exit lets a previous result be passed as crc to continue over more data.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFU] ^ (crc >> 8);
  return ~crc;
}

void putBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char type[5],
           const std::vector<std::uint8_t>& data) {
  putBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  // The copy stops before the string's closing NUL. The CRC starts here, so it covers type and
  // data but not the length.
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  putBig32(out, crc32(out.data() + start, out.size() - start));
}

// Deflate's bits, least significant first; Huffman codes go most significant bit first.
class Bits {
 public:
  explicit Bits(std::vector<std::uint8_t>& out) : out_(out) {}
  void put(std::uint32_t value, int count) {
    pending_ |= value << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(pending_ & 0xFFU));
      pending_ >>= 8;
      filled_ -= 8;
    }
  }
  void code(std::uint32_t value, int count) {
    std::uint32_t reversed = 0;
    for (int k = 0; k < count; ++k) reversed |= ((value >> k) & 1U) << (count - 1 - k);
    put(reversed, count);
  }
  void finish() {
    if (filled_ > 0) out_.push_back(static_cast<std::uint8_t>(pending_ & 0xFFU));
    pending_ = 0;
    filled_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint32_t pending_ = 0;
  int filled_ = 0;
};

// A symbol of the literal/length alphabet in deflate's fixed Huffman code.
void symbol(Bits& bits, int value) {
  const auto v = static_cast<std::uint32_t>(value);
  if (value < 144) {
    bits.code(0x30U + v, 8);
  } else if (value < 256) {
    bits.code(0x190U + v - 144U, 9);
  } else if (value < 280) {
    bits.code(v - 256U, 7);
  } else {
    bits.code(0xC0U + v - 280U, 8);
  }
}

// The code of a base table (lengths or distances) that holds `value`, and its extra bits.
template <std::size_t N>
void ranged(Bits& bits, const std::array<int, N>& base, const std::array<int, N>& extra, int value,
            int firstCode, bool huffmanLength) {
  std::size_t k = N - 1;
  while (base[k] > value) --k;
  if (huffmanLength) {
    symbol(bits, firstCode + static_cast<int>(k));
  } else {
    bits.code(static_cast<std::uint32_t>(k), 5);  // distances: fixed five-bit codes
  }
  bits.put(static_cast<std::uint32_t>(value - base[k]), extra[k]);
}

constexpr std::array<int, 29> kLengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                          15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                          67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::size_t kLongestMatch = 258;

// A zlib stream of one deflate block in the fixed Huffman code: each byte is either written as
// it is or, with what follows, copied from the pixel before it or from the row above (`stride`
// bytes back), whichever repeats longer. The icons are mostly runs of one colour and rows like
// the one above, so that is most of what there is to gain.
std::vector<std::uint8_t> zlibCompressed(const std::vector<std::uint8_t>& raw, std::size_t stride) {
  std::vector<std::uint8_t> out{0x78, 0x01};
  Bits bits(out);
  bits.put(1, 1);  // the last block
  bits.put(1, 2);  // fixed Huffman codes
  for (std::size_t at = 0; at < raw.size();) {
    std::size_t best = 0, distance = 0;
    for (const std::size_t back : {std::size_t{3}, stride}) {
      if (back > at || back > 32768) continue;
      std::size_t n = 0;
      while (n < kLongestMatch && at + n < raw.size() && raw[at + n] == raw[at + n - back]) ++n;
      if (n > best) {
        best = n;
        distance = back;
      }
    }
    if (best >= 3) {
      ranged(bits, kLengthBase, kLengthExtra, static_cast<int>(best), 257, true);
      ranged(bits, kDistanceBase, kDistanceExtra, static_cast<int>(distance), 0, false);
      at += best;
    } else {
      symbol(bits, raw[at]);
      ++at;
    }
  }
  symbol(bits, 256);  // the end of the block
  bits.finish();
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521U;
    b = (b + a) % 65521U;
  }
  putBig32(out, (b << 16) | a);
  return out;
}

}  // namespace

std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint32_t>& rgb) {
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  putBig32(header, static_cast<std::uint32_t>(width));
  putBig32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  chunk(out, "IHDR", header);
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 3 + 1));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x)];
      raw.push_back(static_cast<std::uint8_t>(p >> 16));
      raw.push_back(static_cast<std::uint8_t>(p >> 8));
      raw.push_back(static_cast<std::uint8_t>(p));
    }
  }
  chunk(out, "IDAT", zlibCompressed(raw, static_cast<std::size_t>(width) * 3 + 1));
  chunk(out, "IEND", {});
  return out;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Flushing first brings out errors still hidden by buffering; a failed open also ends as false
  // here.
  return static_cast<bool>(file.flush());
}

}  // namespace hestiva::icon
