// The survey answers as an event stream, made for the recording over a copy
// of the study's survey definition and the recording's answers.
#pragma once

#include <config/SurveyConfig.h>

#include <interfaces/TavexEventReaderLib.h>

#include <vector>

namespace tavex::project {

// One reference for the caller; null when it cannot be made.
ITavexEventStream* CreateSurveyStream(const CSurveyConfig& survey, const std::vector<CBaseConfigItemAnswer>& answers);

} // namespace tavex::project
