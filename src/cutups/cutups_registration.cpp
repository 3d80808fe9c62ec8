/*
 * Enters classes in their dictionaries under the names they are looked up by; IdentifyHole passes
 * over a rule whose class is not entered.
 */
#include "cutups/cutups_registration.h"

#include "cutups/cutoff_line.h"
#include "cutups/identify_holes.h"
#include "cutups/remnant_gaps.h"

namespace sheetnest {

void RegisterCutups() {
  RegisterClass<TWyxCutoffLine>(TWyxObject::ClassDict(), std::string(TWyxCutoffLine::kFilerName));
  RegisterClass<TWyxRemnantInfo>(TWyxInfo::ClassDict(), std::string(TWyxRemnantInfo::kFilerName));
  RegisterHoleClasses();
}

}  // namespace sheetnest
