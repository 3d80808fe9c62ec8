#include "platform/kernel/curve.h"
#include "platform/kernel/geometry_xml.h"

namespace sheetnest {
namespace {

template <class Lead, class Filer>
void FileLead(Lead& lead, const Filer& file) {
  file("Kind", lead.Kind);
  file("Length", lead.Length);
  file("Angle", lead.Angle);
  file("Enabled", lead.Enabled, true);
}

template <class Joint, class Filer>
void FileJoint(Joint& joint, const Filer& file) {
  file("StartParam", joint.StartParam);
  file("Length", joint.Length);
  file("Kind", joint.Kind);
  file("Flags", joint.Flags);
  file("ExtraData", joint.ExtraData);
}

void CheckSize(std::string_view name, double value) { CheckStoredRange(name, value, 0, kMaxCoordinate); }

/// A ring is a few millimetres. One of kilometres would keep the views of its part busy for many seconds.
void CheckRing(int setting) {
  constexpr int kOneMetre = 100'000;
  CheckStoredRange("Ring", std::max(setting, 0), 0, kOneMetre);
}

void WriteLead(TXmlNode parent, std::string_view name, const TWyxLeadParam& lead) {
  if (lead != TWyxLeadParam{}) FileLead(lead, TXmlWriter{parent.NodeNew(name)});
}

TWyxLeadParam ReadLead(TXmlNode parent, std::string_view name) {
  TWyxLeadParam lead;
  const TXmlNode node = parent.FindNode(name);
  FileLead(lead, TXmlReader{node});
  CheckSize("Length", std::abs(lead.Length));
  lead.Angle = ReadAngle(node, "Angle");
  return lead;
}

TWyxMiconList ReadJoints(TXmlNode node) {
  TWyxMiconList joints;
  for (const TXmlNode item : ReadItems(node, "MicroConnect")) {
    TWyxMicroConnect& joint = joints.emplace_back();
    FileJoint(joint, TXmlReader{item});
    CheckSize("StartParam", joint.StartParam);
    CheckSize("Length", joint.Length);
    joint.LeadIn = ReadLead(item, "LeadIn");
  }
  std::ranges::stable_sort(joints, {}, &TWyxMicroConnect::StartParam);
  return joints;
}

}  // namespace

template <class Self, class Filer>
void TWyxCurve::File(Self& self, const Filer& file) {
  file("Fill", self.FTech.Fill);
  file("Reversed", self.FReversed);
  file("SpecialCutup", self.FSpecialCutup);
  file("PathStart", self.FTech.StartParam);
  file("Compensation", self.FTech.CompensationWidth);
  file("CompensationSmooth", self.FTech.CompensationSmooth);
  file("CompensationStyle", self.FTech.CompensationStyle);
  file("Ring", self.FTech.RingSetting);
}

void TWyxCurve::LoadFromXmlNode(TXmlNode node) {
  TWyxShape::LoadFromXmlNode(node);
  File(*this, TXmlReader{node});
  CheckSize("PathStart", FTech.StartParam);
  CheckSize("Compensation", FTech.CompensationWidth);
  CheckRing(FTech.RingSetting);
  FContourClockwise.reset();
  if (node.HasAttribute("ContourClockwise")) FContourClockwise = node.ReadBool("ContourClockwise");
  FTech.LeadIn = ReadLead(node, "LeadIn");
  FTech.LeadOut = ReadLead(node, "LeadOut");
  FTech.Joints = ReadJoints(node);
  FCutUpLines.clear();
  for (const TXmlNode item : ReadItems(node, "CutUpLine")) FCutUpLines.push_back(ReadSegments(item));
  FCompensation.reset();
}

void TWyxCurve::SaveToXmlNode(TXmlNode node) const {
  TWyxShape::SaveToXmlNode(node);
  CheckRing(FTech.RingSetting);
  File(*this, TXmlWriter{node});
  if (FContourClockwise) node.WriteBool("ContourClockwise", *FContourClockwise);
  WriteLead(node, "LeadIn", FTech.LeadIn);
  WriteLead(node, "LeadOut", FTech.LeadOut);
  for (const TWyxMicroConnect& joint : FTech.Joints) {
    const TXmlNode item = node.NodeNew("MicroConnect");
    FileJoint(joint, TXmlWriter{item});
    WriteLead(item, "LeadIn", joint.LeadIn);
  }
  for (const TLABPolyline& line : FCutUpLines) WriteSegments(node.NodeNew("CutUpLine"), line);
}

}  // namespace sheetnest
