// Summaries of samples.
#pragma once

#include <vector>

namespace trivola::bench {

// Linear interpolation between closest ranks; 0 for no samples.
double percentile(std::vector<double> samples, double p);
inline double median(const std::vector<double>& samples) { return percentile(samples, 50); }
double mean(const std::vector<double>& samples);
// The largest |sample - target|.
double worst_deviation(const std::vector<double>& samples, double target);

}  // namespace trivola::bench
