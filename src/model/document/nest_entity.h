#pragma once

#include <cstdint>

#include "platform/engine/nest_params.h"
#include "platform/host/application.h"
#include "platform/kernel/block.h"

namespace sheetnest {

class TCADNestDocument;
class TNestEngine;

/// A host's reader of the "Predefined" element of an entity.
class IPredefinedDataFiler : public virtual IInterface {
 public:
  static constexpr std::string_view kGuid = "{161EB9DE-B7EA-4D53-A716-427CDF7E0829}";

  virtual void LoadPredefinedData(TXmlNode node, TWyxShapes& shapes) = 0;
};

/// A block with an amount: how many are wanted, how many lie on sheets and how many are cut.
/// Each change of these is reported to the nest document.
class TWyxNestEntity : public TWyxBlock {
 public:
  [[nodiscard]] virtual int GetAmount() const { return FAmount; }
  /// A value below 1 is ignored.
  virtual void SetAmount(int amount);
  [[nodiscard]] virtual int GetAmountUsed() const { return FAmountUsed; }
  virtual void SetAmountUsed(int amount);
  [[nodiscard]] virtual int GetAmountDone() const { return FAmountDone; }
  virtual void SetAmountDone(int amount);
  /// Negative when more are placed than wanted.
  [[nodiscard]] virtual int GetAmountAvail() const;
  [[nodiscard]] virtual int GetAmountOverused() const;

  /// One placement on a sheet that is cut `plate_amount` times.
  virtual void PlaceOne(int plate_amount);
  virtual void ReturnOne(int plate_amount);
  virtual void ReturnAll();

  [[nodiscard]] virtual TNsMaterial GetMaterial() const { return {}; }
  [[nodiscard]] virtual int GetMaterialID() const { return FMaterialID; }
  virtual void SetMaterialID(int id) { FMaterialID = id; }
  [[nodiscard]] virtual int StateCount() const { return FStateCount; }
  virtual void IncStateCount() { ++FStateCount; }

  /// Null unless its document is a nest document.
  [[nodiscard]] TCADNestDocument* GetNestDocument() const;
  /// Throws `EInvalidCast` without a nest document.
  [[nodiscard]] TNestEngine& GetNestEngine() const;

  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  /// The nearest `int`, for sums and products of amounts that may come from a file.
  [[nodiscard]] static int ClampAmount(std::int64_t amount);
  /// How often `available` holds `count`, rounded down; `count` must be positive.
  [[nodiscard]] static int SetsAvailable(int available, int count);

  int FAmount = 1;
  int FAmountDone = 0;
  int FAmountUsed = 0;
  int FStateCount = 0;
  int FMaterialID = 0;

 private:
  void ReportAmount();
};

}  // namespace sheetnest
