// form_encoding_test.cpp - how the store keeps a form: 8-byte operations,
// the wide operands pooled once each, the line table only where an
// operation reads its offset, and every reference inside the form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../api/host_fixture.h"
#include "api/registry.h"
#include "interp/zu_tarvo.h"

using apitest::Host;

namespace {

zu::zu_tarvo &interp(const Host &host) { return *zu::find_instance(host.h)->interpreter; }

// The program `body` in a loop, run until its budget stops it some passes
// on, so that its statements have forms.
struct looped {
  Host host;
  std::string program;
  explicit looped(const std::string &body) {
    program =
        "DIM A%(9)\nDIM T$(3)\nY% = 5\nZ% = 2\nK = 1.5\nS$ = \"ab\"\nOPEN \"/dev/null\" "
        "FOR OUTPUT AS FILE #1\nFOR K% = 1 TO 100\n" +
        body + "NEXT K%\nCLOSE #1\n";
    EXPECT_EQ(host.load(program), 0);
    EXPECT_EQ(zudll_setbudget(host.h, 80), 0);
    EXPECT_EQ(host.run(), 8) << body;
  }
  const zu::zu_form *form_of(const std::string &statement) const {
    std::size_t at = program.find(statement);
    const zu::zu_form *f = interp(host).forms.find(static_cast<std::uint32_t>(at));
    return f != nullptr && f->state == zu::zu_form::READY ? f : nullptr;
  }
};

// The distinct pooled operands of a form, each a whole operand.
unsigned pool_entries(const zu::zu_form &f) {
  const unsigned char *first = nullptr, *last = nullptr;
  for (unsigned i = 0; i < f.count; ++i) {
    const zu::zu_code &o = f.ops()[i];
    if (o.ref == 0) continue;
    const auto *entry = reinterpret_cast<const unsigned char *>(&o.x());
    if (first == nullptr || entry < first) first = entry;
    if (last == nullptr || entry > last) last = entry;
  }
  if (first == nullptr) return 0;
  return static_cast<unsigned>(static_cast<std::size_t>(last - first) / sizeof(zu::zu_operand)) + 1;
}

// What a statement's form holds: a name or other wide operand met twice is
// pooled once, and only a statement whose operations read their offsets
// (a PRINT's writes) keeps a line table.
TEST(FormEncoding, PoolsEachOperandOnceAndKeepsLinesOnlyWhereRead) {
  struct encoding_case {
    const char *statement;
    unsigned pooled;
    bool lines;
  };
  const encoding_case cases[] = {
      {"X% = X% + 1", 1, false},                  // X% read and stored: one entry
      {"B% = Y% + 2", 2, false},                  // two names
      {"X% = Y% * Z% - Y% / Z% + Y%", 3, false},  // Y% and Z% once each, and X%
      {"IF Y% < Z% THEN X% = 1", 3, false},       // two names and the jump's targets
      {"PRINT #1, Y%; Z%", 2, true},              // writes that may raise at their place
      {"PRINT #1, S$; \"x\"", 2, true},           // a string operand and a literal's place
  };
  for (const encoding_case &c : cases) {
    looped run(std::string(c.statement) + "\n");
    const zu::zu_form *f = run.form_of(c.statement);
    ASSERT_NE(f, nullptr) << c.statement;
    EXPECT_EQ(pool_entries(*f), c.pooled) << c.statement;
    EXPECT_EQ(f->lines, c.lines) << c.statement;
    std::size_t lines = c.lines ? (4 * std::size_t{f->count} + 7) / 8 * 8 : 0;
    EXPECT_EQ(f->bytes(), sizeof(zu::zu_form) + f->count * sizeof(zu::zu_code) + lines +
                              c.pooled * sizeof(zu::zu_operand))
        << c.statement;
  }
}

// Over statements of every family that has code: an operation's operand
// is pooled exactly where its code says, lies whole inside the form past
// its operations and line table and starts with the operation's word, and
// an operation that reads its offset finds one inside its statement (up
// to its line end, the lexeme after a PRINT's last item).
TEST(FormEncoding, EveryReferenceLiesInsideItsForm) {
  const char *statements[] = {
      "X% = X% + 1",
      "F = K * 0.5 - K% / 4",
      "A%(K% - K% / 9 * 9 + 1) = K% * 2",
      "X% = A%(Y%) + A%(Z% + 1)",
      "IF Y% - Y% / 3 * 3 = 0 THEN X% = X% + 1",
      "IF S$ = \"ab\" THEN X% = 2",
      "S$ = S$ + \"c\"",
      "T$(1) = \"t\"",
      "PRINT #1, Y%, K; S$; \"lit\"",
      "GOSUB 900",
      "FOR J% = 1 TO 2\nNEXT J%",
  };
  std::string body;
  for (const char *s : statements) body += std::string(s) + "\n";
  looped run(body + "GOTO 910\n900 RETURN\n910 REM\n");
  unsigned forms = 0;
  for (const char *s : statements) {
    const zu::zu_form *f = run.form_of(s);
    if (f == nullptr) continue;
    ++forms;
    const auto *base = reinterpret_cast<const unsigned char *>(f);
    const unsigned char *pool =
        reinterpret_cast<const unsigned char *>(f->ops() + f->count) + f->line_bytes();
    bool reads = false;
    for (unsigned i = 0; i < f->count; ++i) {
      const zu::zu_code &o = f->ops()[i];
      reads = reads || zu::reads_at(o.code);
      ASSERT_EQ(o.ref != 0, zu::is_pooled(o.code)) << s << " operation " << i;
      if (zu::reads_at(o.code)) {
        EXPECT_GE(f->at_of(&o), f->at) << s;
        EXPECT_LE(f->at_of(&o), run.program.find('\n', f->at)) << s;
      }
      if (o.ref == 0) continue;
      const auto *entry = reinterpret_cast<const unsigned char *>(&o.x());
      EXPECT_EQ(o.ref % sizeof(zu::zu_operand), 0u) << s;
      EXPECT_GE(entry, pool) << s;
      EXPECT_LE(entry + sizeof(zu::zu_operand), base + f->bytes()) << s;
      EXPECT_EQ(std::memcmp(entry, &o.w, sizeof o.w), 0) << s;
    }
    EXPECT_EQ(f->lines, reads) << s;
  }
  EXPECT_GE(forms, 9u);  // nearly every statement here has code
}

}  // namespace
