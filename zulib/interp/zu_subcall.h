// zu_subcall.h - zu_subcalls, the subroutines a host called in a program
// (zudll_gosub) that have not returned yet, and where the program stood
// before each, so that it goes on there once the call is over.
#pragma once

#include <cstddef>
#include <vector>

#include "lex/zu_lex.h"
#include "symbols/zu_name_cache.h"

namespace zu {

class zu_tarvo;

class zu_subcalls {
 public:
  // Where the program stood when a call began: the read position and the
  // position and stop code of the last stop (a stop before a keyword lets
  // the next run run that keyword), and the GOSUB depth with the call's
  // own return point on the stack.
  struct frame {
    zu_pos reading{0};
    zu_pos saved{0};
    unsigned char stop_code = 0;
    unsigned depth = 0;
  };

  // The GOSUB depth below which the innermost call has returned: its own
  // return point is off the stack. 0 while no call is in progress, which
  // no depth is below, so the run loop's test costs one comparison.
  unsigned floor() const { return floor_; }
  bool active() const { return !frames_.empty(); }
  // Whether the GOSUB return at this depth (from 1, the oldest) is a
  // call's own: where the program stood when the host called.
  bool call_at(unsigned depth) const {
    for (const frame &f : frames_)
      if (f.depth == depth) return true;
    return false;
  }

  // Room for one more frame, so that push cannot fail.
  void reserve() { frames_.reserve(frames_.size() + 1); }
  void push(const frame &f) {
    frames_.push_back(f);
    floor_ = f.depth;
  }
  frame pop() {
    frame f = frames_.back();
    frames_.pop_back();
    floor_ = frames_.empty() ? 0 : frames_.back().depth;
    return f;
  }
  // Everything that empties the GOSUB stack (a load, STOP, END, clearing
  // the tables) takes the calls' return points with it: the run goes on
  // from where it is, as a main program.
  void forget() {
    frames_.clear();
    floor_ = 0;
  }

  // The labels the host called last, by the address of its text.
  zu_name_cache labels_named;

 private:
  std::vector<frame> frames_;
  unsigned floor_ = 0;
};

// Starts a call of the subroutine at `label` (its decimal text, exactly as
// the program writes it) as GOSUB would: its return point pushed, the
// program read from the end of line before the label's line; the next
// run() runs it. Raises 16 for text that is no label, 12 for a label the
// program does not have, 11 past the GOSUB depth limit, 83 at the memory
// limit; nothing changes then.
void begin_call(zu_tarvo &t, const char *label);
// The innermost call's RETURN ran: the program is back where it stood.
void finish_call(zu_tarvo &t);
// An error ended the innermost call: its GOSUBs are dropped and the program
// is back where it stood, so that the next call or run starts afresh.
void abandon_call(zu_tarvo &t);

}  // namespace zu
