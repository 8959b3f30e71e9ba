// zu_lexmemo.h - zu_lexmemo, what reading a lexeme at each byte offset of a
// program text found, so that reading there again does not scan the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace zu {

// Who filled a note, and so what it holds.
enum zu_notetag : unsigned char {
  NOTE_NONE = 0,
  NOTE_INT,    // a decimal or hexadecimal number's value
  NOTE_FLOAT,  // a floating number's value
  NOTE_LABEL,  // the label a GOTO or GOSUB names, while `stamp` holds
  NOTE_LOOP,   // the FOR record of a NEXT's scalar counter, likewise
};

// What a reader worked out from one lexeme of the program text (a number's
// value, the label a GOTO names), kept with the lexeme. `tag` tells who
// filled it, `stamp` lets that reader tell whether it still holds.
struct zu_lexnote {
  unsigned char tag = NOTE_NONE;
  std::uint64_t stamp = 0;
  union {
    void *ptr;
    std::int32_t i;
    float f;
  } value{nullptr};
};

// What a reader built from the text that starts at one lexeme (the
// evaluator's short form of an expression). The memo owns it, keeps at most
// one per lexeme and drops it with the text.
class zu_lexcode {
 public:
  zu_lexcode() = default;
  zu_lexcode(const zu_lexcode &) = default;
  zu_lexcode &operator=(const zu_lexcode &) = default;
  virtual ~zu_lexcode() = default;
};

// The uses a built form can have; each lexeme keeps one form per use.
enum zu_lexcode_use : unsigned {
  USE_EXPRESSION = 0,
  USE_INDEX_LIST = 1,
  USE_STATEMENT = 2,  // a whole statement, kept with its first lexeme
  kLexcodeUses = 3
};

// One lexeme as it was read at its offset.
struct zu_lexrecord {
  const char *text = nullptr;  // its text and a zero, kept in the memo
  std::uint32_t end = 0;       // offset right after the lexeme
  std::uint16_t text_length = 0;  // with the zero
  unsigned char kind = 0;     // for a name: its class when `stamp` was taken
  std::uint32_t hash = 0;     // a name's hash
  bool named = false;         // a name classified against the tables
  void *found = nullptr;      // a name's keyword, function, scalar or array record
  std::uint64_t stamp = 0;    // the name tables' change count at that time
  zu_lexnote note;
  std::uint32_t line_end = 0;      // 1 + where the lexeme that ends its line starts, once known
  // What readers built from here, by use (an expression, an index list, a
  // whole statement);
  // owned by the memo, each valid at its stamp as its builder counts.
  zu_lexcode *code[kLexcodeUses] = {};
  std::uint64_t code_stamp[kLexcodeUses] = {};
};

// Records by offset. The index has one entry per byte of the text, and the
// texts of the records share one block of twice the text's size; both are
// made on first use and never move, so a lexeme's text stays put while the
// text is attached. There is at most one record per offset and a record
// that finds the block full is not kept, so the memo never outgrows a fixed
// multiple of the text, however long a program runs. Memory that cannot be
// had only means that lexemes are read from the text.
class zu_lexmemo {
 public:
  static constexpr std::uint32_t kNone = 0;

  zu_lexmemo() = default;
  zu_lexmemo(const zu_lexmemo &) = delete;
  zu_lexmemo &operator=(const zu_lexmemo &) = delete;
  ~zu_lexmemo() { drop_codes(); }

  // Forgets everything; the next text has `size` bytes.
  void reset(std::size_t size) {
    drop_codes();
    index_.clear();
    index_.shrink_to_fit();
    records_.clear();
    records_.shrink_to_fit();
    texts_.reset();
    texts_used_ = 0;
    size_ = size;
    usable_ = size < UINT32_MAX / 4;
  }

  // Number of the record read at `offset` (from 1), or kNone.
  std::uint32_t find(std::size_t offset) const {
    return offset < index_.size() ? index_[offset] : kNone;
  }
  zu_lexrecord &at(std::uint32_t number) { return records_[number - 1]; }
  const zu_lexrecord &at(std::uint32_t number) const { return records_[number - 1]; }

  // Keeps a record for `offset` with a copy of `length` bytes of `text`
  // (its zero included); the record's number, or kNone when there is no room.
  std::uint32_t add(std::size_t offset, zu_lexrecord r, const char *text, unsigned length) {
    if (!usable_ || offset > size_ || length > texts_room() - texts_used_) return kNone;
    try {
      if (texts_ == nullptr) {
        // Both blocks or neither: a text block that could not be had after
        // the index was made would be written through a null pointer.
        std::unique_ptr<char[]> texts(new char[texts_room()]);
        index_.assign(size_ + 1, kNone);
        texts_ = std::move(texts);
      }
      r.text = texts_.get() + texts_used_;
      std::memcpy(texts_.get() + texts_used_, text, length);
      records_.push_back(r);
    } catch (const std::bad_alloc &) {
      return kNone;
    }
    texts_used_ += length;
    index_[offset] = static_cast<std::uint32_t>(records_.size());
    return index_[offset];
  }

  // Record `number` keeps `code` (taking it over) in place of what it kept.
  void keep_code(std::uint32_t number, unsigned use, std::unique_ptr<zu_lexcode> code,
                 std::uint64_t stamp) {
    if (number == kNone || number > records_.size()) return;  // the text was replaced meanwhile
    zu_lexrecord &r = at(number);
    delete r.code[use];
    r.code[use] = code.release();
    r.code_stamp[use] = stamp;
  }

 private:
  std::size_t texts_room() const { return 2 * size_ + 16; }
  void drop_codes() {
    for (zu_lexrecord &r : records_) {
      for (zu_lexcode *&c : r.code) {
        delete c;
        c = nullptr;
      }
    }
  }

  std::vector<std::uint32_t> index_;  // offset -> record number, kNone if unread
  std::vector<zu_lexrecord> records_;
  std::unique_ptr<char[]> texts_;
  std::size_t texts_used_ = 0;
  std::size_t size_ = 0;
  bool usable_ = false;
};

}  // namespace zu
