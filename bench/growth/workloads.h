// workloads.h - the programs whose cost must grow linearly with their size:
// many labels, names, arrays and FOR loops. The growth bench times them and
// the growth test runs them under a statement budget.
#pragma once

#include <string>

namespace growth {

// Appends the pieces to s, numbers in decimal.
inline void piece(std::string &s, const char *text) { s += text; }
inline void piece(std::string &s, long number) { s += std::to_string(number); }
template <class... P>
void add(std::string &s, P... pieces) {
  (piece(s, pieces), ...);
}

// Lines 10, 20, ... 10*n, each a statement, after a first line that cannot
// carry a label: as ported programs number every line.
inline std::string labels(long n) {
  std::string s = "REM\n";
  for (long i = 1; i <= n; ++i) add(s, 10 * i, " X% = X% + 1\n");
  return s;
}

// n distinct scalars V1% .. Vn% assigned, then added up one by one.
inline std::string names(long n) {
  std::string s;
  for (long i = 1; i <= n; ++i) add(s, "V", i, "% = 1\n");
  s += "S% = 0\n";
  for (long i = 1; i <= n; ++i) add(s, "S% = S% + V", i, "%\n");
  return s;
}

// n distinct arrays.
inline std::string arrays(long n) {
  std::string s;
  for (long i = 1; i <= n; ++i) add(s, "DIM A", i, "%(2)\n");
  return s;
}

// n names, then n passes of a loop that replaces an array (which changes the
// name tables) and reads one of the names.
inline std::string lookup_with_dim(long n) {
  std::string s;
  for (long i = 1; i <= n; ++i) add(s, "V", i, "% = 1\n");
  add(s, "S% = 0\nFOR K% = 1 TO ", n, "\nDIM T%(2)\nS% = S% + V", n / 2 + 1, "%\nNEXT K%\n");
  return s;
}

// One FOR loop per element of an array: n loop records keyed A1 .. An.
inline std::string for_elements(long n) {
  std::string s;
  add(s, "DIM A(", n, ")\nFOR I% = 1 TO ", n, "\nFOR A(I%) = 1 TO 2\nNEXT A(I%)\nNEXT I%\n");
  return s;
}

// n nested loops, each with its own counter.
inline std::string for_nesting(long n) {
  std::string s;
  for (long i = 1; i <= n; ++i) add(s, "FOR C", i, "% = 1 TO 1\n");
  for (long i = n; i >= 1; --i) add(s, "NEXT C", i, "%\n");
  return s;
}

// FOR records made as fast as a loop can: one per element of a large array,
// each loop run once, until the memory limit stops the program.
inline std::string for_records_unbounded(long n) {
  std::string s;
  add(s, "DIM A%(", n, ")\nFOR I% = 1 TO ", n, "\nFOR A%(I%) = 1 TO 1\nNEXT I%\n");
  return s;
}

// What the mixed lines use, set once before them.
inline const char *mixed_setup() { return "DIM D%(4)\nA% = 0\nB = 0\nC% = 0\n"; }

// n lines of mixed statements: assignments of integers, floats and strings,
// an element, IF, built-ins, REM, LET.
inline std::string mixed(long n) {
  static const char *const kLines[] = {
      "A% = A% + 1\n",
      "B = B * 0.5 + A%\n",
      "IF A% > 3 THEN C% = C% + 1\n",
      "S$ = \"text\"\n",
      "D%(A% - A% / 4 * 4 + 1) = A% * 2 + 1\n",
      "E = SQR(ABS(B)) + D%(1)\n",
      "REM a comment\n",
      "LET F% = (A% + C%) * 3 - 7\n",
  };
  std::string s;
  for (long i = 0; i < n; ++i) s += kLines[i % 8];
  return s;
}

// n lines of X% = X% + 1.
inline std::string increments(long n) {
  std::string s;
  for (long i = 0; i < n; ++i) s += "X% = X% + 1\n";
  return s;
}

// One line X% = X% + 1+1+... of about n bytes.
inline std::string long_line(long n) {
  std::string s = "X% = X% + 1";
  while (static_cast<long>(s.size()) < n) s += "+1";
  s += "\n";
  return s;
}

}  // namespace growth
