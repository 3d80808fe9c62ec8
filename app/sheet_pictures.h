#pragma once

#include <string>

namespace sheetnest {

class TWyxNestResult;

/// The bytes of a PNG file: the sheet as it lies, with each part in its own colour.
[[nodiscard]] std::string SheetPng(const TWyxNestResult& sheet);
/// The bytes of an EMF file: the line drawing for a report, with the plate's size marked at the home corner.
[[nodiscard]] std::string SheetEmf(TWyxNestResult& sheet);

}  // namespace sheetnest
