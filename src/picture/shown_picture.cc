#include "picture/shown_picture.h"

#include "picture/cell_picture.h"
#include "picture/kitty_picture.h"
#include "picture/png_encoder.h"
#include "picture/reduced_picture.h"
#include "picture/sixel.h"

namespace {

// The line shown instead of a picture in a window too small for it, cut to
// the window's width less one column, so that it never wraps.
std::string tooSmallLine(const TerminalDisplay& window) {
  std::string line = tooSmallForThePicture;
  if (window.columns - 1 < static_cast<int>(line.size()))
    line.resize(static_cast<std::size_t>(window.columns > 1 ? window.columns - 1 : 0));
  return line;
}

// The screen as a picture of `size`: enlarged by a whole factor, or reduced
// with its texts kept at their own size.
IndexedPicture pictureOfSize(const GraphicsScreen& screen, PictureSize size) {
  if (size.width > screenWidth)
    return enlargePicture(reducePicture(screen, screenWidth, screenHeight, true),
                          size.width / screenWidth);
  return reduceKeepingTexts(screen, size.width, size.height);
}

// A character-cell picture, or a plain one a column narrower, so that a full
// line never wraps on its own; the too-small line where it does not fit.
ShownPicture cellPicture(const GraphicsScreen& screen, const TerminalDisplay& window,
                         CellGlyphs glyphs, bool plain, int markColour) {
  const PictureSize cells = fitCells(window, maxCellColumns, maxCellRows);
  const CellPicture picture =
      composeCellPicture(screen, cells.width - (plain ? 1 : 0), cells.height, glyphs, markColour);
  if (plain)
    return {PictureForm::Text,
            picture.fits ? cellPictureText(picture) : tooSmallLine(window) + "\r\n", false};
  if (!picture.fits) return {PictureForm::TooSmall, tooSmallLine(window), window.rows > 1};
  return {PictureForm::Cells, cellPictureBytes(picture, screen.palette), false};
}

// What the cells can show, where the window has no room for a picture in
// pixels worth showing.
ShownPicture cellsInstead(const GraphicsScreen& screen, const TerminalDisplay& window,
                          int markColour) {
  return cellPicture(screen, window, window.asciiCells ? CellGlyphs::Ascii : CellGlyphs::Braille,
                     false, markColour);
}

ShownPicture kittyPicture(const GraphicsScreen& screen, const TerminalDisplay& window,
                          int markColour) {
  const KittyPicture shown = fitKittyPicture(window, screenWidth, screenHeight);
  if (shown.size.width <= 0) return cellsInstead(screen, window, markColour);
  // In a window of one row the picture takes that row; the cursor stays.
  return {PictureForm::Image,
          kittyPictureBytes(encodePng(pictureOfSize(screen, shown.size), screen.palette),
                            shown.cells, shown.scaled, shown.cells.rows < window.rows),
          false};
}

ShownPicture sixelPicture(const GraphicsScreen& screen, const TerminalDisplay& window,
                          int markColour) {
  const PictureSize size = fitPicture(window, screenWidth, screenHeight);
  if (size.width <= 0) return cellsInstead(screen, window, markColour);
  if (size.width > screenWidth)  // the screen's own pixels, each encoded as a block
    return {PictureForm::Image,
            encodeSixel(reducePicture(screen, screenWidth, screenHeight, true), screen.palette,
                        size.width / screenWidth),
            false};
  return {PictureForm::Image, encodeSixel(pictureOfSize(screen, size), screen.palette), false};
}

}  // namespace

ShownPicture pictureForWindow(const GraphicsScreen& screen, const TerminalDisplay& window,
                              std::uint8_t markColour) {
  const int mark = markColour != 0 ? markColour : -1;
  switch (window.presentation) {
    case Presentation::Kitty:
      return kittyPicture(screen, window, mark);
    case Presentation::Sixel:
      return sixelPicture(screen, window, mark);
    case Presentation::Cells:
      return cellPicture(screen, window, CellGlyphs::Braille, false, mark);
    case Presentation::AsciiCells:
      return cellPicture(screen, window, CellGlyphs::Ascii, false, mark);
    case Presentation::PlainText:
      return cellPicture(screen, window, CellGlyphs::Ascii, true, mark);
    case Presentation::None:
      break;
  }
  return {PictureForm::None, {}, false};
}
