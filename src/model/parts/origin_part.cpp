/*
 * Ties a drawn part to its mirrored twin. The origin owns the twin, makes it on first request and
 * calls its UpdateGeometry after each change; the twin holds a link back, through which it reads
 * and writes amounts, material and id. The drawing is reflected anew when the origin's change
 * count differs from the one last reflected, while settings are copied each time. Labels are
 * turned and shifted instead of reflected, so that they stay readable.
 */
#include "model/parts/origin_part.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "platform/base/scope_guard.h"
#include "platform/kernel/text_shape.h"

namespace sheetnest {
namespace {

/// Turns the texts to the angle of their reflections and moves them, as one, to where those would lie.
void MoveToReflection(const std::vector<TWyxText*>& texts, const TMatrix2D& mirror, TPoint2D pivot) {
  TRect2D reflected;
  TRect2D turned;
  for (TWyxText* text : texts) {
    // The reflected box has to be taken before the text is turned, as it shows where the original
    // would land.
    reflected.Extend(mirror.Apply(text->GetBoundBox()));
    // A reflection about a vertical line sends a slope of 30 degrees to -30, so the text turns by
    // -60. Texts of one angle turn as a rigid group about the shared pivot; the shift below makes
    // the choice of pivot irrelevant.
    text->RotateBy(-2 * DegToRad(text->GetTextRotation()), pivot);
    turned.Extend(text->GetBoundBox());
  }
  // One shift for all keeps the lines in place relative to each other. If the reflected boxes
  // start at (10, 5) and the turned ones at (4, 8), each text moves by (6, -3).
  for (TWyxText* text : texts) text->TranslateBy(reflected.MinPoint() - turned.MinPoint());
}

/// The lines of one label keep their layout when they all run one way; any other text goes alone.
void DealWithTexts(const std::vector<TWyxText*>& texts, const TMatrix2D& mirror, TPoint2D pivot) {
  std::map<std::pair<std::string, int>, std::vector<TWyxText*>> labels;
  for (TWyxText* text : texts) labels[{text->GetGroupText(), text->GetGroupNumber()}].push_back(text);
  for (const auto& [key, lines] : labels) {
    const double rotation = lines.front()->GetTextRotation();
    const auto is_parallel = [rotation](const TWyxText* line) {
      return FloatEquals(line->GetTextRotation(), rotation);
    };
    // Lines of different angles would turn by different amounts about the pivot and scatter, so
    // they are placed one by one. An empty group text means no label, though such texts share a
    // key.
    if (!key.first.empty() && std::ranges::all_of(lines, is_parallel)) {
      MoveToReflection(lines, mirror, pivot);
    } else {
      for (TWyxText* line : lines) MoveToReflection({line}, mirror, pivot);
    }
  }
}

}  // namespace

bool IsLabelText(const TWyxShape& shape) { return As<TWyxText>(shape) && IsUncutPort(shape.GetChannelPort()); }

TMatrix2D MirrorMatrixOf(const TWyxNestPart& part) {
  // The twin's own box can differ by its labels, so both ask the origin. The second point is made up because a flat
  // box has no two points on its centre line.
  const TWyxNestPart* origin = part.GetOrigin();
  const TPoint2D foot = (origin ? *origin : part).GetBoundBox().YMinCenter();
  // For a box from X 0 to 10 the line stands at 5 and carries X 2 to 8. Applying it again leads
  // back.
  return TMatrix2D().SetToMirroringLine(foot + TPoint2D{0, 1}, foot);
}

std::shared_ptr<TWyxNestOriginPart> TWyxNestOriginPart::CreateFromShape(std::shared_ptr<TWyxShape> shape) {
  auto part = New<TWyxNestOriginPart>();
  part->SetPortionName(shape->ToString(0));
  part->SetDocument(shape->GetDocument());
  // The shape is moved away last, after its name and document have been read.
  part->GetShapes().Add(std::move(shape));
  return part;
}

TWyxMirrorPart& TWyxNestOriginPart::GetMirrorPart() {
  if (!FMirrorPart) FMirrorPart = New<TWyxMirrorPart>(*this);
  return *FMirrorPart;
}

// Answers with itself, so callers can ask any part for its origin without knowing its class.
TWyxNestPart* TWyxNestOriginPart::GetOrigin() const { return const_cast<TWyxNestOriginPart*>(this); }

TWyxNestPart* TWyxNestOriginPart::DoMirror() { return &GetMirrorPart(); }

TWyxNestPart* TWyxNestOriginPart::AddCedgePart(std::shared_ptr<TWyxNestPart> part) {
  // The part is owned from here on. The returned pointer stays valid when the vector grows, since
  // the vector holds pointers and not the parts themselves.
  return FGroupParts.emplace_back(std::move(part)).get();
}

void TWyxNestOriginPart::RenewId() {
  TWyxNestPart::RenewId();
  if (FMirrorPart) FMirrorPart->RenewId();
  for (const auto& part : FGroupParts) part->RenewId();
}

void TWyxNestOriginPart::SettingsChanged() {
  // Without a twin there is nothing to do, as one made later starts from the current state.
  if (FMirrorPart) FMirrorPart->UpdateGeometry();
}

void TWyxNestOriginPart::IncStateCount() {
  // The base class goes first, so that the twin copies the count as it stands after the step.
  TWyxNestPart::IncStateCount();
  SettingsChanged();
}

void TWyxNestOriginPart::GeometricChanged(int geometric_id) {
  TWyxNestPart::GeometricChanged(geometric_id);
  SettingsChanged();
}

void TWyxNestOriginPart::SetDocument(TCADDocument* document) {
  TWyxNestPart::SetDocument(document);
  if (FMirrorPart) FMirrorPart->SetDocument(document);
}

void TWyxNestOriginPart::SaveToXmlNode(TXmlNode node) const {
  TWyxNestPart::SaveToXmlNode(node);
  node.WriteString("Class", "NestOriginPart");
}

std::shared_ptr<TWyxObject> TWyxNestOriginPart::NewOfSameClass() const { return New<TWyxNestOriginPart>(); }

TWyxMirrorPart::TWyxMirrorPart(TWyxNestPart& origin) : FOrigin(&origin) {}

void TWyxMirrorPart::AfterConstruction() {
  TWyxNestPart::AfterConstruction();
  // The constructor has already set the link, so the origin can be used without a check here.
  SetDocument(FOrigin->GetDocument());
  UpdateGeometry();
}

void TWyxMirrorPart::UpdateGeometry() {
  const TWyxNestPart* origin = FOrigin.Get();
  // An orphaned twin keeps its last drawing and settings.
  if (!origin) return;
  // An empty FReflectedChange differs from every count, so the first call always reflects.
  if (FReflectedChange != origin->GetChangeCount()) ReflectDrawing(*origin);
  AssignSettings(*origin);
  SetPortionName(origin->GetPortionName() + "Mirror");
  SetColor(origin->GetColor());
  SetColorIndex(origin->GetColorIndex());
  // Assigned last, so that whatever the calls above do to the count is overwritten and the twin
  // ends level with its origin.
  FStateCount = origin->StateCount();
}

void TWyxMirrorPart::ReflectDrawing(const TWyxNestPart& origin) {
  FReflectedChange = origin.GetChangeCount();
  const TMatrix2D mirror = MirrorMatrixOf(origin);
  // Lives until the method returns, so the whole redrawing falls into one update.
  const auto update = UpdateScope(this);
  SetBasePoint(origin.GetBasePoint());
  origin.GetShapes().CopyShapesAndNodesTo(GetShapes());
  std::vector<TWyxText*> labels;
  for (TWyxShape* shape : GetShapes().Live()) {
    if (IsLabelText(*shape)) {
      // Labels are left at the origin's position for now, because DealWithTexts works out their
      // reflected boxes from there.
      labels.push_back(As<TWyxText>(shape));
    } else {
      shape->Transform(mirror);
    }
  }
  DealWithTexts(labels, mirror, origin.GetBoundBox().YMinCenter());

  // Cloned because the transformation would otherwise bend the origin's own outline.
  const auto outline = origin.GetOutlineB() ? CloneOf(*origin.GetOutlineB()) : nullptr;
  if (outline) outline->Transform(mirror);
  SetOutLineB(outline, {});
}

// Never null, which NewOfSameClass relies on when it dereferences the result.
TWyxNestPart* TWyxMirrorPart::GetOrigin() const { return FOrigin ? FOrigin.Get() : const_cast<TWyxMirrorPart*>(this); }

void TWyxMirrorPart::SetOrigin(TWyxNestPart* origin) {
  FOrigin = origin;
  // The count belongs to the former origin and could match the new one by chance, which would keep
  // the old drawing. The next UpdateGeometry reflects anew.
  FReflectedChange.reset();
}

// Once the origin is gone, the getters fall back on the twin's own values or on an empty material.
int TWyxMirrorPart::GetAmount() const { return FOrigin ? FOrigin->GetAmount() : FAmount; }

int TWyxMirrorPart::GetAmountUsed() const { return FOrigin ? FOrigin->GetAmountUsed() : FAmountUsed; }

int TWyxMirrorPart::GetAmountDone() const { return FOrigin ? FOrigin->GetAmountDone() : FAmountDone; }

TNsMaterial TWyxMirrorPart::GetMaterial() const { return FOrigin ? FOrigin->GetMaterial() : TNsMaterial{}; }

int TWyxMirrorPart::GetMaterialID() const { return FOrigin ? FOrigin->GetMaterialID() : FMaterialID; }

TGUID TWyxMirrorPart::GetVerID() const { return FOrigin ? FOrigin->GetVerID() : TWyxNestPart::GetVerID(); }

void TWyxMirrorPart::SetAmount(int amount) {
  // With no origin left, this and the setters below do nothing.
  if (FOrigin) FOrigin->SetAmount(amount);
}

void TWyxMirrorPart::SetAmountUsed(int amount) {
  if (FOrigin) FOrigin->SetAmountUsed(amount);
}

void TWyxMirrorPart::SetAmountDone(int amount) {
  if (FOrigin) FOrigin->SetAmountDone(amount);
}

void TWyxMirrorPart::SetMaterialID(int id) {
  if (FOrigin) FOrigin->SetMaterialID(id);
}

void TWyxMirrorPart::SetVerID(const TGUID& id) {
  if (FOrigin) FOrigin->SetVerID(id);
}

std::shared_ptr<TWyxObject> TWyxMirrorPart::NewOfSameClass() const { return New<TWyxMirrorPart>(*GetOrigin()); }

}  // namespace sheetnest
