/*
 * Checks the deflate and gzip decoders against byte strings held in the source, then against the
 * gzip program where console fonts are installed. Both decoders take a byte vector and an output
 * limit and return an optional, which is empty when the input is refused. The literals become
 * vectors through one helper and results become text through another, so failures print readably.
 * One table of good streams feeds the decoding, truncation and limit tests, while a single gzip
 * member is cut, altered or given extra header fields by the gzip tests.
 */
#include "hosts/pixels/inflate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/table_cases.h"

namespace hestiva::pixels {
namespace {

using hestiva::testing::forEachCase;

std::vector<std::uint8_t> bytes(std::string_view s) {
  return {s.begin(), s.end()};
}
std::string text(const std::vector<std::uint8_t>& b) {
  return {b.begin(), b.end()};
}

// 65536 bytes is far above the longest expected text here, 600 bytes, so a refusal under this
// limit comes from the stream and not from its size.
constexpr std::size_t kRoomy = 1 << 16;

// Streams written by a common deflate encoder, one of each block kind, and what they hold.
struct Stream {
  const char* what;
  // The length is given explicitly in each entry because the data holds zero bytes: measured as a
  // C string, the empty stored block would shrink from 5 bytes to 1.
  std::string_view deflated;
  std::string plain;
};
// The limit test picks entries 1 and 4 by position, so a new stream belongs at the end.
const Stream kStreams[] = {
    {"empty stored block", {"\x01\x00\x00\xff\xff", 5}, ""},
    {"stored block", {"\x01\x07\x00\xf8\xffHestiva", 12}, "Hestiva"},
    {"fixed code, one literal", {"\x73\x04\x00", 3}, "A"},
    {"fixed code, back-references", {"\x4b\x4c\x4a\x4e\x44\x45\x00", 7}, "abcabcabcabcabcabc"},
    {"fixed code, overlapping copies of 258",
     {"\xab\xaa\x1a\x05\xa3\x80\xfa\x00\x00", 9},
     std::string(600, 'z')},
    {"dynamic code",
     {"\x4d\x8d\x51\x0a\x80\x30\x0c\x43\xaf\xd2\xab\xd5\x19\xd8\x47\x34\xb0\x16\xbc\xfe\x98\xa2"
      "\xf5\x27\x84\x24\xbc\x50\x11\xd6\x95\x76\x79\x62\x58\x88\x3e\x6c\xf3\xc0\x81\x33\xef\x82"
      "\xf2\xbd\x4c\x13\x89\x96\xfa\x8d\xb8\x10\x25\x5f\x5e\xd3\x87\xda\xe1\xef\xcd\xc2\x4d",
      65},
     "loss hot water solar basement hot load hot load collector basement loss loss loss basement "
     "collector solar heat water hot "},
};

TEST(Inflate, DecodesEveryBlockKind) {
  for (const auto& s : kStreams) {
    const auto got = inflate(bytes(s.deflated), kRoomy);
    // Stops the test here on failure, since the next line dereferences the optional.
    ASSERT_TRUE(got.has_value()) << s.what;
    EXPECT_EQ(text(*got), s.plain) << s.what;
  }
}

TEST(Inflate, EveryTruncationFailsCleanly) {
  for (const auto& s : kStreams) {
    // Runs from empty input to one byte short of the whole. This works only while no stream
    // carries spare bytes after its final block.
    for (std::size_t n = 0; n < s.deflated.size(); ++n) {
      EXPECT_FALSE(inflate(bytes(s.deflated.substr(0, n)), kRoomy).has_value())
          << s.what << " cut to " << n << " bytes";
    }
  }
}

TEST(Inflate, RefusesMalformedStreams) {
  // In the length mismatch, 7 is stored as 07 00 and its complement should be f8 ff, but the last
  // byte is fe. The overlong block has a correct complement but claims 8 bytes with 7 present.
  const struct {
    const char* what;
    std::string_view deflated;
  } cases[] = {
      {"reserved block type 3", {"\x07\x00", 2}},
      {"stored length and its complement disagree",
       {"\x01\x07\x00\xf8\xfe"
        "Hestiva",
        12}},
      {"stored block longer than the input",
       {"\x01\x08\x00\xf7\xff"
        "Hestiva",
        12}},
      // Fixed code: length 3 at distance 1 as the first symbol, with nothing written yet.
      {"back-reference before the start", {"\x03\x02\x00", 3}},
      // A dynamic header whose code-length code gives three symbols a 1-bit code.
      {"over-subscribed code", {"\x05\x00\x92\x00\x00\x00", 6}},
      {"no final block", {"\x00\x00\x00\xff\xff", 5}},
  };
  forEachCase(
      cases, [](const auto& c) { return c.what; },
      [&](const auto& c) {
        EXPECT_FALSE(inflate(bytes(c.deflated), kRoomy).has_value()) << c.what;
      });
}

TEST(Inflate, OutputBeyondTheLimitIsRefused) {
  const auto& run = kStreams[4];  // 600 bytes
  // The limit is inclusive: 600 bytes fit in 600, and with 599 the whole result is refused, not
  // shortened.
  EXPECT_TRUE(inflate(bytes(run.deflated), 600).has_value());
  EXPECT_FALSE(inflate(bytes(run.deflated), 599).has_value());
  const auto& stored = kStreams[1];  // 7 bytes
  EXPECT_FALSE(inflate(bytes(stored.deflated), 6).has_value());
}

// gzip -n of "Hestiva\n": header, deflate stream, CRC-32, length.
const std::string_view kGzip = {
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xf3\x48\x2d\x2e\xc9\x2c\x4b\xe4\x02\x00\x80\x43\x51"
    "\x4d\x08\x00\x00\x00",
    28};

TEST(Gunzip, ReadsTheMemberAndChecksItsTrailer) {
  const auto got = gunzip(bytes(kGzip), kRoomy);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(text(*got), "Hestiva\n");
  // The member has 10 header bytes and 10 deflate bytes, so the CRC starts at offset 20 and the
  // length at 24.
  for (std::size_t at : {std::size_t{20}, std::size_t{24}}) {  // CRC, then length
    auto bad = bytes(kGzip);
    // Flipping the low bit turns the stored length 8 into 9. The deflate data stays intact, so
    // only the trailer comparison can refuse the file.
    bad[at] ^= 1;
    EXPECT_FALSE(gunzip(bad, kRoomy).has_value()) << "byte " << at << " changed";
  }
  for (std::size_t n = 0; n < kGzip.size(); ++n) {
    EXPECT_FALSE(gunzip(bytes(kGzip.substr(0, n)), kRoomy).has_value()) << n;
  }
}

TEST(Gunzip, SkipsTheOptionalHeaderFields) {
  // Optional fields sit between the fixed 10-byte header and the deflate data, so the member is
  // split there.
  const std::string body(kGzip.substr(10));
  const struct {
    const char* what;
    // The flag bits combine: 0x18 is 0x08 for the name plus 0x10 for the comment, each ended by a
    // zero byte.
    std::uint8_t flags;
    // The extra field starts with a little-endian length: 03 00 announces "abc". That literal is
    // split because a hex escape would otherwise swallow the letters as further digits.
    std::string fields;
    bool ok;
  } cases[] = {
      {"extra field", 0x04,
       std::string("\x03\x00"
                   "abc",
                   5),
       true},
      {"file name", 0x08, std::string("INITVAL.DFV\0", 12), true},
      {"name and comment", 0x18, std::string("a\0b\0", 4), true},
      {"header CRC", 0x02, "xy", true},
      {"reserved flag", 0x20, "", false},
      {"extra field longer than the file", 0x04, std::string("\xff\x00", 2), false},
  };
  forEachCase(
      cases, [](const auto& c) { return c.what; },
      [&](const auto& c) {
        std::string file(kGzip.substr(0, 10));
        file[3] = static_cast<char>(c.flags);
        file += c.fields + (c.ok ? body : "");
        const auto got = gunzip(bytes(file), kRoomy);
        EXPECT_EQ(got.has_value(), c.ok) << c.what;
        if (got) {
          EXPECT_EQ(text(*got), "Hestiva\n") << c.what;
        }
      });
  auto notDeflate = bytes(kGzip);
  // Byte 2 names the compression method, where 8 means deflate.
  notDeflate[2] = 7;
  EXPECT_FALSE(gunzip(notDeflate, kRoomy).has_value());
}

// Every console font the system has decodes to exactly what the system's gzip gives.
TEST(Gunzip, AgreesWithGzipOnTheSystemFonts) {
  const std::filesystem::path dir = "/usr/share/consolefonts";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no console fonts installed";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".gz") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const std::string command = "gzip -dc '" + entry.path().string() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::uint8_t> want;
    // The int keeps a 0xff byte distinct from EOF; a char could end the loop early on binary data.
    for (int c; (c = std::fgetc(pipe)) != EOF;) want.push_back(static_cast<std::uint8_t>(c));
    pclose(pipe);
    // Allows 4194304 bytes per font; one that expands further would fail the assertion below.
    const auto got = gunzip(file, std::size_t{1} << 22);
    ASSERT_TRUE(got.has_value()) << entry.path();
    EXPECT_EQ(*got, want) << entry.path();
  }
}

}  // namespace
}  // namespace hestiva::pixels
