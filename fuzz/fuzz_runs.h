// fuzz_runs.h - how the differential targets run one program on one
// instance and what they record of each run, so that two libraries (or two
// ways of running) can be compared stop by stop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace fuzz {

// What one load or run showed the host.
struct observation {
  int rc = 0, stop = 0, position = 0, line = 0, column = 0;
  std::string op;                 // the current keyword, defined after stops 6 and 7
  std::string message;            // zudll_getlastmessage after an error
  std::uint64_t output_hash = 0;  // every byte the run printed, hashed
  std::uint64_t host_hash = 0;    // what the host functions saw during the run
  std::string output;             // the first bytes printed, for the report
  std::string lines;              // the source lines around the stop
  bool operator==(const observation &) const = default;
};

// Loads o.program on h (host functions registered by the caller) and runs
// it, going on after each stop and error, with the breaks, step mode and
// budget the options choose; records the load and every run. The console
// writes to `out` (size bytes). Ends with zudll_clrtabl(h, 1) so that open
// files close inside the current scratch folder.
std::vector<observation> run_program(const api &a, zudll_handle h, const run_options &o, char *out,
                                     int size);

// Writes the first difference between two records to standard error.
void report(const char *name_a, const std::vector<observation> &a, const char *name_b,
            const std::vector<observation> &b);

}  // namespace fuzz
