#pragma once

#include <memory>

#include "platform/kernel/shapes.h"

namespace sheetnest {

struct TShapeReplaceParam {
  /// The `ReplaceType` that takes circles only; any other takes every curve.
  static constexpr int kCirclesOnly = 1;

  /// As the user chose them in the import options.
  [[nodiscard]] static TShapeReplaceParam FromSettings();

  int ChannelPort = kNoCutPort;  ///< Of the replacements.
  int ReplaceType = 0;
  // Both sides of a curve's box lie between these.
  double MinReplaceSize = 0;
  double MaxReplaceSize = 0;
};

/// Puts something else in the place of curves too small to cut. This class puts a copy on another channel port.
class TCADShapeReplacetor {
 public:
  explicit TCADShapeReplacetor(const TShapeReplaceParam& param = TShapeReplaceParam::FromSettings()) : FParam(param) {}
  explicit TCADShapeReplacetor(double max_size) : FParam{.MaxReplaceSize = max_size} {}
  virtual ~TCADShapeReplacetor() = default;

  /// The replacer that the import options ask for; null when they ask for none.
  [[nodiscard]] static std::unique_ptr<TCADShapeReplacetor> FromSettings();

  /// Erases the matching curves of the list, and of the blocks of its inserts other than fly scans, and puts their
  /// replacements after them. Then removes duplicates, when the configuration says so.
  void DoShapesReplace(TWyxShapes& shapes) const;
  [[nodiscard]] virtual TWyxShapeList ReplaceOneShape(const TWyxShape& shape) const;

 protected:
  TShapeReplaceParam FParam;

 private:
  [[nodiscard]] bool Matches(const TWyxShape& shape) const;
  void ReplaceCurves(TWyxShapes& shapes) const;
};

/// A point at the centre of the curve's box.
class TCADPointReplacetor : public TCADShapeReplacetor {
 public:
  using TCADShapeReplacetor::TCADShapeReplacetor;
  [[nodiscard]] TWyxShapeList ReplaceOneShape(const TWyxShape& shape) const override;
};

/// The two centre lines of the curve's box.
class TCADCrossReplacetor : public TCADShapeReplacetor {
 public:
  using TCADShapeReplacetor::TCADShapeReplacetor;
  [[nodiscard]] TWyxShapeList ReplaceOneShape(const TWyxShape& shape) const override;
};

}  // namespace sheetnest
