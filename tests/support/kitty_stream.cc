/*
 * Takes apart a captured stream of graphics commands, and has PNG and zlib data read by outside
 * programs. The stream side cuts out each chunk, decodes its payload and joins the results. The
 * checking side looks for the program, writes the inputs to a temporary directory under their list
 * index, runs one command over them all, sorts the answers back by that index and removes the
 * directory. An absent program or an empty list returns before a directory is made.
 */
#include "support/kitty_stream.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/program.h"

namespace {

constexpr std::string_view chunkStart = "\033_G";
constexpr std::string_view chunkEnd = "\033\\";

// Both sides are wrapped in commas so that only a whole entry matches: "m=1" is found in "a=T,m=1"
// but not in "m=10".
bool hasKey(std::string_view keys, std::string_view key) {
  std::string list = "," + std::string(keys) + ",";
  return list.find("," + std::string(key) + ",") != std::string::npos;
}

// The command's standard output and standard error; `status` its exit status.
std::string run(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return output;
  }
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  int raw = ::pclose(pipe);
  // -1 stands for a shell that did not exit normally, as it does above for a pipe that could not
  // be opened, so neither passes for success.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

bool installed(const char* program) {
  int status = 0;
  run(std::string("command -v ") + program, status);
  return status == 0;
}

std::string writeTemporaryFile(const std::string& directory, std::string_view bytes,
                               const char* name = "picture.png") {
  std::string path = directory + "/" + name;
  // Leaving the function closes the stream and flushes it, so a command started afterwards finds
  // the bytes in the file.
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace

// Each four characters become a 24-bit group, cut into three bytes less one per '='. For "TWE="
// the values 19, 22, 4 and a zero for the padding give 0x4D 0x61, "Ma". Empty text succeeds with
// nothing decoded; after a false return `out` may hold the groups before the bad one.
bool decodeBase64(std::string_view text, std::string& out) {
  out.clear();
  if (text.size() % 4 != 0) return false;
  auto value = [](char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); i += 4) {
    // An '=' in third place before another character counts as no padding, and value() then
    // rejects it.
    int padding = text[i + 3] != '=' ? 0 : text[i + 2] != '=' ? 1 : 2;
    if (padding > 0 && i + 4 != text.size()) return false;  // only at the very end
    unsigned group = 0;
    for (int k = 0; k < 4; ++k) {
      int v = k >= 4 - padding ? 0 : value(text[i + static_cast<std::size_t>(k)]);
      if (v < 0) return false;
      group = group << 6 | static_cast<unsigned>(v);
    }
    for (int k = 0; k < 3 - padding; ++k) out += static_cast<char>((group >> (16 - 8 * k)) & 0xFF);
  }
  return true;
}

// `at` is where the search resumes and t.end where the last accepted chunk stopped. An error
// return keeps the chunks and data accepted before it.
KittyTransmission readKittyTransmission(std::string_view bytes) {
  KittyTransmission t;
  std::size_t at = 0;
  for (;;) {
    std::size_t start = bytes.find(chunkStart, at);
    if (start == std::string_view::npos) {
      t.error = t.chunks.empty() ? "no a=T command" : "no chunk with m=0";
      return t;
    }
    std::size_t end = bytes.find(chunkEnd, start);
    if (end == std::string_view::npos) {
      t.error = "a chunk without its end";
      return t;
    }
    std::string_view body =
        bytes.substr(start + chunkStart.size(), end - start - chunkStart.size());
    std::size_t semicolon = body.find(';');
    KittyChunk chunk{
        std::string(body.substr(0, semicolon)),
        semicolon == std::string_view::npos ? "" : std::string(body.substr(semicolon + 1))};
    at = end + chunkEnd.size();
    if (t.chunks.empty() && !hasKey(chunk.keys, "a=T")) continue;  // not the transmission
    // A later chunk has to start exactly where the previous one ended; even a newline between them
    // is an error.
    if (!t.chunks.empty() && start != t.end) {
      t.error = "bytes between chunks";
      return t;
    }
    std::string decoded;
    // Decoding goes chunk by chunk, so each payload's own length has to be a multiple of four, not
    // just that of the joined text.
    if (!decodeBase64(chunk.payload, decoded)) {
      t.error = "chunk " + std::to_string(t.chunks.size()) + " is not base64";
      return t;
    }
    t.data += decoded;
    t.end = at;
    // Worked out before the move below takes chunk.keys away. A chunk with no m key also ends the
    // transmission.
    bool last = !hasKey(chunk.keys, "m=1");
    t.chunks.push_back(std::move(chunk));
    if (last) return t;
  }
}

// The script gets two paths per file, the PNG and the place for its pixels, and its output is read
// as one line per file in argument order. The exit status is not consulted: a file with no line
// left gets "the reader failed".
std::vector<ReadPng> readPngsWithPython(const std::vector<std::string>& pngs) {
  std::vector<ReadPng> reads(pngs.size());
  const bool found = installed("python3");
  for (ReadPng& read : reads) read.readerFound = found;
  if (!found || pngs.empty()) return reads;
  std::string directory = makeTemporaryDirectory();
  std::string arguments;
  for (std::size_t i = 0; i < pngs.size(); ++i) {
    std::string name = std::to_string(i);
    std::string path = writeTemporaryFile(directory, pngs[i], (name + ".png").c_str());
    arguments += " '" + path + "' '" + directory + "/" + name + ".pixels'";
  }
  int status = 0;
  std::istringstream said(
      run("python3 '" VARNIX_SOURCE_DIR "/tests/support/png_read.py'" + arguments, status));
  for (std::size_t i = 0; i < pngs.size(); ++i) {
    ReadPng& read = reads[i];
    std::string line;
    if (!std::getline(said, line)) {
      read.fault = "the reader failed";
    } else if (line.rfind("fault: ", 0) == 0) {
      read.fault = line;
    } else {
      std::istringstream fields(line);
      fields >> read.width >> read.height >> read.palette;
      if (read.palette.rfind("palette=", 0) == 0) read.palette.erase(0, 8);
      std::ifstream in(directory + "/" + std::to_string(i) + ".pixels", std::ios::binary);
      read.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  std::filesystem::remove_all(directory);
  return reads;
}

ReadPng readPngWithPython(std::string_view png) {
  return readPngsWithPython({std::string(png)})[0];
}

std::vector<std::string> pngcheckFaults(const std::vector<std::string>& pngs, bool& found) {
  std::vector<std::string> faults(pngs.size());
  found = installed("pngcheck");
  if (!found || pngs.empty()) return faults;
  std::string directory = makeTemporaryDirectory();
  std::vector<std::string> paths;
  std::string arguments;
  for (std::size_t i = 0; i < pngs.size(); ++i) {
    paths.push_back(writeTemporaryFile(directory, pngs[i], (std::to_string(i) + ".png").c_str()));
    arguments += " '" + paths.back() + "'";
  }
  int status = 0;
  std::istringstream said(run("pngcheck -q" + arguments, status));
  // With -q pngcheck writes only its errors, each line naming the file.
  for (std::string line; std::getline(said, line);) {
    bool named = false;
    // The full path is searched for, so input 0 does not claim a line about input 10: "/0.png"
    // does not occur in "/10.png".
    for (std::size_t i = 0; i < paths.size(); ++i)
      if (line.find(paths[i]) != std::string::npos) {
        faults[i] += (faults[i].empty() ? "" : "\n") + line;
        named = true;
      }
    // A line that names no input is charged to all of them rather than dropped.
    if (!named)
      for (std::string& fault : faults) fault += (fault.empty() ? "" : "\n") + line;
  }
  bool told = false;
  for (const std::string& fault : faults) told = told || !fault.empty();
  // A failing exit without any output would otherwise look like a list without errors.
  if (status != 0 && !told)
    for (std::string& fault : faults) fault = "pngcheck failed";
  std::filesystem::remove_all(directory);
  return faults;
}

std::string pngcheckFaults(std::string_view png, bool& found) {
  return pngcheckFaults(std::vector<std::string>{std::string(png)}, found)[0];
}

std::vector<std::string> inflateWithPython(const std::vector<std::string>& streams, bool& found) {
  std::vector<std::string> plains(streams.size());
  found = installed("python3");
  if (!found || streams.empty()) return plains;
  std::string directory = makeTemporaryDirectory();
  std::string arguments;
  for (std::size_t i = 0; i < streams.size(); ++i)
    arguments += " '" + writeTemporaryFile(directory, streams[i], std::to_string(i).c_str()) + "'";
  // Each stream's bytes to NAME.plain, or what zlib objected to to NAME.fault.
  int status = 0;
  // The script stands between single quotes for the shell, so its own strings use double quotes; a
  // single quote inside would end it early.
  std::string said = run(
      "python3 -c '\n"
      "import sys, zlib\n"
      "for name in sys.argv[1:]:\n"
      "    try:\n"
      "        open(name + \".plain\", \"wb\").write(zlib.decompress(open(name, \"rb\").read()))\n"
      "    except zlib.error as fault:\n"
      "        open(name + \".fault\", \"w\").write(str(fault))\n"
      "'" + arguments,
      status);
  for (std::size_t i = 0; i < streams.size(); ++i) {
    std::string name = directory + "/" + std::to_string(i);
    std::ifstream plain(name + ".plain", std::ios::binary);
    std::ifstream fault(name + ".fault");
    if (plain) {
      plains[i].assign(std::istreambuf_iterator<char>(plain), std::istreambuf_iterator<char>());
    } else {
      plains[i] = "<fault> " + (fault ? std::string(std::istreambuf_iterator<char>(fault),
                                                    std::istreambuf_iterator<char>())
                                      : said);
    }
  }
  std::filesystem::remove_all(directory);
  return plains;
}
