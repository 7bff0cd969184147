/*
 * Turns marker and task search criteria into byte blobs and back, and compares the fields that
 * such a blob holds. The encoders put a version word first, while the decoders expect the bytes
 * after it, so a caller has to check and skip that word in between. Fields carry no names or tags,
 * so encoder and decoder must keep the same order, and a new stored field has to be added to both
 * and to SameStoredFields.
 */
#include <search/params/AnnotationCriteria.h>

#include <search/params/CriteriaBytes.h>
#include <search/params/SearchCriteria.h>

namespace tavex::eventreaders {

using namespace criteria_bytes;

// Lists compare element by element, so the same names in another order count as a difference.
bool MarkerCriteria::SameStoredFields(const MarkerCriteria& other) const
{
    return allEvents == other.allEvents && typeMask == other.typeMask && criteriaFlags == other.criteriaFlags &&
           createdInMask == other.createdInMask && creatorNames == other.creatorNames && text == other.text &&
           textFlags == other.textFlags && scoreNotSet == other.scoreNotSet && scoreTexts == other.scoreTexts;
}

bool TaskCriteria::SameStoredFields(const TaskCriteria& other) const
{
    return allEvents == other.allEvents && taskNames == other.taskNames && scoreNotSet == other.scoreNotSet &&
           scoreTexts == other.scoreTexts;
}

std::vector<BYTE> EncodeMarkerCriteria(const MarkerCriteria& criteria)
{
    std::vector<BYTE> out;
    PutU32(out, kCriteriaBlobVersion);
    PutU32(out, criteria.typeMask);
    PutU32(out, criteria.createdInMask);
    PutU32(out, criteria.textFlags);
    out.push_back(criteria.allEvents ? 1 : 0);
    PutU32(out, criteria.criteriaFlags);
    PutText(out, criteria.text);
    PutTexts(out, criteria.creatorNames);
    out.push_back(criteria.scoreNotSet ? 1 : 0);
    PutTexts(out, criteria.scoreTexts);
    return out;
}

std::vector<BYTE> EncodeTaskCriteria(const TaskCriteria& criteria)
{
    std::vector<BYTE> out;
    PutU32(out, kCriteriaBlobVersion);
    out.push_back(criteria.allEvents ? 1 : 0);
    PutTexts(out, criteria.taskNames);
    out.push_back(criteria.scoreNotSet ? 1 : 0);
    PutTexts(out, criteria.scoreTexts);
    return out;
}

bool DecodeMarkerCriteria(const BYTE* data, std::size_t size, MarkerCriteria* criteria)
{
    // A cheap early refusal; the Reader does the exact checks. The shortest complete form is 30
    // bytes: 17 for the four words and allEvents, 4 each for an empty text and an empty name list,
    // 1 for scoreNotSet and 4 for an empty score list.
    if (size <= 20)
        return false;
    Reader in(data, size);
    // Reading into a fresh object keeps the caller's criteria whole on failure. On success
    // scoreValues comes back empty and has to be worked out again.
    MarkerCriteria read;
    const bool ok = in.U32(&read.typeMask) && in.U32(&read.createdInMask) && in.U32(&read.textFlags) &&
                    in.Flag(&read.allEvents) && in.U32(&read.criteriaFlags) && in.Text(&read.text) &&
                    in.Texts(&read.creatorNames) && in.Flag(&read.scoreNotSet) && in.Texts(&read.scoreTexts);
    if (!ok)
        return false;
    *criteria = std::move(read);
    return true;
}

bool DecodeTaskCriteria(const BYTE* data, std::size_t size, TaskCriteria* criteria)
{
    // Ten bytes is the least a task blob can take: a flag, a count, a flag and a count, 1 + 4 + 1
    // + 4.
    if (size <= 9)
        return false;
    Reader in(data, size);
    TaskCriteria read;
    // After the names, 5 bytes must remain for the scoreNotSet flag and the count of score texts.
    const bool ok = in.Flag(&read.allEvents) && in.Texts(&read.taskNames) && in.Left() >= 5 &&
                    in.Flag(&read.scoreNotSet) && in.Texts(&read.scoreTexts);
    if (!ok)
        return false;
    *criteria = std::move(read);
    return true;
}

} // namespace tavex::eventreaders
