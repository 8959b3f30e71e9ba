// workloads.h - the programs whose cost must grow linearly with their size:
// many labels, names, arrays and FOR loops. The growth bench times them and
// the growth test runs them under a statement budget.
#pragma once

#include <string>

namespace growth {

// Lines 10, 20, ... 10*n, each a statement, after a first line that cannot
// carry a label: as ported programs number every line.
inline std::string labels(long n) {
  std::string s = "REM\n";
  for (long i = 1; i <= n; ++i) s += std::to_string(10 * i) + " X% = X% + 1\n";
  return s;
}

// n distinct scalars V1% .. Vn% assigned, then added up one by one.
inline std::string names(long n) {
  std::string s;
  for (long i = 1; i <= n; ++i) s += "V" + std::to_string(i) + "% = 1\n";
  s += "S% = 0\n";
  for (long i = 1; i <= n; ++i) s += "S% = S% + V" + std::to_string(i) + "%\n";
  return s;
}

// n distinct arrays.
inline std::string arrays(long n) {
  std::string s;
  for (long i = 1; i <= n; ++i) s += "DIM A" + std::to_string(i) + "%(2)\n";
  return s;
}

// n names, then n passes of a loop that replaces an array (which changes the
// name tables) and reads one of the names.
inline std::string lookup_with_dim(long n) {
  std::string s;
  for (long i = 1; i <= n; ++i) s += "V" + std::to_string(i) + "% = 1\n";
  s += "S% = 0\nFOR K% = 1 TO " + std::to_string(n) + "\nDIM T%(2)\nS% = S% + V" +
       std::to_string(n / 2 + 1) + "%\nNEXT K%\n";
  return s;
}

// One FOR loop per element of an array: n loop records keyed A1 .. An.
inline std::string for_elements(long n) {
  std::string c = std::to_string(n);
  return "DIM A(" + c + ")\nFOR I% = 1 TO " + c + "\nFOR A(I%) = 1 TO 2\nNEXT A(I%)\nNEXT I%\n";
}

// n nested loops, each with its own counter.
inline std::string for_nesting(long n) {
  std::string s;
  for (long i = 1; i <= n; ++i) s += "FOR C" + std::to_string(i) + "% = 1 TO 1\n";
  for (long i = n; i >= 1; --i) s += "NEXT C" + std::to_string(i) + "%\n";
  return s;
}

}  // namespace growth
