#pragma once

#include <memory>

#include "platform/kernel/insert.h"

namespace sheetnest {

/// Stands for one placed part in an exported drawing. Its block holds the paths in sheet coordinates; the fields say
/// which part that was and how it lay. They are written, and never read back.
class TNestInsert : public TWyxCADInsert {
 public:
  int FNestedPartHandle = 0;  ///< Of the origin part.
  TPoint2D FNestedPartTrans;
  double FNestedPartRotation = 0;
  bool FIsMirrorPart = false;

  void AssignTo(TWyxObject& dest) const override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;
};

}  // namespace sheetnest
