#include "model/document/model_registration.h"

#include "model/document/nest_tags.h"
#include "model/document/part_table.h"
#include "model/document/plate_table.h"
#include "model/document/result_table.h"
#include "model/groups/parts_group.h"
#include "model/parts/group_part.h"
#include "model/parts/origin_part.h"
#include "model/paths/path_edit_node.h"
#include "model/sheets/nested_group_parts.h"
#include "model/sheets/utilization_service.h"

namespace sheetnest {

void RegisterNestModel() {
  auto& objects = TWyxObject::ClassDict();
  auto& nodes = TGsTopNode::ClassDict();
  RegisterClass<TWyxNestOriginPart>(objects, "NestPart");
  RegisterClass<TWyxNestOriginPart>(objects, "NestOriginPart");
  RegisterClass<TWyxNestPlate>(objects, "NestPlate");
  RegisterClass<TWyxNestResult>(objects, "NestResult");
  RegisterClass<TWyxNestedPart>(objects, "NestedPart");
  RegisterClass<TWyxNamedObject>(objects, "NestTag");
  RegisterClass<TWyxNestParts>(objects, "NestParts");
  RegisterClass<TWyxNestPlates>(objects, "NestPlates");
  RegisterClass<TWyxNestResults>(objects, "NestResults");
  RegisterClass<TNestTags>(objects, "NestTags");
  RegisterClass<TWyxNestPartsGroup>(objects, "NestPartsGroup");
  RegisterClass<TGsPartGroupNode>(nodes, "PartGroupNode");
  RegisterClass<TGsPartGroupInPathEditNode>(nodes, "PartGroupInPathEditNode");
  RegisterClass<TWyxNestedGroupParts>(objects, "NestedGroupParts");
  RegisterClass<TWyxNestGroupPart>(objects, "GroupPart");
  AppSys().RegisterService<INestUtilizationIntf>(std::make_shared<TNestUtilization>());
}

void UnregisterNestModel() { AppSys().RegisterService<INestUtilizationIntf>(nullptr); }

}  // namespace sheetnest
