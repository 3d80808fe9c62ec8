#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/document/nest_tags.h"
#include "model/groups/coedge_relation_recorder.h"
#include "model/groups/group_path_generator.h"
#include "model/parts/nest_plate.h"
#include "model/sheets/nested_part.h"

namespace sheetnest {

class TCADNestDocument;
class TCutoffLineManager;
class TGsPartGroupInPathEditNode;
class TNestResultNestMemento;
class TRemnantPlateManager;
class TSpecialCutupManager;

/// The layer onto which the host last put the parts' texts. Every change of the placed parts sets it back.
enum TNestDealWithTextStyle : std::uint8_t { ntsNull = 0, ntsLayer0 = 1, ntsLayer15 = 2 };

/// Why a part that path-edit mode keeps for nest mode cannot be brought back in that mode: its copy cuts it, or cut it
/// and was erased, and the file keeps the part for the return alone.
inline constexpr char kKeptForNestModeMessage[] = "Path-edit mode keeps it for the return to nest mode.";

/// One nested sheet, which stands for `GetAmount` identical ones. Its shapes are the placed parts and the loose lines
/// between them. While it is live it keeps the used amounts of its plate and parts in step.
class TWyxNestResult : public TWyxTask, public IPlateModel, public IENestPlate {
 public:
  TWyxNestResult();
  ~TWyxNestResult() override;
  void AfterConstruction() override;

  [[nodiscard]] TWyxNestPlate* GetPlate() const { return FPlate.Get(); }
  void SetPlate(TWyxNestPlate* plate);
  /// Null unless its document is a nest document.
  [[nodiscard]] TCADNestDocument* GetNestDocument() const;
  [[nodiscard]] TNestEngine* GetNestEngine() const;

  [[nodiscard]] const std::string& GetCustomName() const { return FCustomName; }
  void SetCustomName(std::string name) { FCustomName = std::move(name); }
  /// Made on first use and saved.
  [[nodiscard]] const std::string& GetUUID() const;
  /// Kept for the host, and not saved.
  [[nodiscard]] int GetStatus() const { return FStatus; }
  void SetStatus(int status) { FStatus = status; }
  /// It comes from dividing a plate, so erasing it erases a plate that nothing else uses.
  [[nodiscard]] bool GetIsDivideResult() const { return FIsDivideResult; }
  void SetIsDivideResult(bool divided);
  /// How far coil stock is fed; saved only for a coil plate.
  [[nodiscard]] double GetCoilTransDis() const { return FCoilTransDis; }
  void SetCoilTransDis(double distance) { FCoilTransDis = distance; }
  [[nodiscard]] TNestDealWithTextStyle GetNestDealWithTextStyle() const { return FNestDealWithTextStyle; }
  void SetNestDealWithTextStyle(TNestDealWithTextStyle style) { FNestDealWithTextStyle = style; }
  // Whether the parts were sorted, in each mode.
  [[nodiscard]] bool GetNestIsSort() const { return FNestIsSort; }
  void SetNestIsSort(bool sorted) { FNestIsSort = sorted; }
  [[nodiscard]] bool GetPathEditIsSort() const { return FPathEditIsSort; }
  void SetPathEditIsSort(bool sorted) { FPathEditIsSort = sorted; }
  /// Those of the document's tags that are set on it.
  [[nodiscard]] TNestTagList& GetNestTags() { return FNestTags; }
  [[nodiscard]] const TNestTagList& GetNestTags() const { return FNestTags; }
  [[nodiscard]] bool GetNestLocked() const;
  void SetNestLocked(bool locked);
  /// Sorting data that is kept for the host; may be null.
  [[nodiscard]] std::iostream* GetSortingStream() const { return FSortingStream.get(); }
  void SetSortingStream(std::unique_ptr<std::iostream> stream);

  /// Limited by the plate's amount and, for an increase, by the scarcest part.
  void SetAmount(int amount) override;
  /// Limited by the plate's amount alone.
  void SetAmountArbitrarily(int amount);

  std::shared_ptr<TWyxNestedPart> PlacePart(TWyxNestPart& part, double angle, TPoint2D offset);
  std::shared_ptr<TWyxNestedPart> PlacePart(std::shared_ptr<TWyxNestedPart> placement);
  /// Adds parts that share a group node, and that node.
  void AddCoedgeParts(const TWyxNestedGroup& group);
  /// The live placements, in the order of the shapes.
  [[nodiscard]] std::vector<TWyxNestedPart*> GetNestedParts() const { return GetShapes().Live<TWyxNestedPart>(); }
  /// The live placement with that engine identity, or null.
  [[nodiscard]] TWyxNestedPart* NestedPartById(std::int64_t id) const;
  [[nodiscard]] bool GetIsEmpty() const;
  [[nodiscard]] TCoedgeRelationRecorder& GetCoedgeRelation() { return FCoedgeRelationRecorder; }
  [[nodiscard]] const TCoedgeRelationRecorder& GetCoedgeRelation() const { return FCoedgeRelationRecorder; }
  [[nodiscard]] TSpecialCutupManager& GetSpecialCutupManager() const { return *FSpecialCutupManager; }

  /// Whether a live part, or the path of its group, has a lead that crosses its curve or lies in the material.
  [[nodiscard]] bool GetIllegalLeadline() const;
  /// Whether a live part is marked as lying where it may not.
  [[nodiscard]] bool GetIllegalNestedPart() const;

  // Each erases the loose lines of a kind and answers them.
  TWyxShapeList ClearRemnant();
  TWyxShapeList ClearSplitLines();
  TWyxShapeList ClearCutUpLines();

  [[nodiscard]] TRemnantPlateManager& GetRemnantPlateManager() const { return *FRemnantPlateManager; }
  [[nodiscard]] TCutoffLineManager& GetCutoffEntityManager() const { return *FCutoffLineManager; }
  /// Answers the manager that it had; the new one must not be null.
  std::unique_ptr<TCutoffLineManager> SetCutoffLineManager(std::unique_ptr<TCutoffLineManager> manager);

  /// Percent of the plate, kept until the placed parts change. Throws for a plate without area.
  [[nodiscard]] double GetUtilization() const;
  void RefreshUtilization();
  /// For a plate that has changed: makes its polygon anew, and the utilization with it.
  void ReCalcUtilization();
  /// By box when the configuration says so and the sheet is not a divided one, else by part.
  [[nodiscard]] double CalcUtilization() const;
  // Parts that are marked as lying where they may not count in none of these.
  [[nodiscard]] double CalcUtilizationByBox() const;
  [[nodiscard]] double CalcUtilizationByPart() const;
  [[nodiscard]] double CalcUtilizationByOutLine() const;
  [[nodiscard]] double CalcUtilizationByEnveloeLine() const;
  /// The area of the envelopes around parts that lie near each other.
  [[nodiscard]] double GetNestArea() const;
  /// What the host reports; 0 when it does not.
  [[nodiscard]] double CalcRemnantsArea() const;

  using TWyxTask::ExportPathTo;
  /// In cutting order, with a block and an insert for each part, each group, and the cut-up lines at either end.
  void ExportPathTo(TWyxShapes& paths, TWyxCADBlockTable& blocks, bool selected_only) override;
  [[nodiscard]] std::string GetPathDesc() const override { return GetPortionName(); }
  /// The strokes of every exported shape, whatever its port, with compensation, leads and the gaps of joints.
  [[nodiscard]] TLABPolylineList CalcCutPaths();
  /// The plate's outline with a hole for each part that is cut before the node. Empty without a plate.
  [[nodiscard]] TVHPolygon GetCutPlateShapeByGsNode(const TGsNode* node) const;
  /// For each insert of the node's sequence but the first, the edges that it shares with those before it.
  [[nodiscard]] TCoedgePairDic CalcRelation(const TGsPartGroupInPathEditNode& node) const;
  /// Gives the node its common-edge path. False, with nothing changed, when no path generator is registered.
  bool GeneratePathByPathEdit(TGsPartGroupInPathEditNode& node, TCoedgePairDic* pairs = nullptr);

  [[nodiscard]] TEditMode GetEditMode() const { return FEditMode; }
  /// Sets the mark alone; the next two switch the sheet.
  void SetEditMode(TEditMode mode) { FEditMode = mode; }
  /// Puts copies in the place of the parts and cut-up lines, all under one node. Nothing in path-edit mode.
  void NestToPathEditMode();
  /// Drops the copies and brings back what they stood for.
  void PathEditToNestMode();
  /// Null in nest mode.
  [[nodiscard]] TNestResultNestMemento* GetNestMemento() const { return FNestMemento.get(); }
  // A sheet's own element holds its nest-mode state. The host stores the rest in an element of its choosing.
  void SaveNestMementoToXml(TXmlNode node) const;
  /// Puts a freshly loaded sheet into path-edit mode. Nothing for a null node, or when it is in that mode.
  void LoadNestMemenFromXml(TXmlNode node);

  [[nodiscard]] TRect2D GetPlateRect() const override;
  [[nodiscard]] TWyxShape* GetPlateShape() const override;
  [[nodiscard]] TWyxShapeList GetPlateShapeList() const override;
  [[nodiscard]] TWyxShapeList GetPlateMarginShapeList() const override;
  [[nodiscard]] TWyxShape* GetPlateImage() const override;
  /// Around the placed parts.
  [[nodiscard]] TRect2D GetResultRect() const override;

  [[nodiscard]] std::int64_t GetId() const override { return FHashID; }
  [[nodiscard]] int StateCount() const override;
  void IncreaseStateCount() { ++FStateCount; }
  /// Throws for a plate that gives no polygon.
  [[nodiscard]] const TVHPolygon* GetShape() const override;
  [[nodiscard]] bool GetDiffGapDist() const override;
  [[nodiscard]] double GetGapDist() const override;
  [[nodiscard]] TSideGaps GetLRBTGapDist() const override;

  /// Gives back its parts and its plate.
  void Erase() override;
  /// Takes them again, and restores an erased plate.
  void Restore() override;
  /// As `Erase`, but a divided sheet leaves its plate live.
  void EraseKeepingPlate();

  [[nodiscard]] int GetPortionType() const override { return 3; }
  /// Another one after each change of the shapes.
  [[nodiscard]] TGUID GetVerID() const override;
  void SetVerID(const TGUID& id) override;
  [[nodiscard]] TPoint2D GetExtMin() const override { return GetExtent().MinPoint(); }
  [[nodiscard]] TPoint2D GetExtMax() const override { return GetExtent().MaxPoint(); }
  [[nodiscard]] TPoint2D GetHomeRef() const override;
  void Reset() override;
  void Changed() override;
  /// Refuses a placement whose engine id another placement on it has, with the list's duplicate key error, the
  /// restore of a remnant line or label that would cut the line twice, and in path-edit mode the restore of a part that
  /// the memento keeps, of a cut-up line beside the clone that is cut in its place, or of the clone beside its line.
  void CheckCanAdd(const TWyxShape& shape) const override;
  void ShapeAdded(TWyxShape& shape) override;
  void ShapeRemoved(TWyxShape& shape) override;
  void ShapeChanged(TWyxShape& shape, TShapeChange change) override;
  void SetDocument(TCADDocument* document) override;
  /// A ".rmvt" file goes to the host's writer, when there is one.
  void SaveDocPortion(std::ostream* stream, const std::string& file_name, const TJson& options) override;
  [[nodiscard]] std::string GetFilerName() const override;
  /// Reads nothing unless its document is a nest document.
  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;

 private:
  friend class TCADNestDocument;
  friend class TGsPartGroupNode;
  friend class TNestResultNestMemento;
  friend class TWyxNestedPart;

  static constexpr std::int64_t kNoPlate = -1;

  struct TPlaced {
    TWyxNestedPart* Part = nullptr;
    int PartCount = 0;
  };

  // The document runs these when its id counter starts again: first on every sheet, then the second on every sheet.
  /// A new id for the sheet and for each placement that it is the home of, erased ones included.
  void RenewEngineIds();
  /// Its key of each placement is the placement's id again.
  void FollowPlacementIds();
  /// Puts into a new engine what was in the former one.
  void ReturnPlacementsToEngine();
  // A host may start the id counter again without a reset, and so be given ids that are in use. The engine would then
  // take one placement or sheet for another, so whatever comes into the document with such an id is given a new one.
  void KeepIdApart();
  void KeepPlacementIdApart(TWyxNestedPart& placement) const;
  void ChangeAmount(int amount, bool check_part_amount);
  void RecountPlacement(TWyxNestedPart& placement);
  void PlacedPartsChanged();
  /// Drops what is derived from the plate when that has been edited.
  void FollowPlate() const;
  void DropPolygon() const;
  [[nodiscard]] TVHPolygon CalcPlatePolygon() const;
  [[nodiscard]] TRect2D GetExtent() const;
  [[nodiscard]] TWyxNamedObject* GetLockTag() const;
  [[nodiscard]] double PercentOfPlate(double area, bool less_remnants) const;
  [[nodiscard]] TCoedgeParam GetPathEditParam() const;
  /// Whether the sheet is in path-edit mode and its memento keeps the part for nest mode.
  [[nodiscard]] bool IsKeptForNestMode(const TWyxShape& shape) const;
  void MarkMode(TEditMode mode);
  template <class Self, class Filer>
  static void FileAttributes(Self& self, const Filer& file);
  void LoadPlate(TXmlNode node, const TCADNestDocument& document);
  void LoadTags(TXmlNode node, const TCADNestDocument& document);

  // Remnants, cut-off lines and special cut-ups.
  [[nodiscard]] static bool IsSplitLine(const TWyxShape& shape);
  [[nodiscard]] TWyxShapes ConnectSpecialCutups(const TWyxShapes& shapes, const TNestedPartList& parts);
  void RefreshSpecialCutups(TWyxNestedPart& part);
  [[nodiscard]] bool IsSpecialCutupCurve(const TWyxShape& shape) const;
  /// Whether the shape is the line of a special cut-up that a file keeps.
  [[nodiscard]] bool IsSavedCutupLine(const TWyxShape& shape) const;
  void BindSpecialCutups(TEditMode mode);
  void OfferCutupLine(TWyxShape& line);
  void LoadManagers(TXmlNode node);
  void SaveManagers(TXmlNode node) const;
  void LoadSpecialCutupList(TXmlNode node);
  void SaveSpecialCutupList(TXmlNode node) const;

  TLink<TWyxNestPlate> FPlate;
  TCoedgeRelationRecorder FCoedgeRelationRecorder;
  std::int64_t FHashID;
  std::unordered_map<std::int64_t, TPlaced> FNestedPartIdDict;
  std::unique_ptr<TSpecialCutupManager> FSpecialCutupManager;
  std::unique_ptr<TNestResultNestMemento> FNestMemento;
  std::shared_ptr<TRemnantPlateManager> FRemnantPlateManager;
  std::unique_ptr<TCutoffLineManager> FCutoffLineManager;
  std::unique_ptr<std::iostream> FSortingStream;
  TNestTagList FNestTags;
  std::string FCustomName;
  double FCoilTransDis = 0;
  int FStatus = 0;
  TEditMode FEditMode = emNest;
  TNestDealWithTextStyle FNestDealWithTextStyle = ntsNull;
  bool FIsDivideResult = false;
  bool FNestIsSort = false;
  bool FPathEditIsSort = false;

  mutable std::string FUUID;
  mutable std::int64_t FVerGuid = -1;  ///< The change count that the version stamp belongs to.
  mutable int FStateCount = 0;
  mutable std::int64_t FPlateChangeCount = kNoPlate;  ///< The plate's, when the polygon was last dropped.
  mutable std::optional<TVHPolygon> FPolygon;
  mutable std::optional<double> FUtilization;
  mutable std::optional<TRect2D> FResultRect;
};

}  // namespace sheetnest
