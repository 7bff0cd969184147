// Texts of the study's and the recording's faces towards the analysis
// engine, and of the reconcile routine.
#pragma once

#include <platform/win/WinTypes.h>

constexpr UINT IDS_SURVEY_STREAM_NAME = 1424;
constexpr UINT IDS_UNDEFINED_TASK = 11111;
