#pragma once

#include <memory>
#include <vector>

#include "model/parts/nest_part.h"

namespace sheetnest {

class TWyxMirrorPart;

/// A part as it was drawn: what a document's part table holds.
class TWyxNestOriginPart : public TWyxNestPart {
 public:
  /// A part that takes the shape as its drawing, and its name and document from the shape.
  [[nodiscard]] static std::shared_ptr<TWyxNestOriginPart> CreateFromShape(std::shared_ptr<TWyxShape> shape);

  /// Made on first use; from then on it follows this part.
  [[nodiscard]] TWyxMirrorPart& GetMirrorPart();

  [[nodiscard]] TWyxNestPart* GetOrigin() const override;
  [[nodiscard]] TWyxNestPart* DoMirror() override;
  TWyxNestPart* AddCedgePart(std::shared_ptr<TWyxNestPart> part) override;
  void IncStateCount() override;
  void GeometricChanged(int geometric_id) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;

 private:
  std::shared_ptr<TWyxMirrorPart> FMirrorPart;
  std::vector<std::shared_ptr<TWyxNestPart>> FGroupParts;
};

/// The twin of a part, reflected about the vertical centre line of its box, with its labels kept readable.
/// It shares the origin's amounts, and is neither in a table nor saved.
class TWyxMirrorPart : public TWyxNestPart {
 public:
  explicit TWyxMirrorPart(TWyxNestPart& origin);
  void AfterConstruction() override;

  /// Makes the drawing anew from the origin's.
  void UpdateGeometry();

  [[nodiscard]] TWyxNestPart* GetOrigin() const override { return FOrigin.Get(); }
  void SetOrigin(TWyxNestPart* origin) override { FOrigin = origin; }
  [[nodiscard]] TWyxNestPart* DoMirror() override { return GetOrigin(); }
  TWyxNestPart* AddCedgePart(std::shared_ptr<TWyxNestPart> part) override { return part.get(); }

 private:
  TLink<TWyxNestPart> FOrigin;
};

/// The reflection that carries a part onto its twin, and back.
[[nodiscard]] TMatrix2D MirrorMatrixOf(const TWyxNestPart& part);

}  // namespace sheetnest
