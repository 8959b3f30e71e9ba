// zu_infnbuf.h - the console input of zudll_setinfn: a stream that asks a
// host function for text when INPUT needs a character, a line at a time.
#pragma once

#include <istream>
#include <streambuf>

#include "base/zu_limits.h"
#include "zulib.h"

namespace zu {

// The host is asked only when a character must be consumed, never merely to
// look past a line end (the lexer peeks for a CR after an LF, and a value
// ends with the lexeme after it): so an INPUT answered with a line
// completes as soon as that line is there, and a second line is asked for
// only when a variable is still waiting. A piece that does not end with a
// line end is the start of a longer line: its continuation is asked for
// even when peeking. Once the function reports the end (0 or less), it is
// never called again. Only the last piece is kept; a position in it can be
// sought, an earlier one cannot.
class zu_infnbuf : public std::streambuf {
 public:
  zu_infnbuf(zudll_infn fn, void *userdata) : fn_(fn), userdata_(userdata) {
    setg(piece_, piece_, piece_);
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!mid_line_ || !fetch()) return traits_type::eof();
    return traits_type::to_int_type(*gptr());
  }
  int_type uflow() override {
    if (gptr() == egptr() && !fetch()) return traits_type::eof();
    int_type c = traits_type::to_int_type(*gptr());
    gbump(1);
    return c;
  }
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    off_type here = base_ + (gptr() - eback());
    off_type to = dir == std::ios_base::beg   ? off
                  : dir == std::ios_base::cur ? here + off
                                              : base_ + (egptr() - eback()) + off;
    return seekpos(pos_type(to), std::ios_base::in);
  }
  pos_type seekpos(pos_type p, std::ios_base::openmode) override {
    off_type to = p;
    if (to < base_ || to > base_ + (egptr() - eback())) return pos_type(off_type(-1));
    setg(eback(), eback() + (to - base_), egptr());
    return p;
  }

 private:
  bool fetch() {
    if (ended_ || fn_ == nullptr) {
      ended_ = true;
      return false;
    }
    int n = fn_(userdata_, piece_, kInputPiece);
    if (n <= 0) {
      ended_ = true;
      return false;
    }
    if (n > kInputPiece) n = kInputPiece;
    base_ += egptr() - eback();
    setg(piece_, piece_, piece_ + n);
    char last = piece_[n - 1];
    mid_line_ = last != '\n' && last != '\r';
    return true;
  }

  zudll_infn fn_;
  void *userdata_;
  char piece_[kInputPiece];
  off_type base_ = 0;  // position of piece_[0] in the whole input
  bool mid_line_ = false;
  bool ended_ = false;
};

// An input stream that owns its host-function buffer.
class zu_infnstream : public std::istream {
 public:
  zu_infnstream(zudll_infn fn, void *userdata) : std::istream(nullptr), buf_(fn, userdata) {
    rdbuf(&buf_);
  }

 private:
  zu_infnbuf buf_;
};

}  // namespace zu
