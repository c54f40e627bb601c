#include "analysis/tearing/tear_costs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

namespace analysis {
namespace {

// Total cost the integer program is given at most: far inside the range where
// its floating-point arithmetic tells whole numbers apart.
constexpr double cost_limit = 2147483648.0;  // 2^31

// The exponent of the lowest set bit of a positive double.
int lowest_bit_exponent(double w) {
  int exponent = 0;
  const double fraction = std::frexp(w, &exponent);  // w = fraction * 2^exponent, fraction in [0.5, 1)
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int trailing = 0;
  while ((mantissa & 1u) == 0) {
    mantissa >>= 1;
    ++trailing;
  }
  return exponent - 53 + trailing;
}

struct Units {
  std::vector<std::int64_t> k;  // per free arc, in the order given
  ArcFlags whole;      // per free arc: nothing was rounded off
  int binary_exponent = 0;
  int decimal_places = -1;
  bool exact = true;
};

std::optional<Units> binary_units(const std::vector<double>& weights) {
  int lowest = std::numeric_limits<int>::max();
  for (double w : weights) {
    if (w > 0) lowest = std::min(lowest, lowest_bit_exponent(w));
  }
  if (lowest == std::numeric_limits<int>::max()) lowest = 0;  // all zero
  Units units;
  units.binary_exponent = lowest;
  double total = 0;
  for (double w : weights) {
    const double k = std::ldexp(w, -lowest);  // exact: only the exponent changes
    total += k;
    if (total > cost_limit) return std::nullopt;
    units.k.push_back(static_cast<std::int64_t>(k));
  }
  return units;
}

// Decimals of `places` places, when every weight is the double nearest to one
// and m weights' rounding (each below half an ulp of the largest) cannot bridge
// the smallest difference of two decimal sums, 10^-places.
std::optional<Units> decimal_units(const std::vector<double>& weights, int places) {
  const double scale = std::pow(10.0, places);
  const double largest = weights.empty() ? 0 : *std::max_element(weights.begin(), weights.end());
  const double rounding = static_cast<double>(weights.size()) * largest * std::numeric_limits<double>::epsilon();
  if (rounding >= 0.5 / scale) return std::nullopt;
  Units units;
  units.decimal_places = places;
  double total = 0;
  for (double w : weights) {
    const double k = std::round(w * scale);
    total += k;
    if (total > cost_limit || k / scale != w) return std::nullopt;
    units.k.push_back(static_cast<std::int64_t>(k));
  }
  return units;
}

// Rounded down to the finest power of two that keeps the total within the limit.
Units rounded_down_units(const std::vector<double>& weights) {
  const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
  Units units;
  units.exact = false;
  units.binary_exponent = static_cast<int>(std::ceil(std::log2(total / cost_limit)));
  for (double w : weights) {
    const double k = std::floor(std::ldexp(w, -units.binary_exponent));
    units.k.push_back(static_cast<std::int64_t>(k));
    units.whole.push_back(std::ldexp(k, units.binary_exponent) == w);
  }
  return units;
}

Units units_of(const std::vector<double>& weights) {
  if (auto units = binary_units(weights)) return *units;
  for (int places = 1; places <= 9; ++places) {
    if (auto units = decimal_units(weights, places)) return *units;
  }
  return rounded_down_units(weights);
}

}  // namespace

TearCosts::TearCosts(const TearProblem& problem)
    : cost_(problem.arcs.size(), 0), units_(problem.arcs.size(), 0), whole_(problem.arcs.size(), 1) {
  std::vector<double> weights;
  std::vector<std::size_t> free_arcs;
  for (std::size_t i = 0; i < problem.arcs.size(); ++i) {
    if (problem.arcs[i].fixed) continue;
    free_arcs.push_back(i);
    weights.push_back(problem.arcs[i].weight);
  }
  const Units units = units_of(weights);
  binary_exponent_ = units.binary_exponent;
  decimal_places_ = units.decimal_places;
  exact_ = units.exact;

  const auto m = static_cast<std::int64_t>(free_arcs.size());
  double total = 0;
  for (std::int64_t k : units.k) total += static_cast<double>(k) * static_cast<double>(m + 1) + 1;
  tie_break_ = total <= cost_limit ? m + 1 : 0;
  std::int64_t common = 0;
  for (std::size_t j = 0; j < free_arcs.size(); ++j) {
    const std::int64_t c = tie_break_ ? units.k[j] * tie_break_ + 1 : units.k[j];
    cost_[free_arcs[j]] = c;
    units_[free_arcs[j]] = units.k[j];
    if (!units.whole.empty()) whole_[free_arcs[j]] = units.whole[j];
    common = std::gcd(common, c);
  }
  divisor_ = std::max<std::int64_t>(common, 1);
  for (std::size_t i : free_arcs) cost_[i] /= divisor_;
}

std::int64_t TearCosts::of(const TearSet& set) const {
  std::int64_t total = 0;
  for (std::int32_t arc : set.arcs) total += cost_[static_cast<std::size_t>(arc)];
  return total;
}

bool TearCosts::proves(std::int64_t cost, const TearSet& set) const {
  const bool whole = std::all_of(set.arcs.begin(), set.arcs.end(),
                                 [&](std::int32_t arc) { return whole_[static_cast<std::size_t>(arc)] != 0; });
  return whole && weight_units_bound(cost) >= weight_units(set);
}

double TearCosts::weight_bound(std::int64_t cost) const { return weight_of_units(weight_units_bound(cost)); }

std::int64_t TearCosts::weight_units(const TearSet& set) const {
  std::int64_t total = 0;
  for (std::int32_t arc : set.arcs) total += units_[static_cast<std::size_t>(arc)];
  return total;
}

std::int64_t TearCosts::weight_units_bound(std::int64_t cost) const {
  const std::int64_t undivided = std::max<std::int64_t>(cost, 0) * divisor_;
  if (!tie_break_) return undivided;
  // cost = k * (m + 1) + count with count <= m, so k >= (cost - m) / (m + 1).
  const std::int64_t m = tie_break_ - 1;
  return undivided <= m ? 0 : (undivided - m + tie_break_ - 1) / tie_break_;
}

double TearCosts::weight_of_units(std::int64_t units) const {
  if (decimal_places_ >= 0) return static_cast<double>(units) / std::pow(10.0, decimal_places_);
  return std::ldexp(static_cast<double>(units), binary_exponent_);
}

}  // namespace analysis
