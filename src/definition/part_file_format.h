#pragma once

#include <string_view>

namespace sheetnest {

// A part file is XML: the root holds the blocks, the bevel element and the parts. When parts have bevel data it is
// delivered as a package: a zip archive of the part file and one archive for each such part.

inline constexpr std::string_view kPartFileExt = ".prts";
inline constexpr std::string_view kPartPackageExt = ".newprts";
inline constexpr std::string_view kBevelFileExt = ".zip";

inline constexpr std::string_view SXMLPartRootName = "KvPart";
inline constexpr std::string_view SXmlBlocks = "Blocks";
inline constexpr std::string_view SXMLNestParts = "NestParts";
inline constexpr std::string_view kBevelInfoElement = "BevelInfo";
/// The name under which a document keeps the bevel data.
inline constexpr std::string_view kBevelKeyAttribute = "PartPath";
/// The file that holds it.
inline constexpr std::string_view kBevelFileAttribute = "PathName";

}  // namespace sheetnest
