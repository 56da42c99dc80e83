/*
 * Finds a usable font file and turns it into a glyph table. The search walks the candidate paths
 * in order; a file is read whole under a size cap, unpacked if it starts as gzip, then offered to
 * the PSF1 reader and, if that declines, to the PSF2 reader. A step that fails gives nullopt,
 * which moves the search on to the next path.
 */
#include "hosts/pixels/console_font.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "hosts/pixels/inflate.h"

namespace hestiva::pixels {
namespace {

// No console font comes near this size; a larger file or content is not one.
constexpr std::size_t kMaxFontBytes = std::size_t{1} << 20;

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"),
                                                          &std::fclose);
  if (!f) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[8192];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get());
    bytes.insert(bytes.end(), buffer, buffer + n);
    if (bytes.size() > kMaxFontBytes) return std::nullopt;
    // A short read means end of file or a read error; ferror below tells them apart, so a partly
    // read file is not taken for a whole one.
    if (n < sizeof buffer) break;
  }
  if (std::ferror(f.get())) return std::nullopt;
  return bytes;
}

}  // namespace

std::vector<std::string> consoleFontCandidates() {
  std::vector<std::string> out;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("HESTIVA_FONT"); env != nullptr && *env != '\0') {
    out.emplace_back(env);
  }
  for (const char* name : {"Uni2-VGA8", "Uni1-VGA8", "Lat15-VGA8", "Lat2-VGA8", "FullGreek-VGA8",
                           "Lat38-VGA8", "Lat7-VGA8"}) {
    out.push_back(std::string("/usr/share/consolefonts/") + name + ".psf.gz");
  }
  return out;
}

std::optional<Glyphs> parseConsoleFont(std::span<const std::uint8_t> bytes) {
  if (!looksGzipped(bytes)) return parsePsf(bytes);
  // The cap applies again to the unpacked size, since a small archive can expand far beyond its
  // own length.
  const auto plain = gunzip(bytes, kMaxFontBytes);
  if (!plain) return std::nullopt;
  return parsePsf(*plain);
}

std::optional<Glyphs> parsePsf(std::span<const std::uint8_t> bytes) {
  if (auto g = parsePsf1(bytes)) return g;
  return parsePsf2(bytes);
}

std::optional<Glyphs> loadConsoleFont(const std::string& path) {
  const auto bytes = readFile(path);
  if (!bytes) return std::nullopt;
  auto glyphs = parseConsoleFont(*bytes);
  if (glyphs) glyphs->source = path;
  return glyphs;
}

std::optional<Glyphs> findConsoleFont() {
  for (const auto& path : consoleFontCandidates()) {
    if (auto g = loadConsoleFont(path)) return g;
  }
  return std::nullopt;
}

}  // namespace hestiva::pixels
