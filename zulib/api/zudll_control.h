// zudll_control.h - zudll_control, one embedded instance: the interpreter
// and every stream it reads its program from and talks to.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "interp/zu_tarvo.h"
#include "lex/zu_membuf.h"
#include "zulib.h"

namespace zu {

class zudll_control {
 public:
  zudll_control();
  ~zudll_control();
  zudll_control(const zudll_control &) = delete;
  zudll_control &operator=(const zudll_control &) = delete;

  zudll_handle handle() const { return reinterpret_cast<zudll_handle>(interpreter.get()); }

  // Streams are declared before the interpreter so that they outlive it.
  std::unique_ptr<zu_memistream> memory_program;  // text of zudll_load1, in place
  std::string program_file_text;                  // the file of zudll_load, read whole
  std::unique_ptr<zu_memistream> program_file;    // reads program_file_text
  std::istream *current_source = nullptr;         // the last program handed over
  std::unique_ptr<zu_memostream> memory_output;
  std::unique_ptr<zu_memistream> memory_input;
  std::ofstream output_file;
  std::ifstream input_file;
  std::unique_ptr<zu_tarvo> interpreter;
};

}  // namespace zu
