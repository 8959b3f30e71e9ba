// zudll_control.h - zudll_control, one embedded instance: the interpreter
// and every stream it reads its program from and talks to.
#pragma once

#include <fstream>
#include <ios>
#include <memory>
#include <string>
#include <vector>

#include "api/zu_infnbuf.h"
#include "api/zu_outfnbuf.h"
#include "interp/zu_tarvo.h"
#include "lex/zu_membuf.h"
#include "symbols/zu_api.h"
#include "symbols/zu_name_cache.h"
#include "zulib.h"

namespace zu {

class zudll_control {
 public:
  zudll_control();
  ~zudll_control();
  zudll_control(const zudll_control &) = delete;
  zudll_control &operator=(const zudll_control &) = delete;

  // Given at registration; 0 before.
  zudll_handle handle() const { return interpreter->handle(); }

  // Keeps a replaced function record or memory stream alive while a run or
  // a name resolution may still hold it; destroys it at once otherwise.
  // Room is reserved first (reserve_retirement), so retiring never throws.
  void reserve_retirement() {
    if (busy > 0) {
      retired_functions.reserve(retired_functions.size() + 1);
      retired_streams.reserve(retired_streams.size() + 1);
    }
  }
  void retire(zu_api *record) {
    if (record == nullptr) return;
    if (busy > 0) retired_functions.emplace_back(record);
    else delete record;
  }
  void retire(std::unique_ptr<std::ios_base> stream) {
    if (busy > 0) retired_streams.push_back(std::move(stream));
  }

  // Streams are declared before the interpreter so that they outlive it.
  std::string memory_program_text;                // copy of the text of zudll_load1
  std::unique_ptr<zu_memistream> memory_program;  // reads memory_program_text
  std::string program_file_text;                  // the file of zudll_load, read whole
  std::unique_ptr<zu_memistream> program_file;    // reads program_file_text
  bool program_file_failed = false;               // the file could not be opened
  std::istream *current_source = nullptr;         // the last program handed over
  std::unique_ptr<zu_memostream> memory_output;
  std::unique_ptr<zu_outfnstream> function_output;  // the console of zudll_setoutfn
  std::unique_ptr<zu_memistream> memory_input;
  std::unique_ptr<zu_infnstream> function_input;  // the console of zudll_setinfn
  std::ofstream output_file;
  // The console file's lost output has been reported (81) once; a fresh
  // zudll_setout1 starts over.
  bool output_file_reported = false;
  std::ifstream input_file;
  // What a callback replaced while the interrupted statement may still use
  // it; emptied when the outermost busy operation ends.
  std::vector<std::unique_ptr<zu_api>> retired_functions;
  std::vector<std::unique_ptr<std::ios_base>> retired_streams;
  std::unique_ptr<zu_tarvo> interpreter;
  // The host's own pointer (zudll_setuserdata); never used by the library.
  void *userdata = nullptr;
  // The code of the last load or run that failed, 0 when it succeeded, and
  // the text a host function gave with it (zudll_raiseerror; empty: the
  // code's own message).
  int last_error = 0;
  std::string last_error_text;
  // The last run failed in the main program and left it at the error's
  // place, from where zudll_skipline may move it on.
  bool error_skippable = false;
  // The scalars and arrays the host named last by their exact text.
  zu_name_cache host_names;
  // Operations in progress that may call back into the host: runs and names
  // resolved through program text (their index expressions call functions).
  int busy = 0;
};

// Marks the instance busy for the lifetime of the scope. Leaving the
// outermost scope destroys what was retired meanwhile.
class busy_scope {
 public:
  explicit busy_scope(zudll_control &c) : c_(c) { ++c_.busy; }
  ~busy_scope() {
    if (--c_.busy == 0) {
      c_.retired_functions.clear();
      c_.retired_streams.clear();
    }
  }
  busy_scope(const busy_scope &) = delete;
  busy_scope &operator=(const busy_scope &) = delete;

 private:
  zudll_control &c_;
};

}  // namespace zu
