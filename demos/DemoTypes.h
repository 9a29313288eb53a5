#pragma once

namespace demos {

// Registers the demo components of the sandbox scenes (NavSandbox) for scene files.
void RegisterDemoTypes();

}  // namespace demos
