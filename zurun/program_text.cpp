// program_text.cpp - reads the program file into memory in one pass, so that
// a pipe or a FIFO, which can be read only once, loads whole.
#include "program_text.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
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

// A regular file whose text the library may read itself, as it stands: it
// does not begin with "#!". Leaves `f` at its start.
bool readable_by_name(std::FILE *f, long long &size) {
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  char head[2] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  const bool plain = std::ferror(f) == 0 && !(n == 2 && head[0] == '#' && head[1] == '!');
  std::clearerr(f);
  if (std::fseek(f, 0, SEEK_SET) != 0) return false;
  size = static_cast<long long>(st.st_size);
  return plain;
}

}  // namespace

std::string program_label(const std::string &path) { return path == "-" ? "<stdin>" : path; }

bool read_program(const std::string &path, std::string &text, std::string &why, bool *by_name) {
  const bool from_stdin = path == "-";
  if (by_name != nullptr) *by_name = false;
  errno = 0;
  std::FILE *f = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    why = std::strerror(errno != 0 ? errno : ENOENT);
    return false;
  }
  text.clear();
  long long size = 0;
  if (!from_stdin && by_name != nullptr && readable_by_name(f, size)) {
    std::fclose(f);
    if (size > INT_MAX) {
      why = "too large";
      return false;
    }
    *by_name = true;
    return true;
  }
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
