// What a terminal sends, taken byte by byte however the bytes arrive: text,
// control sequences (ESC [, parameter and intermediate bytes, a final
// byte) and control strings (ESC _ an application's, ESC P a device's, each
// up to ESC \). A sequence is held until it ends; one that turns out to be
// none (cut short by another, broken by a byte it cannot hold, or longer
// than the reader holds) is given back as text, so that no byte is lost or
// put out of order. What a sequence means is its reader's to say.
#ifndef VARNIX_ESCAPES_TERMINAL_INPUT_H
#define VARNIX_ESCAPES_TERMINAL_INPUT_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

enum class InputKind : std::uint8_t {
  Held,      // the byte is held: a sequence may have begun
  Text,      // the byte is text
  Sequence,  // a control sequence ended with the byte
  String,    // a control string ended with the byte
};

// What a byte made. Its views last until the next byte is taken.
struct InputPiece {
  InputKind kind;
  char introducer;         // the byte after ESC: '[', or '_' or 'P' for a string
  char final;              // a control sequence's final byte
  std::string_view bytes;  // the whole piece as it came: the byte, the sequence
  // A sequence's parameter and intermediate bytes, a string's content
  // between its introducer and ESC \.
  std::string_view body;
};

struct InputStep {
  std::string_view givenBack;  // held bytes that made no sequence: text that comes first
  InputPiece piece;
};

inline constexpr std::size_t heldCapacity = 4096;

// Every field zero is a reader that holds nothing.
struct TerminalInput {
  std::size_t limit = 0;  // the most bytes a sequence is held for; 0: heldCapacity

  // private
  std::size_t heldLength = 0;
  char held[heldCapacity];
  char givenBack[heldCapacity];
  char text;  // the text byte of the last step
};

// Takes the next byte received.
InputStep takeInputByte(TerminalInput& input, char c);

// What is held when the bytes end here (nothing more comes, a line ends):
// text. The reader then holds nothing.
std::string_view giveBackHeld(TerminalInput& input);

// The numeric parameters of a control sequence's body, split at ';': each
// empty, non-numeric or longer than 6 digits is -1. The first ones fill
// `values`; the count of them all is returned.
std::size_t numericParameters(std::string_view body, std::span<int> values);

#endif
