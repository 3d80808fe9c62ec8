/*
 * Loads the path settings of one or more styles from the host's stored dialog settings into a
 * single parameter object.
 */
#include "platform/cutting/coedge_param.h"

#include "platform/host/settings.h"

namespace sheetnest {

void TCoedgeParam::ReadParamsFromReg(std::string_view section, const std::vector<std::string>& keys) {
  const TSettingsSection settings = DialogSettings().GetDialogSettings(section);
  for (const std::string& style : keys) {
    // The field's present value serves as the fallback. All styles write to the same fields, so a
    // value stored for a later key replaces that of an earlier one.
    const auto read = [&](const char* name, bool& value) { value = settings.ReadBool(style + "." + name, value); };
    read("CheckPath", CheckPath);
    read("MainAfter", MainAfter);
    read("UseOvercut", UseOvercut);
    read("ReverseOrder", ReverseOrder);
    read("DropLeads", DropLeads);
    read("EdgeFirst", EdgeFirst);
    OvercutLength = settings.ReadFloat(style + ".OvercutLength", OvercutLength);
  }
}

}  // namespace sheetnest
