#include "hosts/pixels/inflate.h"

#include <array>

namespace hestiva::pixels {
namespace {

constexpr int kMaxBits = 15;

// Bits of the input, least significant first. Reading past the end gives zero bits and marks
// the stream bad, so every loop over it ends at its next check.
class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> in) : in_(in) {}
  unsigned bits(int n) {
    unsigned v = 0;
    for (int k = 0; k < n; ++k) v |= bit() << k;
    return v;
  }
  unsigned bit() {
    if (pos_ >= in_.size()) {
      bad = true;
      return 0;
    }
    const unsigned b = (in_[pos_] >> bitAt_) & 1u;
    if (++bitAt_ == 8) {
      bitAt_ = 0;
      ++pos_;
    }
    return b;
  }
  void alignToByte() {
    if (bitAt_ != 0) {
      bitAt_ = 0;
      ++pos_;
    }
  }
  std::size_t bytePosition() const { return pos_; }
  std::span<const std::uint8_t> rest() const {
    return pos_ < in_.size() ? in_.subspan(pos_) : std::span<const std::uint8_t>{};
  }
  void skipBytes(std::size_t n) { pos_ += n; }
  bool bad = false;

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  int bitAt_ = 0;
};

// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct Huffman {
  std::array<std::uint16_t, kMaxBits + 1> count{};
  std::array<std::uint16_t, 320> symbol{};

  // Builds the code from the code length of each symbol; false when the lengths ask for more
  // codes than there are (an incomplete code is allowed: its unused codes fail to decode).
  bool build(std::span<const std::uint8_t> lengths) {
    count.fill(0);
    for (auto len : lengths) ++count[len];
    count[0] = 0;
    int left = 1;
    for (int len = 1; len <= kMaxBits; ++len) {
      left = left * 2 - count[static_cast<std::size_t>(len)];
      if (left < 0) return false;
    }
    std::array<std::uint16_t, kMaxBits + 1> offset{};
    for (std::size_t len = 1; len < kMaxBits; ++len) {
      offset[len + 1] = static_cast<std::uint16_t>(offset[len] + count[len]);
    }
    for (std::size_t s = 0; s < lengths.size(); ++s) {
      if (lengths[s] != 0) symbol[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);
    }
    return true;
  }

  // The next symbol, or -1 for a code the table does not hold.
  int decode(BitReader& r) const {
    int code = 0, first = 0, index = 0;
    for (std::size_t len = 1; len <= kMaxBits; ++len) {
      code |= static_cast<int>(r.bit());
      const int n = count[len];
      if (code - n < first) return symbol[static_cast<std::size_t>(index + (code - first))];
      index += n;
      first = (first + n) << 1;
      code <<= 1;
      if (r.bad) return -1;
    }
    return -1;
  }
};

// clang-format off
constexpr std::array<std::uint16_t, 29> kLengthBase = {
    3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115,
    131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistanceBase = {
    1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769, 1025, 1537,
    2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistanceExtra = {
    0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12,
    13, 13};
// The order in which a dynamic block gives the code lengths of its code-length code.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
// clang-format on

class Inflater {
 public:
  Inflater(std::span<const std::uint8_t> in, std::size_t maxOutput) : r_(in), max_(maxOutput) {}

  bool run() {
    for (bool last = false; !last;) {
      last = r_.bit() != 0;
      const unsigned type = r_.bits(2);
      bool ok = false;
      if (type == 0) ok = stored();
      if (type == 1) ok = fixed();
      if (type == 2) ok = dynamic();
      if (!ok || r_.bad) return false;
    }
    return true;
  }
  std::vector<std::uint8_t> out;
  BitReader& reader() { return r_; }

 private:
  bool stored() {
    r_.alignToByte();
    const unsigned len = r_.bits(16);
    const unsigned nlen = r_.bits(16);
    if (r_.bad || (len ^ 0xFFFFu) != nlen) return false;
    const auto rest = r_.rest();
    if (rest.size() < len || out.size() + len > max_) return false;
    out.insert(out.end(), rest.begin(), rest.begin() + len);
    r_.skipBytes(len);
    return true;
  }

  bool fixed() {
    std::array<std::uint8_t, 288> lit{};
    for (std::size_t s = 0; s < lit.size(); ++s)
      lit[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    std::array<std::uint8_t, 30> dist{};
    dist.fill(5);
    Huffman l, d;
    l.build(lit);
    d.build(dist);
    return codes(l, d);
  }

  bool dynamic() {
    const unsigned nlit = r_.bits(5) + 257, ndist = r_.bits(5) + 1, ncode = r_.bits(4) + 4;
    if (r_.bad || nlit > 286 || ndist > 30) return false;
    std::array<std::uint8_t, 19> codeLengths{};
    for (unsigned k = 0; k < ncode; ++k)
      codeLengths[kCodeLengthOrder[k]] = static_cast<std::uint8_t>(r_.bits(3));
    Huffman lencode;
    if (!lencode.build(codeLengths)) return false;
    std::array<std::uint8_t, 286 + 30> lengths{};
    for (unsigned at = 0; at < nlit + ndist;) {
      const int sym = lencode.decode(r_);
      if (sym < 0) return false;
      if (sym < 16) {
        lengths[at++] = static_cast<std::uint8_t>(sym);
        continue;
      }
      std::uint8_t value = 0;
      unsigned repeat = 0;
      if (sym == 16) {
        if (at == 0) return false;  // nothing to repeat
        value = lengths[at - 1];
        repeat = 3 + r_.bits(2);
      } else {
        repeat = sym == 17 ? 3 + r_.bits(3) : 11 + r_.bits(7);
      }
      if (at + repeat > nlit + ndist) return false;
      while (repeat-- > 0) lengths[at++] = value;
    }
    if (lengths[256] == 0) return false;  // a block must be able to end
    Huffman l, d;
    if (!l.build(std::span(lengths).first(nlit))) return false;
    if (!d.build(std::span(lengths).subspan(nlit, ndist))) return false;
    return codes(l, d);
  }

  // The literals and back-references of a block, up to its end code.
  bool codes(const Huffman& lit, const Huffman& dist) {
    for (;;) {
      const int sym = lit.decode(r_);
      if (sym < 0 || r_.bad) return false;
      if (sym == 256) return true;
      if (sym < 256) {
        if (out.size() >= max_) return false;
        out.push_back(static_cast<std::uint8_t>(sym));
        continue;
      }
      const auto li = static_cast<std::size_t>(sym - 257);
      if (li >= kLengthBase.size()) return false;
      const std::size_t len = kLengthBase[li] + r_.bits(kLengthExtra[li]);
      const int dsym = dist.decode(r_);
      if (dsym < 0 || static_cast<std::size_t>(dsym) >= kDistanceBase.size()) return false;
      const auto di = static_cast<std::size_t>(dsym);
      const std::size_t back = kDistanceBase[di] + r_.bits(kDistanceExtra[di]);
      if (r_.bad || back > out.size() || out.size() + len > max_) return false;
      for (std::size_t k = 0; k < len; ++k) out.push_back(out[out.size() - back]);
    }
  }

  BitReader r_;
  std::size_t max_;
};

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}();

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (auto b : bytes) c = kCrcTable[(c ^ b) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t le32(std::span<const std::uint8_t> b) {
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// The length of a gzip header (with its optional fields), or nullopt if it is malformed.
std::optional<std::size_t> gzipHeaderLength(std::span<const std::uint8_t> in) {
  constexpr std::uint8_t kExtra = 4, kName = 8, kComment = 16, kHeaderCrc = 2, kReserved = 0xE0;
  if (!looksGzipped(in) || in.size() < 10 || in[2] != 8 || (in[3] & kReserved) != 0) {
    return std::nullopt;
  }
  const std::uint8_t flags = in[3];
  std::size_t at = 10;
  if (flags & kExtra) {
    if (in.size() < at + 2) return std::nullopt;
    at += 2 + (static_cast<std::size_t>(in[at]) | static_cast<std::size_t>(in[at + 1]) << 8);
  }
  for (std::uint8_t field : {kName, kComment}) {
    if (!(flags & field)) continue;
    while (at < in.size() && in[at] != 0) ++at;
    ++at;  // the terminating zero
  }
  if (flags & kHeaderCrc) at += 2;
  if (at > in.size()) return std::nullopt;
  return at;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> inflate(std::span<const std::uint8_t> in,
                                                 std::size_t maxOutput) {
  Inflater f(in, maxOutput);
  if (!f.run()) return std::nullopt;
  return std::move(f.out);
}

bool looksGzipped(std::span<const std::uint8_t> in) {
  return in.size() >= 2 && in[0] == 0x1F && in[1] == 0x8B;
}

std::optional<std::vector<std::uint8_t>> gunzip(std::span<const std::uint8_t> in,
                                                std::size_t maxOutput) {
  const auto header = gzipHeaderLength(in);
  if (!header) return std::nullopt;
  Inflater f(in.subspan(*header), maxOutput);
  if (!f.run()) return std::nullopt;
  f.reader().alignToByte();
  const auto trailer = f.reader().rest();
  if (trailer.size() < 8) return std::nullopt;
  if (le32(trailer) != crc32(f.out)) return std::nullopt;
  if (le32(trailer.subspan(4)) != static_cast<std::uint32_t>(f.out.size())) return std::nullopt;
  return std::move(f.out);
}

}  // namespace hestiva::pixels
