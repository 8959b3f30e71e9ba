// main.cpp - zurun, the console runner: runs one Tarvo program file through
// zulib. Owns the options, the console buffers and the dialogue with the user.
#include "check.h"
#include "classic_switches.h"
#include "lint.h"
#include "program_text.h"
#include "userfun.h"
#include "zulib.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

namespace zurun {

namespace {

// Size of every buffer shared with the library.
constexpr int buffer_size = 4196;

// Stop codes of zudll_run.
constexpr int stop_end_of_text = 1;
constexpr int stop_end_statement = 2;
constexpr int stop_end_of_line = 3;
constexpr int stop_breakpoint = 4;
constexpr int stop_not_loaded = 5;
constexpr int stop_break_before = 6;
constexpr int stop_break_after = 7;
constexpr int stop_budget = ZU_BUDGETEND;

// "Use variable before definition": what a string-library call fails with
// while the library is off.
constexpr int error_undefined = 7;

// Lexeme kinds that come before a statement or instead of one.
constexpr int lexeme_end_of_text = 11;
constexpr int lexeme_end_of_line = 12;
constexpr int lexeme_breakpoint = 16;
constexpr int lexeme_label = 17;

struct options {
  bool help = false;
  bool step = false;
  bool have_program = false;
  bool output_file_on = false;
  bool input_file_on = false;
  bool break_on = false;
  bool break_before = false;
  bool break_after = false;
  bool quiet = false;
  bool version = false;
  bool check_only = false;  // -c: check the program, do not run it
  bool strings = false;     // -t: the string library
  std::string check_value;  // what follows -c or -t in its argument: nothing
  std::string strings_value;
  std::string program_file;
  std::string output_file;
  std::string input_file;
  std::string break_keyword;
  // Limits for a program the user does not trust: -l, -m and -f, as given.
  bool budget_on = false;
  bool memory_on = false;
  bool files_on = false;
  std::string budget;
  std::string memory;
  std::string files;
};

// The buffers the library reads and writes in place; they live until exit.
char output_buffer[buffer_size];
char line_before[buffer_size];
char line_current[buffer_size];
char line_after[buffer_size];

// An argument that begins with "/" is an absolute path when such a file
// exists, and a switch only otherwise.
bool is_switch(const char *arg) {
  if (arg[0] == '-') return true;
  if (arg[0] != '/') return false;
  std::error_code ec;
  return !std::filesystem::exists(arg, ec);
}

// What a switch that takes a value calls it; null for one that takes none.
const char *value_kind(char letter) {
  switch (letter) {
    case 'o':
    case 'r': return "file";
    case 'n': return "keyword";
    case 'l':
    case 'm': return "number";
    case 'f': return "mode";
    default: return nullptr;
  }
}

// Whether `next` reads as the value of switch `letter`: a file name for -o
// and -r, a word for -n, digits for -l and -m, a mode for -f.
bool looks_like_value(char letter, const char *next) {
  const std::string v = next;
  if (v.empty() || v[0] == '-') return false;
  switch (letter) {
    case 'n': return std::isupper(static_cast<unsigned char>(v[0])) != 0;
    case 'l':
    case 'm': return v.find_first_not_of("0123456789") == std::string::npos;
    case 'f': return v == "0" || v == "r" || v == "a";
    default: return true;
  }
}

// Standard error hears of a switch the runner ignores, and of a value
// given as the next argument, which the switch does not take (scripts rely
// on both staying as they are, so nothing else changes).
void note_switch(const char *arg, const char *next) {
  const char letter = arg[1];
  const char *kind = value_kind(letter);
  if (std::strchr("?sonrbalmfqvct", letter) == nullptr) {
    std::fprintf(stderr, "zurun: %s is not a switch of zurun; ignored (-? lists them)\n", arg);
  } else if (kind != nullptr && arg[2] == '\0' && next != nullptr &&
             looks_like_value(letter, next)) {
    std::fprintf(stderr, "zurun: -%c takes its %s attached: -%c%s\n", letter, kind, letter, next);
  }
}

// A switch starts with "-" or "/" and its letter is the second character.
// The first argument with a given letter counts; values follow the letter
// in the same argument. The first non-switch argument names the program.
options read_options(int argc, char **argv) {
  options opt;
  std::string seen;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    // "-" alone is standard input, named as a program file is.
    if (!is_switch(arg) || std::strcmp(arg, "-") == 0) {
      if (!opt.have_program) {
        opt.have_program = true;
        opt.program_file = arg;
      }
      continue;
    }
    const char letter = arg[1];
    if (letter == '\0' || seen.find(letter) != std::string::npos) continue;
    note_switch(arg, i + 1 < argc ? argv[i + 1] : nullptr);
    seen += letter;
    const char *value = arg + 2;
    switch (letter) {
      case '?': opt.help = true; break;
      case 's': opt.step = true; break;
      case 'o':
        opt.output_file_on = true;
        opt.output_file = value;
        break;
      case 'r':
        opt.input_file_on = true;
        opt.input_file = value;
        break;
      case 'n':
        opt.break_on = true;
        opt.break_keyword = value;
        break;
      case 'b': opt.break_before = true; break;
      case 'a': opt.break_after = true; break;
      case 'l':
        opt.budget_on = true;
        opt.budget = value;
        break;
      case 'm':
        opt.memory_on = true;
        opt.memory = value;
        break;
      case 'f':
        opt.files_on = true;
        opt.files = value;
        break;
      case 'q': opt.quiet = true; break;
      case 'v': opt.version = true; break;
      case 'c':
        opt.check_only = true;
        opt.check_value = value;
        break;
      case 't':
        opt.strings = true;
        opt.strings_value = value;
        break;
      default: break;
    }
  }
  return opt;
}

void print_banner() {
  std::printf("\n");
  std::printf("%s", zudll_about());
  std::printf("\n");
  std::printf("%s", zudll_aboutdll());
  std::printf("\nCommand-line version. Use -? for help");
}

void print_usage() {
  std::printf("\n");
  std::printf("\nUsage: zurun1 [-sw1 -sw2 ...] filename");
  std::printf("\nswitch are:");
  std::printf("\n-filename - name of *.bas or *.zut file");
  std::printf("\n-oXXXXXX  - name of output file (default is cout)");
  std::printf("\n-rXXXXXX  - name of input file (default is cin)");
  std::printf("\n-nXXXXXX  - name of operator break");
  std::printf("\n-b        - break before");
  std::printf("\n-a        - break after");
  std::printf("\n-?        - help");
  std::printf("\n-s        - step mode (stop after each line and print current line)");
  std::printf("\n-lNNNNNN  - stop after NNNNNN statements (default no limit)");
  std::printf("\n-mNNNNNN  - memory limit of the program's data in bytes (default none)");
  std::printf("\n-f0       - no file access: OPEN and KILL fail");
  std::printf("\n-fr       - read-only file access: only OPEN FOR INPUT works");
  std::printf(
      "\n-q        - quiet: standard output carries only the program's output;"
      " errors go to standard error");
  std::printf("\n-v        - print the versions and exit");
  std::printf("\n-c        - check the program without running it");
  std::printf("\n-t        - the string library: MID$, LEFT$, CHR$, PAD$, ...");
  std::printf("\n-         - as filename: read the program from standard input");
}

// A switch value of decimal digits; -1 for anything else.
long long switch_number(const std::string &text) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  return std::stoll(text);
}

// -f0 none, -fr read only, -fa all; anything else is refused.
int file_access_mode(const std::string &text) {
  if (text == "0") return ZU_FILES_NONE;
  if (text == "r") return ZU_FILES_READONLY;
  if (text == "a") return ZU_FILES_ALL;
  return -1;
}

void print_versions() { std::printf("%s\n%s\n", zudll_about(), zudll_aboutdll()); }

// The step dialogue is the user's, not the program's output: with -q it
// goes to standard error.
FILE *dialogue = stdout;

// Asks whether to go on after a step. End of input counts as N, so a run
// fed from a pipe or file that runs dry ends instead of asking forever.
bool ask_continue() {
  for (;;) {
    std::fprintf(dialogue, "\nDo you want continue? (Y/N):");
    std::fflush(dialogue);
    // The whole answer line is taken, so that what follows it on standard
    // input is the next line, for the program's INPUT or the next answer.
    char line[buffer_size];
    if (std::fgets(line, sizeof line, stdin) == nullptr) return false;
    char answer = 0;
    std::sscanf(line, " %c", &answer);
    if (std::strchr(line, '\n') == nullptr) {
      int c;
      while ((c = std::getchar()) != EOF && c != '\n') {
      }
    }
    if (answer == 'Y' || answer == 'y') return true;
    if (answer == 'N' || answer == 'n') return false;
  }
}

// The console's input function: one whole line of standard input, with its
// line end, as INPUT reads an -r file; 0 once standard input has ended, and
// the library then never asks again. What the program printed so far is
// shown first, so a prompt stands before the typing.
// The last line handed to INPUT during the current run, for the report of
// an error in it; empty when the run read none.
std::string typed_line;

int read_console_line(void *, char *buffer, int size) {
  std::fflush(stdout);
  std::fflush(dialogue);
  int n = 0;
  int c;
  while (n < size && (c = std::getchar()) != EOF) {
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (n == 0) return 0;  // the end keeps the last line for the report
  typed_line.assign(buffer, static_cast<std::size_t>(n));
  while (!typed_line.empty() && (typed_line.back() == '\n' || typed_line.back() == '\r'))
    typed_line.pop_back();
  if (typed_line.empty()) typed_line = "(an empty line)";
  return n;
}

// Refuses a switch value, naming the switch, before anything runs.
[[noreturn]] void refuse_switch(zudll_handle h, char letter, const std::string &value,
                                const char *wanted) {
  std::fflush(stdout);
  std::fprintf(stderr, "zurun: -%c takes %s, not \"%s\"\n", letter, wanted, value.c_str());
  int deleted = 0;
  zudll_delete(h, &deleted);
  std::exit(exit_bad_switch);
}

void check_switch_values(zudll_handle h, const options &opt) {
  if (!opt.check_value.empty()) refuse_switch(h, 'c', opt.check_value, "no value");
  if (!opt.strings_value.empty()) refuse_switch(h, 't', opt.strings_value, "no value");
  if (opt.budget_on && switch_number(opt.budget) < 0)
    refuse_switch(h, 'l', opt.budget, "a number of statements (0 for no limit)");
  if (opt.memory_on && switch_number(opt.memory) < 0)
    refuse_switch(h, 'm', opt.memory, "a number of bytes (0 for no limit)");
  if (opt.files_on && file_access_mode(opt.files) < 0)
    refuse_switch(h, 'f', opt.files, "0 (no files), r (read only) or a (all)");
}

class runner {
 public:
  // `by_name`: the library reads the program file itself; `text` is empty.
  runner(zudll_handle h, const options &opt, std::string text, bool by_name)
      : h_(h),
        opt_(opt),
        text_(std::move(text)),
        by_name_(by_name),
        label_(program_label(opt.program_file)) {}

  // Runs the program; returns the exit status that tells how the run ended.
  int run() {
    serve_console();
    set_limits();
    register_user_functions(h_);
    if (opt_.strings) check(h_, zudll_openstrings(h_), 1, 0);
    if (classic_library_wanted())
      check(h_, open_classic_library(h_, opt_.input_file_on ? opt_.input_file : ""), 1, 0);
    const int loaded = load();
    check_program(h_, loaded, label_.c_str());
    if (opt_.step) zudll_setstep(h_, 1);
    if (opt_.break_on) set_requested_break();
    run_loop();
    if (!opt_.quiet) final_report();
    return how_it_ended();
  }

  // Why the run did not end, for standard error; "" when it ended.
  const std::string &stop_note() const { return stop_note_; }

  int start_time() const { return start_time_; }

 private:
  // Hands the program to the library, which keeps a copy of its own: the
  // runner's goes, so that a program under -m holds its text once. A file
  // left to the library (by name) was never copied here.
  int load() {
    if (by_name_) return zudll_load(h_, opt_.program_file.c_str(), 0);
    const int loaded = zudll_load1(h_, text_.data(), static_cast<int>(text_.size()), 0);
    std::string().swap(text_);
    return loaded;
  }

  // Without -o and -r the program's console is the runner's: PRINT writes
  // into the output buffer, shown at a break after it, and INPUT reads the
  // input buffer, filled from standard input at a break before it.
  void serve_console() {
    int found = 0;
    if (opt_.output_file_on) {
      check(h_, zudll_setout1(h_, opt_.output_file.c_str()), 1, 0);
    } else {
      check(h_, zudll_setout(h_, output_buffer, buffer_size), 1, 0);
      check(h_, zudll_setoperatorbreak(h_, "PRINT", 1, 1, &found), 1, 0);
    }
    if (opt_.input_file_on) check(h_, zudll_setin1(h_, opt_.input_file.c_str()), 1, 0);
    else check(h_, zudll_setinfn(h_, read_console_line, nullptr), 1, 0);
  }

  // -l counts the statements of the whole program, across the runs the
  // runner makes to serve PRINT and INPUT: the library's budget of one
  // statement per run lets the runner count them itself.
  void set_limits() {
    if (opt_.budget_on) {
      budget_ = switch_number(opt_.budget);
      check(h_, zudll_setbudget(h_, budget_ > 0 ? 1 : 0), 1, 0);
    }
    if (opt_.memory_on) check(h_, zudll_setmemorylimit(h_, switch_number(opt_.memory)), 1, 0);
    if (opt_.files_on) check(h_, zudll_setfileaccess(h_, file_access_mode(opt_.files)), 1, 0);
  }

  bool own_break_before(const std::string &keyword) const {
    return keyword == "PRINT" && !opt_.output_file_on;
  }

  bool own_break_after(const std::string &keyword) const {
    return keyword == "PRINT" && !opt_.output_file_on;
  }

  // The -n break. Setting a keyword's flags replaces both, so the breaks
  // the runner needs for its own PRINT and INPUT are kept on and the
  // requested ones are added to them.
  void set_requested_break() {
    const std::string &keyword = opt_.break_keyword;
    const int before = opt_.break_before || own_break_before(keyword) ? 1 : 0;
    const int after = opt_.break_after || own_break_after(keyword) ? 1 : 0;
    int found = 0;
    const int code = zudll_setoperatorbreak(h_, keyword.c_str(), before, after, &found);
    check(h_, code, found, msg_break_keyword);
  }

  // True when the user asked with -n for the break the run just made.
  bool requested(const std::string &keyword, bool before) const {
    return opt_.break_on && keyword == opt_.break_keyword &&
           (before ? opt_.break_before : opt_.break_after);
  }

  // Runs until a stop the runner does not serve itself. Returns when the
  // final report is due.
  void run_loop() {
    for (;;) {
      if (budget_ > 0 && executed_ == budget_ && statement_ahead()) {
        stop_code_ = stop_budget;
        return;
      }
      typed_line.clear();
      const int code = zudll_run(h_, &stop_code_);
      if (start_time_ == 0) start_time_ = zudll_getstarttime(h_);
      if (code != 0) show_cut_output();
      // An INPUT that failed after reading a line failed on what was typed.
      const bool input_error = !typed_line.empty() && current_keyword() == "INPUT";
      const std::string hint =
          code == error_undefined && !opt_.strings ? string_library_hint(h_) : std::string();
      check_program(h_, code, label_.c_str(), input_error ? typed_line.c_str() : nullptr,
                    hint.empty() ? nullptr : hint.c_str());
      // With a budget of one, a run that stops after a statement or at the
      // next one has run exactly one; a line end in step mode counts one.
      if (stop_code_ == stop_budget || stop_code_ == stop_break_after ||
          stop_code_ == stop_end_of_line)
        ++executed_;
      if (stop_code_ == stop_budget) continue;

      if (stop_code_ == stop_end_of_line && opt_.step) {
        // With only the current buffer given it receives the line
        // just run: the read position is already on the next line.
        zudll_loadbreakstr(h_, buffer_size, nullptr, line_current, nullptr);
        std::fprintf(dialogue, "\nString current: ");
        std::fprintf(dialogue, "%s", line_current);
        if (!ask_continue()) return;
      } else if (stop_code_ == stop_break_before) {
        if (!serve_break_before()) return;
      } else if (stop_code_ == stop_break_after) {
        if (!serve_break_after()) return;
      } else {
        return;
      }
    }
  }

  // Whether a statement is left to run before the text ends or a
  // breakpoint stops the run: a program of exactly -l statements ends
  // normally. Peeks at the lexemes ahead and puts the position back.
  bool statement_ahead() {
    int type = lexeme_end_of_line;
    while (type == lexeme_end_of_line || type == lexeme_label)
      if (zudll_gettypenextlex(h_, &type) != 0) break;
    check(h_, zudll_restoreinputpointer(h_), 1, 0);
    return type != lexeme_end_of_text && type != lexeme_breakpoint;
  }

  std::string current_keyword() const {
    const char *name = zudll_getcurrentoperatorname(h_);
    return name != nullptr ? name : "";
  }

  // A stop before a keyword. True to run again, false to report.
  bool serve_break_before() {
    keyword_ = current_keyword();
    if (requested(keyword_, true)) return false;
    if (keyword_ == "PRINT") {
      if (opt_.output_file_on) return false;
      output_buffer[0] = '\0';
      print_pending_ = true;
      check(h_, zudll_setout(h_, output_buffer, buffer_size), 1, 0);
      return true;
    }
    return false;
  }

  // A stop after a keyword. True to run again, false to report.
  bool serve_break_after() {
    keyword_ = current_keyword();
    if (keyword_ == "PRINT" && !opt_.output_file_on) {
      print_pending_ = false;
      check(h_, zudll_ends(h_), 1, 0);
      // Never beyond the buffer: a full buffer holds no NUL.
      std::printf("%.*s", buffer_size, output_buffer);
      return !requested(keyword_, false);
    }
    return false;
  }

  // A run that failed in the middle of a PRINT: the part of its output
  // that fitted in the buffer is shown before the error, not lost.
  void show_cut_output() {
    if (!print_pending_) return;
    print_pending_ = false;
    zudll_ends(h_);
    std::printf("%.*s", buffer_size, output_buffer);
    output_buffer[0] = '\0';
  }

  // 0 when the program ended (the end of its text, or END, or a step
  // stop after its last statement); otherwise a status of the runner's own,
  // and the note saying why.
  int how_it_ended() {
    const std::string program = label_;
    switch (stop_code_) {
      case stop_end_of_text:
      case stop_end_statement: return 0;
      case stop_budget:
        stop_note_ = program + ": stopped after " + std::to_string(executed_) + " statements";
        return exit_budget;
      case stop_breakpoint:
        stop_note_ = program + ": stopped at a breakpoint mark @";
        return exit_breakpoint;
      case stop_break_before:
      case stop_break_after:
        stop_note_ = program + ": stopped at the break " +
                     (stop_code_ == stop_break_before ? "before " : "after ") + keyword_;
        return exit_requested_break;
      case stop_end_of_line:
        if (!statement_ahead()) return 0;
        stop_note_ = program + ": stopped in step mode";
        return exit_step_stopped;
      default:
        stop_note_ = program + ": stopped with stop code " + std::to_string(stop_code_);
        return exit_requested_break;
    }
  }

  void final_report() {
    std::printf("\nStop by stop code");
    std::printf("\nStop code=");
    switch (stop_code_) {
      case stop_end_of_text: std::printf("ENDFILEEND"); break;
      case stop_end_statement: std::printf("ENDOPERATORDETECT"); break;
      case stop_end_of_line: std::printf("EOLEND"); break;
      case stop_breakpoint: std::printf("BREAKPOINTEND"); break;
      case stop_not_loaded: std::printf("NOLOADEND"); break;
      case stop_break_before:
        std::printf("BREAKBEFOREOPERATOR");
        std::printf("Operator=%s", keyword_.c_str());
        break;
      case stop_break_after:
        std::printf("BREAKAFTEROPERATOR");
        std::printf("Operator=%s", keyword_.c_str());
        break;
      case stop_budget: std::printf("BUDGETEND"); break;
      default: std::printf("Unknown stop code"); break;
    }
    zudll_loadbreakstr(h_, buffer_size, line_before, line_current, line_after);
    std::printf("\nString  before: %s", line_before);
    std::printf("\nString current: %s", line_current);
    std::printf("\nString   after: %s", line_after);
  }

  zudll_handle h_;
  const options &opt_;
  std::string text_;            // the program, read once; given up once loaded
  bool by_name_ = false;        // the library reads the program file itself
  std::string label_;           // its name in messages
  bool print_pending_ = false;  // a PRINT's output is in the buffer, not yet shown
  std::string stop_note_;
  int stop_code_ = 0;
  int start_time_ = 0;
  long long budget_ = 0;    // -l: statements the program may run; 0 none
  long long executed_ = 0;  // statements run so far, counted with -l
  std::string keyword_;
};

// Prints "\n<label> time=h:m:s" in local time, without leading zeros.
void print_clock(const char *label, int seconds) {
  const std::time_t when = seconds;
  std::tm parts{};
  if (const std::tm *local = std::localtime(&when)) parts = *local;
  std::printf("\n%s time=%u:%u:%u", label, static_cast<unsigned>(parts.tm_hour),
              static_cast<unsigned>(parts.tm_min), static_cast<unsigned>(parts.tm_sec));
}

void time_report(zudll_handle h, int start_time) {
  print_clock("Start", start_time != 0 ? start_time : zudll_getstarttime(h));
  print_clock("Stop", zudll_getstoptime(h));
  std::printf("\n");
}

// Reads the program once, or ends the process when it cannot be read; with
// `by_name`, may leave a regular file to the library (see read_program).
std::string program_or_exit(zudll_handle h, const std::string &path, bool *by_name = nullptr) {
  std::string text;
  std::string why;
  if (read_program(path, text, why, by_name) && text.size() > static_cast<std::size_t>(INT_MAX))
    why = "too large";
  else if (why.empty()) return text;
  std::fflush(stdout);
  std::fprintf(stderr, "zurun: cannot read program file %s: %s\n", path.c_str(), why.c_str());
  int deleted = 0;
  zudll_delete(h, &deleted);
  std::exit(exit_unreadable_program);
}

int main_procedure(zudll_handle h, int argc, char **argv) {
  std::memset(output_buffer, 0, sizeof output_buffer);
  const classic_request classic = take_classic_switches(argc, argv);
  const options opt = read_options(argc, argv);
  if (opt.version) {
    print_versions();
    return 0;
  }
  if (classic.text && opt.have_program)
    return write_classic(program_or_exit(h, opt.program_file), program_label(opt.program_file));
  if (opt.check_only) {
    check_switch_values(h, opt);
    if (!opt.have_program) return 0;
    const std::string text = program_or_exit(h, opt.program_file);
    return print_findings(h, text, program_label(opt.program_file), opt.strings) ? exit_check_errors
                                                                                 : 0;
  }
  set_quiet(opt.quiet);
  if (opt.quiet) dialogue = stderr;
  else print_banner();
  check_switch_values(h, opt);
  int start_time = 0;
  int status = 0;
  std::string stop_note;
  if (opt.help) {
    print_usage();
  } else if (opt.have_program) {
    // A classic listing is converted here; any other regular file the
    // library reads itself, so that its text is held once.
    bool by_name = false;
    std::string text = program_or_exit(h, opt.program_file, classic.run ? nullptr : &by_name);
    if (classic.run && !convert_classic(text, program_label(opt.program_file), text))
      return exit_check_errors;
    runner r(h, opt, std::move(text), by_name);
    status = r.run();
    start_time = r.start_time();
    stop_note = r.stop_note();
  }
  if (!opt.quiet) time_report(h, start_time);
  // Last, on a line of its own after everything standard output shows.
  if (!stop_note.empty()) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", stop_note.c_str());
  }
  return status;
}

}  // namespace

}  // namespace zurun

int main(int argc, char **argv) {
  const zudll_handle h = zudll_create();
  if (h == 0) {
    std::printf("\n");
    std::printf("%s", zurun::message_text(zurun::msg_create));
    return zurun::msg_create;
  }
  const int status = zurun::main_procedure(h, argc, argv);
  int deleted = 0;
  zurun::check(h, zudll_delete(h, &deleted), 1, 0);
  return status;
}
