// classic_expr.cpp - classic expressions: read with classic precedence into a
// tree, written back as fully parenthesised Tarvo in floats, FN inlined.
#include <cstdlib>

#include "classic_parse.h"

namespace zurun::classic {

// Leaves by exception, so the code after a call runs only when its check has passed. Only the
// column travels: converter::run catches the refusal and adds the line of the listing it was
// reading.
void refuse(const token &at, const std::string &message) { throw refusal{at.column, message}; }

// Nesting is bounded, so that no listing can exhaust the converter's stack.
struct converter::nesting {
  explicit nesting(converter &c) : c_(c) {
    if (++c_.depth_ > kDeepest) refuse(c_.peek(), "an expression nested too deeply");
  }
  ~nesting() { --c_.depth_; }
  nesting(const nesting &) = delete;
  nesting &operator=(const nesting &) = delete;
  // Guards stand in not_level, sign_level and primary, so each pair of parentheses costs three
  // levels: 32 pairs around a number reach depth 99 and pass, a 33rd pair is refused. The bodies
  // of FN calls count on from the depth of the call.
  static constexpr int kDeepest = 100;
  converter &c_;
};

// Takes the token only on a match, so a caller can try one word after another. The kind is tested
// too, so that a string holding "(" is not mistaken for the parenthesis.
bool converter::accept(const std::string &word) {
  const token &t = peek();
  if ((t.kind == token::keyword || t.kind == token::op) && t.text == word) {
    take();
    return true;
  }
  return false;
}

void converter::expect(const std::string &word) {
  if (!accept(word)) refuse(peek(), "\"" + word + "\" expected here");
}

void converter::expect_number(const expr &e, const token &at) {
  if (e.is_string) refuse(at, "a string where a number is needed");
}

void converter::expect_string(const expr &e, const token &at) {
  if (!e.is_string) refuse(at, "a number where a string is needed");
}

namespace {

// Builds one tree node. The column is kept because writing the tree can still refuse it, long
// after its tokens were read.
expr node(expr::kind_t kind, bool is_string, std::string text, std::vector<expr> kids, int column) {
  expr e;
  e.kind = kind;
  e.is_string = is_string;
  e.text = std::move(text);
  e.kids = std::move(kids);
  e.column = column;
  // The mark climbs from any argument or operand that calls RND, so primary can tell from the root
  // of an FN argument alone whether it draws a random number.
  for (const expr &k : e.kids) e.has_random = e.has_random || k.has_random;
  return e;
}

// A classic number as a Tarvo float literal of the same value: a point is
// always written, and an exponent is spelt out in digits (Tarvo reads no
// exponent), so the literal rounds to the same single-precision value.
std::string float_literal(const std::string &classic) {
  const std::size_t e = classic.find('E');
  std::string mantissa = classic.substr(0, e);
  // Without an exponent only the point needs care: 12 becomes 12.0, .5 becomes 0.5 and 5. becomes
  // 5.0.
  if (e == std::string::npos) {
    if (mantissa.find('.') == std::string::npos) mantissa += ".0";
    if (mantissa[0] == '.') mantissa = "0" + mantissa;
    if (mantissa.back() == '.') mantissa += "0";
    return mantissa;
  }
  // Beyond single precision's range the classic interpreters overflow or
  // read zero; the caller refuses those, so the shift stays small.
  int shift = std::atoi(classic.c_str() + e + 1);
  // The mantissa becomes bare digits plus the place of its point, and the exponent then only moves
  // that place. 1.5E3 gives digits 15 with the point at 1, moved to 4.
  std::size_t point = mantissa.find('.');
  if (point == std::string::npos) point = mantissa.size();
  std::string digits =
      mantissa.substr(0, point) + (point < mantissa.size() ? mantissa.substr(point + 1) : "");
  long long at = static_cast<long long>(point) + shift;  // the point's place in digits
  // The point falls at or before the first digit, so zeros go in front until one digit stands left
  // of it. 2E-3 has the point at 1 - 3 = -2; three zeros make 0002, and the point at 1 gives
  // 0.002.
  if (at <= 0) {
    digits = std::string(static_cast<std::size_t>(-at) + 1, '0') + digits;
    at = 1;
  }
  // Pads to one digit beyond the point, so something follows it even for a whole number: 1.5E3 has
  // the point at 4 in two digits, gets three zeros and becomes 1500.0.
  if (at >= static_cast<long long>(digits.size()))
    digits += std::string(static_cast<std::size_t>(at) - digits.size() + 1, '0');
  // Zeros the listing wrote in front are then dropped down to the last one before the point: 007E0
  // gives 007.0 and then 7.0, while 0.002 keeps its zero.
  std::string out = digits.substr(0, static_cast<std::size_t>(at)) + "." +
                    digits.substr(static_cast<std::size_t>(at));
  while (out.size() > 1 && out[0] == '0' && out[1] != '.') out.erase(0, 1);
  return out;
}

// Functions of classic BASIC that the converter writes in Tarvo: their
// arguments ('n' number, 's' string), result and the Tarvo text, where $1,
// $2 ... stand for the arguments.
struct function_form {
  // One way to call a function. A name may have several rows that differ in the number or kinds of
  // their arguments; args holds one letter for each argument, in the order of the listing.
  const char *name;
  const char *args;
  bool result_string;
  const char *tarvo;
};

// The rows whose Tarvo function ends in % add 0.0 to bring the integer result into float
// arithmetic. Such a sum must carry its own parentheses, because rank treats a call as indivisible
// and operand adds none around it. INSTR with a start position moves that argument from first
// place to last.
const function_form kFunctions[] = {
    {"SGN", "n", false, "(SGN%($1) + 0.0)"},
    {"INT", "n", false, "CINT($1)"},
    {"ABS", "n", false, "ABS($1)"},
    {"SQR", "n", false, "SQR($1)"},
    {"LOG", "n", false, "LOG($1)"},
    {"EXP", "n", false, "EXP($1)"},
    {"COS", "n", false, "COS($1)"},
    {"SIN", "n", false, "SIN($1)"},
    {"TAN", "n", false, "CTAN($1)"},
    {"ATN", "n", false, "ATN($1)"},
    {"RND", "n", false, "CRND($1)"},
    {"LEN", "s", false, "(LEN%($1) + 0.0)"},
    {"VAL", "s", false, "CVAL($1)"},
    {"ASC", "s", false, "(ASC%($1) + 0.0)"},
    {"POS", "n", false, "CPOS()"},
    {"STR$", "n", true, "CSTR$($1)"},
    {"CHR$", "n", true, "CHR$($1)"},
    {"LEFT$", "sn", true, "LEFT$($1, $2)"},
    {"RIGHT$", "sn", true, "RIGHT$($1, $2)"},
    {"MID$", "sn", true, "MID$($1, $2)"},
    {"MID$", "snn", true, "MID$($1, $2, $3)"},
    {"SPACE$", "n", true, "SPACE$($1)"},
    {"STRING$", "nn", true, "STRING$($1, $2)"},
    {"STRING$", "ns", true, "STRING$($1, $2)"},
    {"INSTR", "ss", false, "(INSTR%($1, $2) + 0.0)"},
    {"INSTR", "nss", false, "(INSTR%($2, $3, $1) + 0.0)"},
};

}  // namespace

namespace {

// Only the first two characters of a name count, as in the classic
// interpreters: SCORE and SC are one variable.
std::string significant(const std::string &classic) {
  // The kind mark goes before the cut, or A$ would keep it while SCORE$ lost it. Callers put the
  // kind back themselves: SCORE$ gives SC here and SC$ in scalar_name.
  std::string base = classic;
  if (!base.empty() && (base.back() == '$' || base.back() == '%')) base.pop_back();
  return base.substr(0, 2);
}

}  // namespace

// Each level reads its operands from the next tighter one: OR, AND, NOT, comparison, + and -, *
// and /, sign, ^, and at the bottom primary, which comes back here for parentheses and arguments.
// A level that loops makes its result the new left operand, so equal operators group from the
// left.
expr converter::expression() { return or_level(); }

expr converter::or_level() {
  expr left = and_level();
  while (peek().text == "OR" && peek().kind == token::keyword) {
    const token &at = take();
    expr right = and_level();
    left = node(expr::logic_or, false, "OR", {left, right}, at.column);
  }
  return left;
}

expr converter::and_level() {
  expr left = not_level();
  while (peek().text == "AND" && peek().kind == token::keyword) {
    const token &at = take();
    expr right = not_level();
    left = node(expr::logic_and, false, "AND", {left, right}, at.column);
  }
  return left;
}

// NOT takes the whole comparison after it: NOT A = B is NOT (A = B). It calls itself for NOT NOT A
// without passing primary, hence a guard of its own.
expr converter::not_level() {
  const nesting guard(*this);
  if (peek().kind == token::keyword && peek().text == "NOT") {
    const token &at = take();
    expr inner = not_level();
    return node(expr::logic_not, false, "NOT", {inner}, at.column);
  }
  return compare_level();
}

expr converter::compare_level() {
  expr left = sum_level();
  while (peek().kind == token::op &&
         (peek().text == "=" || peek().text == "<" || peek().text == ">" || peek().text == "<=" ||
          peek().text == ">=" || peek().text == "<>")) {
    const token at = take();
    expr right = sum_level();
    // Both sides must be of one kind, but the result counts as a number whatever was compared.
    if (left.is_string != right.is_string) refuse(at, "a string compared with a number");
    left = node(expr::compare, false, at.text, {left, right}, at.column);
  }
  return left;
}

expr converter::sum_level() {
  expr left = product_level();
  while (peek().kind == token::op && (peek().text == "+" || peek().text == "-")) {
    const token at = take();
    expr right = product_level();
    if (left.is_string || right.is_string) {
      if (at.text == "-" || !left.is_string || !right.is_string)
        refuse(at, "strings only join with + to strings");
    }
    // Past the check above both sides are of the same kind, so the left one decides the kind of
    // the result.
    left = node(expr::binary, left.is_string, at.text, {left, right}, at.column);
  }
  return left;
}

expr converter::product_level() {
  expr left = sign_level();
  while (peek().kind == token::op && (peek().text == "*" || peek().text == "/")) {
    const token at = take();
    expr right = sign_level();
    expect_number(left, at);
    expect_number(right, at);
    left = node(expr::binary, false, at.text, {left, right}, at.column);
  }
  return left;
}

// Unary minus binds less than ^: -2^2 is -(2^2).
expr converter::sign_level() {
  // A run of signs such as - - - A recurses here without reaching primary, so it must be counted
  // here.
  const nesting guard(*this);
  if (peek().kind == token::op && (peek().text == "-" || peek().text == "+")) {
    const token at = take();
    expr inner = sign_level();
    expect_number(inner, at);
    // A plus sign leaves no node, but its operand must still be a number.
    return at.text == "-" ? node(expr::unary, false, "-", {inner}, at.column) : inner;
  }
  return power_level();
}

expr converter::power_level() {
  expr left = primary();
  // Powers group from the left: 2^3^2 is (2^3)^2, which is 64.
  while (peek().kind == token::op && peek().text == "^") {
    const token at = take();
    expr right;
    // A sign after ^ belongs to the next value alone, so 2^-3^2 is read as (2^(-3))^2. Calling
    // sign_level here would let the sign take in the second power as well.
    if (peek().kind == token::op && (peek().text == "-" || peek().text == "+")) {
      const token sign = take();
      right = primary();
      if (sign.text == "-") right = node(expr::unary, false, "-", {right}, sign.column);
    } else {
      right = primary();
    }
    expect_number(left, at);
    expect_number(right, at);
    left = node(expr::binary, false, "^", {left, right}, at.column);
  }
  return left;
}

// Reads array indices as well as function arguments. At least one is required: empty parentheses
// are refused by primary as a missing value.
std::vector<expr> converter::arguments() {
  std::vector<expr> args;
  expect("(");
  args.push_back(expression());
  while (accept(",")) args.push_back(expression());
  expect(")");
  return args;
}

expr converter::primary() {
  const nesting guard(*this);
  const token t = take();
  switch (t.kind) {
    case token::number: {
      // The length is tested first, so atoi sees at most three characters after the E, as in
      // 1E-38. The limit also bounds the zeros float_literal may add.
      const std::size_t e = t.text.find('E');
      if (e != std::string::npos &&
          (t.text.size() - e > 4 || std::abs(std::atoi(t.text.c_str() + e + 1)) > 38))
        refuse(t, "the number " + t.text + " is beyond single precision");
      return node(expr::literal, false, float_literal(t.text), {}, t.column);
    }
    case token::string: {
      // The text is written between double quotes, so a quote inside would end the Tarvo string
      // early.
      if (t.text.find('"') != std::string::npos) refuse(t, "a string with a quote in it");
      return node(expr::literal, true, "\"" + t.text + "\"", {}, t.column);
    }
    case token::op:
      // Parentheses leave no node: the shape of the tree holds the grouping, and operand writes
      // them again where the output needs them.
      if (t.text == "(") {
        expr inner = expression();
        expect(")");
        return inner;
      }
      refuse(t, "a value is missing here");
    case token::name: {
      if (t.text.back() == '%')
        refuse(t, "integer variables (" + t.text +
                      ") are not converted: classic dialects differ in how they round them");
      const bool is_string = t.text.back() == '$';
      // Only the parenthesis after it tells an array from a scalar, since both may have the same
      // name in the listing.
      if (peek().kind == token::op && peek().text == "(") {
        std::vector<expr> idx = arguments();
        for (const expr &i : idx) expect_number(i, t);
        const std::string name = array_name(t.text, is_string);
        // The first use fixes the number of indices; converter::run reads it from arrays_ to write
        // the DIM of an array the listing never dimensions.
        auto found = arrays_.find(name);
        if (found == arrays_.end()) arrays_[name] = idx.size();
        else if (found->second != idx.size())
          refuse(t, "the array " + t.text + " is used with different numbers of indices");
        return node(expr::element, is_string, name, idx, t.column);
      }
      const std::string name = scalar_name(t.text, is_string);
      // Inside an FN body a parameter is replaced by the tree of its argument. Only the innermost
      // frame counts: a function sees its own parameters, and arguments passed on were already
      // replaced while the caller's frame was innermost.
      if (!frames_.empty()) {
        auto sub = frames_.back().find(name);
        if (sub != frames_.back().end()) {
          ++sub->second.second;
          // Each use copies the argument, so with DEF FNA(X) = X * X the call FNA(RND(1)) would
          // draw two numbers where the classic call draws one.
          if (sub->second.second > 1 && sub->second.first.has_random)
            refuse(t, "an FN argument that calls RND is used more than once in the function");
          return sub->second.first;
        }
      }
      return node(expr::variable, is_string, name, {}, t.column);
    }
    case token::keyword:
      if (t.text == "FN") return user_call(t);
      if (t.text == "TAB(" || t.text == "SPC(")
        refuse(t, t.text + ") is converted only as an item of PRINT");
      return function_call(t);
    default: break;
  }
  refuse(t, "a value is missing here");
}

expr converter::function_call(const token &name) {
  std::vector<expr> args;
  // RND without parentheses is read as RND(1).
  if (name.text == "RND" && !(peek().kind == token::op && peek().text == "(")) {
    args.push_back(node(expr::literal, false, "1.0", {}, name.column));
  } else {
    bool known = false;
    // Looked up before the arguments are read, so an unconverted word is refused by name and not
    // for a missing parenthesis.
    for (const function_form &f : kFunctions) known = known || name.text == f.name;
    if (!known) refuse(name, name.text + " is not converted");
    args = arguments();
  }
  for (const function_form &f : kFunctions) {
    if (name.text != f.name) continue;
    const std::string kinds = f.args;
    if (kinds.size() != args.size()) continue;
    bool fits = true;
    for (std::size_t i = 0; i < kinds.size(); ++i)
      fits = fits && args[i].is_string == (kinds[i] == 's');
    if (!fits) continue;
    // The node keeps the Tarvo pattern as its text; numeric fills in the arguments when the tree
    // is written.
    expr e = node(expr::call, f.result_string, f.tarvo, args, name.column);
    // The mark starts here; node only hands on what the arguments already carry.
    e.has_random = e.has_random || name.text == "RND";
    return e;
  }
  refuse(name, "wrong arguments for " + name.text);
}

// FN name(args): the body read again with the parameters standing for the
// arguments, so the call costs nothing and reads the variables of the
// moment, as the classic call does.
expr converter::user_call(const token &fn) {
  const token name = take();
  if (name.kind != token::name) refuse(name, "a function name must follow FN");
  const bool is_string = name.text.back() == '$';
  const std::string key = cat(significant(name.text), is_string ? "$" : "");
  auto found = functions_.find(key);
  if (found == functions_.end()) refuse(name, "FN" + name.text + " has no DEF");
  // Read before the new frame is pushed, so they see the parameters of the caller. FNA(FNA(1)) is
  // therefore no deeper than a single call.
  std::vector<expr> args = arguments();
  const user_function &f = found->second;
  if (args.size() != f.params.size())
    refuse(name, "FN" + name.text + " takes " + std::to_string(f.params.size()) + " argument(s)");
  // Inlining a function that calls itself would never end, as an expression has no way to stop it.
  // Seventeen calls may be open at once; the next is refused.
  if (frames_.size() > 16) refuse(fn, "FN" + name.text + " calls itself");
  std::map<std::string, std::pair<expr, int>> frame;
  for (std::size_t i = 0; i < args.size(); ++i) {
    expect_number(args[i], name);
    frame[f.params[i]] = {args[i], 0};
  }
  // The parser reads from toks_ and pos_, so the body takes their place for a while, and both ways
  // out below must put the line back.
  std::vector<token> saved = std::move(toks_);
  const std::size_t saved_pos = pos_;
  toks_ = f.body;
  pos_ = 0;
  frames_.push_back(frame);
  expr body;
  try {
    body = expression();
    if (peek().kind != token::end)
      refuse(peek(), "the DEF of FN" + name.text + " has more after its expression");
  } catch (refusal &r) {
    // converter::run resets the tokens for each line but not frames_, so a frame left here would
    // replace variables in later lines.
    frames_.pop_back();
    toks_ = std::move(saved);
    pos_ = saved_pos;
    // Columns in the body belong to the line of the DEF, so the refusal is moved to the call. In
    // nested calls the innermost function's name is kept, as the prefix is added once.
    r.column = fn.column;
    if (r.message.rfind("in FN", 0) != 0) r.message = cat("in FN", name.text, ": ", r.message);
    throw;
  }
  frames_.pop_back();
  toks_ = std::move(saved);
  pos_ = saved_pos;
  if (body.is_string != is_string)
    refuse(name, "FN" + name.text + " gives a value of the other kind");
  return body;
}

// DEF FNname(params) = expression: kept as tokens until a call reads them.
void converter::define_function(const token &at) {
  if (!accept("FN")) refuse(at, "DEF must be followed by FN");
  const token name = take();
  if (name.kind != token::name) refuse(name, "a function name must follow DEF FN");
  user_function f;
  expect("(");
  do {
    const token p = take();
    if (p.kind != token::name || p.text.back() == '$' || p.text.back() == '%')
      refuse(p, "a parameter of DEF FN must be a number variable");
    f.params.push_back(scalar_name(p.text, false));
  } while (accept(","));
  expect(")");
  expect("=");
  while (peek().kind != token::end && !(peek().kind == token::op && peek().text == ":"))
    f.body.push_back(take());
  // The end token lets user_call see whether the expression used up the whole body.
  f.body.push_back(token{token::end, "", peek().column});
  const std::string key = cat(significant(name.text), name.text.back() == '$' ? "$" : "");
  auto found = functions_.find(key);
  // Meeting the same DEF line again replaces the entry, since converter::run reads the lines
  // twice; another line number means a second definition.
  if (found != functions_.end() && found->second.body_line != line_number_)
    refuse(name, "FN" + name.text + " is defined twice");
  f.body_line = line_number_;
  functions_[key] = f;
}

// ---- Names ----

std::string converter::scalar_name(const std::string &classic, bool string_kind) {
  const std::string name = significant(classic) + (string_kind ? "$" : "");
  // The DEF and DATA scan records no names. Later passes through here collect the variables that
  // converter::run gives a start value.
  if (!scanning_) (string_kind ? strings_ : numbers_).insert(name);
  return name;
}

// An array takes "_" after its name, so that it never meets the scalar of
// the same name (in classic BASIC they are two variables).
std::string converter::array_name(const std::string &classic, bool string_kind) {
  // The mark stays last because Tarvo takes a variable's kind from its last character: A$ becomes
  // A_$.
  return significant(classic) + "_" + (string_kind ? "$" : "");
}

expr converter::target() {
  // Primary alone would also accept a literal or a call, so the first token is tested before and
  // the node after. Reading only a primary leaves a following = to the caller.
  const token t = peek();
  if (t.kind != token::name) refuse(t, "a variable is needed here");
  expr e = primary();
  if (e.kind != expr::variable && e.kind != expr::element) refuse(t, "a variable is needed here");
  return e;
}

std::string converter::place(const expr &e) {
  if (e.kind == expr::variable) return e.text;
  std::string out = e.text + "(";
  // Classic indices start at 0 and are moved up by one: 0 to 10 become 1 to 11, which fits the 11
  // elements converter::run gives by default. The sum needs no parentheses around the index, as no
  // arithmetic binds looser than +.
  for (std::size_t i = 0; i < e.kids.size(); ++i)
    out += (i ? ", " : "") + numeric(e.kids[i]) + " + 1.0";
  return out + ")";
}

// ---- Writing Tarvo ----

namespace {

std::string fill(std::string form, const std::vector<std::string> &args) {
  // The highest mark goes first, because $1 is also the start of $10. The search goes on behind
  // the inserted text, or an argument that itself contains $1 would be replaced without end.
  for (std::size_t i = args.size(); i-- > 0;) {
    const std::string mark = cat("$", std::to_string(i + 1));
    for (std::size_t at = form.find(mark); at != std::string::npos;
         at = form.find(mark, at + args[i].size()))
      form.replace(at, mark.size(), args[i]);
  }
  return form;
}

}  // namespace

std::string converter::numeric(const expr &e) {
  switch (e.kind) {
    case expr::literal:
    case expr::variable: return e.text;
    case expr::element: return place(e);
    case expr::call: {
      std::vector<std::string> args;
      for (const expr &k : e.kids) args.push_back(value(k));
      return fill(e.text, args);
    }
    // The outer parentheses let the sign follow another operator, as in A - (-B).
    case expr::unary: return cat("(-", operand(e, e.kids[0], true), ")");
    case expr::binary:
      return cat(operand(e, e.kids[0], false), " ", e.text, " ", operand(e, e.kids[1], true));
    default: break;
  }
  throw refusal{e.column, std::string(e.kind == expr::compare ? "a comparison" : "AND, OR or NOT") +
                              " used as a value is not converted (only in IF)"};
}

// The only operation that yields a string is +, as sum_level refuses the rest; the other string
// nodes are written just as numbers are.
std::string converter::text(const expr &e) {
  if (e.kind == expr::binary)
    return cat(operand(e, e.kids[0], false), " + ", operand(e, e.kids[1], true));
  return numeric(e);
}

namespace {

// How tightly an operation binds in Tarvo, which binds + - * / ^ as
// classic BASIC does; unary minus is always written in parentheses.
int rank(const expr &e) {
  if (e.kind != expr::binary) return 4;
  if (e.text == "+" || e.text == "-") return 1;
  if (e.text == "*" || e.text == "/") return 2;
  return 3;
}

}  // namespace

// An operand in parentheses only where Tarvo would otherwise group it
// differently: a looser operation, or an equal one on the right (a - (b -
// c)); chains stay flat, so Tarvo's nesting limit is not reached.
std::string converter::operand(const expr &parent, const expr &child, bool right) {
  const std::string s = value(child);
  // Under a sign every binary operation is wrapped: -2^2 becomes (-(2.0 ^ 2.0)). The sign needs
  // its own case, because it ranks 4 like a plain value and the test for an equal right operand
  // would wrap that value too. Elsewhere (A + B) * C keeps its parentheses, 1 being below 2, and A
  // * B + C gets none.
  const bool wrap = parent.kind == expr::unary
                        ? rank(child) < 4
                        : rank(child) < rank(parent) || (right && rank(child) == rank(parent));
  return wrap ? cat("(", s, ")") : s;
}

}  // namespace zurun::classic
