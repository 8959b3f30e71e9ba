// program_expectation.h - what a program's .expect file says (how it is run,
// its stops and output) and how an instance is set up to run it; shared by
// the program table and the reach measurement, so both run a program alike.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zulib.h"

namespace programs {

// name.bas is the program; name.expect holds "key: value" lines, then a line
// "output:" after which the rest of the file is the exact console output.
//   input: text       console input (\n and \t are escapes); default none
//   stops: 3 3 1      every stop code in order (runs go on after 3, 4, 6, 7)
//   error: N          error code of the last run (default 0)
//   load-error: N     the load fails with N and nothing runs
//   step: 1           step mode on
//   break: KEYWORD B A   break flags of a keyword (B, A are 0 or 1)
//   max-runs: N       guard against a program that never stops (default 1000)
//   budget: N         statements per run (zudll_setbudget)
//   memory: BYTES     memory limit (zudll_setmemorylimit)
//   files: MODE       file access: 0 all, 1 none, 2 read only
//   strings: 1        the string library on (zudll_openstrings)
//   finding: L:C CODE a finding of the checker (zudll_check), one key each,
//                     in order; a program without any must draw none
struct expectation {
  std::string input;
  std::vector<int> stops;
  int error = 0;
  int load_error = 0;
  int step = 0;
  std::vector<std::string> breaks;
  int max_runs = 1000;
  long long budget = 0;
  long long memory = 0;
  int files = 0;
  int strings = 0;
  std::vector<std::string> findings;
  std::string output;
  std::vector<std::string> unknown_keys;  // keys this reader does not know
};

inline std::string read_file(const std::filesystem::path &p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline std::string unescape(const std::string &s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out += n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n == '0' ? '\0' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

inline expectation parse_expectation(const std::string &text) {
  expectation e;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (line == "output:") {
      e.output = pos <= text.size() ? text.substr(pos) : "";
      break;
    }
    if (line.empty() || line[0] == '#') continue;
    std::size_t colon = line.find(':');
    std::string key = line.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    std::istringstream v(value);
    if (key == "input") e.input = unescape(value);
    else if (key == "stops")
      for (int s; v >> s;) e.stops.push_back(s);
    else if (key == "error") v >> e.error;
    else if (key == "load-error") v >> e.load_error;
    else if (key == "step") v >> e.step;
    else if (key == "break") e.breaks.push_back(value);
    else if (key == "max-runs") v >> e.max_runs;
    else if (key == "budget") v >> e.budget;
    else if (key == "memory") v >> e.memory;
    else if (key == "files") v >> e.files;
    else if (key == "strings") v >> e.strings;
    else if (key == "finding") e.findings.push_back(value);
    else e.unknown_keys.push_back(key);
  }
  return e;
}

// The expectation beside a program (`base` without its extension); the
// defaults when there is none.
inline expectation expectation_of(std::filesystem::path base) {
  base += ".expect";
  return std::filesystem::exists(base) ? parse_expectation(read_file(base)) : expectation{};
}

// Sets an instance up as the expectation says, before the load. Returns
// what the instance refused, empty when it took everything.
inline std::vector<std::string> set_up(zudll_handle h, const expectation &e,
                                       std::vector<char> &out) {
  std::vector<std::string> refused;
  auto check = [&](int rc, const char *what) {
    if (rc != 0) refused.push_back(what);
  };
  check(zudll_setout(h, out.data(), static_cast<int>(out.size()) - 1), "setout");
  // Without an input key the console input is empty text, never the
  // process's own standard input.
  check(zudll_setin(h, e.input.c_str(), static_cast<int>(e.input.size())), "setin");
  zudll_setstep(h, e.step);
  check(zudll_setbudget(h, e.budget), "setbudget");
  check(zudll_setmemorylimit(h, e.memory), "setmemorylimit");
  check(zudll_setfileaccess(h, e.files), "setfileaccess");
  if (e.strings != 0) check(zudll_openstrings(h), "openstrings");
  for (const std::string &b : e.breaks) {
    std::istringstream v(b);
    std::string kw;
    int before = 0, after = 0, found = 0;
    v >> kw >> before >> after;
    zudll_setoperatorbreak(h, kw.c_str(), before, after, &found);
    if (found != 1) refused.push_back("break " + kw);
  }
  return refused;
}

// Copies the .dat and .txt files beside a program into `scratch`, where the
// program runs (programs may read and write files).
inline void copy_data_files(const std::filesystem::path &program,
                            const std::filesystem::path &scratch) {
  for (const auto &entry : std::filesystem::directory_iterator(program.parent_path()))
    if (entry.path().extension() == ".dat" || entry.path().extension() == ".txt")
      std::filesystem::copy_file(entry.path(), scratch / entry.path().filename());
}

}  // namespace programs
