// Every sequence the program writes to a terminal, each by the name of what
// it does, in one table: the bytes that frame them, the capabilities (the
// cursor, colours, clearing), the questions asked when the terminal is
// taken, the framing of a sixel picture and of the kitty graphics
// protocol's chunks, then what taking the terminal, giving it back and
// sending a picture again write, each joined from the capabilities. The
// sequences with parameters are written by the functions at the end. No
// other file of the program spells an escape (a test checks it).
#ifndef VARNIX_ESCAPES_SEQUENCES_H
#define VARNIX_ESCAPES_SEQUENCES_H

#include <cstddef>
#include <initializer_list>
#include <string>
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

// A number's decimal digits at compile time.
constexpr JoinedText decimalText(int value) {
  JoinedText digits{};
  do {
    for (std::size_t i = digits.length; i > 0; --i) digits.text[i] = digits.text[i - 1];
    digits.text[0] = static_cast<char>('0' + value % 10);
    ++digits.length;
    value /= 10;
  } while (value > 0);
  return digits;
}

namespace sequence {

// The bytes that frame a sequence: ESC, then what kind follows.
inline constexpr char escape = '\033';
inline constexpr char controlIntroducer = '[';      // ESC [: a control sequence
inline constexpr char applicationIntroducer = '_';  // ESC _: an application's string
inline constexpr char deviceIntroducer = 'P';       // ESC P: a device control string
inline constexpr char stringEnd = '\\';             // ESC \ ends a string
inline constexpr std::string_view controlSequenceStart = "\033[";
inline constexpr std::string_view stringTerminator = "\033\\";

// The capabilities.
inline constexpr std::string_view cursorHome = "\033[H";         // the top-left cell
inline constexpr std::string_view secondRowStart = "\033[2;1H";  // the first cell of row 2
inline constexpr std::string_view clearScreen = "\033[2J";
inline constexpr std::string_view resetAttributes = "\033[0m";
inline constexpr std::string_view blackBackground = "\033[40m";
inline constexpr std::string_view resetToBlackBackground = "\033[0;40m";  // both in one
inline constexpr std::string_view hideCursor = "\033[?25l";
inline constexpr std::string_view showCursor = "\033[?25h";

// The console's new page: the line ended, a form feed, and the cursor back
// at the start of the page's first line.
inline constexpr std::string_view newPage = "\r\n\f\b \r";

// A sixel picture: a device control string of square pixels (9) in which
// a position that no sixel sets keeps what it shows (1); the picture's data
// (its size, palette and bands) follows, then the terminator.
inline constexpr std::string_view sixelIntroducer = "\033P9;1;0q";
inline constexpr std::string_view sixelTerminator = stringTerminator;

// The kitty graphics protocol: every string carries our image number.
inline constexpr int kittyImageNumber = 31;
inline constexpr JoinedText kittyImageIdText = decimalText(kittyImageNumber);
inline constexpr std::string_view kittyImageId = kittyImageIdText.view();
inline constexpr std::string_view kittyIntroducer = "\033_G";

// The questions, each answered by the terminals that know it.
inline constexpr std::string_view cursorQuestion = "\033[?25$p";       // is the cursor shown?
inline constexpr std::string_view pixelSizeQuestion = "\033[14t";      // the window in pixels
inline constexpr std::string_view cellSizeQuestion = "\033[16t";       // a cell in pixels
inline constexpr std::string_view sixelSizeQuestion = "\033[?2;1;0S";  // the largest sixel picture
inline constexpr std::string_view attributesQuestion = "\033[c";       // the device attributes
// Asks the terminal to check a 1 x 1 picture in the kitty graphics protocol
// without keeping it; a terminal that speaks the protocol answers "OK" to
// our image id.
inline constexpr JoinedText kittyQueryText = joinTexts(
    {kittyIntroducer, "i=", kittyImageId, ",s=1,v=1,a=q,t=d,f=24;AAAA", stringTerminator});
inline constexpr std::string_view kittyQuery = kittyQueryText.view();
// Asked in this order: the device attributes, which every terminal
// answers, come last.
inline constexpr JoinedText questions = joinTexts(
    {cursorQuestion, pixelSizeQuestion, cellSizeQuestion, sixelSizeQuestion, kittyQuery,
     attributesQuestion});

// Deletes our kitty picture and frees its data; the terminal does not answer.
inline constexpr JoinedText kittyDeleteText =
    joinTexts({kittyIntroducer, "a=d,d=I,i=", kittyImageId, ",q=2", stringTerminator});
inline constexpr std::string_view kittyDelete = kittyDeleteText.view();
// The empty last chunk of a kitty transmission, without which the terminal
// would take the next picture's data as more of one cut short.
inline constexpr JoinedText kittyLastChunkText =
    joinTexts({kittyIntroducer, "m=0,q=2;", stringTerminator});
inline constexpr std::string_view kittyLastChunk = kittyLastChunkText.view();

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

// The sequences with parameters, appended to `out`.

// The cursor to `row` and `column`, counted from 1.
void cursorTo(std::string& out, int row, int column);

// The foreground in terminal colour `colour` (0..15: SGR 30-37, then 90-97).
void foreground(std::string& out, int colour);

// The start of a kitty chunk up to its payload. The first chunk carries the
// picture: PNG data shown at once as our image, scaled to `columns` x `rows`
// cells where `columns` is above 0 (else at its own size), the cursor left
// where it is. Every chunk asks for no answer and tells whether `more` follow.
// The payload is then ended by stringTerminator.
void kittyChunkStart(std::string& out, bool first, int columns, int rows, bool more);

}  // namespace sequence

#endif
