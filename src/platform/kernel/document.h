#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/kernel/attached_data.h"
#include "platform/kernel/block.h"

namespace sheetnest {

/// A host's own compact form of shape lists inside the document's XML.
class IShapePackFiler {
 public:
  virtual ~IShapePackFiler() = default;
  virtual void WriteShapes(TXmlNode node, const TWyxShapes& shapes) = 0;
  virtual void ReadShapes(TXmlNode node, TWyxShapes& shapes) = 0;
};

/// The cutting settings that are in force; info records about the whole job are attached to it.
class TWyxTechParam : public TWyxObject {
 public:
  std::string GasValue = "Air";
  double PartDistance = 0;  ///< Parts closer together than this count as one area.

  void LoadFromXmlNode(TXmlNode node) override;
  void SaveToXmlNode(TXmlNode node) const override;
};

/// A drawing: a model, blocks and tasks. A document is its own document, and is made by `New` like everything in it.
class TCADDocument : public TWyxObject {
 public:
  enum class TState { Loading = 2, Clearing = 3 };
  using TProgressEvent = std::function<void(const std::string& text, int total, int step)>;

  /// Runs `InitPortionTables` and `Initialize`.
  void AfterConstruction() override;

  [[nodiscard]] TWyxDocPortion& GetActiveModel() const { return *FModel; }
  [[nodiscard]] TWyxCADBlockTable& GetBlocks() const { return *FBlocks; }
  [[nodiscard]] TWyxPortionTable& GetTasks() const { return *FTasks; }
  [[nodiscard]] TWyxTechParam& GetActiveTechParam() const { return *FTechParam; }
  [[nodiscard]] TUnidentifiedDataManager& GetUnidentifiedDataManager() { return FAttachedData; }
  /// Null when no object of the document has that handle.
  [[nodiscard]] TWyxObject* ObjectByHandle(int handle) const;
  /// Keeps new objects off every handle that the element names, at any depth, in an attribute ending in "Handle".
  void ReserveHandles(TXmlNode node);
  [[nodiscard]] bool IsInState(TState state) const;

  /// What the file says it holds: "NestResult" for a cut file of a sheet, "Plate" for a remnant; else empty.
  [[nodiscard]] const std::string& GetKindName() const { return FKindName; }
  void SetKindName(std::string name) { FKindName = std::move(name); }
  /// Holes smaller than this both ways count as material in utilization figures.
  [[nodiscard]] double GetHoleSize() const { return FHoleSize; }
  void SetHoleSize(double size) { FHoleSize = size; }
  [[nodiscard]] IShapePackFiler* GetShapePackFiler() const { return FShapePackFiler.get(); }
  void SetShapePackFiler(std::shared_ptr<IShapePackFiler> filer) { FShapePackFiler = std::move(filer); }

  void SetOnProgress(TProgressEvent event) { FOnProgress = std::move(event); }
  void SetProgress(const std::string& text, int total, int step) const;
  /// Records a line about the document's history, once.
  void LogInOneDocMsg(const std::string& message);
  [[nodiscard]] const std::vector<std::string>& GetDocMsgs() const { return FDocMsgs; }

  /// Moves the blocks of another table into this document's.
  void AddBlocks(TWyxCADBlockTable& blocks);
  /// Removes the blocks that no live insert of any portion reaches.
  void RemoveNonuseBlocks();
  /// Counts the live inserts of each block, at any depth. The shapes of a block are looked through once.
  using TBlockReferences = std::unordered_map<const TWyxBlock*, int>;
  static void ResolveShapes(const TWyxShapes& shapes, TBlockReferences& references);
  /// Keeps the group numbers of these texts apart from those of every text checked before.
  void CheckTextGroups(TWyxShapes& shapes);

  /// Back to the state of a new document. Objects that somebody else still holds stay whole.
  virtual void Clear();
  /// Replaces the content by a file's: a drawing for ".dxf", else the document's own XML. Answers a JSON object, as
  /// text, that may hold "UnreadEntity", "MissingFonts", "MissingFontsNameStr", "ViewPortWarning" and "InnerWarning".
  /// Throws `EFileError` naming the file; a load that fails leaves the document as it was, or empty, never half read.
  std::string LoadFromFile(const std::string& file_name, const std::string& options = {});
  /// A drawing of the model for ".dxf", else the document's own XML.
  void SaveToFile(const std::string& file_name) const;

  [[nodiscard]] std::string GetFilerName() const override;
  /// Replaces the content of the model, the blocks and the tasks: blocks first, then `LoadDefinitions`, then the rest.
  void LoadFromXmlNode(TXmlNode node) override;
  /// Of the portion tables only the blocks and the tasks are written here.
  void SaveToXmlNode(TXmlNode node) const override;

 protected:
  /// Makes the tables. An override may replace `FTasks`, and lists its own tables in `FPortionTables`.
  virtual void InitPortionTables();
  /// Run for a new document and at the end of `Clear`.
  virtual void Initialize();
  /// Run at the start of `Clear`.
  virtual void FreeObjects();
  /// Reads what tasks refer to.
  virtual void LoadDefinitions(TXmlNode /*node*/) {}
  /// Counts the references of shapes that lie in no portion.
  virtual void ResolvePathEditBlockReferences(TBlockReferences& /*references*/) {}

  std::shared_ptr<TWyxPortionTable> FTasks;
  /// Every table, the blocks and tasks included. They are cleared from the last to the first.
  std::vector<std::shared_ptr<TWyxPortionTable>> FPortionTables;

 private:
  friend class TWyxObject;

  struct THandleHolder {
    TWyxObject* Object = nullptr;
    int LoadCount = 0;  ///< `FLoadCount` when the object got the handle.
  };

  /// Gives the object that handle when it is free, else a new one.
  void Register(TWyxObject& object, int handle);
  void Unregister(const TWyxObject& object);
  /// Gives an object of the document the handle that it has read, unless another one has read it before.
  void ClaimHandle(TWyxObject& object, int handle);
  [[nodiscard]] int NewHandle();
  [[nodiscard]] int HandleSeedForFile() const;

  /// The model and the items of every table.
  [[nodiscard]] std::vector<TWyxDocPortion*> AllPortions() const;
  [[nodiscard]] std::string LoadContent(const std::function<std::string()>& read);
  void FinishLoading();

  std::unordered_map<int, THandleHolder> FObjects;
  int FNextHandle = 1;
  mutable int FHandleSeed = 0;
  int FLoadCount = 0;
  bool FLoading = false;
  bool FClearing = false;
  std::unordered_set<int> FTextGroups;
  int FNextTextGroup = 1;
  std::shared_ptr<TWyxDocPortion> FModel;
  std::shared_ptr<TWyxCADBlockTable> FBlocks;
  std::shared_ptr<TWyxTechParam> FTechParam;
  std::shared_ptr<IShapePackFiler> FShapePackFiler;
  TUnidentifiedDataManager FAttachedData;
  TProgressEvent FOnProgress;
  std::vector<std::string> FDocMsgs;
  std::string FKindName;
  double FHoleSize = 0;
};

}  // namespace sheetnest
