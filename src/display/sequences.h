// Every escape sequence the display writes to a terminal, each by the name of
// what it does, in one table: the capabilities first, then the questions
// asked when the terminal is taken, then what taking it, giving it back and
// sending a picture again write, each joined from the capabilities. The
// pictures' own bytes (sixel, the kitty protocol's chunks, the character
// cells) are the picture layer's; the display writes them from the top-left
// cell, which cursorHome puts the cursor on.
#ifndef VARNIX_DISPLAY_SEQUENCES_H
#define VARNIX_DISPLAY_SEQUENCES_H

#include <cstddef>
#include <initializer_list>
#include <string_view>

// Texts joined at compile time; they live as long as the program, as the
// bytes held for giving the terminal back must (host/terminal.h).
struct JoinedText {
  char text[96];
  std::size_t length;
  constexpr std::string_view view() const { return {text, length}; }
};
constexpr JoinedText joinTexts(std::initializer_list<std::string_view> parts) {
  JoinedText joined{};
  for (std::string_view part : parts)
    for (char c : part) joined.text[joined.length++] = c;
  return joined;
}

namespace sequence {

// The capabilities.
inline constexpr std::string_view cursorHome = "\033[H";         // the top-left cell
inline constexpr std::string_view secondRowStart = "\033[2;1H";  // the first cell of row 2
inline constexpr std::string_view clearScreen = "\033[2J";
inline constexpr std::string_view resetAttributes = "\033[0m";
inline constexpr std::string_view blackBackground = "\033[40m";
inline constexpr std::string_view hideCursor = "\033[?25l";
inline constexpr std::string_view showCursor = "\033[?25h";
inline constexpr std::string_view stringTerminator = "\033\\";  // ends a control string

// The questions, each answered by the terminals that know it.
inline constexpr std::string_view cursorQuestion = "\033[?25$p";       // is the cursor shown?
inline constexpr std::string_view pixelSizeQuestion = "\033[14t";      // the window in pixels
inline constexpr std::string_view cellSizeQuestion = "\033[16t";       // a cell in pixels
inline constexpr std::string_view sixelSizeQuestion = "\033[?2;1;0S";  // the largest sixel picture
inline constexpr std::string_view attributesQuestion = "\033[c";       // the device attributes
// Asks the terminal to check a 1 x 1 picture in the kitty graphics protocol
// without keeping it; a terminal that speaks the protocol answers "OK" to
// our image id, 31.
inline constexpr std::string_view kittyQuery = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
// Asked in this order: the device attributes, which every terminal
// answers, come last.
inline constexpr JoinedText questions =
    joinTexts({cursorQuestion, pixelSizeQuestion, cellSizeQuestion, sixelSizeQuestion, kittyQuery,
               attributesQuestion});

// Deletes our kitty picture and frees its data; the terminal does not answer.
inline constexpr std::string_view kittyDelete = "\033_Ga=d,d=I,i=31,q=2\033\\";
// The empty last chunk of a kitty transmission, without which the terminal
// would take the next picture's data as more of one cut short.
inline constexpr std::string_view kittyLastChunk = "\033_Gm=0,q=2;\033\\";

// Taking the terminal over: the cursor hidden, the screen cleared to black.
inline constexpr JoinedText takeOver =
    joinTexts({hideCursor, blackBackground, cursorHome, clearScreen});
// Before a picture is sent again: the screen cleared to black.
inline constexpr JoinedText clearForRedraw = joinTexts({blackBackground, cursorHome, clearScreen});
// Giving the terminal back: the attributes reset and the screen cleared.
inline constexpr JoinedText clearAndReset = joinTexts({resetAttributes, cursorHome, clearScreen});
// Ends a kitty transmission cut short in the middle of a chunk: the chunk's
// string terminator, then the empty last chunk. Sent only after a picture
// was cut short: anywhere else the terminator stands outside a control string.
inline constexpr JoinedText kittyCutShortEnd = joinTexts({stringTerminator, kittyLastChunk});

}  // namespace sequence

#endif
