// classic_parse.h - the converter's shared state: the expression tree, the
// names a listing uses, and the output it builds, for the converter's files.
#ifndef ZURUN_CLASSIC_PARSE_H
#define ZURUN_CLASSIC_PARSE_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "classic_convert.h"
#include "classic_lex.h"

namespace zurun::classic {

// Joins pieces of text, one append each (GCC 12 warns falsely on "x" + s).
template <class... Piece>
std::string cat(const Piece &...pieces) {
  std::string s;
  (s.append(pieces), ...);
  return s;
}

// A refusal, thrown at the construct and caught at its statement.
struct refusal {
  int column;
  std::string message;
};

[[noreturn]] void refuse(const token &at, const std::string &message);

// One node of an expression. Numbers and strings are told apart by
// `text_kind`; comparisons and AND, OR, NOT are kept as nodes so that an IF
// can turn them into jumps.
struct expr {
  enum kind_t {
    literal,
    variable,
    element,
    call,
    unary,
    binary,
    compare,
    logic_and,
    logic_or,
    logic_not
  } kind = literal;
  bool is_string = false;
  std::string text;  // literal as Tarvo text; name; function; operator
  std::vector<expr> kids;
  bool has_random = false;  // calls RND somewhere: evaluation order matters
  int column = 0;
};

// A DEF FN: its parameters and body, inlined at every call.
struct user_function {
  std::vector<std::string> params;  // Tarvo names of the parameters
  std::vector<token> body;          // the expression's tokens, an end token last
  int body_line = 0;                // the listing's line number of the DEF
};

class converter {
 public:
  bool run(const std::string &listing, std::string &tarvo, std::vector<problem> &problems);

  // ---- expressions (classic_expr.cpp) ----
  expr expression();                   // a whole expression, AND/OR/NOT included
  std::string numeric(const expr &e);  // Tarvo text of a number expression
  std::string text(const expr &e);     // Tarvo text of a string expression
  std::string value(const expr &e) { return e.is_string ? text(e) : numeric(e); }
  std::string operand(const expr &parent, const expr &child, bool right);
  expr target();                          // a variable or element that is assigned
  std::string place(const expr &target);  // its Tarvo text
  std::string scalar_name(const std::string &classic, bool string_kind);
  std::string array_name(const std::string &classic, bool string_kind);
  void define_function(const token &at);  // DEF FN, at the token after DEF

  // ---- statements (classic_statements.cpp) ----
  void statements(bool until_else);  // up to the line end (or ELSE)
  void statement();

  // ---- output ----
  void emit(const std::string &line) { out_.push_back(line); }
  int new_label() { return next_label_++; }
  std::string temp() { return "ZT_" + std::to_string(++temps_); }

  // The tokens of the statement being read.
  const token &peek() const { return toks_[pos_]; }
  const token &take() { return toks_[pos_ < toks_.size() - 1 ? pos_++ : pos_]; }
  bool accept(const std::string &word);  // takes a keyword or operator that matches
  void expect(const std::string &word);

 private:
  expr or_level();
  expr and_level();
  expr not_level();
  expr compare_level();
  expr sum_level();
  expr product_level();
  expr power_level();
  expr sign_level();
  expr primary();
  expr function_call(const token &name);
  expr user_call(const token &fn);
  std::vector<expr> arguments();
  void expect_number(const expr &e, const token &at);
  void expect_string(const expr &e, const token &at);

  // statements
  void print_statement();
  void input_statement();
  void if_statement();
  void for_statement();
  void next_statement(const token &at);
  void on_statement(const token &at);
  void dim_statement();
  void read_statement();
  void assignment();
  void jump(const std::string &keyword);
  std::string line_target(const std::string &what);
  // A condition: lines that compute it, and the Tarvo comparison that holds
  // when it is true (negated: when it is false).
  std::string condition(const expr &e, bool negated);
  std::string flag_of(const expr &e);

  struct nesting;
  int depth_ = 0;        // expressions being read inside one another
  int conditional_ = 0;  // IF parts being read inside one another
  std::vector<token> toks_;
  std::size_t pos_ = 0;
  std::vector<std::string> out_;
  int next_label_ = 1000000;
  int temps_ = 0;

 public:
  int line_number_ = 0;  // the listing's number of the line being converted
  // What the whole listing uses, for the lines that start the program.
  std::set<std::string> numbers_;              // scalar number names (Tarvo)
  std::set<std::string> strings_;              // scalar string names (Tarvo)
  std::map<std::string, std::size_t> arrays_;  // Tarvo array name -> dimensions
  std::set<std::string> dimmed_;               // arrays a DIM statement makes
  std::map<std::string, user_function> functions_;
  std::map<std::string, std::vector<int>> for_labels_;  // counter -> label after each FOR
  std::vector<std::pair<std::string, int>> open_fors_;  // counters of the FORs not yet closed
  std::vector<std::pair<std::string, problem>>
      next_without_for_;                               // NEXT of a counter no FOR may have
  int file_line_ = 0;                                  // the physical line being converted, from 1
  std::vector<std::pair<std::string, problem>> data_;  // DATA items as written, and where
  // The FN calls being inlined: parameter -> argument and its uses.
  std::vector<std::map<std::string, std::pair<expr, int>>> frames_;
  bool scanning_ = false;  // the first pass: DEF FN and DATA only
};

}  // namespace zurun::classic

#endif
