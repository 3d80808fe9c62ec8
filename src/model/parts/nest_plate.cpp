/*
 * Keeps a stock plate: its outline and holes, margins, amount, type, an optional image and the
 * sheets cut from it. The margin setters end in StoreMargin, which drops the cached margin shapes
 * and raises the state count of the registered sheets; a change of geometry does the same through
 * GeometricChanged. GetMarginShapes and GetUsablePolygon fill their caches on demand, the first
 * being reset by hand and the second checked against the change count and the type. Type and uuid
 * are settled lazily in const getters, so code that reads FPlateType directly may still find it
 * undecided.
 */
#include "model/parts/nest_plate.h"

#include <algorithm>
#include <array>

#include "definition/nest_definer.h"
#include "model/messages.h"
#include "model/parts/remnant_polygon.h"
#include "model/sheets/nest_result.h"
#include "platform/geometry/point_xml.h"
#include "platform/kernel/config.h"
#include "platform/kernel/lw_polyline.h"
#include "platform/kernel/shape_offsetter.h"

namespace sheetnest {
namespace {

constexpr double kMarginTolerance = 0.05;
/// The margin of a plate that is made with side margins of which one is refused.
constexpr double kFallbackMargin = 0.1;
/// Stands for the area of a plate without an outline, so that nobody divides by zero.
constexpr double kFallbackArea = 0.1;

TPlateGapRec WithSingleMargin(TPlateGapRec margins, double margin) {
  margins.DiffGapDist = false;
  margins.GapDist = margin;
  return margins;
}

TPlateGapRec WithSideMargins(const TPlateGapRec& margins, double left, double right, double bottom, double top) {
  return {true, margins.GapDist, left, right, bottom, top};
}

/// Left, right, bottom and top.
std::array<double, 4> SideMarginsOf(const TPlateGapRec& margins) {
  // Spreading a single margin over four sides makes both forms comparable: a single 5 equals side
  // margins of 5, 5, 5 and 5, whatever side distances the record still holds.
  if (!margins.DiffGapDist) return {margins.GapDist, margins.GapDist, margins.GapDist, margins.GapDist};
  return {margins.LGapDist, margins.RGapDist, margins.BGapDist, margins.TGapDist};
}

// Null means that the curve gives no margin shape: the sides eat up the box, there is no
// offsetter, or the offset fails. GetMarginShapes then leaves that curve out.
std::shared_ptr<TWyxCurve> MakeMarginShape(const TWyxCurve& curve, bool is_hole, const TPlateGapRec& margins) {
  if (margins.DiffGapDist) {
    const TRect2D box = curve.GetBoundBox();
    // Side margins work on the bounding box, not on the curve. A box from (0, 0) to (100, 50) with
    // left 5, right 10, bottom 2 and top 3 gives (5, 2) to (90, 47).
    const TRect2D usable{box.XMin + margins.LGapDist, box.YMin + margins.BGapDist, box.XMax - margins.RGapDist,
                         box.YMax - margins.TGapDist};
    return usable.IsValid() ? New<TWyxLwPolyline>(usable) : nullptr;
  }
  const auto offsetter = AppSys().Supports<IShapeOffsetter>();
  if (!offsetter) return nullptr;
  try {
    // The sign turns for a hole because its margin lies around it, while that of the outline lies
    // within it.
    return offsetter->Offset(curve, is_hole ? margins.GapDist : -margins.GapDist, kMarginTolerance);
  } catch (const std::exception&) {
    return nullptr;
  }
}

// One list of names and defaults serves both loading and saving, so the two cannot drift apart.
// Margins is a template parameter because it is const when saving.
template <class Margins, class Filer>
void FileSideMargins(Margins& margins, const Filer& file) {
  constexpr TPlateGapRec kAbsent;
  file("PlateDiffMargin", margins.DiffGapDist);
  file("PlateLMargin", margins.LGapDist, kAbsent.LGapDist);
  file("PlateRMargin", margins.RGapDist, kAbsent.RGapDist);
  file("PlateBMargin", margins.BGapDist, kAbsent.BGapDist);
  file("PlateTMargin", margins.TGapDist, kAbsent.TGapDist);
}

}  // namespace

std::shared_ptr<TWyxNestPlate> TWyxNestPlate::CreateRect(const TRect2D& rect, int amount, const std::string& name,
                                                         double gap) {
  auto outline = New<TWyxLwPolyline>(rect);
  outline->SetChannelPort(kNoCutPort);
  auto plate = New<TWyxNestPlate>();
  plate->GetShapes().Add(std::move(outline));
  plate->FAmount = amount;
  plate->SetPortionName(name.empty() ? std::string(SRect) : name);
  // A gap that SetPlateGap ignores leaves the default margin of a new plate in place.
  plate->SetPlateGap(gap);
  plate->FPlateType = StandardPlate;
  return plate;
}

std::shared_ptr<TWyxNestPlate> TWyxNestPlate::CreateRect(const TRect2D& rect, int amount, const std::string& name,
                                                         double left, double right, double bottom, double top) {
  // This call also makes the plate a standard one, without which the side margins below would
  // throw. If one of the four is refused, all are, and the single margin set here stays.
  auto plate = CreateRect(rect, amount, name, kFallbackMargin);
  plate->SetPlateGap(left, right, bottom, top);
  return plate;
}

TWyxNestPlate::~TWyxNestPlate() {
  for (const TLink<TWyxNestResult>& sheet : FNestResults.Values()) {
    // Sheets can outlive the plate and must not go on pointing to it. A link whose sheet is
    // already gone is empty.
    if (sheet) sheet->SetPlate(nullptr);
  }
}

TNestPlateType TWyxNestPlate::GetPlateType() const {
  if (FPlateType == NoDefinePlate) FPlateType = IsRect() ? StandardPlate : RemnantPlate;
  return FPlateType;
}

bool TWyxNestPlate::CheckIsRemnantPlate() const {
  // Reads the stored type without deciding it, so an undecided plate does not count as a remnant
  // here.
  return FPlateType == RemnantPlate || FPlateType == VisionRemnantPlate;
}

bool TWyxNestPlate::CheckIsStandardPlate() const {
  // An undecided type is judged by the shape but left undecided, unlike in GetPlateType. A
  // rectangle of no area is not standard.
  if (FPlateType != NoDefinePlate) return FPlateType == StandardPlate;
  const auto rect = IsRect();
  return rect && rect->AreaAbs() > 0;
}

std::optional<TRect2D> TWyxNestPlate::IsRect() const {
  constexpr int kCorners = 4;
  const auto* outline = As<TWyxLwPolyline>(SingleShape());
  if (!outline || outline->GetSemgentCount() != kCorners || !outline->GetIsClosed()) return std::nullopt;
  const std::vector<TLwVertex>& corners = outline->GetVertices();
  const auto is_straight = [](const TLwVertex& corner) { return FloatEquals(corner.Bulge, 0); };
  if (!std::all_of(corners.begin(), corners.begin() + kCorners, is_straight)) return std::nullopt;
  // Opposite corners must span the same box both ways. For (0,0), (10,0), (10,5), (0,5) both
  // diagonals give (0,0) to (10,5); a square standing on its tip gives two different flat boxes
  // and is refused.
  const TRect2D rect = TRect2D::CreateNormalize(corners[0].Point, corners[2].Point);
  if (!rect.Equals(TRect2D::CreateNormalize(corners[1].Point, corners[3].Point))) return std::nullopt;
  return rect;
}

void TWyxNestPlate::SetIsUnlimitedAmount(bool unlimited) {
  FIsUnlimitedAmount = unlimited;
  // The amount itself carries the mark, since LoadFromXmlNode derives the flag from it.
  if (unlimited) SetAmount(kUnlimitedAmount);
}

std::string TWyxNestPlate::GetUUID() const {
  if (FUUID.empty()) FUUID = GUIDToString(GetVerID());
  return FUUID;
}

std::shared_ptr<TWyxInsert> TWyxNestPlate::Instance() {
  // Checked before anything is counted, so a refused request leaves the amounts as they were.
  if (GetAmount() <= GetAmountUsed()) throw ENesting("Insufficient Plates!");
  PlaceOne(1);
  return NewInsert(GetBasePoint(), 0);
}

void TWyxNestPlate::StoreMargin(const TPlateGapRec& margin) {
  // The reference narrows the parameters to their margin part, so the comparison and the
  // assignment leave AlterSize alone. Equal margins return early and keep the cache and the state
  // of the sheets.
  TPlateGapRec& stored = FPlateParam;
  if (stored == margin) return;
  stored = margin;
  FMarginShapes.reset();
  NotifyNestResults();
}

void TWyxNestPlate::SetPlateParam(const TNsPlateParam& param) {
  // Set apart because StoreMargin does not touch it; a change of this value alone does not notify
  // the sheets.
  FPlateParam.AlterSize = param.AlterSize;
  StoreMargin(param);
}

void TWyxNestPlate::SetMargin(double margin) { StoreMargin(WithSingleMargin(FPlateParam, margin)); }

void TWyxNestPlate::SetMargin(double left, double right, double bottom, double top) {
  // Tests the stored type, so even a rectangle is refused until its type has been set or
  // GetPlateType has decided it.
  if (FPlateType != StandardPlate) throw Exception(SuNestEntity1);
  StoreMargin(WithSideMargins(FPlateParam, left, right, bottom, top));
}

void TWyxNestPlate::SetMargin(const TPlateGapRec& margin) {
  if (!margin.DiffGapDist) return SetMargin(margin.GapDist);
  SetMargin(margin.LGapDist, margin.RGapDist, margin.BGapDist, margin.TGapDist);
}

void TWyxNestPlate::SetPlateGap(double gap) {
  if (gap > MinPlateGapDist) SetMargin(gap);
}

void TWyxNestPlate::SetPlateGap(double left, double right, double bottom, double top) {
  if (FPlateType != StandardPlate) throw Exception(SuNestEntity2);
  // The smallest side decides for all four, so margins are never taken over in part.
  if (std::min({left, right, bottom, top}) > MinPlateGapDist) SetMargin(left, right, bottom, top);
}

void TWyxNestPlate::SetPlateGap(const TPlateGapRec& gap) {
  if (!gap.DiffGapDist) return SetPlateGap(gap.GapDist);
  SetPlateGap(gap.LGapDist, gap.RGapDist, gap.BGapDist, gap.TGapDist);
}

void TWyxNestPlate::SetAlterableSize(int size) {
  if (!CheckIsRemnantPlate()) FPlateParam.AlterSize = size;
}

bool TWyxNestPlate::HasSameMargins(const TWyxNestPlate& other) const {
  return SideMarginsOf(FPlateParam) == SideMarginsOf(other.FPlateParam);
}

void TWyxNestPlate::UseUp(int count) {
  if (FIsUnlimitedAmount || count < 1) return;
  // Subtracted in 64 bits so that the difference cannot overflow before it is clamped. With 5
  // plates and a count of 2, 3 are left; with 2 and 2, none is left and an unused plate is erased.
  const int left = ClampAmount(std::int64_t{GetAmount()} - count);
  if (left < 1 && GetAmountUsed() == 0) return Erase();
  // Nothing left while sheets lie on it means that more was cut than there was; the amount cannot go below 1.
  SetAmount(std::max(left, 1));
}

const TWyxShapes& TWyxNestPlate::GetMarginShapes() const {
  if (FMarginShapes) return *FMarginShapes;
  // The returned reference dies with this object, which StoreMargin, GeometricChanged and loading
  // discard.
  FMarginShapes = std::make_unique<TWyxShapes>();
  bool is_hole = false;
  for (const TWyxCurve* curve : GetShapes().Live<TWyxCurve>()) {
    if (auto margin = MakeMarginShape(*curve, is_hole, FPlateParam)) FMarginShapes->Add(std::move(margin));
    // Set even when the outline gave no margin shape, or the first hole would be offset as if it
    // were the outline.
    is_hole = true;
  }
  return *FMarginShapes;
}

const TVHPolygon& TWyxNestPlate::GetUsablePolygon() const {
  // Asking for the type first decides an undecided one, so the cache is keyed by a settled answer.
  // Margins are not part of the key because the polygon does not depend on them.
  const TNestPlateType type = GetPlateType();
  const bool is_remnant = type == RemnantPlate || type == VisionRemnantPlate;
  if (!FUsablePolygon || FUsablePolygon->ChangeCount != GetChangeCount() || FUsablePolygon->IsRemnant != is_remnant) {
    FUsablePolygon = {GetChangeCount(), is_remnant,
                      is_remnant ? RemnantPolygon(GetShapes()) : TPlateDefiner::UsablePolygon(GetShapes())};
  }
  return FUsablePolygon->Polygon;
}

void TWyxNestPlate::CalcBounds(bool /*ignore_no_cut_port*/) const {
  // None of a plate's curves is cut.
  TWyxNestEntity::CalcBounds(false);
  // A last resort, after the base class has found no bound and when no separate outline is set.
  if (!FBound && !GetOutlineB()) FBound = Share(FindMaxAreaCurve(GetShapes(), false));
}

double TWyxNestPlate::GetArea() const {
  const TWyxCurve* outline = GetOuterContour();
  return outline ? std::abs(outline->GetPath().Area()) : kFallbackArea;
}

double TWyxNestPlate::GetNetArea() const {
  std::optional<double> net;
  for (const TWyxCurve* curve : GetShapes().Live<TWyxCurve>()) {
    const double area = std::abs(curve->GetPath().Area());
    // The first live curve counts as the outline and each later one is taken off. Absolute values
    // make the direction of drawing irrelevant: areas of 100 and -10 give 90.
    net = net ? *net - area : area;
  }
  return net.value_or(0);
}

void TWyxNestPlate::SetImageShape(const TWyxShape& image, const std::vector<TPoint2D>& gauge_points) {
  FImageShape = CloneOf(image);
  FImageShape->SetDocument(GetDocument());
  // Iterates over a copy, because the caller may pass this plate's own list, whose elements can
  // move while it grows.
  for (const TPoint2D point : std::vector(gauge_points)) FImageGaugePointList.push_back(point);
}

void TWyxNestPlate::DrawImage(TGeoGeometry& geometry) const {
  if (FImageShape) FImageShape->Draw(geometry, false);
}

// Keyed by address, so registering a sheet twice leaves one entry.
void TWyxNestPlate::RegisterNestResult(TWyxNestResult& sheet) { FNestResults.AddOrSetValue(&sheet, &sheet); }

void TWyxNestPlate::UnregisterNestResult(TWyxNestResult& sheet) { FNestResults.Remove(&sheet); }

void TWyxNestPlate::NotifyNestResults() {
  for (const auto& [address, sheet] : FNestResults) {
    if (sheet) sheet->IncreaseStateCount();
  }
}

void TWyxNestPlate::GeometricChanged(int geometric_id) {
  // Lower ids leave the shapes as they are, so the margin shapes stay valid. The usable polygon
  // needs no reset here, as it compares change counts itself.
  if (geometric_id < kGeometryChanged) return;
  FMarginShapes.reset();
  NotifyNestResults();
}

void TWyxNestPlate::SetDocument(TCADDocument* document) {
  TWyxNestEntity::SetDocument(document);
  // The image is held outside the shape list, so document, erasing and restoring have to be passed
  // on to it separately.
  if (FImageShape) FImageShape->SetDocument(document);
}

void TWyxNestPlate::Erase() {
  TWyxNestEntity::Erase();
  if (FImageShape) FImageShape->Erase();
}

void TWyxNestPlate::Restore() {
  TWyxNestEntity::Restore();
  if (FImageShape) FImageShape->Restore();
}

void TWyxNestPlate::AssignTo(TWyxObject& dest) const {
  TWyxNestEntity::AssignTo(dest);
  // Asks the getter, not the field, so that a uuid not yet made is made now and both plates carry
  // the same one.
  if (auto* plate = As<TWyxNestPlate>(dest)) plate->FUUID = GetUUID();
}

void TWyxNestPlate::LoadFromXmlNode(TXmlNode node) {
  TWyxNestEntity::LoadFromXmlNode(node);
  // Writes the fields directly instead of through the setters, which could throw on the type not
  // yet read; hence the reset of the margin shapes below.
  FileSideMargins(FPlateParam, TXmlReader{node});
  FPlateParam.GapDist = node.ReadFloat("PlateMargin", TPlateGapRec().GapDist);
  FMarginShapes.reset();
  const int type = node.ReadInteger("PlateType");
  // A number outside the enumeration, such as 7, becomes undecided and is settled by the outline
  // on the first GetPlateType.
  FPlateType = type >= NoDefinePlate && type <= CoilCutPlate ? static_cast<TNestPlateType>(type) : NoDefinePlate;
  FUUID = node.ReadString("UUID");
  // Relies on the base class having loaded the amount above.
  FIsUnlimitedAmount = GetAmount() == kUnlimitedAmount;
  LoadImage(node);
}

void TWyxNestPlate::LoadImage(TXmlNode node) {
  if (const TXmlNode image = node.FindNode("Image")) FImageShape = TWyxShape::FromXmlNode(image, GetDocument());
  const int count = node.ReadInteger("GaugeCount");
  for (const TXmlNode point : node.FindNode("GaugePoint").Elements("Point")) {
    // GaugeCount caps the list: with a count of 2 and three points, a plate without points takes
    // the first two.
    if (std::ssize(FImageGaugePointList) >= count) break;
    FImageGaugePointList.push_back({point.ReadFloat("X"), point.ReadFloat("Y")});
  }
}

void TWyxNestPlate::SaveToXmlNode(TXmlNode node) const {
  TWyxNestEntity::SaveToXmlNode(node);
  node.WriteString("Class", "NestPlate");
  FileSideMargins(FPlateParam, TXmlWriter{node});
  // With side margins the top one is written here, and loading puts it into GapDist: a top of 4
  // comes back as a GapDist of 4 beside the four sides.
  node.WriteFloat("PlateMargin", FPlateParam.DiffGapDist ? FPlateParam.TGapDist : FPlateParam.GapDist);
  node.WriteString("UUID", FUUID);
  node.WriteInteger("PlateType", FPlateType);
  SaveImage(node);
}

void TWyxNestPlate::SaveImage(TXmlNode node) const {
  if (FImageShape) {
    const TXmlNode image = node.NodeNew("Image");
    // The element's name does not tell the class, as it does in a shape list.
    image.WriteString("Class", FImageShape->GetFilerName());
    FImageShape->SaveToXmlNode(image);
  }
  if (FImageGaugePointList.empty()) return;
  node.WriteInteger("GaugeCount", static_cast<int>(FImageGaugePointList.size()));
  const TXmlNode points = node.NodeNew("GaugePoint");
  for (const TPoint2D point : FImageGaugePointList) TXmlNodeHelper::WritePoint(points, "Point", point);
}

std::shared_ptr<TWyxObject> TWyxNestPlate::NewOfSameClass() const { return New<TWyxNestPlate>(); }

}  // namespace sheetnest
