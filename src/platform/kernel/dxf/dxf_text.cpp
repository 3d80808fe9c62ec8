#include "platform/kernel/dxf/dxf_text.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/kernel/dxf/dxf_entities.h"

namespace sheetnest::dxf {
namespace {

constexpr int kHorizontalAlignment = 72;
constexpr int kVerticalAlignment = 73;
constexpr int kAttributeVerticalAlignment = 74;
constexpr int kAttachment = 71;

enum THorizontal { kLeft = 0, kCenter = 1, kRight = 2, kAligned = 3, kMiddle = 4, kFit = 5 };
enum TVertical { kBaseLine = 0, kBottom = 1, kHalfHeight = 2, kTop = 3 };

// Flags of an attribute.
constexpr int kHiddenBit = 1;
constexpr int kConstantBit = 2;

constexpr double kDefaultHeight = 2.5;

/// Where a text is held, as shares of its box from the lower left; without a height, on its base line.
struct TAnchor {
  double Across = 0;
  std::optional<double> Up;
};

/// `placement` takes the anchor from the origin to its place.
std::shared_ptr<TWyxShape> PlaceText(const std::string& value, const TRecord& record, TAnchor anchor,
                                     const TMatrix2D& placement) {
  const double stated = record.Float(kSize);
  const double height = stated > 0 ? stated : kDefaultHeight;
  CheckedPoint(placement.Apply(TPoint2D{height, 0}));
  CheckedPoint(placement.Apply(TPoint2D{0, height}));
  CheckedPoint(placement.Offset);
  if (Trim(value).empty() || height * std::sqrt(std::abs(placement.Determinant())) <= kCoincidence) return nullptr;
  auto text = New<TWyxText>(value, Org2D, height);
  const TRect2D box = text->GetBoundBox();
  const TPoint2D held{std::lerp(box.XMin, box.XMax, anchor.Across),
                      anchor.Up ? std::lerp(box.YMin, box.YMax, *anchor.Up) : 0};
  return text->TransformBy(TMatrix2D().Translate(-held).Multiply(placement));
}

/// A definition stands for itself only when it is constant; otherwise each insert brings its own attribute.
bool IsShown(const TRecord& record) {
  if (record.Type == "TEXT") return true;
  const int flags = record.Integer(kFlags);
  return (flags & kHiddenBit) == 0 && (record.Type == "ATTRIB" || (flags & kConstantBit) != 0);
}

}  // namespace

std::shared_ptr<TWyxShape> ReadText(const TRecord& record, const TMatrix2D& to_model, const TEncoding& encoding) {
  if (!IsShown(record)) return nullptr;
  const int horizontal = record.Integer(kHorizontalAlignment);
  const int vertical = record.Integer(record.Type == "TEXT" ? kVerticalAlignment : kAttributeVerticalAlignment);
  TPoint2D position = record.Point(kPoint);
  TAnchor anchor;
  if (record.Find(kSecondPoint) && (horizontal != kLeft || vertical != kBaseLine)) {
    const bool between = horizontal == kAligned || horizontal == kFit;
    position = between ? MidPoint(position, record.Point(kSecondPoint)) : record.Point(kSecondPoint);
    anchor.Across = horizontal == kLeft ? 0 : horizontal == kRight ? 1 : 0.5;
    if (vertical >= kBottom && vertical <= kTop) anchor.Up = (vertical - kBottom) / 2.0;
    if (horizontal == kMiddle) anchor.Up = 0.5;
  }
  const int flips = record.Integer(kTextFlips);
  TMatrix2D placement;
  placement.Scale((flips & kBackwardsBit) != 0 ? -1 : 1, (flips & kUpsideDownBit) != 0 ? -1 : 1);
  placement.Rotate(DegToRad(record.Float(kAngle))).Translate(position).Multiply(to_model);
  return PlaceText(PlainText(encoding.Decode(record.Raw(kText))), record, anchor, placement);
}

std::shared_ptr<TWyxShape> ReadMText(const TRecord& record, const TMatrix2D& to_model, const TEncoding& encoding) {
  // Joined before decoding, since a chunk may end inside a character.
  std::string raw;
  for (const TGroup& group : record.Groups) {
    if (group.Code == kMoreText) raw += group.Value;
  }
  raw += record.Raw(kText);
  // Nine places, in rows from the top left.
  const int place = std::clamp(record.Integer(kAttachment, 1), 1, 9) - 1;
  const int row = place / 3;
  const TAnchor anchor{(place % 3) / 2.0, 1 - row / 2.0};
  // A direction lies in the drawing, while an angle is measured in the text's own plane.
  TPoint2D direction = record.Point(kSecondPoint);
  if (direction == Org2D) {
    direction = record.Find(kAngle)
                    ? PlaneOf(record).ApplyToVector(TPoint2D::FromPolar(1, DegToRad(record.Float(kAngle))))
                    : TPoint2D{1, 0};
  }
  TMatrix2D placement;
  placement.Scale(1, record.Float(kExtrusion + kToZ, 1) < 0 ? -1 : 1);
  placement.Rotate(direction.Angle());
  placement.Translate(record.Point(kPoint)).Multiply(to_model);
  return PlaceText(PlainMText(encoding.Decode(raw)), record, anchor, placement);
}

}  // namespace sheetnest::dxf
