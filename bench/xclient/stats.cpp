/*
 * Reduces a list of samples to a single number; the empty checks keep size() - 1 from wrapping and
 * the mean from dividing by zero.
 */
#include "xclient/stats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace trivola::bench {

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  // For 4 samples and p = 95, rank is 2.85: samples[2] plus 0.85 of the gap to samples[3].
  const double rank = p / 100.0 * static_cast<double>(samples.size() - 1);
  const auto lo = static_cast<std::size_t>(std::floor(rank));
  const auto hi = std::min(lo + 1, samples.size() - 1);
  return samples[lo] + (samples[hi] - samples[lo]) * (rank - static_cast<double>(lo));
}

double mean(const std::vector<double>& samples) {
  if (samples.empty()) return 0;
  return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
}

double worst_deviation(const std::vector<double>& samples, double target) {
  double worst = 0;
  for (double s : samples) worst = std::max(worst, std::fabs(s - target));
  return worst;
}

}  // namespace trivola::bench
