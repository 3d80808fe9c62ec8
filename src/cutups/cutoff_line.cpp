/*
 * A light polyline that is marked as a cut-off when it is constructed, with its own binary form
 * and view colours. Saving writes the closed flag, the vertex count and then X, Y and bulge for
 * each vertex, and loading reads them in that same order, so the two must change together. A line
 * of two vertices takes 2 + 2 * 3 = 8 numbers, or 64 bytes.
 */
#include "cutups/cutoff_line.h"

#include <array>
#include <bit>
#include <cstdint>
#include <istream>
#include <ostream>

#include "platform/kernel/config.h"

namespace sheetnest {
namespace {

constexpr TColor kOutlineColor = 0x808080;
constexpr TColor kFadedPathColor = 0xDDDDEC;
constexpr TColor kPathColor = 0x0099FF;
constexpr TColor kPathWithoutTechColor = 0xABCDEF;

// Every number of the binary form is a double, lowest byte first.
constexpr int kNumberBits = 64;
constexpr int kByteBits = 8;

void WriteNumber(std::ostream& writer, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  // The value 1.0 is 0x3FF0000000000000 and goes out as six zero bytes, then F0, then 3F, whatever
  // the byte order of the machine.
  for (int shift = 0; shift < kNumberBits; shift += kByteBits) writer.put(static_cast<char>(bits >> shift));
}

double ReadNumber(std::istream& reader) {
  std::uint64_t bits = 0;
  for (int shift = 0; shift < kNumberBits; shift += kByteBits)
    bits |= static_cast<std::uint64_t>(reader.get()) << shift;
  const auto value = std::bit_cast<double>(bits);
  // A read past the end leaves the stream failed, so one test after the loop covers all eight
  // bytes. The bound also refuses infinities.
  if (!reader || std::isnan(value) || std::abs(value) > kMaxCoordinate)
    throw EFileError("Damaged data of a cut-off line");
  return value;
}

}  // namespace

void TWyxCutoffLine::AfterConstruction() {
  TWyxLwPolyline::AfterConstruction();
  SetChannelPort(kCutoffPort);
  SetIsCutOff(true);
}

std::shared_ptr<TWyxLwPolyline> TWyxCutoffLine::SaveAsOldShape() const {
  auto plain = New<TWyxLwPolyline>();
  plain->Assign(*this);
  // A plain polyline lacks this class's override of GetIsCutOff, so the flag has to say it.
  plain->SetIsCutOff(true);
  return plain;
}

void TWyxCutoffLine::LoadCurveData(std::istream& reader) {
  const bool closed = ReadNumber(reader) != 0;
  const auto count = static_cast<int>(ReadNumber(reader));
  // The reads in the braced list below run from left to right, as the language guarantees, which
  // keeps X, Y and bulge in order.
  std::vector<TLwVertex> vertices;
  // The count is not trusted with memory: the list grows only as far as the data reaches.
  while (std::ssize(vertices) < count)
    vertices.push_back({{ReadNumber(reader), ReadNumber(reader)}, ReadNumber(reader)});
  // Reached after the last successful read, so damaged data throws before the line's vertices are
  // replaced.
  SetVertices(std::move(vertices), closed);
}

void TWyxCutoffLine::SaveCurveData(std::ostream& writer) const {
  WriteNumber(writer, GetClosedFlag() ? 1 : 0);
  WriteNumber(writer, GetPointCount());
  for (const TLwVertex& vertex : GetVertices()) {
    for (const double number : {vertex.Point.X, vertex.Point.Y, vertex.Bulge}) WriteNumber(writer, number);
  }
}

TColor TWyxCutoffLine::GetViewColor(bool is_path) const {
  if (!is_path) return kOutlineColor;
  if (GetFlagBit(kFadedBit)) return kFadedPathColor;
  // A shape's technology parameters are its document's.
  return GetDocument() ? kPathColor : kPathWithoutTechColor;
}

std::string TWyxCutoffLine::GetFilerName() const {
  return CADConfig().SaveCutoffAsPolyline ? TWyxLwPolyline::GetFilerName() : std::string(kFilerName);
}

}  // namespace sheetnest
