/*
 * Gathers rows of four strings and lays them out as an aligned Markdown table. Numbers become text
 * as a row is added, so render only has to measure and pad. It measures the whole table, header
 * included, before writing the first line.
 */
#include "xclient/table.h"

#include <algorithm>
#include <cstdio>

namespace trivola::bench {

namespace {

// Characters as a terminal counts them: UTF-8 continuation bytes do not.
std::size_t width(const std::string& s) {
  // The multiplication sign, bytes C3 97, counts once: 0x97 masks to 0x80 and is skipped.
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

std::string format(const char* fmt, double value) {
  // fmt must consume exactly one double; text beyond 63 characters is cut.
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, value);
  return buf;
}

void Table::add(const std::string& figure, double trivola, double baseline, const char* fmt) {
  std::string ratio = "-";
  // A zero baseline is never divided by: the ratio is then "=" if both are zero, else "-".
  if (baseline != 0) ratio = format("%.2f\xC3\x97", trivola / baseline);  // U+00D7
  else if (trivola == 0) ratio = "=";
  add(figure, format(fmt, trivola), format(fmt, baseline), ratio);
}

void Table::add(const std::string& figure, const std::string& trivola) { add(figure, trivola, "-", "-"); }

void Table::add(const std::string& figure, const std::string& trivola, const std::string& baseline,
                const std::string& ratio) {
  rows_.push_back({figure, trivola, baseline, ratio});
}

std::string Table::render() const {
  std::vector<std::vector<std::string>> all = {{"figure", "trivola4", "baseline", "ratio"}};
  all.insert(all.end(), rows_.begin(), rows_.end());
  std::size_t w[4] = {0, 0, 0, 0};
  for (const auto& row : all)
    for (std::size_t i = 0; i < 4; ++i) w[i] = std::max(w[i], width(row[i]));
  std::string out;
  auto line = [&](const std::vector<std::string>& row) {
    out += "|";
    for (std::size_t i = 0; i < 4; ++i) {
      const std::string pad(w[i] - width(row[i]), ' ');
      // Figures left, numbers right.
      out += ' ';
      if (i != 0) out += pad;
      out += row[i];
      if (i == 0) out += pad;
      out += " |";
    }
    out += "\n";
  };
  line(all[0]);
  out += "|";
  // The colon fills one of the w[i] characters; the header texts keep w[i] at 5 or more, so w[i] -
  // 1 cannot wrap.
  for (std::size_t i = 0; i < 4; ++i) out += (i == 0 ? " :" : " ") + std::string(w[i] - 1, '-') + (i == 0 ? " |" : ": |");
  out += "\n";
  for (std::size_t r = 1; r < all.size(); ++r) line(all[r]);
  return out;
}

}  // namespace trivola::bench
