// The one table run_all prints: figure, trivola4, baseline, ratio.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trivola::bench {

class Table {
 public:
  // A row with both values: the ratio is trivola4 / baseline.
  void add(const std::string& figure, double trivola, double baseline, const char* format);
  // A row of trivola4 alone.
  void add(const std::string& figure, const std::string& trivola);
  void add(const std::string& figure, const std::string& trivola, const std::string& baseline, const std::string& ratio);
  // Markdown, columns aligned.
  std::string render() const;

 private:
  std::vector<std::vector<std::string>> rows_;
};

std::string format(const char* fmt, double value);

}  // namespace trivola::bench
