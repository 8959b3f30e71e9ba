// zu_host_calls.h - zu_host_calls, the function callbacks in progress on one
// instance and the error (with the host's own text) the innermost one asked
// its call to raise.
#pragma once

#include <string>
#include <utility>

#include "base/zu_err.h"

namespace zu {

// An error a host function raised with its own words: the code travels as
// every error does, and the text replaces the code's message where the host
// reads the last error (zudll_getlastmessage).
class zu_host_err : public zu_err {
 public:
  zu_host_err(int code, std::string text) : zu_err(code), text_(std::move(text)) {}
  std::string &text() { return text_; }

 private:
  std::string text_;
};

// A host function cannot throw into the library; it asks for an error
// (zudll_seterror, zudll_raiseerror) and its call raises it once the
// callback has returned, exactly where a built-in's own error would have
// been raised.
class zu_host_calls {
 public:
  zu_host_calls() = default;
  zu_host_calls(const zu_host_calls &) = delete;
  zu_host_calls &operator=(const zu_host_calls &) = delete;

  // True while a function callback of this instance is running.
  bool active() const { return depth_ > 0; }
  // Set while the host evaluates an expression that may not call its
  // functions (zudll_evaluate): a host function's call raises 36 instead.
  bool refused = false;
  // The innermost callback asks for `code`; a later request replaces it,
  // and its text too (empty: the code's own message).
  void ask(int code) {
    asked_ = code;
    text_.clear();
  }
  void ask(int code, std::string text) {
    asked_ = code;
    text_ = std::move(text);
  }

  // One callback in progress. A callback that calls the interface may cause
  // further calls nested inside it; each one has its own request, and the
  // outer one's is back when the inner one ends (also by an error).
  class scope {
   public:
    // The texts are moved only when there is one: most calls ask for nothing.
    explicit scope(zu_host_calls &calls) : calls_(calls), outer_(calls.asked_) {
      if (!calls_.text_.empty()) {
        outer_text_ = std::move(calls_.text_);
        calls_.text_.clear();
      }
      calls_.asked_ = 0;
      ++calls_.depth_;
    }
    ~scope() {
      --calls_.depth_;
      calls_.asked_ = outer_;
      if (!outer_text_.empty() || !calls_.text_.empty()) calls_.text_ = std::move(outer_text_);
    }
    scope(const scope &) = delete;
    scope &operator=(const scope &) = delete;
    // The code this callback asked for, or 0.
    int asked() const { return calls_.asked_; }
    // Its text, handed over (empty when it gave none).
    std::string take_text() { return std::move(calls_.text_); }

   private:
    zu_host_calls &calls_;
    int outer_;
    std::string outer_text_;
  };

 private:
  int depth_ = 0;
  int asked_ = 0;
  std::string text_;
};

}  // namespace zu
