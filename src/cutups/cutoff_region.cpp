/*
 * Keeps the pieces into which cut-offs divide a sheet, and reads and writes them as XML. A region
 * refers to its lines and parts as shapes of the sheet, and in the file by handle, so the sheet
 * must be linked before loading. The manager holds the cut-offs in order as pairs of regions, and
 * whether a pair counts depends on the erased flag of its first region alone. Its queries are
 * worked out anew from that list at every call, so erasing or restoring a first region shows in
 * them at once.
 */
#include "cutups/cutoff_region.h"

#include <algorithm>
#include <ranges>

#include "containers/collection.h"
#include "cutups/polygon_xml.h"
#include "model/paths/nest_memento.h"
#include "model/sheets/nest_result.h"
#include "platform/geometry/point_xml.h"

namespace sheetnest {
namespace {

/// In path-edit mode the shapes of nest mode are erased, but they are saved and come back.
bool IsKept(const TWyxShape& shape, const TWyxDocPortion* portion) {
  if (shape.CanSaveToFile(0)) return true;
  const auto* sheet = As<TWyxNestResult>(portion);
  return sheet && sheet->GetNestMemento() && sheet->GetNestMemento()->CheckAndGetNewCutup(&shape);
}

std::unique_ptr<TCutoffRegion> ReadRegion(TXmlNode node, TWyxDocPortion* sheet) {
  if (!node) return nullptr;
  auto region = std::make_unique<TCutoffRegion>();
  // Must come before the loading, which looks up handles on this sheet.
  region->SetNestResult(sheet);
  region->LoadFromXmlNode(node);
  return region;
}

}  // namespace

void TCutoffRegion::AddCutoffRegion(TVHPolygon region, const TWyxShapeList& parts, TWyxDocPortion* sheet) {
  FRegion = std::move(region);
  for (const auto& part : parts) FParts.push_back({part});
  FResult = sheet;
}

void TCutoffRegion::AddCutoffLine(std::shared_ptr<TWyxCurve> line) {
  if (line) FCutoffLines.push_back(std::move(line));
}

void TCutoffRegion::AddCutOffLines(const TWyxCurveList& lines) {
  // Runs over a copy, because the argument may be this region's own list, and appending to a list
  // while iterating over it would invalidate the iterators.
  for (const auto& line : TWyxCurveList(lines)) AddCutoffLine(line);
}

void TCutoffRegion::InsertCutoffLine(std::shared_ptr<TWyxCurve> line, int index) {
  // An index equal to the size is allowed and appends. The range is tested first, so a bad index
  // throws for a null line too.
  if (index < 0 || index > std::ssize(FCutoffLines)) throw EListError("Index out of range.");
  if (line) FCutoffLines.insert(FCutoffLines.begin() + index, std::move(line));
}

TWyxShape* TCutoffRegion::ShapeOnSheet(int handle) const {
  return FResult ? FResult->GetShapes().ShapeByHandle(handle) : nullptr;
}

TWyxShapeList TCutoffRegion::GetParts() const {
  TWyxShapeList parts;
  // A member without a shape is looked up by its handle at each call, and is left out while the
  // sheet has no such shape. The result is not stored in the member.
  for (const TMember& member : FParts) {
    if (auto shape = member.Shape ? member.Shape : Share(ShapeOnSheet(member.Handle)))
      parts.push_back(std::move(shape));
  }
  return parts;
}

std::vector<TGsNode*> TCutoffRegion::GetPartsNodeList() const {
  std::vector<TGsNode*> nodes;
  TCollection<TGsNode*> seen;
  for (const auto& shape : GetParts()) {
    // Several shapes may share a node, and Add answers true just for the first of them. Shapes
    // without a node are passed over.
    if (shape->GetNode() && seen.Add(shape->GetNode())) nodes.push_back(shape->GetNode());
  }
  return nodes;
}

bool TCutoffRegion::AddCutupShape(TWyxShape& shape, bool is_need_sort) {
  // The centre of the bounding box decides. A centre on the boundary counts as inside.
  if (FRegion.RelationWithPoint(shape.GetBoundBox().Center()) == TPointRelation::Outside) return false;
  // The shape belongs to the region from here on, so the answer is true even when the cut order
  // below stays as it is.
  FParts.push_back({Share(shape)});
  if (!is_need_sort || !FResult || FCutoffLines.empty()) return true;

  TGsTopNode& order = FResult->GetTopNode();
  TGsNode* node = shape.GetNode();
  const int line_position = order.GetNodeID(FCutoffLines.front()->GetNode());
  // At position 0 no node precedes the line, and a negative position means that the node has no
  // place in this order. Neither case gives a node to move after.
  if (line_position < 1 || order.GetNodeID(node) < 0) return true;
  // With the line at 5 the shape goes after node 4 and so directly before the line. If the shape
  // is node 4 itself, it is already in place.
  if (const TGsNode* prior = &order.GetSubNode(line_position - 1); prior != node) order.MoveAfter(*node, prior);
  return true;
}

void TCutoffRegion::Erase() {
  FErased = true;
  for (const auto& line : FCutoffLines) line->Erase();
}

void TCutoffRegion::Restore() {
  FErased = false;
  for (const auto& line : FCutoffLines) line->Restore();
}

void TCutoffRegion::SaveToXmlNode(TXmlNode node) const {
  const TXmlNode polygon = node.NodeNew("Region");
  for (const TVPolyline2D& loop : FRegion) WritePolyNode(polygon.NodeNew("RegionShape"), loop);
  const TXmlNode lines = node.NodeNew("SplitLine");
  for (const auto& line : FCutoffLines) {
    // The element takes the line's filer name, which can change with the configuration. The loader
    // goes through the elements whatever their names and reads just the handle.
    if (line->IsLive()) lines.NodeNew(line->GetFilerName()).WriteInteger("SplitLineHandle", line->GetHandle());
  }
  TXmlNodeHelper::WritePoint(node, "Tran", FTran);
  const TXmlNode parts = node.NodeNew("PartList");
  for (const auto& shape : GetParts()) {
    if (IsKept(*shape, FResult.Get()))
      parts.NodeNew(shape->GetFilerName()).WriteInteger("PartHandle", shape->GetHandle());
  }
  // The loader does not read this back: it uses the sheet that was set beforehand. Without a sheet
  // the handle is 0.
  node.NodeNew("ResultInfo").WriteInteger("ResultHandle", FResult ? FResult->GetHandle() : 0);
}

void TCutoffRegion::LoadFromXmlNode(TXmlNode node) {
  FRegion.clear();
  for (const TXmlNode element : node.FindNode("Region").Elements("RegionShape")) {
    if (TVPolyline2D loop = ReadPolyNode(element.FindNode(kPolyNode)); !loop.empty())
      FRegion.push_back(std::move(loop));
  }
  FCutoffLines.clear();
  for (const TXmlNode element : node.FindNode("SplitLine").Elements()) {
    // A handle that finds no curve adds nothing, since AddCutoffLine ignores null.
    AddCutoffLine(Share(As<TWyxCurve>(ShapeOnSheet(element.ReadInteger("SplitLineHandle")))));
  }
  FTran = TXmlNodeHelper::ReadPoint2D(node, "Tran");
  FParts.clear();
  for (const TXmlNode element : node.FindNode("PartList").Elements()) {
    const int handle = element.ReadInteger("PartHandle");
    // The handle is kept beside the shape, so that GetParts can find a shape that appears on the
    // sheet later.
    FParts.push_back({Share(ShapeOnSheet(handle)), handle});
  }
}

TCutoffRegion& TCutoffLineManager::AddCutoffRegion(std::unique_ptr<TCutoffRegion> first,
                                                   std::unique_ptr<TCutoffRegion> last) {
  FCutoffs.push_back({std::move(first), std::move(last)});
  // The region is held by pointer, so this reference outlasts a growth of the list.
  return *FCutoffs.back().First;
}

void TCutoffLineManager::AddCutupLines(const TWyxShapeList& shapes) {
  const std::vector<TCutoffRegion*> regions = GetCutoffRegion();
  for (const auto& shape : shapes) {
    for (TCutoffRegion* region : regions) {
      // The first regions come before the last one in the list, so a shape whose centre lies on a
      // shared boundary goes to the piece that is cut off.
      if (region->AddCutupShape(*shape, true)) break;
    }
  }
}

void TCutoffLineManager::DeleteCutoffRegion(TCutoffRegion& region) {
  if (std::ranges::any_of(FCutoffs, [&](const TCutoff& cutoff) { return cutoff.First.get() == &region; }))
    region.Erase();
}

std::vector<TCutoffRegion*> TCutoffLineManager::ClearRegion() {
  // Collected before the erasing, as afterwards the same query would leave them out.
  std::vector<TCutoffRegion*> regions = GetCutoffRegionWithOutLast();
  for (TCutoffRegion* region : regions) region->Erase();
  return regions;
}

std::vector<TCutoffRegion*> TCutoffLineManager::GetCutoffRegionWithOutLast() const {
  std::vector<TCutoffRegion*> regions;
  for (const TCutoff& cutoff : FCutoffs) {
    if (!cutoff.First->IsErased()) regions.push_back(cutoff.First.get());
  }
  return regions;
}

TCutoffRegion* TCutoffLineManager::GetLastRegion() const {
  for (const TCutoff& cutoff : std::views::reverse(FCutoffs)) {
    // The state of the first region stands for the whole cut-off. With cut-offs A and B and B
    // erased, the answer is what A left. A live cut-off without a last region is passed over in
    // favour of an earlier one.
    if (!cutoff.First->IsErased() && cutoff.Last) return cutoff.Last.get();
  }
  return nullptr;
}

std::vector<TCutoffRegion*> TCutoffLineManager::GetCutoffRegion() const {
  std::vector<TCutoffRegion*> regions = GetCutoffRegionWithOutLast();
  if (TCutoffRegion* last = GetLastRegion()) regions.push_back(last);
  return regions;
}

TWyxCurveList TCutoffLineManager::CutoffLines() const {
  TWyxCurveList lines;
  TCollection<const TWyxCurve*> seen;
  for (const TCutoffRegion* region : GetCutoffRegionWithOutLast()) {
    for (const auto& line : region->GetCutoffLines()) {
      // One line may bound two regions, so lines are told apart by address.
      if (line->IsLive() && seen.Add(line.get())) lines.push_back(line);
    }
  }
  return lines;
}

void TCutoffLineManager::LoadFromXmlNode(TXmlNode node) {
  for (const TXmlNode element : node.Elements()) {
    // An element without a first region is skipped, while a missing last region is loaded as null.
    if (auto first = ReadRegion(element.FindNode("FirstRegion"), GetNestResult())) {
      AddCutoffRegion(std::move(first), ReadRegion(element.FindNode("LastRegion"), GetNestResult()));
    }
  }
}

void TCutoffLineManager::SaveToXmlNode(TXmlNode node) const {
  for (const TCutoff& cutoff : FCutoffs) {
    // Leaves out the last region as well, so an erased cut-off is gone after a reload.
    if (cutoff.First->IsErased()) continue;
    const TXmlNode element = node.NodeNew("CutoffRegion");
    cutoff.First->SaveToXmlNode(element.NodeNew("FirstRegion"));
    if (cutoff.Last) cutoff.Last->SaveToXmlNode(element.NodeNew("LastRegion"));
  }
}

}  // namespace sheetnest
