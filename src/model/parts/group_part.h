#pragma once

#include <memory>
#include <string>
#include <vector>

#include "containers/ordered_map.h"
#include "model/parts/origin_part.h"
#include "model/sheets/nested_part.h"

namespace sheetnest {

/// A fixed arrangement of parts that is nested as one part. Its shapes are the paths of the arrangement.
/// It has no stock of its own: placing it uses up its members.
class TWyxNestGroupPart : public TWyxNestOriginPart {
 public:
  /// For each member, how many of it one group holds.
  using TPartsInfoDic = TOrderedMap<std::shared_ptr<TWyxNestPart>, int>;

  [[nodiscard]] const TPartsInfoDic& GetPartsInfoDic() const { return FPartsInfoDic; }
  /// Raises the member's count. A count below 1, and a member that holds this group, are ignored.
  void AddOnePart(TWyxNestPart& part, int count);
  void ClearPartsInfo() { FPartsInfoDic.Clear(); }
  /// The arrangement: one placement for each occurrence of a member.
  [[nodiscard]] const TNestedPartList& GetPartedList() const { return FNestedParts; }
  void AddNestedPart(std::shared_ptr<TWyxNestedPart> placement);
  /// Replaces its shapes by copies of the path.
  void CopyPath(const TWyxShapes& path);
  /// Replaces the live placements of one part by placements of another, at the end of the list. The counts stay.
  void ReCalcNestedPart(int part_handle, TWyxNestPart& new_part);
  /// Finds the members that its element named. The part table calls it when all its parts are read.
  void ResolveMembers();

  [[nodiscard]] double GetCoedgeVolume() const { return FCoedgeVolume; }
  void SetCoedgeVolume(double volume) { FCoedgeVolume = volume; }
  [[nodiscard]] double GetCoedgeGapDist() const { return FCoedgeGapDist; }
  void SetCoedgeGapDist(double gap) { FCoedgeGapDist = gap; }

  /// How many more groups the scarcest member allows; 0 without members.
  [[nodiscard]] int GetAmountAvail() const override;
  [[nodiscard]] int GetAmount() const override { return GetAmountAvail(); }
  void SetAmount(int amount) override;
  void SetAmountDone(int amount) override;
  void PlaceOne(int plate_amount) override;
  void ReturnOne(int plate_amount) override;

  [[nodiscard]] TWyxNestPart* DoMirror() override { return nullptr; }
  [[nodiscard]] bool IsContainPart(const TWyxNestPart& part) const override;
  [[nodiscard]] bool GetIsHidePart() const override { return true; }
  [[nodiscard]] int GetPartCount() const override;
  [[nodiscard]] std::string GetUUID() const override;
  /// Whether its last member is selected.
  [[nodiscard]] bool GetSelected() const override;
  /// Around all live shapes, cut or not.
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): unlike a part's, its box also holds what is not cut.
  [[nodiscard]] TRect2D GetBoundBox() const override { return TWyxDocPortion::GetBoundBox(); }
  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override { return "GroupPart"; }
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  [[nodiscard]] std::shared_ptr<TWyxObject> NewOfSameClass() const override;

 private:
  struct TStoredMember {
    int Handle = 0;
    int Count = 0;
  };
  struct TStoredPlacement {
    int Handle = 0;
    TPoint2D InsertPoint;
    double Rotation = 0;
    bool Mirror = false;
  };

  [[nodiscard]] bool Reaches(const TWyxNestPart& part) const;
  void ResolveMembers(int depth);
  [[nodiscard]] TWyxNestPart* FindStoredPart(int handle, int depth);

  TNestedPartList FNestedParts;
  TPartsInfoDic FPartsInfoDic;
  double FCoedgeVolume = 0;
  double FCoedgeGapDist = 0;
  // What was read and is not resolved yet.
  std::vector<TStoredMember> FStoredMembers;
  std::vector<TStoredPlacement> FStoredPlacements;
  int FLoadedNesting = 0;  ///< How many levels of group parts a load has put into this one.
  bool FResolving = false;
};

}  // namespace sheetnest
