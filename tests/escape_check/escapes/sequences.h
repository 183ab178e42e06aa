/* Holds ESC [ H, which sends a terminal's cursor to the top left. */
inline constexpr std::string_view cursorHome = "\033[H";
