#pragma once

#include <vector>

namespace sheetnest {

/// A polynomial of low degree in a curve parameter.
struct TPolynomial {
  std::vector<double> Coefficients;  ///< The constant term first.

  [[nodiscard]] double operator()(double t) const;
  [[nodiscard]] TPolynomial operator+(const TPolynomial& other) const;
  [[nodiscard]] TPolynomial operator*(const TPolynomial& other) const;
  [[nodiscard]] TPolynomial operator*(double factor) const { return *this * TPolynomial{{factor}}; }
  [[nodiscard]] TPolynomial Derivative() const;
  /// The parameters in 0..1 at which the sign changes, ascending.
  [[nodiscard]] std::vector<double> SignChanges() const;
};

}  // namespace sheetnest
