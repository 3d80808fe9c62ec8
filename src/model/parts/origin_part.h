#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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
  /// Its twin, when it has one, and the parts added to it take new ids too.
  void RenewId() override;
  void IncStateCount() override;
  void GeometricChanged(int geometric_id) override;
  void SetDocument(TCADDocument* document) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
  void SettingsChanged() override;

 private:
  std::shared_ptr<TWyxMirrorPart> FMirrorPart;
  std::vector<std::shared_ptr<TWyxNestPart>> FGroupParts;
};

/// The twin of a part, reflected about the vertical centre line of its box, with its labels kept readable.
/// Its shapes are in the order of the origin's live ones. It shares the origin's amounts, and is neither in a table nor
/// saved. A placement may keep it alive longer than the origin; it is then its own origin, and has no twin.
class TWyxMirrorPart : public TWyxNestPart {
 public:
  explicit TWyxMirrorPart(TWyxNestPart& origin);
  void AfterConstruction() override;

  /// Takes the origin's settings, colours and state count. The drawing is made anew only when the origin's has
  /// changed, so placements keep their own technology otherwise.
  void UpdateGeometry();

  [[nodiscard]] TWyxNestPart* GetOrigin() const override;
  void SetOrigin(TWyxNestPart* origin) override;
  [[nodiscard]] TWyxNestPart* DoMirror() override { return FOrigin.Get(); }
  TWyxNestPart* AddCedgePart(std::shared_ptr<TWyxNestPart> part) override { return part.get(); }

  [[nodiscard]] int GetAmount() const override;
  void SetAmount(int amount) override;
  [[nodiscard]] int GetAmountUsed() const override;
  void SetAmountUsed(int amount) override;
  [[nodiscard]] int GetAmountDone() const override;
  void SetAmountDone(int amount) override;
  [[nodiscard]] TNsMaterial GetMaterial() const override;
  [[nodiscard]] int GetMaterialID() const override;
  void SetMaterialID(int id) override;
  [[nodiscard]] TGUID GetVerID() const override;
  void SetVerID(const TGUID& id) override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;

 private:
  void ReflectDrawing(const TWyxNestPart& origin);

  TLink<TWyxNestPart> FOrigin;
  /// The origin's change count when its drawing was last reflected.
  std::optional<std::int64_t> FReflectedChange;
};

/// Whether the shape is a text that is only read or marked, and so is never reflected.
[[nodiscard]] bool IsLabelText(const TWyxShape& shape);

/// The reflection that carries a part onto its twin, and back.
[[nodiscard]] TMatrix2D MirrorMatrixOf(const TWyxNestPart& part);

}  // namespace sheetnest
