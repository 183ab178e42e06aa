// Matches ESC or the one-byte CSI; comparing char with char keeps 0x9b working where char is
// signed.
bool isEscape(char c) { return c == 0x1b || c == '\x9b'; }
// The literal takes in all three hex digits, giving 444.
int twentySeven = 0x1bc;
