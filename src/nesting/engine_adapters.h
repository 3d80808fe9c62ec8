#pragma once

#include <memory>

#include "platform/engine/nest_adapters.h"

namespace sheetnest {

class TWyxNestPart;
class TWyxNestPlate;
class TWyxNestResult;

// The document's parts, plates and sheets as the nest engine takes them. An adapter keeps what it wraps alive.

class TWyxNestPartGon : public TNestPartGon {
 public:
  TWyxNestPartGon(TWyxNestPart& part, const TNsPartParam& param);

  [[nodiscard]] TWyxNestPart* PartObj() const { return FPartObj; }
  /// The amount of its parameters or, when that is not above 0, what is still available of the part.
  [[nodiscard]] int GetPartAmount() const override;

 private:
  TWyxNestPart* FPartObj;
};

/// A part that is placed as often as it fits.
class TFillFullNestPartGon : public TWyxNestPartGon {
 public:
  using TWyxNestPartGon::TWyxNestPartGon;

  [[nodiscard]] int GetPartAmount() const override;
};

class TWyxNestSpaceGon : public TNestSpaceGon {
 public:
  /// The stock of a plate.
  TWyxNestSpaceGon(TWyxNestPlate& plate, const TNsPlateParam& param);
  /// A sheet that is to take more parts.
  TWyxNestSpaceGon(TWyxNestResult& sheet, const TNsPlateParam& param);

  /// The plate, or the sheet's plate; null for a sheet without one.
  [[nodiscard]] TWyxNestPlate* PlateObj() const;
  /// Null for the stock of a plate.
  [[nodiscard]] TWyxNestResult* ResultObj() const;

  bool CalcPolygon() override;
  /// The amount of a sheet, else what is still available of the plate, at most 1 when it is one piece of stock.
  [[nodiscard]] int GetAmount() const override;

 private:
  std::shared_ptr<TWyxNestPlate> FWyxPlate;
};

/// A region of a sheet.
class TRegionNestSpaceGon : public TWyxNestSpaceGon {
 public:
  TRegionNestSpaceGon(TWyxNestResult& sheet, const TNsPlateParam& param, TVHPolygon region);

  [[nodiscard]] TVHPolygon GetOutline() override { return FPoly; }

 private:
  TVHPolygon FPoly;
};

/// A space that counts as an existing sheet, whatever it was made on.
class TSelNestResultSpaceGon : public TWyxNestSpaceGon {
 public:
  using TWyxNestSpaceGon::TWyxNestSpaceGon;

  [[nodiscard]] bool IsNestResult() const override { return true; }
};

/// The document's part behind any part of the engine; null when there is none.
[[nodiscard]] TWyxNestPart* PartObjOf(const INestPart& part);

}  // namespace sheetnest
