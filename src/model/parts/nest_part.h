#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/document/nest_entity.h"
#include "platform/base/json.h"
#include "platform/engine/nest_engine.h"

namespace sheetnest {

class TPartViews;
class TWyxNestedPart;

enum TPartCategory : int { pcNormal = 0, pcBevelPart = 1, pcForcePart = 2 };

/// The part type of a part whose contours lie in several layers, so that not every inner loop is a hole.
inline constexpr int kMultiLayerPart = 4;

/// The definition of a part: its drawing, how it may be nested, and the views of its geometry that others read.
/// The views are in the part's own coordinates and stay valid until its geometry changes.
class TWyxNestPart : public TWyxNestEntity, public IENestPart {
 public:
  TWyxNestPart();
  ~TWyxNestPart() override;

  /// The part that counts its amounts: itself, or for a mirrored twin the part that it mirrors.
  [[nodiscard]] virtual TWyxNestPart* GetOrigin() const { return nullptr; }
  virtual void SetOrigin(TWyxNestPart* origin);
  /// The other one of a part and its mirrored twin; null for a part that has none.
  [[nodiscard]] virtual TWyxNestPart* DoMirror() = 0;
  virtual TWyxNestPart* AddCedgePart(std::shared_ptr<TWyxNestPart> part) = 0;
  [[nodiscard]] virtual bool IsContainPart(const TWyxNestPart& part) const;
  [[nodiscard]] virtual bool GetIsHidePart() const { return false; }
  /// How many real parts one placement stands for.
  [[nodiscard]] virtual int GetPartCount() const { return 1; }
  /// A placement that is on no sheet yet, whose translation is `offset`.
  [[nodiscard]] virtual std::shared_ptr<TWyxNestedPart> Instance(double angle, TPoint2D offset);

  [[nodiscard]] const TNsPartParam& GetPartParam() const { return FPartParam; }
  void SetPartParam(const TNsPartParam& param);
  void SetGapDist(double gap);
  void SetCanFreeRotate(bool free_rotate);
  void SetInsertNest(bool forbid_insert);
  void SetMirrorNest(bool can_mirror);
  [[nodiscard]] TPartCategory GetPartCategory() const { return FPartCategory; }
  /// A bevel part is also closed to mirroring, to parts in its holes and to common edges.
  void SetPartCategory(TPartCategory category);
  [[nodiscard]] TPartCategory GetOriPartCategory() const { return FOriPartCategory; }
  void SetOriPartCategory(TPartCategory category);
  [[nodiscard]] int GetPartType() const { return FParttype; }
  void SetPartType(int type);

  [[nodiscard]] virtual std::string GetUUID() const { return FUUID; }
  void SetUUID(std::string uuid) { FUUID = std::move(uuid); }
  [[nodiscard]] const std::string& GetFullPath() const { return FFullPath; }
  void SetFullPath(std::string path) { FFullPath = std::move(path); }
  [[nodiscard]] const std::string& GetMarkString() const { return FMarkString; }
  void SetMarkString(std::string text) { FMarkString = std::move(text); }
  [[nodiscard]] bool GetHidePart() const { return FHidePart; }
  void SetHidePart(bool hide) { FHidePart = hide; }
  [[nodiscard]] bool GetIsAutoNum() const { return FIsAutoNum; }
  void SetIsAutoNum(bool automatic) { FIsAutoNum = automatic; }
  [[nodiscard]] bool GetIsSpecifyColor() const { return FIsSpecifyColor; }
  void SetIsSpecifyColor(bool chosen) { FIsSpecifyColor = chosen; }
  /// How often its geometry has changed.
  [[nodiscard]] int GetIsChangePart() const { return FIsChangePart; }
  void IncreaseStateCount() { ++FStateCount; }

  void SetOnChangeLabelKeyWord(TWyxNotifyEvent event) { FOnChangeLabelKeyWord = std::move(event); }
  /// For its table, which finds parts by name: raised whenever the portion name may have changed.
  void SetOnRename(TWyxNotifyEvent event) { FOnRename = std::move(event); }
  void SetExtraData(const TJson& data);
  /// False, with nothing changed, unless the value has a member "Data".
  bool SetPicLabel(const TJson& data);
  /// Takes copies of the info records, the colours and the nesting parameters.
  void CopyDataFrom(const TWyxNestPart& source);

  void SetCompensationStyle(double outer_size, double inner_size, int style, int smooth);
  void ClearAllCompensations();
  [[nodiscard]] bool HasCompensation() const;
  [[nodiscard]] bool OutlineHasCompensation() const;
  void SortOutlineToLast();
  [[nodiscard]] bool CheckIsSupportSmartDraw() const;

  /// One polygon: a counter-clockwise outline around everything that is cut, leads aside, then the clockwise holes in
  /// which another part could lie. The polygon has no loops when the part has no outline.
  [[nodiscard]] const TLABHPolygonList& GetOriShape() const override;
  /// Clockwise. Only a change of the sample accuracy changes what the list holds.
  [[nodiscard]] const TVHPolygonList& GetShape() const override;
  /// The sampled outline, clockwise, and every hole whose slug is not cut up.
  [[nodiscard]] virtual const TVHPolygonList& GetAccuratePolygons() const;
  [[nodiscard]] TVHPolygonList GetAccuratePolygonsWithCutup() const;
  /// Counter-clockwise, with every hole, and never simplified.
  [[nodiscard]] virtual const TVHPolygonList& GetPreciseShape() const;
  /// Turns the engine shape alone, until the geometry next changes.
  void Rotate(double radian);
  [[nodiscard]] TNestGeometricPack NestGeometricPack() const;
  [[nodiscard]] TPoint2D GetIdxPos() const;

  /// The fixed area when one is set, else the outline's less the holes'.
  [[nodiscard]] double GetPartArea() const;
  void SetPartArea(double area);
  /// Holes smaller than `hole_size` both ways count as material.
  [[nodiscard]] double GetPartAreaWithOutHole(double hole_size) const;
  [[nodiscard]] double GetInnerArea() const;

  /// Writes a nest document that holds this part alone.
  void SaveToFile(const std::string& file_name);

  [[nodiscard]] std::int64_t GetId() const override { return FHashID; }
  /// Takes a new engine id, as do the parts that it has made of itself. For a document whose id counter starts again.
  virtual void RenewId();
  [[nodiscard]] int StateCount() const override { return TWyxNestEntity::StateCount(); }
  /// The portion name.
  [[nodiscard]] std::string GetName() const override { return GetPortionName(); }
  void SetPortionName(std::string name) override;
  [[nodiscard]] bool CanCoEdge() const override;
  [[nodiscard]] int GetPortionType() const override { return 1; }
  [[nodiscard]] bool GetSelected() const override;
  [[nodiscard]] TColor GetColor() const override;
  [[nodiscard]] bool AllowAddTech() const override { return FPartCategory == pcBevelPart; }
  [[nodiscard]] TRect2D GetBoundBox() const override;
  void GeometricChanged(int geometric_id) override;
  void AssignTo(TWyxObject& dest) const override;
  [[nodiscard]] std::string GetFilerName() const override;
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  void CalcBounds(bool ignore_no_cut_port) const override;
  /// Called after a change of the nesting parameters, a category, the type or the fixed area.
  virtual void SettingsChanged() {}
  /// Takes those settings.
  void AssignSettings(const TWyxNestPart& source);

  TNsPartParam FPartParam;
  int FParttype = 0;
  TPartCategory FPartCategory = pcNormal;
  TPartCategory FOriPartCategory = pcNormal;
  mutable std::string FUUID;

 private:
  template <class Self, class Filer>
  static void File(Self& self, const Filer& file);
  /// Sets a field that decides which loops are holes.
  template <class T>
  void SetHoleRule(T& field, T value);
  [[nodiscard]] TPartViews& Views() const;

  mutable std::unique_ptr<TPartViews> FViews;
  mutable std::optional<TPoint2D> FIdxPos;
  std::int64_t FHashID;
  std::string FFullPath;
  std::string FMarkString;
  TWyxNotifyEvent FOnChangeLabelKeyWord;
  TWyxNotifyEvent FOnRename;
  double FPartArea = -1;
  int FIsChangePart = 0;
  bool FHidePart = false;
  bool FIsAutoNum = false;
  bool FIsSpecifyColor = false;
};

}  // namespace sheetnest
