#include <set>

#include "graphics/font.h"
#include "graphics/font_fnt.h"

namespace {

constexpr unsigned kFontType = 0x8008;
constexpr std::uint64_t kNewHeaderPointer = 0x3C, kNewHeaderSize = 0x40;
constexpr std::uint64_t kResourceTable = 0x24;  // in the new header
constexpr unsigned kMaxAlignShift = 16;
constexpr std::uint64_t kTypeInfoSize = 8, kNameInfoSize = 12;

// The font resources of an executable in the 16-bit "NE" format: an old
// header ("MZ") whose word at 0x3C leads to the new header, whose resource
// table lists each resource by type with its offset and length in units of
// the table's alignment. A resource listed again is passed over.
bool readContainer(Bytes image, std::vector<RasterFont>& fonts) {
  if (!fits(image, 0, kNewHeaderPointer + 4)) return false;
  const std::uint64_t header = dword(image, kNewHeaderPointer);
  if (!fits(image, header, kNewHeaderSize)) return false;
  if (image[header] != 'N' || image[header + 1] != 'E') return false;
  std::uint64_t at = header + word(image, header + kResourceTable);
  if (!fits(image, at, 2)) return false;
  const unsigned shift = word(image, at);
  if (shift > kMaxAlignShift) return false;
  at += 2;

  std::uint64_t budgetLeft = memoryBudget(image.size());
  std::set<std::uint64_t> fontsRead;  // by offset; their cost is in kFontRecordCost
  for (;;) {
    if (!fits(image, at, 2)) return false;
    const unsigned type = word(image, at);
    if (type == 0) return true;
    if (!fits(image, at, kTypeInfoSize)) return false;
    const unsigned count = word(image, at + 2);
    at += kTypeInfoSize;
    if (!fits(image, at, kNameInfoSize * count)) return false;
    for (unsigned i = 0; type == kFontType && i < count; ++i) {
      const std::uint64_t entry = at + kNameInfoSize * i;
      const std::uint64_t offset = std::uint64_t{word(image, entry)} << shift;
      const std::uint64_t length = std::uint64_t{word(image, entry + 2)} << shift;
      if (!fits(image, offset, length)) return false;
      if (fontsRead.count(offset) != 0) continue;
      RasterFont font;
      const FntResult result = readFnt(image.subspan(offset, length), budgetLeft, font);
      if (result == FntResult::Damaged) return false;
      if (result != FntResult::Font) continue;
      fonts.push_back(std::move(font));
      fontsRead.insert(offset);
    }
    at += kNameInfoSize * count;
  }
}

}  // namespace

std::vector<RasterFont> readFonts(std::span<const std::uint8_t> image) {
  std::vector<RasterFont> fonts;
  if (image.size() >= 2 && image[0] == 'M' && image[1] == 'Z') {
    if (!readContainer(image, fonts)) fonts.clear();
    return fonts;
  }
  std::uint64_t budgetLeft = memoryBudget(image.size());
  RasterFont font;
  if (readFnt(image, budgetLeft, font) == FntResult::Font) fonts.push_back(std::move(font));
  return fonts;
}
