#pragma once

namespace sheetnest {

/// Gives the package the texts of locale/en.ini.
void LoadEnglishLocale();

}  // namespace sheetnest
