#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/groups/coedge_relation_recorder.h"

namespace sheetnest {

class TGsPartGroupNode;

/// Why a line is not restored in path-edit mode while its clone is cut, nor the clone while the line is.
inline constexpr char kCutInItsPlaceMessage[] = "The cut-up line is cut in its place already.";

/// What a sheet in path-edit mode keeps of nest mode. The kept parts and cut-up lines stay on the sheet, erased, while
/// copies stand in for them.
class TNestResultNestMemento {
 public:
  /// Notes the sheet's co-edge relations.
  explicit TNestResultNestMemento(TWyxNestResult& parent);

  [[nodiscard]] TWyxNestResult& GetParent() const { return *FParent; }
  [[nodiscard]] const TNestedPartList& GetOriNestedParts() const { return FOriNestedParts; }
  /// One copy for each kept part, but one item for all members of a saved group that is cut as a whole.
  [[nodiscard]] const TNestedPartList& GetNewNestedParts() const { return FNewNestedParts; }
  [[nodiscard]] const TCoedgeRelationRecorder& GetOriCoedgeRelationRec() const { return FOriCoedgeRelationRec; }
  [[nodiscard]] TWyxShapeList GetOriCutupLists() const;
  [[nodiscard]] TWyxShapeList GetNewCutupLists() const;

  // These answer null for what the memento does not know. A member of a group that is cut as a whole stands for itself.
  [[nodiscard]] TWyxNestedPart* CheckNewPartByOriPart(const TWyxShape* original) const;
  [[nodiscard]] TWyxNestedPart* CheckOriPartByNewPart(const TWyxShape* copy) const;
  [[nodiscard]] TWyxShape* CheckAndGetNewCutup(const TWyxShape* original) const;
  /// Whether the line, brought back, would be cut beside its clone, or the clone beside its line. The lines of special
  /// cut-ups answer to their cut-ups.
  [[nodiscard]] bool WouldCutTwice(const TWyxShape& line) const;

  /// The return to nest mode will restore `original` and erase `clone`.
  void AddCutup(std::shared_ptr<TWyxShape> original, std::shared_ptr<TWyxShape> clone);
  /// Puts an erased twin of a new cut-up on the sheet, as its original. A clone that was taken out is back instead.
  void AddTwinOf(const std::shared_ptr<TWyxShape>& clone);
  /// Takes the clone out: its original stays erased, unless the clone is brought back before the return, which takes
  /// the clone off the sheet all the same.
  void RemoveCutup(const TWyxShape& clone);
  void ClearCutups();

  void SaveToXmlNode(TXmlNode node) const;

 private:
  friend class TWyxNestResult;

  struct TCutupPair {
    std::shared_ptr<TWyxShape> Original;
    std::shared_ptr<TWyxShape> Clone;  ///< Null for a line that nothing stands in for.
    bool IsKept = true;       ///< False for a line that was left live, whose fate is not the memento's to undo.
    bool IsTakenOut = false;  ///< The clone was taken out of the cut-ups.
  };

  /// Whether the clone stands for its original still, so that the return brings that back.
  [[nodiscard]] bool StandsIn(const TCutupPair& pair) const;

  // The three steps of a memento's life, run by its sheet.
  void ReplaceByCopies();
  void LoadFromXmlNode(TXmlNode node);
  void RestoreOriginals();

  /// The stand-ins for what a node cuts, in order; none for a node that stays as it is.
  [[nodiscard]] TWyxShapeList TakeNode(const TGsNode& node);
  [[nodiscard]] TWyxShapeList TakeGroup(const TGsPartGroupNode& node);
  [[nodiscard]] std::shared_ptr<TWyxNestedPart> TakePart(TWyxNestedPart& part);
  void KeepPart(TWyxNestedPart& part);
  void PairParts(TWyxNestedPart& original, TWyxNestedPart& copy);
  void AddCopy(const std::shared_ptr<TWyxNestedPart>& copy);
  void DropStandIns() const;
  void MoveRemnantsLast() const;

  void SaveCopies(TXmlNode node) const;
  void SaveCutups(TXmlNode node) const;
  void SaveNodes(TXmlNode node) const;
  void SaveNestOrder(TXmlNode node) const;
  void LoadCopies(TXmlNode node);
  void LoadPartPairs(TXmlNode node);
  /// The sheet's line with the same handle, else this one, added. Null for what is no line.
  [[nodiscard]] std::shared_ptr<TWyxShape> OnSheet(std::shared_ptr<TWyxShape> line) const;
  void LoadCutups(TXmlNode node);
  /// The nodes of the first `count` shapes of the saved nest-mode order that stand on the sheet, in that order.
  [[nodiscard]] std::vector<TGsNode*> NestOrderNodes(TXmlNode list, std::size_t count = SIZE_MAX) const;
  void LoadNestOrder(TXmlNode node) const;
  /// Puts the node that cuts the whole sheet back among the others, where the file says.
  void PlaceEditNode(TXmlNode node) const;
  void LoadNodes(TXmlNode node);
  void PlaceNodesOfCopies() const;

  TWyxNestResult* FParent;
  TNestedPartList FOriNestedParts;
  TNestedPartList FNewNestedParts;
  std::unordered_map<const TWyxShape*, TWyxNestedPart*> FCopyOf;
  std::unordered_map<const TWyxShape*, TWyxNestedPart*> FOriginalOf;
  TCoedgeRelationRecorder FOriCoedgeRelationRec;
  std::vector<TCutupPair> FCutups;
  bool FIsReturning = false;  ///< The clones are taken off, and their lines brought back, in a moment.
};

}  // namespace sheetnest
