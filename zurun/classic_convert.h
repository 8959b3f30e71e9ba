// classic_convert.h - turning a line-numbered classic BASIC listing into a
// Tarvo program that prints the same, or saying why it cannot.
#ifndef ZURUN_CLASSIC_CONVERT_H
#define ZURUN_CLASSIC_CONVERT_H

#include <string>
#include <vector>

namespace zurun::classic {

// A construct the converter refuses, at its place in the listing (line and
// column from 1, as the file counts them).
struct problem {
  int line = 0;
  int column = 0;
  std::string message;
};

// Converts `listing`. On success returns true with the Tarvo text in
// `tarvo`, which needs the string and classic libraries
// (zudll_openstrings, zudll_openclassic). Otherwise returns false with every
// refused construct in `problems`, in the order of the listing.
bool convert(const std::string &listing, std::string &tarvo, std::vector<problem> &problems);

}  // namespace zurun::classic

#endif
