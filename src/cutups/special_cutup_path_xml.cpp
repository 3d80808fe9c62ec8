/*
 * Writes cut-ups to XML and reads them back: the parameters, the two ends and, if noted, the form
 * they were made in with the placements of its parts. TSpecialCutupPath does the common work,
 * TOneCircleCutupPath adds the handles and erased state of the cut lines, and
 * TBorrowEdgePierceCutupPath adds the order flag and split point to the end elements. Parts and
 * lines are stored as handles and looked up in the sheet's shapes, so those must be there before a
 * cut-up is loaded. The derived loaders read some values before calling their base, which ends by
 * recalculating the paths.
 */
#include "cutups/cutup_kinds.h"
#include "model/paths/nest_memento.h"
#include "model/sheets/nest_result.h"
#include "platform/kernel/geometry_xml.h"
#include "platform/kernel/simple_curves.h"

namespace sheetnest {
namespace {

constexpr char kParamsElement[] = "Params";
constexpr char kPointElement[] = "Point";
constexpr char kOffsetElement[] = "OffSetPoint";
constexpr char kSplitPointElement[] = "FSplitPoint";
constexpr char kVirtualAttribute[] = "PathType";
constexpr char kAfterOrderAttribute[] = "FIsAfterOrder";
constexpr std::array<std::string_view, 2> kLineHandles{"StartPathHandle", "EndPathHandle"};
constexpr std::array<std::string_view, 2> kLineErased{"StartPathErased", "EndPathErased"};
// The form in which it was made, and where its parts lay then. Files without it take the form they hold for that.
constexpr char kOriginElement[] = "Origin";
constexpr char kPlacementElement[] = "Placement";
constexpr char kPlacementOffsetElement[] = "Offset";

// Serves both directions, so that the names used for writing and reading cannot drift apart. The
// filer decides whether a field is written or filled.
template <class Param, class Filer>
void FileParams(Param& param, const Filer& file) {
  // A default-constructed set supplies the value that goes with an attribute the file lacks.
  const TSpecialCutupParam absent;
  file("LightLength", param.FLightLength, absent.FLightLength);
  file("TwoCurveMaxDis", param.FTwoCurveMaxDis, absent.FTwoCurveMaxDis);
  file("TwoCurveMinDis", param.FTwoCurveMinDis, absent.FTwoCurveMinDis);
  file("CrossLength", param.FCrossLength, absent.FCrossLength);
  file("CrossWidth", param.FCrossWidth, absent.FCrossWidth);
  file("LineType", param.LineType, absent.LineType);
  file("CutupLength", param.CutupLength, absent.CutupLength);
  file("CircleRadius", param.CircleRadius, absent.CircleRadius);
}

const char* PartAttribute(const TSpecialShapeParam& position) { return position.IsVirtual ? "VirtualPart" : "Part"; }

void WriteEnd(TXmlNode node, const TCutupEnd& end) {
  const TSpecialShapeParam& position = end.Position;
  // The element is named after the kind of curve, so ReadEnd cannot ask for it by name and tries
  // the children instead.
  if (end.Shape) end.Shape->SaveToXmlNode(node.NodeNew(end.Shape->GetFilerName()));
  TXmlNodeHelper::WritePoint(node, kPointElement, position.FPoint);
  if (position.IsVirtual) {
    node.WriteInteger(kVirtualAttribute, 1);
    TXmlNodeHelper::WritePoint(node, kOffsetElement, position.FOffSet);
  }
  if (position.FPart) node.WriteInteger(PartAttribute(position), position.FPart->GetHandle());
  // Never read: the curves of a placement get new handles when it is loaded, and the contact point tells which it is.
  if (position.FCurve) node.WriteInteger("Curve", position.FCurve->GetHandle());
}

void ReadEnd(TXmlNode node, const TWyxNestResult* sheet, TCutupEnd& end) {
  // A missing element leaves the end as it was.
  if (!node) return;
  for (const TXmlNode child : node.Elements()) {
    if (child.Name() == kPointElement) continue;
    // Children that do not load as a curve are passed over. If several do, the last one wins.
    if (auto curve = std::dynamic_pointer_cast<TWyxCurve>(TWyxShape::FromXmlNode(child))) end.Shape = std::move(curve);
  }
  TSpecialShapeParam& position = end.Position;
  position.FPoint = TXmlNodeHelper::ReadPoint2D(node, kPointElement);
  // Read ahead of the part, because PartAttribute picks the attribute's name by this flag.
  position.IsVirtual = node.ReadInteger(kVirtualAttribute) > 0;
  // Resetting the offset keeps an end that is not virtual from holding on to an earlier value.
  position.FOffSet = position.IsVirtual ? TXmlNodeHelper::ReadPoint2D(node, kOffsetElement) : Org2D;
  const int part_handle = node.ReadInteger(PartAttribute(position));
  // The part stays null without a sheet, or when the handle belongs to something other than an
  // insert.
  TWyxInsert* part = sheet ? As<TWyxInsert>(sheet->GetShapes().ShapeByHandle(part_handle)) : nullptr;
  // A file binds a cut-up to a part of nest mode, for which a copy is cut in path-edit mode.
  const TNestResultNestMemento* memento = sheet ? sheet->GetNestMemento() : nullptr;
  if (TWyxInsert* copy = memento && part ? memento->CheckNewPartByOriPart(part) : nullptr) part = copy;
  position.FPart = part;
}

void WritePlacement(TXmlNode node, const TMatrix2D& placement) {
  const TXmlNode element = node.NodeNew(kPlacementElement);
  element.WriteFloat("XX", placement.XX);
  element.WriteFloat("XY", placement.XY);
  element.WriteFloat("YX", placement.YX);
  element.WriteFloat("YY", placement.YY);
  TXmlNodeHelper::WritePoint(element, kPlacementOffsetElement, placement.Offset);
}

std::optional<TMatrix2D> ReadPlacement(TXmlNode node) {
  const TXmlNode element = node.FindNode(kPlacementElement);
  // No element means that the end had no part when the form was noted, which is different from a
  // part placed by the identity.
  if (!element) return std::nullopt;
  TMatrix2D placement;
  // The diagonal values default to 1, so a lacking XX or YY does not flatten the part.
  placement.XX = CheckStoredRange(kPlacementElement, element.ReadFloat("XX", 1), -kMaxCoordinate, kMaxCoordinate);
  placement.XY = CheckStoredRange(kPlacementElement, element.ReadFloat("XY"), -kMaxCoordinate, kMaxCoordinate);
  placement.YX = CheckStoredRange(kPlacementElement, element.ReadFloat("YX"), -kMaxCoordinate, kMaxCoordinate);
  placement.YY = CheckStoredRange(kPlacementElement, element.ReadFloat("YY", 1), -kMaxCoordinate, kMaxCoordinate);
  placement.Offset = TXmlNodeHelper::ReadPoint2D(element, kPlacementOffsetElement);
  // A part is never placed flat, and the cut-up follows it through the inverse.
  if (!placement.CheckConformal() || !(std::abs(placement.Determinant()) > kCoincidence)) {
    // The determinant is tested as not greater than the limit, so one that is not a number also
    // ends here, as every comparison with it is false.
    throw EFileError("A cut-up's part was placed by a matrix that no part can have.");
  }
  return placement;
}

/// An end of the form it was made in, which its part carries along: the part and its contour are those of now.
void WriteFormEnd(TXmlNode node, TCutupEnd end) {
  // The end was passed by value, so clearing these pointers leaves the form in FOrigin untouched.
  end.Position.FPart = nullptr;
  end.Position.FCurve = nullptr;
  WriteEnd(node, end);
  node.WriteBool(kAfterOrderAttribute, end.Position.FIsAfterOrder);
  TXmlNodeHelper::WritePoint(node, kSplitPointElement, end.Position.FSplitPoint);
}

void ReadFormEnd(TXmlNode node, const TWyxNestResult* sheet, TCutupEnd& end) {
  ReadEnd(node, sheet, end);
  end.Position.FIsAfterOrder = node.ReadBool(kAfterOrderAttribute);
  end.Position.FSplitPoint = TXmlNodeHelper::ReadPoint2D(node, kSplitPointElement);
}

}  // namespace

void TSpecialCutupPath::SaveToXmlNode(TXmlNode node) const {
  FileParams(FSpecialCutupParam, TXmlWriter{node.NodeNew(kParamsElement)});
  for (int i = 0; i < 2; ++i) WriteEnd(node.NodeNew(kEndElements[i]), FEnds[i]);
  // A cut-up that has not followed its parts yet may have no origin, and then the element is left
  // out.
  if (!FOrigin) return;
  const TXmlNode origin = node.NodeNew(kOriginElement);
  for (int i = 0; i < 2; ++i) {
    const TXmlNode end = origin.NodeNew(kEndElements[i]);
    WriteFormEnd(end, FOrigin->Ends[i]);
    // The placement goes inside its end's element, where LoadOrigin looks for it.
    if (FOrigin->Placements[i]) WritePlacement(end, *FOrigin->Placements[i]);
  }
}

void TSpecialCutupPath::LoadOrigin(TXmlNode node) {
  // Cleared first, so each early return leaves no origin. FollowParts then notes the form just
  // loaded as the starting one.
  FOrigin.reset();
  const TXmlNode origin = node.FindNode(kOriginElement);
  if (!origin) return;
  TOrigin read;
  for (int i = 0; i < 2; ++i) {
    const TXmlNode end = origin.FindNode(kEndElements[i]);
    // An origin with only one end is dropped as a whole. It is gathered in a local, so FOrigin
    // never holds half of it.
    if (!end) return;
    ReadFormEnd(end, GetNestResult(), read.Ends[i]);
    read.Placements[i] = ReadPlacement(end);
  }
  FOrigin = std::move(read);
}

void TSpecialCutupPath::LoadFromXmlNode(TXmlNode node) {
  TSpecialCutupParam& param = FSpecialCutupParam;
  // Starting from the defaults keeps values of an earlier load from surviving in fields that
  // FileParams does not handle.
  param.Default();
  FileParams(param, TXmlReader{node.FindNode(kParamsElement)});
  for (const double length : {param.FLightLength, param.FCrossLength, param.CutupLength, param.CircleRadius}) {
    CheckStoredRange(kParamsElement, length, -kMaxCoordinate, kMaxCoordinate);
  }
  for (int i = 0; i < 2; ++i) ReadEnd(node.FindNode(kEndElements[i]), GetNestResult(), FEnds[i]);
  LoadOrigin(node);
  // The paths are calculated only now that the parameters, both ends and the origin are in place.
  RewCalcPaths();
  UpdateData();
}

void TOneCircleCutupPath::SaveToXmlNode(TXmlNode node) const {
  TSpecialCutupPath::SaveToXmlNode(node);
  for (int i = 0; i < 2; ++i) {
    // With ltOneCutLine there is no sheet line to name, so no handle is written.
    if (const TWyxLine* line = SheetLineAt(i)) node.WriteInteger(kLineHandles[i], line->GetHandle());
    // The sheet's list leaves an erased line out, and a new one would be made in its place.
    node.WriteBool(kLineErased[i], IsLineDropped(i));
  }
}

void TOneCircleCutupPath::LoadFromXmlNode(TXmlNode node) {
  const TWyxNestResult* sheet = GetNestResult();
  for (int i = 0; sheet && i < 2; ++i) {
    const int handle = node.ReadInteger(kLineHandles[i]);
    if (auto* line = As<TWyxLine>(sheet->GetShapes().ShapeByHandle(handle))) {
      // The lines are bound before the base class loads, so its closing recalculation meets the
      // stored line at this end.
      SetCutupLine(Share<TWyxCurve>(*line), i == 0);
    } else if (handle > 0) {
      // The handle is kept when the sheet has no such line, so the link is not lost.
      FEnds[i].Position.FPathHandle = handle;
    }
  }
  TSpecialCutupPath::LoadFromXmlNode(node);
  for (int i = 0; i < 2; ++i) {
    TWyxLine* line = SheetLineAt(i);
    // Done after the base class has loaded, because SheetLineAt depends on the line type that is
    // read there.
    if (line && node.ReadBool(kLineErased[i])) line->Erase();
  }
}

void TBorrowEdgePierceCutupPath::SaveToXmlNode(TXmlNode node) const {
  // This must run first: it creates the end elements that the loop below finds and extends.
  TOneCircleCutupPath::SaveToXmlNode(node);
  for (int i = 0; i < 2; ++i) {
    const TXmlNode element = node.FindNode(kEndElements[i]);
    element.WriteBool(kAfterOrderAttribute, FEnds[i].Position.FIsAfterOrder);
    TXmlNodeHelper::WritePoint(element, kSplitPointElement, FEnds[i].Position.FSplitPoint);
  }
}

void TBorrowEdgePierceCutupPath::LoadFromXmlNode(TXmlNode node) {
  for (int i = 0; i < 2; ++i) {
    const TXmlNode element = node.FindNode(kEndElements[i]);
    // Neither field is touched by ReadEnd, so both values outlast the base load below and are
    // already set when it recalculates the paths.
    FEnds[i].Position.FIsAfterOrder = element.ReadBool(kAfterOrderAttribute);
    FEnds[i].Position.FSplitPoint = TXmlNodeHelper::ReadPoint2D(element, kSplitPointElement);
  }
  TOneCircleCutupPath::LoadFromXmlNode(node);
  // Its exports are checked as those of a borrow-edge cut-up, whatever the element says.
  FSpecialCutupParam.LineType = ltBorrowEdgePierce;
}

}  // namespace sheetnest
