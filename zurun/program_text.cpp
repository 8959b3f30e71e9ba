// program_text.cpp - reads the program file into memory in one pass, so that
// a pipe or a FIFO, which can be read only once, loads whole.
#include "program_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zurun {

namespace {

// "#!/usr/bin/env zurun" makes a program an executable script; the line is
// the shell's, not the program's.
void drop_interpreter_line(std::string &text) {
  if (text.compare(0, 2, "#!") != 0) return;
  const std::size_t end = text.find_first_of("\r\n");
  text.erase(0, end == std::string::npos ? text.size() : end);
}

}  // namespace

std::string program_label(const std::string &path) { return path == "-" ? "<stdin>" : path; }

bool read_program(const std::string &path, std::string &text, std::string &why) {
  const bool from_stdin = path == "-";
  errno = 0;
  std::FILE *f = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    why = std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  text.clear();
  char chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  const bool failed = std::ferror(f) != 0;
  const int error = errno;
  if (!from_stdin) std::fclose(f);
  if (failed) {
    why = std::strerror(error != 0 ? error : EIO);
    return false;
  }
  drop_interpreter_line(text);
  return true;
}

}  // namespace zurun
