// classic_statements.cpp - each classic statement written as Tarvo lines: IF
// and ON as jumps, FOR and NEXT as the classic loop, PRINT and INPUT through the classic library.
#include <cctype>

#include "classic_parse.h"

namespace zurun::classic {

namespace {

// Turns the tokens of one classic line into Tarvo lines. A loop walks the statements between
// colons, and the first token of each picks the routine that reads the rest. These routines share
// one token position and append to one output list, so the order in which they emit is the order
// in which the program runs. Conditions may emit helper lines of their own, which must come before
// the line that uses their result. FOR and NEXT are tied together by recorded labels and a list of
// open loops, because a NEXT may stand far from its FOR.
bool at_statement_end(const token &t) {
  return t.kind == token::end || (t.kind == token::op && t.text == ":") ||
         (t.kind == token::keyword && t.text == "ELSE");
}

// Swaps in the comparison that holds exactly when `op` does not: A < B turns into A >= B. The last
// return serves "<=", the one operator left, since the lexer has already rewritten =<, => and ><.
std::string opposite(const std::string &op) {
  if (op == "=") return "<>";
  if (op == "<>") return "=";
  if (op == "<") return ">=";
  if (op == ">=") return "<";
  if (op == ">") return "<=";
  return ">";
}

// A Tarvo string literal of any text that has not both kinds of quote.
bool quoted(const std::string &s, std::string &out) {
  // Double quotes are preferred; text that contains one is wrapped in single quotes instead. With
  // both kinds inside, the result is false and `out` stays untouched, so the caller must check it.
  if (s.find('"') == std::string::npos) out = "\"" + s + "\"";
  else if (s.find('\'') == std::string::npos) out = "'" + s + "'";
  else return false;
  return true;
}

}  // namespace

// Reads statements until the end token. With `until_else` it also stops in front of ELSE without
// taking it, so that the IF that asked can take it. Without it, an ELSE at the start of a
// statement reaches statement() and is refused.
void converter::statements(bool until_else) {
  for (;;) {
    const token &t = peek();
    if (t.kind == token::end) return;
    // Empty statements, as in "A=1::B=2", are skipped here.
    if (t.kind == token::op && t.text == ":") {
      take();
      continue;
    }
    if (until_else && t.kind == token::keyword && t.text == "ELSE") return;
    statement();
    // Every handler must leave the position on a ':', an ELSE or the line end; anything left over
    // would otherwise be read as a new statement.
    if (!at_statement_end(peek()))
      refuse(peek(), peek().kind == token::keyword ? cat(peek().text, " is not converted here")
                                                   : std::string("the statement should end here"));
  }
}

void converter::statement() {
  const token t = take();
  if (t.kind == token::name) {
    // An assignment without LET: the name is put back because target() reads it again. The step
    // back is exact, since take() stands still only on the last token, which is the end token and
    // not a name.
    --pos_;
    assignment();
    return;
  }
  if (t.kind != token::keyword) refuse(t, "a statement cannot start here");
  const std::string &k = t.text;
  if (k == "PRINT") print_statement();
  else if (k == "INPUT") input_statement();
  else if (k == "LET") assignment();
  else if (k == "IF") if_statement();
  else if (k == "GOTO" || k == "GOSUB") jump(k);
  else if (k == "RETURN") emit("RETURN");
  else if (k == "END") emit("END");
  else if (k == "STOP") {
    emit("PRINT CBREAK$(" + std::to_string(line_number_) + ".0)");
    emit("END");
  } else if (k == "REM") {
    std::string words;
    // The lexer puts a raw token after every REM and DATA, even an empty one, so this take()
    // cannot swallow a following statement.
    const std::string raw = take().text;
    // Only letters, digits and blanks: Tarvo reads a comment's words.
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(raw[i]);
      words += std::isalnum(c) ? static_cast<char>(c) : ' ';
      // A digit directly before a letter gets a blank between them: "3D PLOT" comes out as "3 D
      // PLOT".
      if (std::isdigit(c) && i + 1 < raw.size() &&
          std::isalpha(static_cast<unsigned char>(raw[i + 1])))
        words += ' ';
    }
    const std::size_t first = words.find_first_not_of(' ');
    emit(first == std::string::npos ? std::string("REM") : cat("REM ", words.substr(first)));
  } else if (k == "FOR") for_statement();
  else if (k == "NEXT") next_statement(t);
  else if (k == "ON") on_statement(t);
  else if (k == "DIM") dim_statement();
  else if (k == "READ") read_statement();
  else if (k == "DATA") take();
  else if (k == "DEF") {
    // Read in the first pass; its text runs to the next ':'.
    while (peek().kind != token::end && !(peek().kind == token::op && peek().text == ":")) take();
  } else if (k == "RESTORE") {
    if (peek().kind == token::number) refuse(peek(), "RESTORE to a line is not converted");
    emit("CRESTORE()");
  } else if (k == "RANDOMIZE") {
    if (at_statement_end(peek())) {
      emit("CRANDOMIZE()");
    } else {
      const token at = peek();
      expr e = expression();
      expect_number(e, at);
      emit("CRANDOMIZE(" + numeric(e) + ")");
    }
  } else refuse(t, k + " is not converted");
}

void converter::assignment() {
  expr to = target();
  expect("=");
  const token from = peek();
  expr e = expression();
  // Checked before anything is emitted, so a refused assignment leaves no half-written line.
  if (e.is_string != to.is_string)
    refuse(from, to.is_string ? "a number assigned to a string variable"
                              : "a string assigned to a number variable");
  emit(place(to) + " = " + value(e));
}

// A line number a jump names, as its label: decimal digits, at most six.
std::string converter::line_target(const std::string &what) {
  const token n = take();
  if (n.kind != token::number || n.text.find_first_not_of("0123456789") != std::string::npos)
    refuse(n, what + " needs a line number");
  // Leading zeros do not count towards the six digits: 0000120 has seven characters but four zeros
  // in front, and 7 is not above 6 + 4. A number of zeros only has no first other digit, passes
  // through the second test and becomes "0". The limit keeps listing lines below the generated
  // labels, which start at 1000000.
  if (n.text.size() > 6 + n.text.find_first_not_of('0') &&
      n.text.find_first_not_of('0') != std::string::npos)
    refuse(n, "a line number above 999999");
  const std::size_t first = n.text.find_first_not_of('0');
  return first == std::string::npos ? std::string("0") : n.text.substr(first);
}

void converter::jump(const std::string &keyword) { emit(keyword + " " + line_target(keyword)); }

// PRINT: each item through the classic library, which knows the column.
void converter::print_statement() {
  if (peek().kind == token::op && peek().text == "#") refuse(peek(), "PRINT # is not converted");
  std::vector<std::string> parts;
  // Tells whether the line is to be ended. A separator clears it and an item sets it again, so
  // only what comes last counts: PRINT A; stays on the line, PRINT A;B does not. Items may also
  // follow each other with no separator.
  bool line_end = true;
  while (!at_statement_end(peek())) {
    const token t = peek();
    if (t.kind == token::op && t.text == ";") {
      take();
      line_end = false;
      continue;
    }
    if (t.kind == token::op && t.text == ",") {
      take();
      parts.push_back("CZONE$()");
      line_end = false;
      continue;
    }
    if (t.kind == token::keyword && (t.text == "TAB(" || t.text == "SPC(")) {
      take();
      expr e = expression();
      expect_number(e, t);
      // The opening parenthesis is part of the TAB( and SPC( keywords, so only the closing one is
      // left to read.
      expect(")");
      parts.push_back(std::string(t.text == "TAB(" ? "CTAB$(" : "CSPC$(") + numeric(e) + ")");
    } else if (t.kind == token::keyword && t.text == "USING") {
      refuse(t, "PRINT USING is not converted");
    } else {
      expr e = expression();
      parts.push_back(e.is_string ? "CTXT$(" + text(e) + ")" : "CNUM$(" + numeric(e) + ")");
    }
    line_end = true;
  }
  std::string line = "PRINT";
  for (std::size_t i = 0; i < parts.size(); ++i) line += (i ? "; " : " ") + parts[i];
  // PRINT alone still gives an end of line, and PRINT ; prints an empty string. PRINT "A";B
  // becomes PRINT CTXT$("A"); CNUM$(B); CEOL$().
  if (line_end) line += parts.empty() ? " CEOL$()" : "; CEOL$()";
  else line += parts.empty() ? " \"\";" : ";";
  emit(line);
}

// INPUT: whole answer lines read by the library, strings with or without
// quotes, "?? " for more and "?REDO FROM START" for a number that is none.
void converter::input_statement() {
  if (peek().kind == token::op && peek().text == "#") refuse(peek(), "INPUT # is not converted");
  std::string prompt = "? ";
  if (peek().kind == token::string) {
    const token p = take();
    // A semicolon adds "? " to the prompt, a comma leaves it as written.
    if (accept(";")) prompt = p.text + "? ";
    else if (accept(",")) prompt = p.text;
    else refuse(peek(), "a ; must follow the prompt of INPUT");
  }
  std::vector<expr> targets;
  std::string kinds;
  do {
    targets.push_back(target());
    // One letter per variable, in order: INPUT A,B$ gives "NS".
    kinds += targets.back().is_string ? 'S' : 'N';
  } while (accept(","));
  std::string prompt_text;
  if (!quoted(prompt, prompt_text)) refuse(peek(), "a prompt with both kinds of quote");
  const int again = new_label();
  // The prompt stands before the label, so the jump back for more input does not run this line
  // again.
  emit("PRINT CTXT$(" + prompt_text + ");");
  emit(std::to_string(again) + " PRINT CINPUT$(\"" + kinds + "\", " + prompt_text + ");");
  emit("IF CDONE%() = 0 THEN GOTO " + std::to_string(again));
  emit("IF CDONE%() < 0 THEN END");
  for (std::size_t i = 0; i < targets.size(); ++i)
    emit(place(targets[i]) + " = " + (targets[i].is_string ? "CIN$(" : "CIN(") +
         std::to_string(i + 1) + ".0)");
}

// May emit lines through flag_of() before it returns, so the caller must build the whole IF line
// first and emit it afterwards. Negating a comparison swaps its operator; for any other condition
// the test against zero is swapped.
std::string converter::condition(const expr &e, bool negated) {
  if (e.kind == expr::compare) {
    const std::string op = negated ? opposite(e.text) : e.text;
    const expr &a = e.kids[0];
    const expr &b = e.kids[1];
    // Strings are put in order by CCMP%, whose result is compared with 0: A$ < B$ becomes
    // CCMP%(A$, B$) < 0. Equality is written directly.
    if (a.is_string && op != "=" && op != "<>")
      return "CCMP%(" + text(a) + ", " + text(b) + ") " + op + " 0";
    return value(a) + " " + op + " " + value(b);
  }
  if (e.kind == expr::logic_and || e.kind == expr::logic_or || e.kind == expr::logic_not)
    return flag_of(e) + (negated ? " = 0.0" : " <> 0.0");
  if (e.is_string) throw refusal{e.column, "a string is no condition"};
  return numeric(e) + (negated ? " = 0.0" : " <> 0.0");
}

// A compound condition as a number 1 or 0, every comparison computed in
// the order written, as the classic interpreters do (RND in any of them
// is called).
std::string converter::flag_of(const expr &e) {
  if (e.kind == expr::compare) {
    const std::string flag = temp();
    emit(flag + " = 0.0");
    emit("IF " + condition(e, false) + " THEN " + flag + " = 1.0");
    return flag;
  }
  if (e.kind == expr::logic_not) return "(1.0 - " + flag_of(e.kids[0]) + ")";
  if (e.kind == expr::logic_and || e.kind == expr::logic_or) {
    // Both sides are computed into flags before they are combined, without a short cut. With flags
    // 1 and 0, AND gives 1 * 0 = 0 and OR gives 1 + 0 - 1 * 0 = 1; with 1 and 1, OR gives 1 + 1 -
    // 1 = 1. Repeating `a` in the OR text is harmless, as it names flags and does not run the
    // comparison again.
    const std::string a = flag_of(e.kids[0]);
    const std::string b = flag_of(e.kids[1]);
    return e.kind == expr::logic_and ? "(" + a + " * " + b + ")"
                                     : "(" + a + " + " + b + " - " + a + " * " + b + ")";
  }
  throw refusal{
      e.column,
      "AND, OR and NOT are converted between comparisons only: on numbers they work bit by bit"};
}

void converter::if_statement() {
  expr cond = expression();
  const token how = peek();
  if (accept("GOTO")) {
    // GOTO must be followed by a number, while THEN may also be followed by statements; from here
    // both share the same path.
    if (peek().kind != token::number) refuse(peek(), "IF ... GOTO needs a line number");
  } else if (!accept("THEN")) {
    refuse(how, "THEN expected");
  }
  if (peek().kind == token::number) {
    const std::string target = line_target("THEN");
    emit("IF " + condition(cond, false) + " THEN GOTO " + target);
  } else {
    // The negated condition jumps over the THEN part. IF A=1 THEN X=2 ELSE X=3 becomes: if A <> 1
    // go to `skip`; X = 2; go to `after`; `skip`; X = 3; `after`. An inner IF takes the first ELSE
    // it meets, so ELSE belongs to the nearest IF.
    const int skip = new_label();
    emit("IF " + condition(cond, true) + " THEN GOTO " + std::to_string(skip));
    // While this count is above zero, a NEXT does not close its loop in `open_fors_`.
    ++conditional_;
    statements(true);
    if (peek().kind == token::keyword && peek().text == "ELSE") {
      const int after = new_label();
      emit("GOTO " + std::to_string(after));
      emit(std::to_string(skip) + " REM");
      take();
      if (peek().kind == token::number) jump("GOTO");
      statements(false);
      --conditional_;
      emit(std::to_string(after) + " REM");
      return;
    }
    --conditional_;
    emit(std::to_string(skip) + " REM");
    return;
  }
  // After THEN with a line number no labels are needed: a true condition has already jumped away,
  // and a false one falls into the ELSE part.
  if (accept("ELSE")) {
    ++conditional_;
    if (peek().kind == token::number) jump("GOTO");
    statements(false);
    --conditional_;
  }
}

// FOR: the classic loop, which runs its body at least once and is left at
// NEXT when the counter has passed the limit in the step's direction.
void converter::for_statement() {
  const token v = take();
  if (v.kind != token::name || v.text.back() == '$' || v.text.back() == '%' ||
      (peek().kind == token::op && peek().text == "("))
    refuse(v, "the counter of FOR must be a number variable");
  const std::string name = scalar_name(v.text, false);
  expect("=");
  expr from = expression();
  expect_number(from, v);
  expect("TO");
  expr to = expression();
  expect_number(to, v);
  std::string step = "1.0";
  if (accept("STEP")) {
    expr s = expression();
    expect_number(s, v);
    step = numeric(s);
  }
  std::vector<int> &labels = for_labels_[name];
  const int body = new_label();
  labels.push_back(body);
  // The counter is set before the limit is worked out, so FOR I=2 TO I*3 gets the limit 6.
  emit(name + " = " + numeric(from));
  emit("ZL_" + name + " = " + numeric(to));
  emit("ZS_" + name + " = " + step);
  emit("ZF_" + name + " = " + std::to_string(labels.size()) + ".0");
  emit(std::to_string(body) + " REM");
  open_fors_.push_back({name, line_number_});
}

void converter::next_statement(const token &at) {
  std::vector<std::string> counters;
  if (peek().kind == token::name) {
    do {
      const token v = take();
      if (v.text.back() == '$' || v.text.back() == '%')
        refuse(v, "the counter of NEXT must be a number variable");
      counters.push_back(scalar_name(v.text, false));
    } while (accept(","));
  } else {
    // A NEXT without a name takes the innermost open FOR in listing order, not the one running
    // when the program gets there.
    if (open_fors_.empty()) refuse(at, "NEXT without a FOR before it");
    counters.push_back(open_fors_.back().first);
  }
  for (const std::string &v : counters) {
    const int done = new_label();
    // A FOR stores 1 or more in ZF_, so 0 means that none has started this loop.
    emit("IF ZF_" + v + " = 0.0 THEN CERROR(71.0, \"NEXT WITHOUT FOR\")");
    emit(v + " = " + v + " + ZS_" + v);
    // The loop ends when the counter lies beyond the limit on the side the step moves to. For 1 TO
    // 3 the body runs with 1, 2 and 3; at 4 both signs are 1. With STEP -1 both must be -1. With
    // STEP 0 it ends only when the counter equals the limit.
    emit("IF SGN%(" + v + " - ZL_" + v + ") = SGN%(ZS_" + v + ") THEN GOTO " +
         std::to_string(done));
    emit(std::string("\x01") + v);  // the jump back to the FOR that ran last, filled in at the end
    emit(std::to_string(done) + " REM");
    // A NEXT that runs only on a condition leaves its loop open for the
    // NEXT after it.
    for (std::size_t i = open_fors_.size(); conditional_ == 0 && i-- > 0;) {
      if (open_fors_[i].first == v) {
        open_fors_.erase(open_fors_.begin() + static_cast<long>(i), open_fors_.end());
        break;
      }
    }
    // Noted rather than refused, since a FOR with this counter may still follow further down the
    // listing.
    if (for_labels_.find(v) == for_labels_.end())
      next_without_for_.push_back(
          {v, problem{file_line_, at.column, "NEXT " + v + " without a FOR " + v}});
  }
}

void converter::on_statement(const token &at) {
  expr e = expression();
  expect_number(e, at);
  const bool sub = accept("GOSUB");
  if (!sub && !accept("GOTO")) refuse(peek(), "ON needs GOTO or GOSUB");
  std::vector<std::string> lines;
  do lines.push_back(line_target("ON"));
  while (accept(","));
  // The selector is computed once and kept, so an expression with RND gives one value for all the
  // tests below.
  const std::string which = temp();
  emit(which + " = CINT(" + numeric(e) + ")");
  emit("IF " + which + " < 0.0 THEN CERROR(23.0, \"ILLEGAL QUANTITY IN ON\")");
  const int after = new_label();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = "IF " + which + " = " + std::to_string(i + 1) + ".0 THEN ";
    // After RETURN the rest of the tests is skipped, since the subroutine may have changed the
    // kept selector by running this same ON. A selector of 0, or above the number of lines,
    // matches no test and goes on after the ON.
    line += sub ? "GOSUB " + lines[i] + " GOTO " + std::to_string(after) : "GOTO " + lines[i];
    emit(line);
  }
  emit(std::to_string(after) + " REM");
}

void converter::dim_statement() {
  do {
    const token t = take();
    if (t.kind != token::name || !(peek().kind == token::op && peek().text == "("))
      refuse(t, "DIM needs an array name and its sizes");
    if (t.text.back() == '%')
      refuse(t, "integer variables (" + t.text +
                    ") are not converted: classic dialects differ in how they round them");
    const bool is_string = t.text.back() == '$';
    std::vector<expr> sizes = arguments();
    const std::string name = array_name(t.text, is_string);
    // An earlier use may already have recorded this array; its number of indices must agree with
    // the DIM.
    auto found = arrays_.find(name);
    if (found != arrays_.end() && found->second != sizes.size())
      refuse(t, "the array " + t.text + " is used with different numbers of indices");
    arrays_[name] = sizes.size();
    dimmed_.insert(name);
    std::string line = "DIM " + name + "(";
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      expect_number(sizes[i], t);
      // Classic indices run from 0 to the given size, so DIM A(10) needs 11 elements.
      line += (i ? ", " : "") + numeric(sizes[i]) + " + 1.0";
    }
    emit(line + ")");
  } while (accept(","));
}

void converter::read_statement() {
  do {
    expr to = target();
    // Each variable gets its own line, in order, so READ N,A(N) uses the N just read as the index.
    emit(place(to) + " = " + (to.is_string ? "CREAD$()" : "CREAD()"));
  } while (accept(","));
}

}  // namespace zurun::classic
