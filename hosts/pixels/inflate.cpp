#include "hosts/pixels/inflate.h"

#include <array>

namespace hestiva::pixels {
namespace {

constexpr int kMaxBits = 15;
// Codes up to this long are decoded by one table look-up; longer ones bit by bit.
constexpr int kFastBits = 9;

// Bits of the input, least significant first, through a buffer of up to 64. Asking for more
// bits than the input has left gives zero bits and marks the stream bad, so every loop over it
// ends at its next check.
class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> in) : in_(in) {}

  // The next n bits (n <= 32) without taking them; zeros past the end of the input.
  unsigned peek(int n) {
    while (count_ <= 56 && pos_ < in_.size()) {
      buffer_ |= static_cast<std::uint64_t>(in_[pos_++]) << count_;
      count_ += 8;
    }
    return static_cast<unsigned>(buffer_ & ((std::uint64_t{1} << n) - 1));
  }
  void take(int n) {
    if (n > count_) {
      bad = true;
      buffer_ = 0;
      count_ = 0;
      return;
    }
    buffer_ >>= n;
    count_ -= n;
  }
  unsigned bits(int n) {
    const unsigned v = peek(n);
    take(n);
    return bad ? 0 : v;
  }
  unsigned bit() { return bits(1); }
  // Drops the bits up to the next byte boundary.
  void alignToByte() { take(count_ % 8); }
  // The whole bytes not yet taken (after alignToByte).
  std::span<const std::uint8_t> rest() const {
    const std::size_t at = pos_ - static_cast<std::size_t>(count_ / 8);
    return at < in_.size() ? in_.subspan(at) : std::span<const std::uint8_t>{};
  }
  // Takes n whole bytes (after alignToByte; n at most rest().size()).
  void skipBytes(std::size_t n) {
    pos_ = pos_ - static_cast<std::size_t>(count_ / 8) + n;
    buffer_ = 0;
    count_ = 0;
  }
  bool bad = false;

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;       // the next byte to go into the buffer
  std::uint64_t buffer_ = 0;  // bits read ahead, the next one lowest
  int count_ = 0;             // how many
};

// A canonical Huffman code: how many codes of each length, the symbols in code order, and a
// table from the next kFastBits input bits to the symbol of a short code.
struct Huffman {
  std::array<std::uint16_t, kMaxBits + 1> count{};
  std::array<std::uint16_t, 320> symbol{};
  // symbol << 4 | code length, or 0 where the code is longer than kFastBits (or unused).
  std::array<std::uint16_t, 1 << kFastBits> fast{};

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
    buildFast();
    return true;
  }

  // The next symbol, or -1 for a code the table does not hold.
  int decode(BitReader& r) const {
    const unsigned ahead = r.peek(kMaxBits);
    if (const unsigned f = fast[ahead & ((1u << kFastBits) - 1)]; f != 0) {
      r.take(static_cast<int>(f & 15u));
      return r.bad ? -1 : static_cast<int>(f >> 4);
    }
    // Canonical decoding, one bit at a time; the input's first bit is the code's highest.
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
      code |= static_cast<int>((ahead >> (len - 1)) & 1u);
      const int n = count[static_cast<std::size_t>(len)];
      if (code - n < first) {
        r.take(len);
        return r.bad ? -1 : symbol[static_cast<std::size_t>(index + (code - first))];
      }
      index += n;
      first = (first + n) << 1;
      code <<= 1;
    }
    return -1;
  }

 private:
  // Each code of up to kFastBits bits, with its bits in input order, fills every table entry
  // whose low bits it matches.
  void buildFast() {
    fast.fill(0);
    unsigned code = 0;
    std::size_t index = 0;
    for (int len = 1; len <= kFastBits; ++len) {
      for (int k = 0; k < count[static_cast<std::size_t>(len)]; ++k, ++code, ++index) {
        unsigned reversed = 0;
        for (int b = 0; b < len; ++b) reversed |= ((code >> b) & 1u) << (len - 1 - b);
        for (unsigned e = reversed; e < fast.size(); e += 1u << len) {
          fast[e] =
              static_cast<std::uint16_t>(unsigned{symbol[index]} << 4 | static_cast<unsigned>(len));
        }
      }
      code <<= 1;
    }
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
