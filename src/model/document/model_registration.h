#pragma once

namespace sheetnest {

/// Registers the XML classes of the nest document and the utilization service.
void RegisterNestModel();
/// Withdraws the service; the classes stay.
void UnregisterNestModel();

}  // namespace sheetnest
