// classic_convert.cpp - a whole listing: its numbered lines in order, DEF FN
// and DATA gathered first, then the lines that start the Tarvo program.
#include "classic_convert.h"

#include <algorithm>
#include <cctype>

#include "classic_parse.h"

namespace zurun::classic {

namespace {

struct listing_line {
  long number = 0;
  int file_line = 0;
  std::string text;
  std::size_t after_number = 0;
};

// DATA text split at commas outside quotes, each item trimmed of blanks.
std::vector<std::string> data_items(const std::string &raw) {
  std::vector<std::string> items;
  std::string item;
  bool in_quotes = false;
  auto finish = [&] {
    const std::size_t a = item.find_first_not_of(" \t");
    const std::size_t b = item.find_last_not_of(" \t");
    items.push_back(a == std::string::npos ? "" : item.substr(a, b - a + 1));
    item.clear();
  };
  for (char c : raw) {
    if (c == '"') in_quotes = !in_quotes;
    if (c == ',' && !in_quotes) finish();
    else item += c;
  }
  finish();
  return items;
}

}  // namespace

bool converter::run(const std::string &listing, std::string &tarvo,
                    std::vector<problem> &problems) {
  // The numbered lines, in the order of their numbers.
  std::vector<listing_line> lines;
  std::size_t start = 0;
  int file_line = 0;
  while (start <= listing.size()) {
    std::size_t stop = listing.find('\n', start);
    if (stop == std::string::npos) stop = listing.size();
    std::string text = listing.substr(start, stop - start);
    start = stop + 1;
    ++file_line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
      if (stop == listing.size()) break;
      continue;
    }
    std::size_t end = first;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end == first || end - first > 6) {
      problems.push_back(
          {file_line, static_cast<int>(first) + 1,
           end == first ? "a line without a line number" : "a line number above 999999"});
      continue;
    }
    listing_line l{std::stol(text.substr(first, end - first)), file_line, text, end};
    lines.push_back(l);
    if (stop == listing.size()) break;
  }
  std::stable_sort(lines.begin(), lines.end(), [](const listing_line &a, const listing_line &b) {
    return a.number < b.number;
  });
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (lines[i].number == lines[i - 1].number)
      problems.push_back(
          {lines[i].file_line, 1, "line " + std::to_string(lines[i].number) + " appears twice"});

  // First DEF FN and DATA, which act wherever they stand.
  scanning_ = true;
  for (const listing_line &l : lines) {
    file_line_ = l.file_line;
    line_number_ = static_cast<int>(l.number);
    toks_ = read_line(l.text, l.after_number);
    pos_ = 0;
    try {
      for (; peek().kind != token::end; take()) {
        if (peek().kind == token::keyword && peek().text == "DATA") {
          take();
          for (const std::string &item : data_items(peek().text))
            data_.push_back({item, problem{l.file_line, peek().column, ""}});
        } else if (peek().kind == token::keyword && peek().text == "DEF") {
          const token at = take();
          define_function(at);
          if (peek().kind == token::end) break;
        }
      }
    } catch (const refusal &r) {
      problems.push_back({l.file_line, r.column, r.message});
    }
  }
  scanning_ = false;

  // Then every line, its number as its label.
  for (const listing_line &l : lines) {
    file_line_ = l.file_line;
    line_number_ = static_cast<int>(l.number);
    toks_ = read_line(l.text, l.after_number);
    pos_ = 0;
    temps_ = 0;
    conditional_ = 0;  // a refusal inside an IF leaves it raised
    emit(std::to_string(l.number) + " REM");
    try {
      statements(false);
    } catch (const refusal &r) {
      problems.push_back({l.file_line, r.column, r.message});
    }
  }
  for (const auto &[name, p] : next_without_for_)
    if (for_labels_.find(name) == for_labels_.end()) problems.push_back(p);
  std::stable_sort(problems.begin(), problems.end(), [](const problem &a, const problem &b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  if (!problems.empty()) return false;

  // The lines that start the program: a comment (the first line can have
  // no label), every variable with its classic start value, the arrays no
  // DIM makes with 11 elements a side, and the DATA items.
  std::vector<std::string> head;
  head.push_back("REM converted from a classic BASIC listing by zurun --classic");
  head.push_back("REM it calls the string and classic libraries: run it with zurun --classic-lib");
  for (const std::string &n : numbers_) head.push_back(n + " = 0.0");
  for (const std::string &s : strings_) head.push_back(s + " = \"\"");
  for (const auto &[name, labels] : for_labels_) {
    head.push_back("ZL_" + name + " = 0.0");
    head.push_back("ZS_" + name + " = 0.0");
    head.push_back("ZF_" + name + " = 0.0");
  }
  for (const auto &[name, dims] : arrays_) {
    if (dimmed_.count(name)) continue;
    std::string line = "DIM " + name + "(";
    for (std::size_t i = 0; i < dims; ++i) line += i ? ", 11" : "11";
    head.push_back(line + ")");
  }
  for (std::size_t i = 0; i < data_.size(); i += 16) {
    std::string line = "CDATA(";
    for (std::size_t k = i; k < data_.size() && k < i + 16; ++k) {
      const std::string &item = data_[k].first;
      const char quote = item.find('"') == std::string::npos ? '"' : '\'';
      if (item.find(quote) != std::string::npos) {
        problem p = data_[k].second;
        p.message = "a DATA item with both kinds of quote: " + item;
        problems.push_back(p);
        return false;
      }
      line += (k > i ? ", " : "") + std::string(1, quote) + item + quote;
    }
    head.push_back(line + ")");
  }

  tarvo.clear();
  for (const std::string &line : head) tarvo += line + "\n";
  for (const std::string &line : out_) {
    if (!line.empty() && line[0] == '\x01') {
      // NEXT goes back to the FOR of its counter that ran last.
      const std::string name = line.substr(1);
      const std::vector<int> &labels = for_labels_[name];
      for (std::size_t k = 0; k < labels.size(); ++k)
        tarvo += "IF ZF_" + name + " = " + std::to_string(k + 1) + ".0 THEN GOTO " +
                 std::to_string(labels[k]) + "\n";
      continue;
    }
    tarvo += line + "\n";
  }
  return true;
}

bool convert(const std::string &listing, std::string &tarvo, std::vector<problem> &problems) {
  converter c;
  return c.run(listing, tarvo, problems);
}

}  // namespace zurun::classic
