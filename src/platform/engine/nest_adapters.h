#pragma once

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/engine/nest_objects.h"
#include "platform/engine/nest_params.h"

namespace sheetnest {

// An adapter works out its polygons once, when they are first asked for, and never changes them. A job asks before it
// reports its first result, so other threads may read the adapters of any result while the job runs. Parameters and
// twins must be set before the job starts.

/// A part of a run.
class INestPart {
 public:
  virtual ~INestPart() = default;

  /// Null for a part that wraps no object.
  [[nodiscard]] virtual std::shared_ptr<IENestPart> GetIENestPart() const = 0;
  [[nodiscard]] virtual const TNsPartParam& GetPartParam() const = 0;
  virtual void SetPartParam(const TNsPartParam& param) = 0;
  /// How many to nest, the part and its twin together.
  [[nodiscard]] virtual int GetPartAmount() const = 0;

  /// The exact contours, which are what is nested.
  [[nodiscard]] virtual const TLABHPolygonList& GetOriShape() = 0;
  /// The sampled contours, for areas and pictures.
  [[nodiscard]] virtual const TVHPolygonList& GetPolygons() = 0;

  /// The twin is an adapter with mirrored contours of its own, and stands in no part list. The engine may place it
  /// in this part's stead; such a placement names the twin and counts against this part's amount.
  [[nodiscard]] virtual std::shared_ptr<INestPart> GetMirrorPart() const = 0;
  virtual void SetMirrorPart(std::shared_ptr<INestPart> twin) = 0;
  /// The host's wish that this part get a twin, whatever the run's parameters say.
  [[nodiscard]] virtual bool GetMirrorFlag() const = 0;
  virtual void SetMirrorFlag(bool wanted) = 0;
};

/// Somewhere to nest: a stock of fresh plates, or a sheet that exists already.
class INestSpace {
 public:
  static constexpr std::string_view kGuid = "{C14EFDA2-41F6-4D9D-8885-F6F3755B73E3}";
  virtual ~INestSpace() = default;

  /// The existing sheet; null for fresh plates.
  [[nodiscard]] virtual std::shared_ptr<IENestPlate> GetIENestPlate() const = 0;
  [[nodiscard]] virtual bool IsNestResult() const = 0;
  [[nodiscard]] virtual const TNsPlateParam& GetPlateParam() const = 0;
  /// For fresh plates the stock, up to `kUnlimitedAmount`. For an existing sheet the number of times that it is cut:
  /// each part added to it uses up that many.
  [[nodiscard]] virtual int GetAmount() const = 0;

  /// The plate with its holes, margins not taken off.
  [[nodiscard]] virtual const TVHPolygonList& GetPolygons() = 0;
  /// Where parts may go: the plate's first polygon, or a region of it. The margins are kept from the edges of both.
  /// Regions of one sheet must not overlap. Empty without a plate.
  [[nodiscard]] virtual TVHPolygon GetOutline() = 0;
};

using TNestPartList = std::vector<std::shared_ptr<INestPart>>;
using TNestSpaceList = std::vector<std::shared_ptr<INestSpace>>;

/// The sum of the parts' amounts.
[[nodiscard]] int NestPartCount(const TNestPartList& parts);

/// The polygons of an adapter, and their calculation.
class TNestGon {
 public:
  virtual ~TNestGon() = default;

  /// Fills `FPolygons` and clears `FNeedCalc`; false when there are none. It must not call `GetPolygons`.
  virtual bool CalcPolygon() = 0;
  [[nodiscard]] virtual bool IsNestPart() const = 0;

 protected:
  /// Runs the pending calculation, once however many threads ask.
  void EnsureCalculated();

  TVHPolygonList FPolygons;
  bool FNeedCalc = true;

 private:
  std::mutex FCalcLock;
  bool FCalcTried = false;
};

class TNestPartGon : public TNestGon, public INestPart {
 public:
  TNestPartGon(std::shared_ptr<IENestPart> part, const TNsPartParam& param);
  /// A part that is nothing but its contours.
  TNestPartGon(TLABHPolygonList contours, const TNsPartParam& param);

  bool CalcPolygon() override;
  [[nodiscard]] bool IsNestPart() const override { return true; }

  [[nodiscard]] std::shared_ptr<IENestPart> GetIENestPart() const override { return FPart; }
  [[nodiscard]] const TNsPartParam& GetPartParam() const override { return FParam; }
  void SetPartParam(const TNsPartParam& param) override { FParam = param; }
  [[nodiscard]] int GetPartAmount() const override { return FParam.Amount; }
  [[nodiscard]] const TLABHPolygonList& GetOriShape() override;
  [[nodiscard]] const TVHPolygonList& GetPolygons() override;
  [[nodiscard]] std::shared_ptr<INestPart> GetMirrorPart() const override { return FMirrorPart; }
  void SetMirrorPart(std::shared_ptr<INestPart> twin) override { FMirrorPart = std::move(twin); }
  [[nodiscard]] bool GetMirrorFlag() const override { return FMirrorFlag; }
  void SetMirrorFlag(bool wanted) override { FMirrorFlag = wanted; }

 private:
  std::shared_ptr<IENestPart> FPart;
  TNsPartParam FParam;
  TLABHPolygonList FOriShape;
  std::shared_ptr<INestPart> FMirrorPart;
  bool FMirrorFlag = false;
};

class TNestSpaceGon : public TNestGon, public INestSpace {
 public:
  /// Without a sheet, a derived class supplies the polygons.
  TNestSpaceGon(std::shared_ptr<IENestPlate> sheet, const TNsPlateParam& param);

  /// Takes the sheet's shape.
  bool CalcPolygon() override;
  [[nodiscard]] bool IsNestPart() const override { return false; }

  [[nodiscard]] std::shared_ptr<IENestPlate> GetIENestPlate() const override { return FSheet; }
  [[nodiscard]] bool IsNestResult() const override { return FSheet != nullptr; }
  [[nodiscard]] const TNsPlateParam& GetPlateParam() const override { return FParam; }
  [[nodiscard]] int GetAmount() const override { return 1; }
  [[nodiscard]] const TVHPolygonList& GetPolygons() override;
  [[nodiscard]] TVHPolygon GetOutline() override;

 private:
  std::shared_ptr<IENestPlate> FSheet;
  TNsPlateParam FParam;
};

struct TBasePart {
  /// Drops segments without length, and joins neighbours that lie on one line or run on along one circle.
  static void SimplifyLABShape(TLABHPolygonList& shape);
};

}  // namespace sheetnest
