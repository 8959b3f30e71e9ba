// framing.h - dap_framing, the protocol's Content-Length framing over file
// descriptors: reads one message body at a time, writes one framed message.
#pragma once

#include <cstddef>
#include <string>

namespace zudap {

class dap_framing {
 public:
  // The largest message body accepted; a longer one is refused and skipped.
  static constexpr std::size_t kMaxBody = 16u << 20;
  // A header line longer than this is cut: no header is that long.
  static constexpr std::size_t kMaxHeaderLine = 1024;

  dap_framing(int in_fd, int out_fd) : in_(in_fd), out_(out_fd) {}

  enum status { MESSAGE, BAD_FRAME, END };
  // The next message: MESSAGE with its body; BAD_FRAME with a reason in
  // `body` (a header without Content-Length, a length out of range), after
  // which reading goes on with the next header; END when the input ended
  // (also in the middle of a body whose length lied).
  status read(std::string &body);
  // Whether a message (or the end) can be read without waiting.
  bool ready();
  // Writes one framed message; false once the output is gone.
  bool write(const std::string &body);

 private:
  bool fill();  // reads more into buffer_; false at the end
  bool line(std::string &out);
  int in_, out_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool ended_ = false;
  bool broken_ = false;
};

}  // namespace zudap
