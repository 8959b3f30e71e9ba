// containers_test.cpp - the cursor rules of mlist and mstack: go, find,
// insertion before the cursor, removal of the cursor node, push and pop;
// mhash's lookups, growth and removals against a plain set.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "base/mhash.h"

#include "base/mlist.h"
#include "base/mstack.h"

using namespace zu;

namespace {

// A list holding 0..n-1 in order, built by insertions at the front.
void fill(mlist<int, unsigned> &l, int n) {
  for (int v = n - 1; v >= 0; --v) l.push_front(v);
}

// The values from first, following next pointers, and back again.
std::vector<int> forward(const mlist<int, unsigned> &l) {
  std::vector<int> out;
  auto *p = l.first();
  for (unsigned i = 0; i < l.count(); ++i, p = p->next) out.push_back(p->value);
  return out;
}

TEST(Mlist, GoClampsAndLandsOnTheRightNode) {
  mlist<int, unsigned> l;
  l.go(3);  // empty: nothing happens
  EXPECT_EQ(l.cursor_index(), 0u);
  fill(l, 3);
  l.go(5);
  EXPECT_EQ(l.cursor_index(), 2u);
  EXPECT_EQ(l.value(), 2);

  mlist<int, unsigned> ten;
  fill(ten, 10);
  struct {
    unsigned from, to;
  } walks[] = {{2, 8}, {2, 5}, {5, 2}, {9, 0}, {0, 9}, {7, 6}, {4, 9}};
  for (const auto &w : walks) {
    ten.go(w.from);
    ten.go(w.to);
    EXPECT_EQ(ten.cursor_index(), w.to);
    EXPECT_EQ(ten.value(), static_cast<int>(w.to)) << w.from << "->" << w.to;
  }
}

TEST(Mlist, FindSearchesTheRangeAndRestoresOnFailure) {
  mlist<int, unsigned> l;
  EXPECT_FALSE(l.find(0, 5, [](int) { return true; }));
  fill(l, 10);
  l.go(7);
  EXPECT_TRUE(l.find(9, 2, [](int v) { return v % 3 == 0; }));  // lowest hit first
  EXPECT_EQ(l.cursor_index(), 3u);
  l.go(7);
  EXPECT_FALSE(l.find(0, 4, [](int v) { return v == 6; }));
  EXPECT_EQ(l.cursor_index(), 7u);
  EXPECT_EQ(l.value(), 7);
  EXPECT_TRUE(l.find(0, 100, [](int v) { return v == 9; }));  // bounded by count - 1
  EXPECT_EQ(l.cursor_index(), 9u);
}

TEST(Mlist, InsertBeforeTheCursor) {
  mlist<int, unsigned> l;
  fill(l, 3);
  l.go(1);
  l.insert(42);
  EXPECT_EQ(l.cursor_index(), 2u);  // the cursor stays on its node
  EXPECT_EQ(l.value(), 1);
  EXPECT_EQ(forward(l), (std::vector<int>{0, 42, 1, 2}));
  l.go(0);
  l.insert(-1);
  EXPECT_EQ(l.first()->value, -1);
  EXPECT_EQ(l.first()->prev->value, 2);  // the ring closes
}

TEST(Mlist, RemoveTheCursorNode) {
  mlist<int, unsigned> one;
  one.push_front(1);
  one.remove();
  EXPECT_EQ(one.count(), 0u);
  EXPECT_EQ(one.cursor_index(), 0u);
  EXPECT_EQ(one.first(), nullptr);

  mlist<int, unsigned> l;
  fill(l, 4);
  l.go(3);
  l.remove();  // the last node: the cursor moves to the new last
  EXPECT_EQ(l.cursor_index(), 2u);
  EXPECT_EQ(l.value(), 2);
  l.go(0);
  l.remove();  // the first: its next becomes first and cursor
  EXPECT_EQ(l.cursor_index(), 0u);
  EXPECT_EQ(l.value(), 1);
  EXPECT_EQ(forward(l), (std::vector<int>{1, 2}));
}

TEST(Mstack, PushAndPopInReverseOrder) {
  mstack<int, unsigned> s;
  for (int v : {1, 2, 3}) {
    s.push(v);
    EXPECT_EQ(s.top(), v);
    EXPECT_EQ(s.cursor_index(), 0u);
  }
  std::vector<int> popped;
  while (s.count() != 0) {
    popped.push_back(s.top());
    s.pop();
  }
  EXPECT_EQ(popped, (std::vector<int>{3, 2, 1}));
}

// Keys whose hashes collide in long runs (hash = key mod 5, so every run
// wraps around the end of the slots and removals must move entries back
// across it), inserted and removed at random: the table must find exactly
// what a set holds, through growth from empty and back to empty.
TEST(Mhash, AgreesWithASetThroughGrowthAndRemovals) {
  std::vector<int> keys(3000);
  for (int i = 0; i < 3000; ++i) keys[static_cast<std::size_t>(i)] = i;
  auto hash = [](int k) { return static_cast<std::uint32_t>(k % 5) * 0x40000001u; };
  for (int round = 0; round < 2; ++round) {
    mhash<int> table;
    std::set<int> held;
    std::mt19937 pick(static_cast<unsigned>(round));
    for (int step = 0; step < 20000; ++step) {
      int &k = keys[pick() % keys.size()];
      auto same = [&k](int *p) { return *p == k; };
      if (held.count(k) != 0) {
        EXPECT_EQ(table.remove(hash(k), same), &k);
        held.erase(k);
      } else {
        EXPECT_EQ(table.find(hash(k), same), nullptr);
        table.insert(hash(k), &k);
        held.insert(k);
      }
      ASSERT_EQ(table.count(), held.size());
    }
    EXPECT_LE(table.count() * 4, table.slots() * 3);
    for (int &k : keys) {
      int *found = table.find(hash(k), [&k](int *p) { return *p == k; });
      EXPECT_EQ(found, held.count(k) != 0 ? &k : nullptr) << k;
    }
    std::set<int> cleared;
    table.clear([&](int *p) { cleared.insert(*p); });
    EXPECT_EQ(cleared, held);
    EXPECT_EQ(table.count(), 0u);
    EXPECT_EQ(table.slots(), 0u);  // an empty table holds no memory
  }
}

TEST(Mhash, ClearSortedCallsInOrder) {
  int v[] = {5, 3, 9, 1, 7};
  mhash<int> table;
  for (int &x : v) table.insert(static_cast<std::uint32_t>(x), &x);
  std::vector<int> order;
  table.clear_sorted([](int *a, int *b) { return *a > *b; }, [&](int *p) { order.push_back(*p); });
  EXPECT_EQ(order, (std::vector<int>{9, 7, 5, 3, 1}));
}

}  // namespace
