#include "fon_writer.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace {

// Little-endian output with fields patched in once their values are known.
struct Output {
  std::vector<std::uint8_t> bytes;

  std::size_t size() const { return bytes.size(); }
  void byte(unsigned value) { bytes.push_back(static_cast<std::uint8_t>(value)); }
  void word(unsigned value) {
    byte(value & 0xFF);
    byte(value >> 8 & 0xFF);
  }
  void dword(std::uint32_t value) {
    word(value & 0xFFFF);
    word(value >> 16);
  }
  void text(std::string_view value) { bytes.insert(bytes.end(), value.begin(), value.end()); }
  void zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
  void align(std::size_t boundary) { zeros((boundary - size() % boundary) % boundary); }
  void patchWord(std::size_t at, unsigned value) {
    bytes[at] = value & 0xFF;
    bytes[at + 1] = value >> 8 & 0xFF;
  }
  void patchDword(std::size_t at, std::uint32_t value) {
    patchWord(at, value & 0xFFFF);
    patchWord(at + 2, value >> 16);
  }
};

// Offsets of the .FNT header fields that are patched.
constexpr std::size_t kSizeField = 2, kWidthBytesField = 99, kFaceField = 105;
constexpr std::size_t kBitsOffsetField = 113, kHeaderSize = 118;
// A font directory entry repeats the header up to and including the face
// offset, then a reserved double word.
constexpr std::size_t kDirectoryEntryHeader = 113;

constexpr unsigned kAlignShift = 4;
constexpr std::size_t kAlignment = std::size_t{1} << kAlignShift;
constexpr std::size_t kNewHeader = 0x80;

struct Glyph {
  int width;
  const std::uint8_t* pixels;  // null for a blank glyph
};

// A glyph in strips 8 pixels wide, each `height` bytes from the top down,
// the high bit the leftmost pixel.
void writeGlyph(Output& out, Glyph glyph, int height) {
  for (int strip = 0; strip * 8 < glyph.width; ++strip)
    for (int y = 0; y < height; ++y) {
      unsigned bits = 0;
      for (int x = strip * 8; x < strip * 8 + 8 && x < glyph.width && glyph.pixels; ++x)
        if (glyph.pixels[y * glyph.width + x]) bits |= 0x80u >> (x - strip * 8);
      out.byte(bits);
    }
}

void writeFntHeader(Output& out, const FontDescription& d) {
  const RasterFont& f = d.font;
  out.word(0x200);
  out.dword(0);  // size, patched
  std::string copyright = d.copyright.substr(0, 59);
  out.text(copyright);
  out.zeros(60 - copyright.size());
  out.word(0);  // raster font
  out.word(static_cast<unsigned>(d.points));
  out.word(96);  // vertical and horizontal resolution
  out.word(96);
  out.word(static_cast<unsigned>(d.ascent));
  out.word(static_cast<unsigned>(d.internalLeading));
  out.word(0);  // external leading
  out.byte(0);  // italic, underline, strike-out
  out.byte(0);
  out.byte(0);
  out.word(static_cast<unsigned>(d.weight));
  out.byte(0);  // ANSI character set
  out.word(0);  // pixel width 0: proportional
  out.word(static_cast<unsigned>(f.pixelHeight));
  out.byte(0x21);  // sans-serif family; the low bit set means variable pitch
  out.word(static_cast<unsigned>(f.averageWidth));
  out.word(static_cast<unsigned>(*std::max_element(f.glyphWidths.begin(), f.glyphWidths.end())));
  out.byte(static_cast<unsigned>(f.firstChar));
  out.byte(static_cast<unsigned>(f.lastChar));
  out.byte(static_cast<unsigned>(f.defaultChar));
  out.byte(f.firstChar <= ' ' && ' ' <= f.lastChar ? ' ' - f.firstChar : 0);  // break character
  out.word(0);   // width bytes, patched
  out.dword(0);  // no device name
  out.dword(0);  // face offset, patched
  out.dword(0);  // bits pointer, set when loaded
  out.dword(0);  // bits offset, patched
  out.byte(0);
}

// An old-style header and a DOS program that says what the file is and
// exits; the word at 0x3C leads to the new header.
void writeStub(Output& out) {
  constexpr std::string_view message = "This is a Windows font file.\r\n$";
  out.text("MZ");
  out.word(kNewHeader);  // bytes in the last 512-byte page
  out.word(1);           // pages
  out.word(0);           // relocations
  out.word(4);           // header paragraphs
  out.word(0x10);        // extra paragraphs, for the stack
  out.word(0xFFFF);
  out.word(0);  // SS:SP
  out.word(0x100);
  out.word(0);  // checksum
  out.word(0);  // CS:IP
  out.word(0);
  out.word(0x40);  // relocation table
  out.word(0);     // overlay
  out.zeros(0x3C - out.size());
  out.dword(kNewHeader);
  // push cs; pop ds; mov dx, message; mov ah, 9; int 21h; mov ax, 4C01h; int 21h
  const std::uint8_t code[] = {0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09,
                               0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
  out.bytes.insert(out.bytes.end(), std::begin(code), std::end(code));
  out.text(message);
  out.zeros(kNewHeader - out.size());
}

// Offsets into the new header of the fields that are patched.
constexpr std::size_t kEntryTableField = 0x04, kNonResidentSizeField = 0x20;
constexpr std::size_t kResidentField = 0x26, kModuleRefField = 0x28, kImportField = 0x2A;
constexpr std::size_t kNonResidentField = 0x2C, kNewHeaderSize = 0x40;

void writeNewHeader(Output& out) {
  out.text("NE");
  out.byte(5);  // linker version
  out.byte(10);
  out.word(0);  // entry table, patched
  out.word(2);  // its length: empty
  out.dword(0);
  out.word(0x8300);          // a library of the Windows application type
  out.zeros(0x20 - 0x0E);    // no data segment, heap, stack, entry point or modules
  out.word(0);               // non-resident name table length, patched
  out.word(kNewHeaderSize);  // no segments
  out.word(kNewHeaderSize);  // the resource table follows the header
  out.zeros(0x30 - 0x26);    // name tables, patched
  out.word(0);               // movable entries
  out.word(kAlignShift);     // segment alignment
  out.word(0);               // resource segments
  out.byte(2);               // for Windows
  out.byte(0);
  out.zeros(0x3E - 0x38);
  out.word(0x30A);  // Windows version 3.10
}

// The font directory: the number of fonts, then each one's ordinal, the
// start of its header and its device and face names.
void writeFontDirectory(Output& out, const std::vector<std::uint8_t>& font,
                        const std::string& face) {
  out.word(1);
  out.word(1);
  out.bytes.insert(out.bytes.end(), font.begin(), font.begin() + kDirectoryEntryHeader);
  out.byte(0);
  out.text(face);
  out.byte(0);
}

unsigned units(std::size_t bytes) {
  return static_cast<unsigned>((bytes + kAlignment - 1) >> kAlignShift);
}

}  // namespace

std::vector<std::uint8_t> fntImage(const FontDescription& d) {
  const RasterFont& f = d.font;
  const int count = f.lastChar - f.firstChar + 1;
  std::vector<Glyph> glyphs;
  for (int i = 0; i < count; ++i)
    glyphs.push_back({f.glyphWidths[i], f.pixels.data() + f.glyphOffsets[i]});
  // The table's extra entry after the last character: a blank as wide as a space.
  const int space = ' ' - f.firstChar;
  glyphs.push_back({space >= 0 && space < count ? f.glyphWidths[space] : f.averageWidth, nullptr});

  Output out;
  writeFntHeader(out, d);
  const std::size_t bits = kHeaderSize + 4 * glyphs.size();
  std::size_t offset = bits, widthBytes = 0;
  for (const Glyph& glyph : glyphs) {
    const std::size_t strips = (static_cast<std::size_t>(glyph.width) + 7) / 8;
    out.word(static_cast<unsigned>(glyph.width));
    out.word(static_cast<unsigned>(offset));
    offset += strips * static_cast<std::size_t>(f.pixelHeight);
    widthBytes += strips;
  }
  for (const Glyph& glyph : glyphs) writeGlyph(out, glyph, f.pixelHeight);
  const std::size_t face = out.size();
  out.text(f.face);
  out.byte(0);
  // Glyph offsets of version 2.0 are words.
  if (offset > 0xFFFF) throw std::length_error("font too large for a version 2.0 file");
  out.patchDword(kSizeField, static_cast<std::uint32_t>(out.size()));
  out.patchWord(kWidthBytesField, static_cast<unsigned>((widthBytes + 1) & ~std::size_t{1}));
  out.patchDword(kFaceField, static_cast<std::uint32_t>(face));
  out.patchDword(kBitsOffsetField, static_cast<std::uint32_t>(bits));
  return out.bytes;
}

std::vector<std::uint8_t> fonImage(const FontDescription& d) {
  const std::vector<std::uint8_t> font = fntImage(d);
  Output directory;
  writeFontDirectory(directory, font, d.font.face);

  Output out;
  writeStub(out);
  writeNewHeader(out);
  const std::size_t table = out.size();
  const std::size_t tableSize = 2 + 2 * (8 + 12) + 2 + 8 + 1;
  const std::string description =
      "FONTRES 100,96,96 : " + d.font.face + " " + std::to_string(d.points);
  const std::size_t resident = table + tableSize;
  const std::size_t moduleRefs = resident + 1 + d.moduleName.size() + 2 + 1;
  const std::size_t entries = moduleRefs + 1;  // after the imported names' empty string
  const std::size_t nonResident = entries + 2;
  const std::size_t directoryAt = nonResident + 1 + description.size() + 2 + 1;
  const std::size_t directoryStart = (directoryAt + kAlignment - 1) & ~(kAlignment - 1);
  const std::size_t fontStart =
      (directoryStart + directory.size() + kAlignment - 1) & ~(kAlignment - 1);

  // The resource table: alignment shift, then per type its id and count and
  // per resource its offset, length, flags and id; names follow the last type.
  out.word(kAlignShift);
  out.word(0x8007);  // font directory
  out.word(1);
  out.dword(0);
  out.word(units(directoryStart) & 0xFFFF);
  out.word(units(directory.size()));
  out.word(0x0050);                                // moveable, preloaded
  out.word(static_cast<unsigned>(tableSize - 9));  // named by the string "FONTDIR"
  out.dword(0);
  out.word(0x8008);  // font
  out.word(1);
  out.dword(0);
  out.word(units(fontStart));
  out.word(units(font.size()));
  out.word(0x1030);  // moveable, shareable, discardable
  out.word(0x8001);  // ordinal 1
  out.dword(0);
  out.word(0);
  out.byte(7);
  out.text("FONTDIR");
  out.byte(0);

  out.byte(static_cast<unsigned>(d.moduleName.size()));  // resident names
  out.text(d.moduleName);
  out.word(0);
  out.byte(0);
  out.byte(0);  // no module references; the imported names' empty string
  out.word(0);  // the empty entry table
  out.byte(static_cast<unsigned>(description.size()));  // non-resident names
  out.text(description);
  out.word(0);
  out.byte(0);
  out.align(kAlignment);
  out.bytes.insert(out.bytes.end(), directory.bytes.begin(), directory.bytes.end());
  out.align(kAlignment);
  out.bytes.insert(out.bytes.end(), font.begin(), font.end());
  out.align(kAlignment);

  if (out.size() != fontStart + ((font.size() + kAlignment - 1) & ~(kAlignment - 1)))
    throw std::logic_error("font file layout mismatch");
  out.patchWord(kNewHeader + kEntryTableField, static_cast<unsigned>(entries - kNewHeader));
  out.patchWord(kNewHeader + kNonResidentSizeField,
                static_cast<unsigned>(directoryAt - nonResident));
  out.patchWord(kNewHeader + kResidentField, static_cast<unsigned>(resident - kNewHeader));
  out.patchWord(kNewHeader + kModuleRefField, static_cast<unsigned>(moduleRefs - kNewHeader));
  out.patchWord(kNewHeader + kImportField, static_cast<unsigned>(moduleRefs - kNewHeader));
  out.patchDword(kNewHeader + kNonResidentField, static_cast<std::uint32_t>(nonResident));
  return out.bytes;
}
