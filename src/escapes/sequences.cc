/*
 * Builds the escape sequences whose numbers are known only at run time, appending to what the
 * caller's string already holds.
 */
#include "escapes/sequences.h"

namespace sequence {

void cursorTo(std::string& out, int row, int column) {
  out += controlSequenceStart;
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

void foreground(std::string& out, int colour) {
  out += controlSequenceStart;
  // Colour 9 becomes 90 + 9 - 8 = 91.
  out += std::to_string(colour < 8 ? 30 + colour : 90 + colour - 8);
  out += 'm';
}

void kittyChunkStart(std::string& out, bool first, int columns, int rows, bool more) {
  out += kittyIntroducer;
  if (first) {
    out += "a=T,f=100,i=";
    out += kittyImageId;
    // At 0 or below both keys are left out and `rows` is ignored.
    if (columns > 0) {
      out += ",c=";
      out += std::to_string(columns);
      out += ",r=";
      out += std::to_string(rows);
    }
    out += ",C=1,";
  }
  out += more ? "q=2,m=1;" : "q=2,m=0;";
}

}  // namespace sequence
