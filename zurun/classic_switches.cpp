// classic_switches.cpp - zurun's classic switches: converting or refusing a
// listing, writing the text, and the classic library's input lines.
#include "classic_switches.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "classic_convert.h"
#include "program_text.h"

namespace zurun {

namespace {

bool libraries_wanted = false;

// Where the INPUT of a converted program reads its lines.
FILE *classic_input = nullptr;

// One byte of input for the classic library; what the program printed is
// shown first, so that a prompt stands before the typing.
int read_classic_input(void *, char *buffer, int size) {
  std::fflush(stdout);
  if (classic_input == nullptr || size < 1) return 0;
  const int c = std::getc(classic_input);
  if (c == EOF) return 0;
  buffer[0] = static_cast<char>(c);
  return 1;
}

}  // namespace

classic_request take_classic_switches(int &argc, char **argv) {
  classic_request r;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--classic") == 0) r.run = true;
    else if (std::strcmp(argv[i], "--classic-text") == 0) r.text = true;
    else if (std::strcmp(argv[i], "--classic-lib") == 0) r.lib = true;
    else argv[kept++] = argv[i];
  }
  argc = kept;
  libraries_wanted = r.run || r.lib;
  return r;
}

bool convert_classic(const std::string &listing, const std::string &label, std::string &tarvo) {
  std::vector<classic::problem> problems;
  const std::string source = listing;  // tarvo may be the listing's own string
  if (classic::convert(source, tarvo, problems)) return true;
  std::fflush(stdout);
  for (const classic::problem &p : problems)
    std::fprintf(stderr, "%s:%d:%d: error: %s\n", label.c_str(), p.line, p.column,
                 p.message.c_str());
  std::fprintf(stderr, "%s: not converted: %zu construct(s) refused\n", label.c_str(),
               problems.size());
  return false;
}

int write_classic(const std::string &listing, const std::string &label) {
  std::string tarvo;
  if (!convert_classic(listing, label, tarvo)) return exit_check_errors;
  std::fwrite(tarvo.data(), 1, tarvo.size(), stdout);
  return 0;
}

bool classic_library_wanted() { return libraries_wanted; }

int open_classic_library(zudll_handle h, const std::string &input_file) {
  if (int code = zudll_openstrings(h)) return code;
  classic_input = input_file.empty() ? stdin : std::fopen(input_file.c_str(), "rb");
  return zudll_openclassic(h, read_classic_input, nullptr);
}

}  // namespace zurun
