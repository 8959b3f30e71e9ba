// zu_host_calls.h - zu_host_calls, the function callbacks in progress on one
// instance and the error the innermost one asked its call to raise.
#pragma once

namespace zu {

// A host function cannot throw into the library; it asks for an error
// (zudll_seterror) and its call raises it once the callback has returned,
// exactly where a built-in's own error would have been raised.
class zu_host_calls {
 public:
  zu_host_calls() = default;
  zu_host_calls(const zu_host_calls &) = delete;
  zu_host_calls &operator=(const zu_host_calls &) = delete;

  // True while a function callback of this instance is running.
  bool active() const { return depth_ > 0; }
  // The innermost callback asks for `code`; a later request replaces it.
  void ask(int code) { asked_ = code; }

  // One callback in progress. A callback that calls the interface may cause
  // further calls nested inside it; each one has its own request, and the
  // outer one's is back when the inner one ends (also by an error).
  class scope {
   public:
    explicit scope(zu_host_calls &calls) : calls_(calls), outer_(calls.asked_) {
      calls_.asked_ = 0;
      ++calls_.depth_;
    }
    ~scope() {
      --calls_.depth_;
      calls_.asked_ = outer_;
    }
    scope(const scope &) = delete;
    scope &operator=(const scope &) = delete;
    // The code this callback asked for, or 0.
    int asked() const { return calls_.asked_; }

   private:
    zu_host_calls &calls_;
    int outer_;
  };

 private:
  int depth_ = 0;
  int asked_ = 0;
};

}  // namespace zu
