#pragma once

namespace sheetnest {

/// Makes every registration of the package: messages, XML classes, info records and services.
/// A host calls it once before anything else; a further call does nothing.
void InitializePackage();

/// Withdraws the package's services and frees its singletons. `InitializePackage` may follow again.
void FinalizePackage();

}  // namespace sheetnest
