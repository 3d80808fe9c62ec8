/*
 * Carries joints and lead-ins from a group's path to the curves of its live members. Nodes are
 * added first; each `CopyMirco` then hands copies of the path's cut curves to `CopyMircoToPart`,
 * which looks up the part curve under each joint by position. The states before and after pile up
 * over all calls, and `Undo` and `Redo` replay them.
 */
#include "coedge/micro_joint_transfer.h"

#include <algorithm>
#include <ranges>

#include "coedge/collector_pool.h"
#include "containers/rtree.h"
#include "platform/kernel/cut_roles.h"

namespace sheetnest {
namespace {

/// Copies, because a path may hold curves of the parts themselves, whose joints are about to be cleared.
TWyxCurveList CurvesAsCut(const TWyxShapes& path) {
  TWyxCurveList curves;
  for (const TWyxCurve* curve : path.Live<TWyxCurve>()) curves.push_back(CloneOf(curve->GetCompensationPathIfExist()));
  return curves;
}

std::vector<TWyxCurve*> CurvesOf(const TWyxNestedGroup& group) {
  std::vector<TWyxCurve*> curves;
  for (const auto& member : group) {
    if (member->IsLive()) std::ranges::copy(member->GetShapes().Live<TWyxCurve>(), std::back_inserter(curves));
  }
  return curves;
}

void RecordMicro(const std::vector<TWyxCurve*>& curves, std::vector<TShapeParam>& records) {
  for (TWyxCurve* curve : curves) {
    records.push_back({Share(curve), curve->GetPathStartParam(), curve->GetLeadIn(), curve->GetMiconList()});
  }
}

void RenewMirco(const TShapeParam& record) {
  record.Curve->AssignMiconList(record.Micons);
  // The record holds no lead-out, so the curve's present one is passed back unchanged.
  record.Curve->SetLeadParam(record.StartPosParam, record.LeadIn, record.Curve->GetLeadOut());
}

/// Finds the part curve that is cut along a piece of a group's path.
class TCurveFinder {
 public:
  // Keeps a reference to the group, which must outlive the finder. The tree stores positions in
  // the group, and each box covers the plain outline as well as the compensated cut.
  explicit TCurveFinder(const TWyxNestedGroup& group) : FGroup(group) {
    for (int i = 0; i < std::ssize(group); ++i) {
      if (group[i]->IsErased()) continue;
      TRect2D box = TCoedgeCollectorPool::GetBoundBoxWithCompensation(*group[i]);
      box.Extend(group[i]->GetBoundBox());
      FMembers.Insert(i, box);
    }
  }

  /// That of the earliest member whose cut runs through both points, or null.
  [[nodiscard]] TWyxCurve* FindCurve(TPoint2D from, TPoint2D to) const {
    std::vector<int> near = FMembers.Search(TRect2D::AtPoint(from), kCoedgeTolerance);
    // Where two members share an edge, both may match; sorting the positions lets the earlier
    // member win.
    std::ranges::sort(near);
    for (const int index : near) {
      // Only the curve nearest to `from` is tried for each member.
      TWyxCurve* curve = FGroup[index]->GetNearestCurve(from).Curve;
      if (!curve) continue;
      const TWyxCurve& cut = curve->GetCompensationPathIfExist();
      if (cut.IsOn(from, kCoedgeTolerance) && cut.IsOn(to, kCoedgeTolerance)) return curve;
    }
    return nullptr;
  }

 private:
  const TWyxNestedGroup& FGroup;
  TRTree<int> FMembers;
};

/// The end of a stretch of the curve's cut that the curve reaches first: the path may run over it either way.
TPoint2D EarlierEnd(const TWyxCurve& curve, TPoint2D a, TPoint2D b, double length) {
  // Walks `length` along the cut from each end and sees how far it misses the other. On a straight
  // cut from 0 to 100 with a = 30, b = 20 and length 10, the walk from a reaches 40 and misses by
  // 20, while the one from b reaches 30 exactly, so b is the earlier end. A tie goes to a.
  const TWyxCurve& cut = curve.GetCompensationPathIfExist();
  const auto miss = [&](TPoint2D from, TPoint2D to) {
    return cut.EvalPoint(cut.ParamOfLength(cut.ParamOfPoint(from), length)).DistanceTo(to);
  };
  return miss(a, b) <= miss(b, a) + kCoedgeTolerance ? a : b;
}

void CopyJoints(const TWyxCurve& source, const TCurveFinder& finder, TCollection<TWyxCurve*>& touched) {
  for (const TWyxMicroConnect& joint : source.GetMiconList()) {
    if (IsBeamStop(joint) && !joint.ExtraData.empty()) continue;
    // A parameter of the path means nothing on the part curve, so the joint travels as two points
    // and gets a new parameter there. It is dropped when no member's cut runs through both.
    const TPoint2D start = source.EvalPoint(joint.StartParam);
    const TPoint2D end = source.EvalPoint(joint.EndParam);
    TWyxCurve* curve = finder.FindCurve(start, end);
    if (!curve) continue;
    curve->AddMicroConnect(curve->ParamOfPoint(EarlierEnd(*curve, start, end, joint.Length)), joint.Length, joint);
    touched.Add(curve);
  }
}

bool StartOnMicro(const std::shared_ptr<TWyxCurve>& curve) {
  return curve->GetIsClosed() && std::ranges::any_of(curve->GetMiconList(), [&](const TWyxMicroConnect& joint) {
           return FloatEquals(joint.StartParam, curve->GetPathStartParam());
         });
}

// Moves the start of a closed curve to the start of the joint nearest to `point`. Beam stops do
// not count as joints here, and a curve that has no others keeps its start.
void MoveStartToMicro(TWyxCurve& curve, TPoint2D point, const TWyxLeadParam& lead_in) {
  TWyxMiconList bridges = curve.GetMiconList();
  std::erase_if(bridges, IsBeamStop);
  if (!curve.GetIsClosed() || bridges.empty()) return;
  const TPoint2D foot = curve.GetClosedPointTo(point).Point;
  const auto nearest = std::ranges::min_element(
      bridges, {}, [&](const TWyxMicroConnect& joint) { return curve.EvalPoint(joint.StartParam).DistanceTo(foot); });
  curve.SetLeadParam(nearest->StartParam, lead_in, curve.GetLeadOut());
}

}  // namespace

void TCoedgeShapesMiconsToPart::addNode(TGsNode& node) {
  if (auto* group_node = As<TGsPartGroupNode>(node)) FNodeList.Add(Share(group_node));
}

void TCoedgeShapesMiconsToPart::addNodeList(const std::vector<TGsNode*>& nodes) {
  for (TGsNode* node : nodes) {
    if (node) addNode(*node);
  }
}

void TCoedgeShapesMiconsToPart::CopyMirco() {
  for (const auto& node : FNodeList) CopyMircoToPart(node->GetGroup(), CurvesAsCut(node->GetPath()));
}

void TCoedgeShapesMiconsToPart::CopyMirco(const TWyxShapes& path) {
  const TWyxCurveList curves = CurvesAsCut(path);
  for (const auto& node : FNodeList) CopyMircoToPart(node->GetGroup(), curves);
}

void TCoedgeShapesMiconsToPart::CopyMirco(TGsNode& node, const TWyxShapes& path) {
  const auto group_node = Share(As<TGsPartGroupNode>(node));
  if (FNodeList.Contains(group_node)) CopyMircoToPart(group_node->GetGroup(), CurvesAsCut(path));
}

void TCoedgeShapesMiconsToPart::CopyMircoToPart(const TWyxNestedGroup& group, const TWyxCurveList& path) {
  const std::vector<TWyxCurve*> part_curves = CurvesOf(group);
  // Has to come before the clearing, or `Undo` would have no joints to bring back.
  RecordMicro(part_curves, FOriStartParams);
  for (TWyxCurve* curve : part_curves) curve->ClearMicroConnects();

  // Each curve that starts on a joint would move every start so far, so the last one alone decides.
  std::shared_ptr<TWyxCurve> decisive;
  for (const auto& source : path | std::views::filter(StartOnMicro)) decisive = source;

  const TCurveFinder finder(group);
  TCollection<TWyxCurve*> touched;
  for (const auto& source : path) {
    CopyJoints(*source, finder, touched);
    const TPoint2D start = source->GetPathStart();
    if (source == decisive) {
      // Reaches the curves that got a joint from this or an earlier path curve; those first
      // touched later keep their start.
      for (TWyxCurve* curve : touched) MoveStartToMicro(*curve, start, source->GetLeadIn());
    }
    if (!source->GetLeadIn().IsActive()) continue;
    // Comes after the move of the starts, so an active lead-in of the path replaces one that the
    // move has set on this curve.
    if (TWyxCurve* curve = finder.FindCurve(start, start)) curve->SetLeadIn(source->GetLeadIn());
  }
  RecordMicro(part_curves, FNewStartParams);
}

// Backwards, because a curve that was copied to twice has two records, and the older one must be
// applied last. `Redo` runs forwards so that the newest wins.
void TCoedgeShapesMiconsToPart::Undo() { std::ranges::for_each(std::views::reverse(FOriStartParams), RenewMirco); }

void TCoedgeShapesMiconsToPart::Redo() { std::ranges::for_each(FNewStartParams, RenewMirco); }

}  // namespace sheetnest
