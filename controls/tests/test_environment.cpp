// Registers the controls' start-up for every test of this program.
#include "ControlsTestSupport.h"

namespace {
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new controls_test::ControlsEnvironment);
} // namespace
