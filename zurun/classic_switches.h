// classic_switches.h - zurun's way into the classic converter: the switches
// --classic, --classic-text and --classic-lib, and the libraries they switch on.
#ifndef ZURUN_CLASSIC_SWITCHES_H
#define ZURUN_CLASSIC_SWITCHES_H

#include <string>

#include "zulib.h"

namespace zurun {

struct classic_request {
  bool run = false;   // --classic: convert the listing in memory and run it
  bool text = false;  // --classic-text: write the converted text, run nothing
  bool lib = false;   // --classic-lib: run a (converted) Tarvo program with the libraries
};

// Takes the three switches out of argv (argc shrinks), so that the other
// switches read as before.
classic_request take_classic_switches(int &argc, char **argv);

// Converts a listing for --classic. On refusal writes every problem to
// standard error as "PROGRAM:LINE:COLUMN: error: MESSAGE" and returns false.
// `tarvo` may be the string that holds the listing.
bool convert_classic(const std::string &listing, const std::string &label, std::string &tarvo);

// --classic-text: the converted text on standard output; the exit status.
int write_classic(const std::string &listing, const std::string &label);

// Whether --classic or --classic-lib asked for the libraries.
bool classic_library_wanted();

// Switches on the string and classic libraries; INPUT lines come from
// `input_file` (-r), or standard input when it is empty. Returns a code.
int open_classic_library(zudll_handle h, const std::string &input_file);

}  // namespace zurun

#endif
