// The layout records of each mode in the settings; the Graph frame is the
// reporter's, the Present frame the presenter's. Tests: tests/test_main_frame.cpp.
#pragma once

#include <presenter/PresenterFrame.h>
#include <reporter/ReporterFrame.h>

#include <workspace/ModeFrame.h>

#include <vector>

class CManagerSettings;

// The stored layout of a mode (0 Analyze, 1 Graph, 2 Present).
CModeLayout GetModeLayout(CManagerSettings* settings, int tab);
