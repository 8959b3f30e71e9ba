// zu_outfnbuf.h - the console output of zudll_setoutfn: a stream that hands
// every piece of text to a host function the moment it is written.
#pragma once

#include <algorithm>
#include <climits>
#include <ostream>
#include <streambuf>

#include "zulib.h"

namespace zu {

// Nothing is buffered, so nothing can be cut or left behind when a run
// stops; a null function swallows the text.
class zu_outfnbuf : public std::streambuf {
 public:
  zu_outfnbuf(zudll_outfn fn, void *userdata) : fn_(fn), userdata_(userdata) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char ch = traits_type::to_char_type(c);
    deliver(&ch, 1);
    return c;
  }
  std::streamsize xsputn(const char *s, std::streamsize n) override {
    deliver(s, n);
    return n;
  }

 private:
  void deliver(const char *s, std::streamsize n) {
    while (n > 0) {
      int piece = static_cast<int>(std::min<std::streamsize>(n, INT_MAX));
      if (fn_ != nullptr) fn_(userdata_, s, piece);
      s += piece;
      n -= piece;
    }
  }

  zudll_outfn fn_;
  void *userdata_;
};

// An output stream that owns its host-function buffer.
class zu_outfnstream : public std::ostream {
 public:
  zu_outfnstream(zudll_outfn fn, void *userdata) : std::ostream(nullptr), buf_(fn, userdata) {
    rdbuf(&buf_);
  }

 private:
  zu_outfnbuf buf_;
};

}  // namespace zu
