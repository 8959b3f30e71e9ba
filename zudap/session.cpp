// session.cpp - dap_session: the requests of the Debug Adapter Protocol over
// the debugging calls of zulib.h, the program run in budget slices so that
// pause and disconnect are heard while it runs.
#include "session.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zudap {

namespace {

constexpr int kScalars = 1;
constexpr int kArrays = 2;
// Array references start here, clear of the two scope references: the array at index 2 of arrays_
// is 102.
constexpr int kFirstArray = 100;
// Elements listed when the editor asks for an array without paging.
constexpr long long kMostElements = 1000;

std::string base_name(const std::string &path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// JSON quoting puts the string in double quotes and escapes what is inside, so a"b is shown as
// "a\"b".
std::string as_literal(const std::string &s) { return json(s).dump(); }

// The string a request's argument holds, or `otherwise`.
std::string text_arg(const json &args, const char *key, const std::string &otherwise = "") {
  auto i = args.find(key);
  // A value of the wrong type counts as missing, so it yields the default and no exception.
  return i != args.end() && i->is_string() ? i->get<std::string>() : otherwise;
}
long long number_arg(const json &args, const char *key, long long otherwise) {
  auto i = args.find(key);
  return i != args.end() && i->is_number_integer() ? i->get<long long>() : otherwise;
}
bool bool_arg(const json &args, const char *key) {
  auto i = args.find(key);
  return i != args.end() && i->is_boolean() && i->get<bool>();
}

}  // namespace

dap_session::dap_session(zudll_handle h, std::string source, int in_fd, int out_fd,
                         bool owns_instance)
    : h_(h), source_(std::move(source)), io_(in_fd, out_fd), owns_instance_(owns_instance) {
  // The instance keeps `this` as the callback data, so the session must stay at one address until
  // the destructor takes the functions off again.
  zudll_setoutfn(h_, on_output, this);
  // The protocol may come in on standard input: INPUT never reads it.
  zudll_setinfn(h_, on_input, this);
}

dap_session::~dap_session() {
  // The instance can belong to a host and live on, so the breakpoints, stepping and slice budget
  // set for this session are taken back here.
  zudll_clearlinebreaks(h_);
  zudll_setstep(h_, 0);
  zudll_setbudget(h_, 0);
  // The console functions would outlive the session: output goes nowhere
  // and INPUT reads nothing until the host sets its own console again.
  zudll_setoutfn(h_, nullptr, nullptr);
  zudll_setinfn(h_, nullptr, nullptr);
}

void dap_session::on_output(void *self, const char *text, int length) {
  auto *s = static_cast<dap_session *>(self);
  s->program_output_.append(text, static_cast<std::size_t>(length));
  // Text is gathered so that many small prints make one event; what stays below the batch size
  // goes out at the end of the slice, in run_slice.
  if (s->program_output_.size() >= kOutputBatch) s->flush_program_output();
}

void dap_session::flush_program_output() {
  if (program_output_.empty()) return;
  std::string text;
  text.swap(program_output_);
  output(text, "stdout");
}

// Hands out the launch request's input piece by piece and adds no terminator. With 10 bytes left
// and a size of 4, the calls return 4, 4, 2 and then 0.
int dap_session::on_input(void *self, char *buffer, int size) {
  auto *s = static_cast<dap_session *>(self);
  std::size_t left = s->input_.size() - s->input_pos_;
  std::size_t n = left < static_cast<std::size_t>(size) ? left : static_cast<std::size_t>(size);
  std::memcpy(buffer, s->input_.data() + s->input_pos_, n);
  s->input_pos_ += n;
  return static_cast<int>(n);
}

// A null request is allowed, for frames that could not be read as a request: the answer then
// carries request_seq 0 and the command "unknown". Responses and events draw on the same seq_, so
// their numbers form one rising sequence.
void dap_session::respond(const json &request, bool success, json body,
                          const std::string &message) {
  json r = {{"seq", seq_++},
            {"type", "response"},
            {"request_seq",
             request.is_object() && request.contains("seq") && request["seq"].is_number_integer()
                 ? request["seq"].get<long long>()
                 : 0},
            {"success", success},
            {"command",
             request.is_object() && request.contains("command") && request["command"].is_string()
                 ? request["command"].get<std::string>()
                 : std::string("unknown")}};
  if (!message.empty()) {
    r["message"] = message;
    if (!success) body["error"] = {{"id", 1}, {"format", message}};
  }
  if (!body.empty()) r["body"] = std::move(body);
  // A failed write means the editor is gone, and finished_ ends the loop in serve. Program text
  // need not be valid UTF-8; the replace handler substitutes the bad bytes where the default one
  // would throw.
  if (!io_.write(r.dump(-1, ' ', false, json::error_handler_t::replace))) finished_ = true;
}

void dap_session::event(const std::string &name, json body) {
  json e = {{"seq", seq_++}, {"type", "event"}, {"event", name}};
  if (!body.empty()) e["body"] = std::move(body);
  if (!io_.write(e.dump(-1, ' ', false, json::error_handler_t::replace))) finished_ = true;
}

void dap_session::output(const std::string &text, const std::string &category) {
  event("output", {{"category", category}, {"output", text}});
}

// Alternates between two states. With mode_ none it blocks in read until a request comes;
// otherwise it runs a slice and then handles what has arrived. Requests change mode_, and
// run_slice sets it back through stopped or ended.
int dap_session::serve() {
  while (!finished_) {
    if (mode_ != mode::none) {
      // Running: a slice, then the requests that came meanwhile (pause,
      // disconnect), so that a request sent with the resume comes after it.
      run_slice();
      // ready() is already true for part of a message, and read() then waits for the rest, so the
      // program stands still until that message is whole.
      while (!finished_ && mode_ != mode::none && io_.ready()) {
        std::string body;
        auto st = io_.read(body);
        if (st == dap_framing::END) {
          finished_ = true;
          break;
        }
        if (st == dap_framing::BAD_FRAME) respond(json(), false, json::object(), body);
        else handle(body);
      }
      continue;
    }
    std::string body;
    auto st = io_.read(body);
    if (st == dap_framing::END) break;
    if (st == dap_framing::BAD_FRAME) respond(json(), false, json::object(), body);
    else handle(body);
  }
  return disconnected_ ? 0 : 1;
}

void dap_session::handle(const std::string &body) {
  // With exceptions turned off, bad JSON comes back as a discarded value and gets a failed
  // response, and the session goes on.
  json r = json::parse(body, nullptr, false);
  if (r.is_discarded() || !r.is_object()) {
    respond(json(), false, json::object(), "the message is not a JSON object");
    return;
  }
  if (!r.contains("command") || !r["command"].is_string()) {
    respond(r, false, json::object(), "a request without a command");
    return;
  }
  // Handlers look up their arguments without checking, so a missing or odd "arguments" becomes an
  // empty object here.
  if (!r.contains("arguments") || !r["arguments"].is_object()) r["arguments"] = json::object();
  const std::string c = r["command"].get<std::string>();
  try {
    if (c == "initialize") on_initialize(r);
    else if (c == "launch" || c == "attach") on_launch(r);
    else if (c == "setBreakpoints") on_set_breakpoints(r);
    else if (c == "setExceptionBreakpoints") on_set_exception_breakpoints(r);
    else if (c == "configurationDone") {
      respond(r, true);
      // Launch only loads the program; it starts here, after the editor has had its chance to set
      // breakpoints. With stopOnEntry, mode_ stays none and the first resume request starts it.
      configured_ = true;
      if (stop_on_entry_) stopped("entry");
      else mode_ = mode::run;
    } else if (c == "threads") {
      respond(r, true, {{"threads", json::array({{{"id", 1}, {"name", "Tarvo program"}}})}});
    } else if (c == "stackTrace") on_stack_trace(r);
    else if (c == "scopes") on_scopes(r);
    else if (c == "variables") on_variables(r);
    else if (c == "setVariable") on_set_variable(r);
    else if (c == "evaluate") on_evaluate(r);
    else if (c == "continue") on_resume(r, mode::run);
    else if (c == "next") on_resume(r, mode::next);
    else if (c == "stepIn") on_resume(r, mode::step_in);
    else if (c == "stepOut") on_resume(r, mode::step_out);
    else if (c == "pause") {
      // The stop itself comes later: run_slice reports it when a slice uses up its budget. A pause
      // while nothing runs is answered but leaves no flag behind that would stop the next run.
      if (mode_ != mode::none) pause_asked_ = true;
      respond(r, true);
    } else if (c == "disconnect") {
      respond(r, true);
      disconnected_ = true;
      finished_ = true;
    } else if (c == "terminate") {
      respond(r, true);
      // ended() has already sent this event when the program finished on its own.
      if (!program_ended_) event("terminated");
      disconnected_ = true;
      finished_ = true;
    } else {
      respond(r, false, json::object(), "unknown command '" + c + "'");
    }
  } catch (const json::exception &e) {
    // A JSON access that throws in a handler costs only that request; the loop in serve goes on
    // with the next one.
    respond(r, false, json::object(), std::string("bad arguments: ") + e.what());
  }
}

void dap_session::on_initialize(const json &r) {
  json caps = {
      {"supportsConfigurationDoneRequest", true},
      {"supportsConditionalBreakpoints", true},
      {"supportsHitConditionalBreakpoints", true},
      {"supportsLogPoints", true},
      {"supportsSetVariable", true},
      {"supportsEvaluateForHovers", true},
      {"supportsTerminateRequest", true},
      {"exceptionBreakpointFilters", json::array({{{"filter", "error"},
                                                   {"label", "Program errors"},
                                                   {"description", "Stop where a statement fails"},
                                                   {"default", false}}})}};
  respond(r, true, caps);
}

void dap_session::on_launch(const json &r) {
  const json &a = r["arguments"];
  std::string program = text_arg(a, "program");
  int frames = 0;
  zudll_getframecount(h_, &frames);
  // An instance that belongs to a host and already has frames keeps its program, and the request's
  // "program" is passed over. The session's own instance loads whatever the request names.
  if (!program.empty() && (owns_instance_ || frames == 0)) {
    // Opened only to tell a missing file from one that fails to load, which is reported with its
    // error line instead.
    std::ifstream probe(program, std::ios::binary);
    if (!probe) {
      respond(r, false, json::object(), "cannot open the program '" + program + "'");
      return;
    }
    int rc = zudll_load(h_, program.c_str(), 1);
    if (rc != 0) {
      int line = 0, column = 0;
      zudll_geterrorpos(h_, &line, &column);
      respond(r, false, json::object(),
              std::string(zudll_getlastmessage(h_)) + " at line " + std::to_string(line));
      return;
    }
    // Set only after a successful load, because stack traces send this path to the editor as the
    // source to show.
    source_ = program;
  } else if (frames == 0) {
    respond(r, false, json::object(), "no program: give \"program\"");
    return;
  }
  stop_on_entry_ = bool_arg(a, "stopOnEntry");
  long long budget = number_arg(a, "budget", kSlice);
  // A zero or negative budget falls back to kSlice. The slice length decides how long a pause or
  // disconnect can wait, since requests are read between slices.
  slice_ = budget > 0 ? budget : kSlice;
  long long memory = number_arg(a, "memoryLimit", -1);
  // An absent or negative limit leaves the instance's own limit alone; 0 is passed on.
  if (memory >= 0) zudll_setmemorylimit(h_, memory);
  if (bool_arg(a, "strings")) zudll_openstrings(h_);
  // "inputFile", when given, replaces this text.
  input_ = text_arg(a, "input");
  std::string input_file = text_arg(a, "inputFile");
  if (!input_file.empty()) {
    std::ifstream in(input_file, std::ios::binary);
    if (!in) {
      respond(r, false, json::object(), "cannot open the input file '" + input_file + "'");
      return;
    }
    // At most as much as one message may carry: a device that never ends
    // (/dev/zero) is no input file.
    input_.assign(dap_framing::kMaxBody, '\0');
    // A file shorter than the buffer makes the read fail, which is expected: gcount still tells
    // how much came, and a 5-byte file leaves input_ with 5 bytes.
    in.read(input_.data(), static_cast<std::streamsize>(input_.size()));
    input_.resize(static_cast<std::size_t>(in.gcount()));
  }
  input_pos_ = 0;
  launched_ = true;
  respond(r, true);
  // This event tells the editor to send its breakpoints and then configurationDone, so it follows
  // the launch response and a loaded program, against which breakpoint lines can be checked.
  event("initialized");
}

void dap_session::on_set_breakpoints(const json &r) {
  const json &a = r["arguments"];
  // Each request carries the full list, so the old breakpoints go first, and with them their hit
  // counts. Ids are not reused.
  zudll_clearlinebreaks(h_);
  breakpoints_.clear();
  json out = json::array();
  json wanted =
      a.contains("breakpoints") && a["breakpoints"].is_array() ? a["breakpoints"] : json::array();
  // The older form, a bare list of line numbers, is turned into breakpoint objects so that the
  // loop below serves both.
  if (wanted.empty() && a.contains("lines") && a["lines"].is_array())
    for (const json &l : a["lines"]) wanted.push_back({{"line", l}});
  for (const json &w : wanted) {
    breakpoint b;
    b.id = next_breakpoint_id_++;
    b.line = w.is_object() ? static_cast<int>(number_arg(w, "line", 0)) : 0;
    if (w.is_object()) {
      b.condition = text_arg(w, "condition");
      b.hit_condition = text_arg(w, "hitCondition");
      b.log_message = text_arg(w, "logMessage");
    }
    json o = {{"id", b.id}, {"line", b.line}};
    int found = 0;
    int rc = zudll_setlinebreak(h_, b.line, 1, &found);
    std::string why;
    if (rc != 0) why = zudll_getmessage(rc);
    else if (!found) why = "no statement on this line";
    if (why.empty() && !b.condition.empty()) {
      // A condition that does not parse is refused now, not at the stop; one
      // that names what the program has not made yet is kept.
      int kind = 0, length = 0;
      // Evaluated for its error code alone, so no buffer is given and host calls stay off. An
      // error other than these three can depend on the program's state at this moment, so it does
      // not refuse the breakpoint.
      int erc = zudll_evaluate(h_, b.condition.c_str(), 0, nullptr, 0, &kind, &length);
      if (erc == ZU_E_SYNTAX || erc == ZU_E_MISSING_RPAREN || erc == ZU_E_MISSING_PRIMARY)
        why = std::string("the condition does not parse: ") + zudll_getmessage(erc);
    }
    b.verified = why.empty();
    o["verified"] = b.verified;
    if (!b.verified) {
      o["message"] = why;
      // The line was already set before the condition was looked at, so a refused condition has to
      // take it off again.
      if (found) zudll_setlinebreak(h_, b.line, 0, &found);
    } else {
      // Keyed by line because a stop reports only its line; of two accepted on one line, the later
      // one is kept.
      breakpoints_[b.line] = b;
    }
    out.push_back(o);
  }
  respond(r, true, {{"breakpoints", out}});
}

void dap_session::on_set_exception_breakpoints(const json &r) {
  const json &a = r["arguments"];
  // The request lists all filters that are on, so a list without "error" turns the stop off.
  stop_on_error_ = false;
  if (a.contains("filters") && a["filters"].is_array())
    for (const json &f : a["filters"])
      if (f.is_string() && f.get<std::string>() == "error") stop_on_error_ = true;
  respond(r, true);
}

int dap_session::frame_depth() {
  int n = 0;
  zudll_getframecount(h_, &n);
  return n;
}

void dap_session::on_stack_trace(const json &r) {
  json frames = json::array();
  int n = frame_depth();
  json source = {{"name", base_name(source_)}, {"path", source_}};
  for (int d = 0; d < n; ++d) {
    int line = 0, column = 0, kind = 0;
    if (zudll_getframe(h_, d, &line, &column, &kind) != 0) break;
    // Depth 0 is where the program stands now; deeper frames are named after the line they were
    // called from.
    std::string name = d == 0      ? "line " + std::to_string(line)
                       : kind == 2 ? "host call from line " + std::to_string(line)
                                   : "GOSUB at line " + std::to_string(line);
    frames.push_back({{"id", d + 1},
                      {"name", name},
                      {"source", source},
                      {"line", line},
                      {"column", column > 0 ? column : 1}});
  }
  respond(r, true, {{"stackFrames", frames}, {"totalFrames", n}});
}

void dap_session::on_scopes(const json &r) {
  json scopes =
      json::array({{{"name", "Variables"}, {"variablesReference", kScalars}, {"expensive", false}},
                   {{"name", "Arrays"}, {"variablesReference", kArrays}, {"expensive", false}}});
  respond(r, true, {{"scopes", scopes}});
}

// Evaluates an expression to text. On success `value` and `kind` are set, on failure `error`; kind
// 2 is a string, which callers show in quotes. With `hostcalls` false, an expression that needs a
// host function fails with the message about the debug console.
bool dap_session::value_of(const std::string &expr, bool hostcalls, std::string &value, int &kind,
                           std::string &error) {
  int length = 0;
  std::vector<char> buf(256);
  int rc = zudll_evaluate(h_, expr.c_str(), hostcalls ? 1 : 0, buf.data(),
                          static_cast<int>(buf.size()), &kind, &length);
  // The text needs one byte more for its terminator, so 255 characters fit in the first buffer,
  // while a length of 300 leads to a second evaluation with 301 bytes.
  if (rc == 0 && length >= static_cast<int>(buf.size())) {
    buf.resize(static_cast<std::size_t>(length) + 1);
    rc = zudll_evaluate(h_, expr.c_str(), hostcalls ? 1 : 0, buf.data(),
                        static_cast<int>(buf.size()), &kind, &length);
  }
  if (rc != 0) {
    error = rc == ZU_E_HOST_REFUSED ? "host functions are called from the debug console only"
                                    : zudll_getmessage(rc);
    return false;
  }
  value.assign(buf.data(), static_cast<std::size_t>(length));
  return true;
}

namespace {
struct name_entry {
  std::string name;
  int kind;
  int dims;
};
// Copies each name into the vector that on_variables passes as `data`, so the entries hold on
// their own after the walk.
int collect(zudll_handle, const char *name, int kind, int dims, void *data) {
  static_cast<std::vector<name_entry> *>(data)->push_back({name, kind, dims});
  return 0;
}
// The element at flat position i (the last index fastest), as "(1,2)".
std::string element_name(const unsigned *dims, int count, long long i) {
  std::vector<unsigned long long> idx(static_cast<std::size_t>(count));
  // Peels off the last index first and counts from 1. With dims 2,3 and i = 4: 4 % 3 + 1 = 2, then
  // i = 1 and 1 % 2 + 1 = 2, giving "(2,2)".
  for (int d = count - 1; d >= 0; --d) {
    idx[static_cast<std::size_t>(d)] = static_cast<unsigned long long>(i) % dims[d] + 1;
    i /= dims[d];
  }
  std::string s = "(";
  for (int d = 0; d < count; ++d) {
    if (d) s += ',';
    s += std::to_string(idx[static_cast<std::size_t>(d)]);
  }
  return s + ")";
}
}  // namespace

void dap_session::on_variables(const json &r) {
  const json &a = r["arguments"];
  long long ref = number_arg(a, "variablesReference", 0);
  json vars = json::array();
  auto shown = [](const std::string &v, int kind) { return kind == 2 ? as_literal(v) : v; };
  if (ref == kScalars || ref == kArrays) {
    std::vector<name_entry> names;
    zudll_walknames(h_, ref == kScalars ? 1 : 2, collect, &names);
    // References index this list, so each listing of the Arrays scope rebuilds it, and references
    // from an earlier listing no longer count.
    if (ref == kArrays) arrays_.clear();
    for (const name_entry &n : names) {
      if (ref == kScalars) {
        std::string v, error;
        int kind = n.kind;
        // A value that cannot be read shows its error text in place, so one bad name does not fail
        // the whole list.
        if (!value_of(n.name, false, v, kind, error)) v = error;
        vars.push_back({{"name", n.name}, {"value", shown(v, kind)}, {"variablesReference", 0}});
        continue;
      }
      const unsigned *dims = nullptr;
      int count = 0;
      zudll_getarraysize(h_, n.name.c_str(), &dims, &count);
      long long total = 1;
      std::string shape;
      for (int d = 0; d < count && dims != nullptr; ++d) {
        // Dims 3,4 give the shape "3,4" and a total of 12, which lets the editor fetch the
        // elements in pages.
        total *= dims[d];
        if (d) shape += ',';
        shape += std::to_string(dims[d]);
      }
      arrays_.push_back({n.name, n.kind});
      vars.push_back(
          {{"name", n.name},
           {"value", "array(" + shape + ")"},
           {"variablesReference", kFirstArray + static_cast<long long>(arrays_.size()) - 1},
           {"indexedVariables", total}});
    }
  } else if (ref >= kFirstArray && ref < kFirstArray + static_cast<long long>(arrays_.size())) {
    const auto &arr = arrays_[static_cast<std::size_t>(ref - kFirstArray)];
    const unsigned *dims = nullptr;
    int count = 0;
    zudll_getarraysize(h_, arr.first.c_str(), &dims, &count);
    // Sizes are asked for again because the program may have run since the listing; without dims
    // the total is 0 and no element is listed.
    long long total = dims != nullptr ? 1 : 0;
    for (int d = 0; d < count && dims != nullptr; ++d) total *= dims[d];
    long long start = number_arg(a, "start", 0);
    long long want = number_arg(a, "count", 0);
    if (start < 0) start = 0;
    // A missing count and one above the cap both become 1000: start 2000 and count 5000 list
    // positions 2000 to 2999, as far as the array goes.
    if (want <= 0 || want > kMostElements) want = kMostElements;
    for (long long i = start; i < total && i < start + want; ++i) {
      std::string e = element_name(dims, count, i);
      std::string v, error;
      int kind = arr.second;
      // The array's name and the element's name together form an expression, such as A(1,2), that
      // the instance evaluates.
      if (!value_of(arr.first + e, false, v, kind, error)) v = error;
      vars.push_back({{"name", e}, {"value", shown(v, kind)}, {"variablesReference", 0}});
    }
  } else {
    respond(r, false, json::object(), "no such variables reference");
    return;
  }
  respond(r, true, {{"variables", vars}});
}

void dap_session::on_set_variable(const json &r) {
  const json &a = r["arguments"];
  long long ref = number_arg(a, "variablesReference", 0);
  std::string name = text_arg(a, "name"), text = text_arg(a, "value");
  std::string target;
  // 3 stands for no variable. A reference that is neither the scalars nor a listed array leaves
  // the target empty, and both cases are refused below.
  int target_kind = 3;
  if (ref == kScalars) {
    target = name;
    zudll_typevar(h_, name.c_str(), &target_kind);
  } else if (ref >= kFirstArray && ref < kFirstArray + static_cast<long long>(arrays_.size())) {
    const auto &arr = arrays_[static_cast<std::size_t>(ref - kFirstArray)];
    // The editor sends back the element name it was shown, such as "(1,2)", so joining the two
    // gives the element to write.
    target = arr.first + name;
    target_kind = arr.second;
  }
  if (target.empty() || target_kind == 3) {
    respond(r, false, json::object(), "no such variable");
    return;
  }
  std::string v, error;
  int kind = 0;
  // The new value is an expression, so X+1 works and a string has to be typed in quotes.
  if (!value_of(text, false, v, kind, error)) {
    respond(r, false, json::object(), error);
    return;
  }
  int ok = 0, rc;
  // Both sides must be strings or both numbers; a mix gets an error code with nothing written. A
  // number of kind 1 is written as an int, another one as a float.
  if (target_kind == 2 && kind == 2)
    rc = zudll_writevar3(h_, target.c_str(), v.c_str(), nullptr, &ok);
  else if (target_kind == 2 || kind == 2) rc = 52;
  else if (kind == 1) rc = zudll_writevar2(h_, target.c_str(), std::atoi(v.c_str()), nullptr, &ok);
  else rc = zudll_writevar1(h_, target.c_str(), std::strtof(v.c_str(), nullptr), nullptr, &ok);
  if (rc != 0 || !ok) {
    respond(r, false, json::object(), rc ? zudll_getmessage(rc) : "no such variable");
    return;
  }
  // Read back from the instance, so the editor shows what the variable now holds and not the text
  // that was typed.
  value_of(target, false, v, kind, error);
  respond(r, true, {{"value", kind == 2 ? as_literal(v) : v}, {"variablesReference", 0}});
}

void dap_session::on_evaluate(const json &r) {
  const json &a = r["arguments"];
  std::string expr = text_arg(a, "expression");
  // Host functions run from the debug console only, never from a watch or
  // a hover, which the editor evaluates on its own.
  bool hostcalls = text_arg(a, "context") == "repl";
  std::string v, error;
  int kind = 0;
  if (!value_of(expr, hostcalls, v, kind, error)) {
    respond(r, false, json::object(), error);
    return;
  }
  respond(r, true, {{"result", kind == 2 ? as_literal(v) : v}, {"variablesReference", 0}});
}

void dap_session::on_resume(const json &r, mode m) {
  // Answered before mode_ changes: the program moves only when serve runs the next slice, so the
  // response precedes events from that run.
  respond(r, true, m == mode::run ? json{{"allThreadsContinued", true}} : json::object());
  if (program_ended_) return;
  // A program that stopped on an error is not run again: the stop was for looking at its state,
  // and the next resume request of whatever kind reports exit code 1.
  if (error_stopped_) {
    ended(1);
    return;
  }
  // The depth at the start of the step is what run_slice compares with to tell whether a GOSUB has
  // been entered or left.
  step_depth_ = frame_depth();
  mode_ = m;
}

void dap_session::stopped(const std::string &reason, const std::string &text) {
  // With mode_ none, serve goes back to blocking on requests. Clearing pause_asked_ keeps a pause
  // that crossed with another stop from stopping the next run as well.
  mode_ = mode::none;
  pause_asked_ = false;
  json body = {{"reason", reason}, {"threadId", 1}, {"allThreadsStopped", true}};
  if (!text.empty()) {
    body["text"] = text;
    body["description"] = text;
  }
  event("stopped", body);
}

// finished_ is left alone, so the session still answers requests after the program's end, until
// the editor disconnects. Later resumes are answered but do nothing.
void dap_session::ended(int exit_code) {
  mode_ = mode::none;
  program_ended_ = true;
  event("exited", {{"exitCode", exit_code}});
  event("terminated");
}

// Replaces each {expression} with its value: "x={X}" gives "x=5" when X is 5. An expression that
// fails leaves its error in angle brackets, and a brace that is never closed is copied as it
// stands.
std::string dap_session::interpolate(const std::string &message) {
  std::string out;
  for (std::size_t i = 0; i < message.size();) {
    std::size_t open = message.find('{', i);
    if (open == std::string::npos) {
      out += message.substr(i);
      break;
    }
    out += message.substr(i, open - i);
    std::size_t close = message.find('}', open + 1);
    if (close == std::string::npos) {
      out += message.substr(open);
      break;
    }
    std::string v, error;
    int kind = 0;
    out += value_of(message.substr(open + 1, close - open - 1), false, v, kind, error)
               ? v
               : "<" + error + ">";
    // Goes on after the closing brace in the message, so braces inside an inserted value are not
    // expanded.
    i = close + 1;
  }
  return out;
}

// Works in a fixed order: the condition, then the hit count, then the log message. Only a hit that
// passes the first two is logged or stops the program.
bool dap_session::breakpoint_says_stop(breakpoint &b) {
  if (!b.condition.empty()) {
    std::string v, error;
    int kind = 0;
    if (!value_of(b.condition, false, v, kind, error)) {
      output(
          "condition '" + b.condition + "' at line " + std::to_string(b.line) + ": " + error + "\n",
          "stderr");
      // A condition that cannot be evaluated stops the program, so the user sees the problem at
      // the line; this arrival is not counted as a hit.
      return true;
    }
    // A string is false only when empty, so the string "0" is true; a number is false when it is
    // 0.
    if (kind == 2 ? v.empty() : std::strtod(v.c_str(), nullptr) == 0.0) return false;
  }
  // Only arrivals whose condition held are counted, and the hit condition compares with that
  // count.
  ++b.hits;
  if (!b.hit_condition.empty()) {
    std::string h = b.hit_condition;
    std::string op;
    // Splits ">= 3" into the operator ">=" and the number 3, dropping leading spaces. A bare 3 has
    // no operator and falls to the last case below: stop from the third hit on.
    while (!h.empty() &&
           (h[0] == ' ' || h[0] == '>' || h[0] == '=' || h[0] == '%' || h[0] == '<')) {
      if (h[0] != ' ') op += h[0];
      h.erase(0, 1);
    }
    long long n = std::atoll(h.c_str());
    // "% 2" stops at hits 2, 4 and 6. The test n > 0 keeps a zero, or text that atoll reads as 0,
    // from dividing by zero.
    bool stop = op == ">"                 ? b.hits > n
                : op == "==" || op == "=" ? b.hits == n
                : op == "%"               ? n > 0 && b.hits % n == 0
                : op == "<"               ? b.hits < n
                : op == "<="              ? b.hits <= n
                                          : b.hits >= n;
    if (!stop) return false;
  }
  // A log point prints and goes on, so it never stops the program itself.
  if (!b.log_message.empty()) {
    output(interpolate(b.log_message) + "\n", "console");
    return false;
  }
  return true;
}

// Runs the program for at most one budget and turns the reason it came back into events. Where
// neither stopped nor ended is called, mode_ stays as it was and serve starts another slice.
void dap_session::run_slice() {
  bool stepping = mode_ == mode::next || mode_ == mode::step_in || mode_ == mode::step_out;
  zudll_setstep(h_, stepping ? 1 : 0);
  zudll_setbudget(h_, slice_);
  int stop = 0;
  int rc = zudll_run(h_, &stop);
  // The output goes out before any event below, so the editor has the program's last text when it
  // shows the stop or the exit.
  zudll_flushout(h_);
  flush_program_output();
  if (rc != 0) {
    int line = 0, column = 0;
    zudll_geterrorpos(h_, &line, &column);
    std::string text = std::string("error ") + std::to_string(rc) + ": " +
                       zudll_getlastmessage(h_) + " (line " + std::to_string(line) + ", column " +
                       std::to_string(column) + ")";
    if (stop_on_error_) {
      // The program stays in place for inspection; this flag makes the next resume end it.
      error_stopped_ = true;
      stopped("exception", text);
    } else {
      output(text + "\n", "stderr");
      ended(1);
    }
    return;
  }
  switch (stop) {
    case ZU_ENDFILEEND:
    case ZU_ENDOPERATORDETECT:
    case ZU_NOLOADEND: ended(0); return;
    case ZU_EOLEND: {
      int depth = frame_depth();
      // Step in stops at each such return. Next started at depth 1 passes over depth 2 inside a
      // GOSUB and stops when it is back at 1; step out started at depth 2 waits for depth 1.
      if (mode_ == mode::step_in || (mode_ == mode::next && depth <= step_depth_) ||
          (mode_ == mode::step_out && depth < step_depth_))
        stopped("step");
      return;
    }
    // This stop does not go through breakpoints_, so no condition, hit count or log message
    // applies.
    case ZU_BREAKPOINTEND: stopped("breakpoint", "@"); return;
    case ZU_BUDGETEND:
      // Without a pause request, a spent budget is no stop: serve looks at the waiting requests
      // and carries on, also in the middle of a step.
      if (pause_asked_) stopped("pause");
      return;
    case ZU_LINEBREAKEND: {
      int line = 0, column = 0;
      zudll_getstoppos(h_, &line, &column);
      auto i = breakpoints_.find(line);
      // A line with no entry in breakpoints_ stops without further tests. When the breakpoint says
      // no, the run or step goes on with the next slice.
      if (i == breakpoints_.end() || breakpoint_says_stop(i->second)) stopped("breakpoint");
      return;
    }
    default: return;  // a host's own keyword breaks and calls: go on
  }
}

}  // namespace zudap
