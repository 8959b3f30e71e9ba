// zu_exprcode.h - zu_exprcode, an expression of numbers, numeric variables
// and elements, + - * /, unary minus and the built-ins with a direct form,
// in postfix form, kept with its first lexeme, so that evaluating it again
// reads no lexeme until the one after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "interp/zu_tarvo.h"
#include "lex/zu_lexmemo.h"
#include "symbols/zu_api.h"
#include "symbols/zu_savewrapper.h"
#include "symbols/zu_varbase.h"
#include "values/zu_float.h"
#include "values/zu_int.h"
#include "values/zu_numeric.h"

namespace zu {

// Built while the evaluator reads the expression, in the order it computes
// (operands, then their operator); anything else the text holds (strings,
// host functions, string arrays, "^") makes it unusable. Valid while the
// name tables stay as they were when it was built: its scalars, arrays and
// built-ins are those the names denoted.
class zu_exprcode : public zu_lexcode {
 public:
  enum op_kind : unsigned char { ADD, SUB, MUL, DIV };

  void push_int(std::int32_t v) { add({PUSH_INT, {.i = v}}, 1, true); }
  void push_float(float v) { add({PUSH_FLOAT, {.f = v}}, 1, false); }
  // A scalar that holds a number now; the form runs while it holds one of
  // the same kind.
  void push_scalar(zu_varone *v) {
    bool is_int = v->value.get()->tag == T_INT;
    add({is_int ? PUSH_SCALAR_INT : PUSH_SCALAR_FLOAT, {.scalar = v}}, 1, is_int);
  }
  // An element of a numeric array, by the `count` indices computed before.
  void push_element(zu_vararray *a, unsigned count) {
    add({PUSH_ELEMENT, {.array = a}, count}, 1 - static_cast<int>(count), a->kind() == T_INT);
  }
  void negate() {
    if (height_ < 1) return give_up();
    add({top_is_int() ? NEG_INT : NEG_FLOAT, {.i = 0}}, 0, top_is_int());
  }
  // The operation on the two values on top: of two integers an integer
  // one, else a floating one.
  void binary(op_kind k) {
    if (height_ < 2) return give_up();
    bool ints = top_is_int() && ((ints_ >> (height_ - 2)) & 1u) != 0;
    int first = ints ? ADD_INT : ADD_FLOAT;
    add({static_cast<step>(first + static_cast<int>(k)), {.i = 0}}, -1, ints);
  }
  // A built-in's direct form applied to the value on top. A text result
  // is kept only as the argument of a text's length (LEN%(D2STR$(X))):
  // the two make one step.
  void call(const zu_direct_forms &d) {
    if (d.int_of_text != nullptr && pending_text_ != nullptr) {
      auto text = pending_text_;
      pending_text_ = nullptr;
      op o{LENGTH_OF_TEXT, {.text = text}};
      o.length = d.int_of_text;
      add(o, 0, true);
    } else if (d.float_of_number != nullptr && height_ >= 1) {
      add({CALL_FLOAT, {.float_fn = d.float_of_number}}, 0, false);
    } else if (d.int_of_number != nullptr && height_ >= 1) {
      add({CALL_INT, {.int_fn = d.int_of_number}}, 0, true);
    } else if (d.text_of_number != nullptr && height_ >= 1 && pending_text_ == nullptr) {
      pending_text_ = d.text_of_number;
    } else {
      give_up();
    }
  }
  void give_up() { usable_ = false; }
  bool usable() const { return usable_ && height_ == 1 && pending_text_ == nullptr; }
  // As a list of n values (an index list) rather than one.
  bool usable_as_list(unsigned n) const {
    return usable_ && height_ == static_cast<int>(n) && pending_text_ == nullptr;
  }
  void reached_depth(int d) {
    if (d > depth) depth = d;
  }

  // A number on the evaluation stack: an integer has its value in both
  // fields, a float only in `d`, where it is exact.
  struct number {
    double d;
    std::int32_t i;
    bool is_int;
    float single() const { return static_cast<float>(d); }  // a float's own value
  };

  // The value into the empty slot, computed as the values' own operations
  // compute it. False, with nothing done, where a step would raise (a
  // divisor of zero, a variable that holds no number or another kind of
  // number than when the form was built): the caller then evaluates the
  // text, which raises it at its place.
  bool run(zu_savewrapper &slot) const;
  // As run, but the number is put in `i` or `f` (the caller's, on its
  // stack) and returned, so that a value stored at once makes no heap
  // value; null where run would be false.
  zu_var *run_into(zu_int &i, zu_float &f) const {
    number n;
    if (!run_number(n)) return nullptr;
    if (n.is_int) {
      i.value = n.i;
      return &i;
    }
    f.value = n.single();
    return &f;
  }
  // The value as a number; false as for run.
  bool run_number(number &n) const { return quick(n) || run_steps(n); }
  // The value as a double, for a comparison; false as for run.
  bool run_wide(double &value) const {
    number n;
    if (!run_number(n)) return false;
    value = n.d;
    return true;
  }
  // The values of an index list into `values` (count of them), each
  // truncated to an integer; false where one is not above 0 or a step
  // would raise.
  bool run_list(unsigned *values, unsigned count) const {
    number n;
    if (count == 1 && quick(n)) return index_value(n, values[0]);
    return run_list_steps(values, count);
  }

  std::size_t end = 0;  // offset of the lexeme after the expression (of ")" after a list)
  unsigned list_count = 0;  // the number of values, for an index list
  int depth = 0;        // the deepest nesting the text needs, from 1

 private:
  // The steps, each for the kinds of number it meets: the kinds of the
  // values on the stack are known when the form is built, and a scalar
  // found holding another kind stops the run.
  enum step : unsigned char {
    PUSH_INT, PUSH_FLOAT, PUSH_SCALAR_INT, PUSH_SCALAR_FLOAT, PUSH_ELEMENT, NEG_INT, NEG_FLOAT,
    ADD_INT, SUB_INT, MUL_INT, DIV_INT, ADD_FLOAT, SUB_FLOAT, MUL_FLOAT, DIV_FLOAT,
    CALL_FLOAT, CALL_INT, LENGTH_OF_TEXT
  };
  using text_fn = unsigned (*)(bool, std::int32_t, float, char *);
  struct op {
    step kind;
    union {
      std::int32_t i;
      float f;
      zu_varone *scalar;
      zu_vararray *array;
      float (*float_fn)(float);
      std::int32_t (*int_fn)(float);
      text_fn text;
    } v;
    unsigned count = 0;  // an element's number of indices
    std::int32_t (*length)(const char *) = nullptr;  // LENGTH_OF_TEXT's second function
  };
  static constexpr int kStack = 32;  // deeper expressions are not kept
  // The forms of one or two steps that most expressions and index lists
  // are, run without the step loop from copies of their steps.
  enum shape_kind : unsigned char { STEPS, LONE_INT, LONE_SCALAR, ELEMENT_BY_SCALAR };

  // Runs the steps; the stack's height at the end, or -1 where a step
  // would raise.
  int execute(number *stack) const;
  bool run_steps(number &n) const;
  bool run_list_steps(unsigned *values, unsigned count) const;

  static number of_int(std::int32_t i) { return {static_cast<double>(i), i, true}; }
  static number of_float(float f) { return {static_cast<double>(f), 0, false}; }
  // A scalar's number, false when it holds none.
  static bool scalar_number(const zu_varone *s, number &n) {
    const zu_var *v = s->value.get();
    if (v == nullptr || v->tag == T_STR) return false;
    n = v->tag == T_INT ? of_int(static_cast<const zu_int *>(v)->value)
                        : of_float(static_cast<const zu_float *>(v)->value);
    return true;
  }
  // An index value as every index is converted; false when not above 0.
  static bool index_value(const number &n, unsigned &index) {
    std::int32_t k = n.is_int ? n.i : saturate_int32(n.d);
    if (k <= 0) return false;
    index = static_cast<unsigned>(k);
    return true;
  }
  // The element of a numeric array that `count` index numbers select,
  // selected as reading it does; false where selecting would raise.
  static bool element_number(zu_vararray *a, const number *indices, unsigned count, number &n) {
    unsigned values[kMaxDimensions];
    if (count > kMaxDimensions || a->kind() == T_STR) return false;
    for (unsigned d = 0; d < count; ++d)
      if (!index_value(indices[d], values[d])) return false;
    unsigned at;
    if (!a->element_at(values, count, at)) return false;
    a->current = at;
    n = a->kind() == T_INT ? of_int(a->int_at(at)) : of_float(a->float_at(at));
    return true;
  }
  bool quick(number &n) const {
    switch (shape_) {
      case LONE_INT:
        n = of_int(first_.v.i);
        return true;
      case LONE_SCALAR:
        return scalar_number(first_.v.scalar, n);
      case ELEMENT_BY_SCALAR: {
        number k;
        return scalar_number(first_.v.scalar, k) && element_number(second_.v.array, &k, 1, n);
      }
      default:
        return false;
    }
  }

  bool top_is_int() const { return ((ints_ >> (height_ - 1)) & 1u) != 0; }
  // Appends a step that changes the height so, its result (on top) an
  // integer or not.
  void add(op o, int height_change, bool result_int) {
    if (pending_text_ != nullptr) give_up();  // a text is only a length's argument
    if (!usable_) return;
    height_ += height_change;
    if (height_ < 1 || height_ > kStack) {
      usable_ = false;
      return;
    }
    std::uint32_t top = 1u << (height_ - 1);
    ints_ = result_int ? (ints_ | top) : (ints_ & ~top);
    try {
      ops_.push_back(o);
    } catch (...) {
      usable_ = false;
      return;
    }
    auto is_scalar = [](const op &p) {
      return p.kind == PUSH_SCALAR_INT || p.kind == PUSH_SCALAR_FLOAT;
    };
    shape_ = STEPS;
    if (ops_.size() == 1 && o.kind == PUSH_INT) shape_ = LONE_INT;
    if (ops_.size() == 1 && is_scalar(o)) shape_ = LONE_SCALAR;
    if (ops_.size() == 2 && is_scalar(ops_[0]) && o.kind == PUSH_ELEMENT && o.count == 1)
      shape_ = ELEMENT_BY_SCALAR;
    if (shape_ != STEPS) first_ = ops_[0];
    if (shape_ == ELEMENT_BY_SCALAR) second_ = ops_[1];
  }

  std::vector<op> ops_;
  op first_{}, second_{};
  shape_kind shape_ = STEPS;
  int height_ = 0;
  std::uint32_t ints_ = 0;  // bit h: the value at height h + 1 is an integer
  text_fn pending_text_ = nullptr;  // a text call on top, until its length is taken
  bool usable_ = true;
};

// Makes a form the one being built on the interpreter until the scope
// ends, also while an error unwinds, and notes the nesting depth then.
class zu_recording {
 public:
  zu_recording(zu_tarvo &t, zu_exprcode *code) : t_(t), base_(t.expression_depth) {
    t_.recording = code;
  }
  ~zu_recording() { t_.recording = nullptr; }
  zu_recording(const zu_recording &) = delete;
  zu_recording &operator=(const zu_recording &) = delete;
  int base() const { return base_; }

 private:
  zu_tarvo &t_;
  int base_;
};

}  // namespace zu
