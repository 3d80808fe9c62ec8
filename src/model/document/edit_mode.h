#pragma once

namespace sheetnest {

/// In nest mode parts are placed; in path-edit mode the cutting path of each sheet is edited as a whole.
enum TEditMode { emNest = 0, emPathEdit = 1 };

/// In which mode a placement was put on its sheet, while the sheet is in path-edit mode.
enum TPartEditMode { pemNone = 0, pemNest = 1, pemPathEdit = 2 };

}  // namespace sheetnest
