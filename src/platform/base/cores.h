#pragma once

namespace sheetnest {

/// The cores that the calling thread may run on, which a container or a command like taskset may hold below those
/// of the machine; at least 1.
[[nodiscard]] int UsableCores();

}  // namespace sheetnest
