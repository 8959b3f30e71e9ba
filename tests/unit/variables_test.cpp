// variables_test.cpp - names and their hash, default values by the last
// character, array shape (strides, selection, element names) and its limits.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/zu_err.h"
#include "symbols/zu_table.h"
#include "symbols/zu_varbase.h"
#include "values/zu_float.h"
#include "values/zu_var.h"

using namespace zu;

namespace {

int error_of(const std::function<void()> &f) {
  try {
    f();
  } catch (const zu_err &e) {
    return e.code();
  }
  return 0;
}

std::string name_of(const zu_type_name &n) { return std::string(n.name(), n.name_length() - 1); }

std::unique_ptr<zu_vararray> make_array(const std::string &name,
                                        std::initializer_list<unsigned> sizes) {
  zu_index_vector dims(static_cast<unsigned>(sizes.size()));
  unsigned i = 0;
  for (unsigned s : sizes) dims[i++] = s;
  return std::make_unique<zu_vararray>(name.data(), static_cast<unsigned>(name.size()), dims);
}

// The tables index by the hash's low bits: families of names that differ
// in a few characters in the middle or at the end (numbered labels and
// variables, long names with a common prefix and suffix) must spread over
// them about as a random hash would. Of 10^5 keys in 2^17 slots a random
// hash fills some 70,000 distinct slots; a hash of length and end
// characters filled a few dozen.
TEST(Names, HashSpreadsFamiliesOfNames) {
  auto around = [](const char *before, int i, const char *after) {
    std::string s(before);
    s += std::to_string(i);
    s += after;
    return s;
  };
  const std::function<std::string(int)> families[] = {
      [&](int i) { return around("", 10 * i, ""); },
      [&](int i) { return around("V", i, "%"); },
      [&](int i) { return around("CUSTOMER_RECORD_", i, "_TOTAL$"); },
      [&](int i) { return around("A", i, ""); },
  };
  const unsigned mask = (1u << 17) - 1;
  for (const auto &family : families) {
    std::vector<char> seen(mask + 1, 0);
    unsigned distinct = 0;
    for (int i = 1; i <= 100000; ++i) {
      std::string n = family(i);
      unsigned slot = name_hash(n.c_str(), static_cast<unsigned>(n.size()) + 1) & mask;
      if (!seen[slot]) ++distinct;
      seen[slot] = 1;
    }
    EXPECT_GT(distinct, 66000u) << family(1);
  }
  // Same characters, other length; case matters.
  EXPECT_NE(name_hash("A", 2), name_hash("A", 1));
  EXPECT_NE(name_hash("a", 2), name_hash("A", 2));
  EXPECT_EQ(name_hash(nullptr, 0), name_hash("", 0));
}

// The lexer's hash of a name in its buffer (a short name in one load, past
// the name's end) is the tables' hash, whatever follows the name there.
TEST(Variables, HashOfABufferIsTheNameHash) {
  for (char after : {'\0', 'Z', '\xff'}) {
    std::string buffer(40, after);
    for (unsigned n = 0; n <= 20; ++n) {
      for (unsigned i = 0; i < n; ++i) buffer[i] = static_cast<char>("Q7%$_a\x80"[i % 7]);
      buffer[n] = '\0';
      EXPECT_EQ(name_hash_of_buffer(buffer.data(), n + 1), name_hash(buffer.data(), n + 1)) << n;
    }
  }
  EXPECT_EQ(name_hash_of_buffer(nullptr, 0), name_hash(nullptr, 0));
}

// Only the last character decides the kind; an empty name has none.
TEST(Variables, DefaultValueByLastCharacter) {
  struct {
    const char *name;
    int type;
  } cases[] = {{"A%", T_INT}, {"A$", T_STR}, {"A", T_FLOAT}, {"A$B", T_FLOAT}, {"%", T_INT}};
  for (const auto &c : cases) {
    std::unique_ptr<zu_var> v(
        make_default_value(c.name, static_cast<unsigned>(std::strlen(c.name)) + 1));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->type_code(), c.type) << c.name;
  }
  EXPECT_EQ(make_default_value("", 1), nullptr);
  zu_varone n("N%", 2);
  EXPECT_EQ(n.value_slot()->get()->type_code(), T_INT);
  EXPECT_EQ(name_of(n.current_name()), "N%");
}

TEST(Arrays, StridesSelectionAndElementNames) {
  auto a = make_array("A", {3, 2});
  EXPECT_EQ(a->total, 6u);
  EXPECT_EQ(a->strides[0], 1u);
  EXPECT_EQ(a->strides[1], 3u);
  EXPECT_EQ(a->dims[1], 2u);
  struct {
    unsigned i1, i2, linear;
  } cases[] = {{1, 1, 0}, {2, 2, 4}, {3, 2, 5}, {3, 1, 2}};
  for (const auto &c : cases) {
    unsigned idx[] = {c.i1, c.i2};
    a->select(idx, 2);
    EXPECT_EQ(a->current, c.linear);
    zu_float v(static_cast<float>(c.linear));
    a->place().assign(v);
    std::unique_ptr<zu_var> back(a->copy_element(c.linear));
    EXPECT_EQ(back->get_float(), static_cast<float>(c.linear));
  }
  a->select(std::initializer_list<unsigned>{2, 2}.begin(), 2);
  EXPECT_EQ(name_of(a->current_name()), "A4");

  auto s = make_array("S$", {2});
  EXPECT_EQ(s->kind(), T_STR);
  std::unique_ptr<zu_var> empty(s->copy_element(1));
  EXPECT_EQ(empty->type_code(), T_STR);
  EXPECT_EQ(empty->size(), 0u);
}

// Linear element 12 of A and element 2 of A1 share a name; a name of 4095
// characters gets its digits without any fixed buffer.
TEST(Arrays, CurrentNameOfLongNames) {
  auto a = make_array("A", {20});
  auto a1 = make_array("A1", {20});
  unsigned i13 = 13, i3 = 3;
  a->select(&i13, 1);
  a1->select(&i3, 1);
  EXPECT_EQ(name_of(a->current_name()), "A12");
  EXPECT_EQ(name_of(a1->current_name()), "A12");

  std::string long_name(4095, 'L');
  auto big = make_array(long_name, {1000000});
  unsigned last = 1000000;
  big->select(&last, 1);
  zu_type_name n = big->current_name();
  EXPECT_EQ(n.name_length(), 4095u + 6u + 1u);
  EXPECT_EQ(name_of(n), long_name + "999999");
}

TEST(Arrays, SelectionErrorsLeaveAValidElement) {
  auto a = make_array("A", {3, 2});
  struct {
    std::initializer_list<unsigned> idx;
    int code;
  } cases[] = {{{1}, 58}, {{1, 1, 1}, 58}, {{0, 1}, 77}, {{4, 1}, 59}, {{3, 3}, 59}, {{2, 0}, 77}};
  for (const auto &c : cases) {
    EXPECT_EQ(error_of([&] { a->select(c.idx.begin(), static_cast<unsigned>(c.idx.size())); }),
              c.code);
    EXPECT_LT(a->current, a->total);
  }
}

// A size of 0, no dimensions at all, and element counts beyond the cap
// (32-bit overflow included) are refused with 79; the caller's vector is
// taken over either way.
TEST(Arrays, RefusedShapes) {
  EXPECT_EQ(error_of([] { make_array("A", {2, 0}); }), 79);
  EXPECT_EQ(error_of([] { make_array("A", {}); }), 79);
  EXPECT_EQ(error_of([] { make_array("A", {65536, 65536}); }), 79);
  EXPECT_EQ(error_of([] { make_array("A", {4294967295u, 4294967295u}); }), 79);
  EXPECT_EQ(error_of([] { make_array("A", {kMaxArrayElements + 1}); }), 79);
  EXPECT_EQ(error_of([] {
              make_array("A", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2});
            }),
            0);

  zu_index_vector dims(1);
  dims[0] = 0;
  EXPECT_EQ(error_of([&] { zu_vararray("B", 1, dims); }), 79);
  EXPECT_EQ(dims.count(), 0u);
}

// Replacing keeps one entry per name and reports the replacement; the
// newest entry is the first of its bucket.
TEST(Tables, InsertReplaceAndFind) {
  zu_table<zu_varone> t;
  EXPECT_EQ(t.insert_replace(new zu_varone("X", 1)), 0);
  zu_varone *second = new zu_varone("X", 1);
  EXPECT_EQ(t.insert_replace(second), 1);
  EXPECT_EQ(t.find_named("X", 2), second);
  EXPECT_EQ(t.find_named("x", 2), nullptr);
  t.insert_front(new zu_varone("X%", 2));
  EXPECT_NE(t.find_named("X%", 3), nullptr);
  t.clear_table();
  EXPECT_EQ(t.find_named("X", 2), nullptr);
}

}  // namespace
