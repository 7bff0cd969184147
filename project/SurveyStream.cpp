/*
 * Hides the concrete stream class: callers get an ITavexEventStream carrying Create's single
 * reference, or null.
 */
#include <project/SurveyEventStream.h>
#include <project/SurveyStream_p.h>

namespace tavex::project {

ITavexEventStream* CreateSurveyStream(const CSurveyConfig& survey, const std::vector<CBaseConfigItemAnswer>& answers)
{
    return CTavexEventStreamSurvey::Create(survey, answers);
}

} // namespace tavex::project
