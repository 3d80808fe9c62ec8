#pragma once

#include <memory>
#include <string>

#include "model/groups/group_path_generator.h"
#include "platform/cutting/coedge_combine.h"

namespace sheetnest {

/// An insert whose block is the path of a common-edge group. It is stored as an "Insert" with a "SubClass".
class TWyxCoedgeInsert : public TWyxInsert {
 public:
  static constexpr const char* kSubClass = "CoedgeInsert";

  /// A `TCoedgePathType`.
  [[nodiscard]] int GetPathType() const { return FPathType; }
  void SetPathType(int type) { FPathType = type; }

  void AssignTo(TWyxObject& dest) const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;

 private:
  int FPathType = ctUnicursal;
};

class TNestCoedgeCombine : public TCoedgeCombine {
 public:
  [[nodiscard]] std::shared_ptr<TWyxInsert> CreateInsert() const override { return New<TWyxCoedgeInsert>(); }
};

}  // namespace sheetnest
