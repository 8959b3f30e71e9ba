// form_encode.cpp - a compiled statement's operations encoded as the store
// keeps them: 8-byte operations, a pool of the wide operands, a line table.
#include <cstring>

#include "interp/zu_form.h"

namespace zu {

namespace {

using plan = zu_encoding;

void make_plan(const zu_formbuilder &b, plan &p) {
  const zu_op *ops = b.ops();
  for (unsigned i = 0; i < b.count(); ++i) {
    const zu_op &o = ops[i];
    p.entry[i] = -1;
    if (reads_at(o.code)) p.lines = true;
    if (!is_pooled(o.code)) continue;
    for (unsigned j = 0; j < i && p.entry[i] < 0; ++j)
      if (p.entry[j] >= 0 && std::memcmp(&ops[j].v, &o.v, sizeof o.v) == 0) p.entry[i] = p.entry[j];
    if (p.entry[i] < 0) p.entry[i] = static_cast<int>(p.pooled++);
  }
}

// The line table's bytes: whole operands, so that the pool after it and
// the next form lie on 8-byte boundaries.
std::size_t line_bytes(std::size_t count, const plan &p) {
  return p.lines ? (4 * count + 7) & ~std::size_t{7} : 0;
}

std::size_t bytes_of(std::size_t count, const plan &p) {
  return sizeof(zu_form) + (count + p.pooled) * sizeof(zu_code) + line_bytes(count, p);
}

}  // namespace

std::size_t plan_encoding(const zu_formbuilder &b, zu_encoding &p) {
  if (b.failed()) return sizeof(zu_form);
  make_plan(b, p);
  return bytes_of(b.count(), p);
}

void encode(const zu_formbuilder &b, const zu_encoding &p, zu_form &f) {
  f.count = 0;
  f.lines = false;
  if (b.failed()) return;
  const unsigned count = b.count();
  const zu_op *ops = b.ops();
  zu_code *code = f.ops();
  auto *lines = reinterpret_cast<unsigned char *>(code + count);
  unsigned char *pool = lines + line_bytes(count, p);
  for (unsigned i = 0; i < count; ++i) {
    const zu_op &o = ops[i];
    zu_code c;
    c.code = o.code;
    c.n = o.n;
    c.ref = 0;
    std::memcpy(&c.w, &o.v, sizeof c.w);
    if (p.entry[i] >= 0) {
      auto entry = static_cast<std::size_t>(p.entry[i]);
      std::memcpy(pool + entry * sizeof(zu_operand), &o.v, sizeof o.v);
      c.ref = static_cast<std::uint16_t>(static_cast<std::size_t>(pool - lines) +
                                         (count - i + entry) * sizeof(zu_code));
    }
    std::memcpy(static_cast<void *>(code + i), &c, sizeof c);
    if (p.lines) std::memcpy(lines + 4 * i, &o.at, sizeof o.at);
  }
  f.count = static_cast<std::uint8_t>(count);
  f.lines = p.lines;
}

}  // namespace zu
