/*
 * Evaluates, combines and differentiates polynomials and finds their sign changes in 0..1. The
 * search is recursive: the sign changes of the derivative cut the range into stretches, and a
 * stretch whose ends differ in sign is bisected. Each derivative has one coefficient fewer, so the
 * recursion ends at a constant.
 */
#include "platform/geometry/polynomial.h"

#include <algorithm>
#include <limits>

namespace sheetnest {
namespace {

double Bisect(const TPolynomial& polynomial, double low, double high) {
  const bool negative_at_low = polynomial(low) < 0;
  // Relies on bounds within 0..1. Beyond 2, neighbouring doubles lie further apart than epsilon,
  // so the middle could round to an end and the loop would never finish.
  while (high - low > std::numeric_limits<double>::epsilon()) {
    const double middle = (low + high) / 2;
    ((polynomial(middle) < 0) == negative_at_low ? low : high) = middle;
  }
  return (low + high) / 2;
}

}  // namespace

double TPolynomial::operator()(double t) const {
  double value = 0;
  // Horner's scheme, from the highest term down: 2 + 3t + t^2 at t = 2 goes 1, 5, 12.
  for (auto term = Coefficients.rbegin(); term != Coefficients.rend(); ++term) value = value * t + *term;
  return value;
}

TPolynomial TPolynomial::operator+(const TPolynomial& other) const {
  TPolynomial sum = *this;
  sum.Coefficients.resize(std::max(Coefficients.size(), other.Coefficients.size()));
  for (std::size_t i = 0; i < other.Coefficients.size(); ++i) sum.Coefficients[i] += other.Coefficients[i];
  return sum;
}

TPolynomial TPolynomial::operator*(const TPolynomial& other) const {
  // Two empty factors would make the size below wrap around.
  if (Coefficients.empty() || other.Coefficients.empty()) return {};
  TPolynomial product{std::vector<double>(Coefficients.size() + other.Coefficients.size() - 1)};
  for (std::size_t i = 0; i < Coefficients.size(); ++i) {
    for (std::size_t j = 0; j < other.Coefficients.size(); ++j) {
      product.Coefficients[i + j] += Coefficients[i] * other.Coefficients[j];
    }
  }
  return product;
}

TPolynomial TPolynomial::Derivative() const {
  TPolynomial derivative;
  for (std::size_t i = 1; i < Coefficients.size(); ++i) {
    derivative.Coefficients.push_back(static_cast<double>(i) * Coefficients[i]);
  }
  return derivative;
}

std::vector<double> TPolynomial::SignChanges() const {
  if (Coefficients.size() < 2) return {};
  // Between two turning points the sign changes once at most.
  std::vector<double> stretch_ends = Derivative().SignChanges();
  stretch_ends.push_back(1);
  std::vector<double> changes;
  double low = 0;
  for (const double high : stretch_ends) {
    // Zero counts as not negative: t - 0.25 changes sign at 0.25, but t itself has no change at 0.
    if (((*this)(low) < 0) != ((*this)(high) < 0)) changes.push_back(Bisect(*this, low, high));
    low = high;
  }
  return changes;
}

}  // namespace sheetnest
