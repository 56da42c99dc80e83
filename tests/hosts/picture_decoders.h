/*
 * Turns the bytes of one sixel or kitty picture into a Canvas that can be compared with the source
 * image. decodeSixel paints as it walks the bytes, looking colours up in registers defined earlier
 * in the same picture. decodeKitty first joins the payloads of all chunks, then decodes the base64
 * and lays out the RGB bytes. Both report bad input in error, which has to be checked before the
 * canvas is used. Sixel colours lose precision as percentages, so expected values go through
 * throughPercent; kitty pixels compare exactly.
 */
#pragma once
// Small decoders of the two picture protocols, the way a terminal reads them, so the tests can
// turn what the host writes back into pixels. They are strict where a terminal is strict and
// say what they found wrong instead of guessing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hestiva::terminal::readback {

// A canvas of pixels a picture paints onto: -1 where nothing was painted.
struct Canvas {
  int width = 0;
  int height = 0;
  // Row by row from the top. Signed 64-bit values hold any 0xRRGGBB and still leave -1 free, so
  // painted black (0) differs from unpainted.
  std::vector<std::int64_t> pixels;
  int overpainted = 0;  // pixels painted more than once by one picture

  Canvas() = default;
  Canvas(int w, int h)
      : width(w),
        height(h),
        pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), -1) {}
  // Neither overload checks its range; decodeSixel compares x and y with the canvas size before it
  // calls.
  std::int64_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  std::int64_t& at(int x, int y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

struct SixelPicture {
  std::string error;  // empty when the picture was well formed
  int p1 = -1, p2 = -1;
  int aspectNumerator = 0, aspectDenominator = 0;  // the raster attributes
  int declaredWidth = 0, declaredHeight = 0;
  Canvas canvas;  // as large as declared; 0xRRGGBB of each painted pixel
  // Registers defined, whether or not anything was painted with them.
  std::size_t registers = 0;
  int bands = 0;  // bands of six rows that paint something
};

// A terminal's reading of the 0-100 percentages of a colour register.
inline std::uint32_t fromPercent(int r, int g, int b) {
  auto channel = [](int p) { return static_cast<std::uint32_t>((p * 255 + 50) / 100); };
  return channel(r) << 16 | channel(g) << 8 | channel(b);
}
// The colour a terminal shows for 0xRRGGBB sent as percentages.
inline std::uint32_t throughPercent(std::uint32_t rgb) {
  // Both directions round, so a colour can shift by one: 0xAA becomes 67 percent and returns as
  // 0xAB, 0x55 becomes 33 and returns as 0x54.
  auto percent = [](std::uint32_t c) { return static_cast<int>((c * 100 + 127) / 255); };
  // Red is shifted without a mask, so rgb must have nothing above its low 24 bits.
  return fromPercent(percent(rgb >> 16), percent((rgb >> 8) & 0xFF), percent(rgb & 0xFF));
}

// Reads one sixel picture: "ESC P p1 ; p2 ; p3 q" ... "ESC \".
inline SixelPicture decodeSixel(std::string_view bytes) {
  SixelPicture out;
  // Returns a copy of what was read so far, so fields parsed before the error keep their values.
  auto fail = [&](std::string why) {
    out.error = std::move(why);
    return out;
  };
  if (bytes.substr(0, 2) != "\x1bP") return fail("no DCS introducer");
  std::size_t i = 2;
  // Starting with one zero makes an omitted number read as 0: both "q" and "0q" give p1 = 0.
  std::vector<int> params{0};
  for (; i < bytes.size() && bytes[i] != 'q'; ++i) {
    if (bytes[i] == ';') {
      params.push_back(0);
    } else if (bytes[i] >= '0' && bytes[i] <= '9') {
      params.back() = params.back() * 10 + (bytes[i] - '0');
    } else {
      return fail("bad DCS parameter");
    }
  }
  if (i >= bytes.size()) return fail("no q");
  ++i;
  out.p1 = params[0];
  out.p2 = params.size() > 1 ? params[1] : 0;
  const std::size_t end = bytes.find("\x1b\\", i);
  if (end == std::string_view::npos) return fail("no string terminator");

  // Moves at past the digits and returns -1 when there are none, so a missing number differs from
  // a written 0. It stops at end, before the terminator.
  auto number = [&](std::size_t& at) {
    int n = 0;
    bool digits = false;
    while (at < end && bytes[at] >= '0' && bytes[at] <= '9') {
      n = n * 10 + (bytes[at++] - '0');
      digits = true;
    }
    return digits ? n : -1;
  };
  if (i < end && bytes[i] == '"') {
    ++i;
    int v[4];
    for (int k = 0; k < 4; ++k) {
      v[k] = number(i);
      if (v[k] < 0) return fail("short raster attributes");
      if (k < 3) {
        if (i >= end || bytes[i] != ';') return fail("short raster attributes");
        ++i;
      }
    }
    out.aspectNumerator = v[0];
    out.aspectDenominator = v[1];
    out.declaredWidth = v[2];
    out.declaredHeight = v[3];
  } else {
    return fail("no raster attributes");
  }
  // The declared size fixes the canvas before any data is read, which is why the raster attributes
  // are required here.
  out.canvas = Canvas(out.declaredWidth, out.declaredHeight);
  std::map<int, std::uint32_t> registers;
  int colour = -1;
  // band is the pixel row at the top of the current band, not a count: 0, 6, 12 and so on.
  int x = 0, band = 0;
  int lastBand = -1;
  while (i < end) {
    const char ch = bytes[i];
    if (ch == '#') {
      ++i;
      const int n = number(i);
      if (n < 0) return fail("colour without a number");
      // "#0;2;0;0;0" defines register 0 without selecting it; "#0" alone selects it.
      if (i < end && bytes[i] == ';') {
        ++i;
        const int space = number(i);
        int c[3];
        for (int& v : c) {
          if (i >= end || bytes[i] != ';') return fail("short colour definition");
          ++i;
          v = number(i);
          if (v < 0 || v > 100) return fail("colour outside 0-100");
        }
        if (space != 2) return fail("colour not in RGB");
        registers[n] = fromPercent(c[0], c[1], c[2]);
      } else {
        // Refusing undefined registers here keeps the lookup while painting from inserting a black
        // one.
        if (!registers.count(n)) return fail("colour used before it was defined");
        colour = n;
      }
      continue;
    }
    int repeat = 1;
    if (ch == '!') {
      ++i;
      repeat = number(i);
      if (repeat < 1 || i >= end) return fail("bad repeat");
    }
    const char data = bytes[i++];
    if (data == '$') {
      // Back to the left edge of the same band, so another colour can be laid into it.
      x = 0;
    } else if (data == '-') {
      x = 0;
      band += 6;
    } else if (data >= '?' && data <= '~') {
      if (colour < 0) return fail("sixel data before any colour");
      // Six bits, the lowest being the top row: '?' paints nothing, '@' the top row only, '~' all
      // six.
      const int bits = data - '?';
      // band never decreases, so comparing with the last one counts a band once even when several
      // colours paint it.
      if (bits != 0 && band != lastBand) {
        ++out.bands;
        lastBand = band;
      }
      for (int k = 0; k < repeat; ++k, ++x) {
        for (int b = 0; b < 6; ++b) {
          // Unset bits skip the bounds check. A picture 13 rows tall needs a third band for rows
          // 12 to 17, and only row 12 may be set there.
          if (!((bits >> b) & 1)) continue;
          const int y = band + b;
          if (x >= out.canvas.width || y >= out.canvas.height) return fail("pixel outside");
          std::int64_t& p = out.canvas.at(x, y);
          if (p >= 0) ++out.canvas.overpainted;
          p = registers[colour];
        }
      }
    } else {
      return fail(std::string("unexpected byte ") + std::to_string(int{data}));
    }
  }
  out.registers = registers.size();
  // Zero bits not transparent: the picture's area is in register 0 wherever nothing else is.
  if (out.p2 != 1) {
    if (!registers.count(0)) return fail("no register 0 to fill with");
    for (auto& p : out.canvas.pixels) {
      if (p < 0) p = registers[0];
    }
  }
  return out;
}

struct KittyCommand {
  std::map<std::string, std::string> keys;
  std::string payload;
};

struct KittyPicture {
  std::string error;
  std::map<std::string, std::string> keys;  // of the first command
  int chunks = 0;
  // Counted in base64 characters, before decoding.
  std::size_t longestChunk = 0;
  Canvas canvas;
};

inline std::optional<std::string> decodeBase64(std::string_view text) {
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char ch : text) {
    int v;
    if (ch >= 'A' && ch <= 'Z') {
      v = ch - 'A';
    } else if (ch >= 'a' && ch <= 'z') {
      v = ch - 'a' + 26;
    } else if (ch >= '0' && ch <= '9') {
      v = ch - '0' + 52;
    } else if (ch == '+') {
      v = 62;
    } else if (ch == '/') {
      v = 63;
    } else if (ch == '=') {
      // Padding ends the whole text. As decodeKitty joins the chunks first, padding in an earlier
      // chunk drops the later ones and shows up as a wrong size.
      break;
    } else {
      return std::nullopt;
    }
    buffer = buffer << 6 | static_cast<std::uint32_t>(v);
    bits += 6;
    // After "TW" 12 bits are waiting: the top eight give 'M' and four stay for the next character.
    // Bits left over at the end are dropped.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

// Reads the kitty graphics commands that make one picture (its chunks), from the front of bytes;
// used tells how many bytes they took.
inline KittyPicture decodeKitty(std::string_view bytes, std::size_t* used = nullptr) {
  KittyPicture out;
  std::string data;
  std::size_t at = 0;
  for (bool more = true; more;) {
    if (bytes.substr(at, 3) != "\x1b_G") {
      out.error = "no graphics command";
      return out;
    }
    const std::size_t end = bytes.find("\x1b\\", at);
    if (end == std::string_view::npos) {
      out.error = "no string terminator";
      return out;
    }
    const std::string_view body = bytes.substr(at + 3, end - at - 3);
    const std::size_t semicolon = body.find(';');
    const std::string_view control = body.substr(0, semicolon);
    std::map<std::string, std::string> keys;
    // The bound includes the size so that empty control data, or a trailing comma, still gives one
    // empty pair and is refused.
    for (std::size_t k = 0; k <= control.size();) {
      std::size_t comma = control.find(',', k);
      if (comma == std::string_view::npos) comma = control.size();
      const std::string_view pair = control.substr(k, comma - k);
      const std::size_t eq = pair.find('=');
      if (eq == std::string_view::npos) {
        out.error = "a key without a value";
        return out;
      }
      keys[std::string(pair.substr(0, eq))] = std::string(pair.substr(eq + 1));
      k = comma + 1;
    }
    const std::string_view chunk =
        semicolon == std::string_view::npos ? std::string_view() : body.substr(semicolon + 1);
    if (out.chunks == 0) {
      out.keys = keys;
    } else {
      for (const auto& [key, value] : keys) {
        // Reading goes on after this error, so the chunk count and used still cover the whole
        // picture.
        if (key != "m" && key != "q") out.error = "a later chunk with control data " + key;
      }
    }
    ++out.chunks;
    out.longestChunk = std::max(out.longestChunk, chunk.size());
    data += chunk;
    // Without m the command is the last one. If m=1 and nothing follows, the next round finds no
    // introducer and fails.
    more = keys.count("m") && keys["m"] == "1";
    at = end + 2;
  }
  // Set only once every chunk was read, but before the pixel data is checked.
  if (used != nullptr) *used = at;
  const auto rgbBytes = decodeBase64(data);
  if (!rgbBytes) {
    out.error = "bad base64";
    return out;
  }
  if (out.keys["f"] != "24") {
    out.error = "not 24-bit RGB";
    return out;
  }
  const int w = std::stoi(out.keys["s"]);
  const int h = std::stoi(out.keys["v"]);
  if (rgbBytes->size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3) {
    out.error = "pixel data of the wrong size";
    return out;
  }
  out.canvas = Canvas(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t p = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                             static_cast<std::size_t>(x)) *
                            3;
      // Through unsigned char first: where char is signed, a byte of FF would otherwise become -1
      // and overwrite the other channels with ones.
      out.canvas.at(x, y) =
          static_cast<std::int64_t>(static_cast<unsigned char>((*rgbBytes)[p]) << 16 |
                                    static_cast<unsigned char>((*rgbBytes)[p + 1]) << 8 |
                                    static_cast<unsigned char>((*rgbBytes)[p + 2]));
    }
  }
  return out;
}

}  // namespace hestiva::terminal::readback
