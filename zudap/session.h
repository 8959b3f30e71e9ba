// session.h - dap_session, one debug session over one instance: the requests
// an editor sends, the program run in slices under the budget, the events.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framing.h"
#include "zulib.h"

namespace zudap {

using json = nlohmann::json;

class dap_session {
 public:
  // Statements run between two looks at the editor's requests.
  static constexpr long long kSlice = 1000000;

  dap_session(zudll_handle h, std::string source, int in_fd, int out_fd, bool owns_instance);
  ~dap_session();
  dap_session(const dap_session &) = delete;
  dap_session &operator=(const dap_session &) = delete;

  // Serves until the editor disconnects (0) or its input ends (1).
  int serve();
  // One request's body, answered (for the fuzz target and serve).
  void handle(const std::string &body);
  bool finished() const { return finished_; }

 private:
  struct breakpoint {
    int id = 0;
    int line = 0;
    bool verified = false;
    std::string condition, hit_condition, log_message;
    long long hits = 0;
  };
  enum class mode { none, run, next, step_in, step_out };

  void respond(const json &request, bool success, json body = json::object(),
               const std::string &message = "");
  void event(const std::string &name, json body = json::object());
  void output(const std::string &text, const std::string &category = "console");
  // The program's console, sent in pieces of up to kOutputBatch bytes: at
  // every stop and end, and when a piece is full.
  static constexpr std::size_t kOutputBatch = 32768;
  void flush_program_output();
  std::string program_output_;

  void on_initialize(const json &r);
  void on_launch(const json &r);
  void on_set_breakpoints(const json &r);
  void on_set_exception_breakpoints(const json &r);
  void on_stack_trace(const json &r);
  void on_scopes(const json &r);
  void on_variables(const json &r);
  void on_set_variable(const json &r);
  void on_evaluate(const json &r);
  void on_resume(const json &r, mode m);

  // Runs one slice (or one step's run) and acts on the stop.
  void run_slice();
  void stopped(const std::string &reason, const std::string &text = "");
  void ended(int exit_code);
  bool breakpoint_says_stop(breakpoint &b);
  std::string interpolate(const std::string &message);
  int frame_depth();
  // The value as the editor shows it, and the error text of an expression.
  bool value_of(const std::string &expr, bool hostcalls, std::string &value, int &kind,
                std::string &error);
  static void on_output(void *self, const char *text, int length);
  static int on_input(void *self, char *buffer, int size);

  zudll_handle h_;
  std::string source_;
  dap_framing io_;
  bool owns_instance_;
  int seq_ = 1;
  bool launched_ = false, configured_ = false, stop_on_entry_ = false;
  bool finished_ = false, disconnected_ = false, program_ended_ = false;
  bool stop_on_error_ = false, error_stopped_ = false, pause_asked_ = false;
  mode mode_ = mode::none;
  int step_depth_ = 0;
  long long slice_ = kSlice;
  std::map<int, breakpoint> breakpoints_;  // by line
  int next_breakpoint_id_ = 1;
  std::string input_;
  std::size_t input_pos_ = 0;
  // Arrays listed by the last variables request: reference - 100 = index.
  std::vector<std::pair<std::string, int>> arrays_;
};

}  // namespace zudap
