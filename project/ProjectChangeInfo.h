// The change record every project listener receives: eighteen 32-bit flags,
// each 0 (unchanged) or non-zero (changed). The same 72 bytes are also read as
// sixteen flags and one 64-bit value: flag 16 is the value's low half, flag 17
// its high half. Records merge by OR. Tests: tests/test_change_notification.cpp.
#pragma once

#include <platform/win/WinTypes.h>

// Carries a set of change flags that can be addressed by name, by index or, for the last two, as
// one 64-bit number. Member maps an index to a field, and Flag, the merge, the comparisons and the
// named records below are built on it. The field order, the table in Member and the indexes given
// to OnlyFlag therefore have to change together. A new record is all zero.
struct ProjectChangeInfo {
    DWORD StoryboardContent = 0;
    DWORD VideoClips = 0;
    DWORD TitleClips = 0;
    DWORD Graphs = 0;
    DWORD Recordings = 0;
    DWORD Folders = 0;
    DWORD Markers = 0;
    DWORD Tasks = 0;
    DWORD SearchResults = 0;
    DWORD StudyDetails = 0;
    DWORD ProjectReplaced = 0;
    DWORD Storyboards = 0;
    DWORD MarkerDeleted = 0;
    DWORD TaskAddedOrRemoved = 0;
    DWORD MarkerDefinitions = 0;
    DWORD TaskDefinitions = 0;
    DWORD GraphAppearance = 0; // low half of the 64-bit value
    DWORD SurveyAnswers = 0;   // high half of the 64-bit value

    static constexpr int kFlagCount = 18;

    // The flag at index 0 to 17.
    constexpr DWORD& Flag(int index) { return this->*Member(index); }
    constexpr DWORD Flag(int index) const { return this->*Member(index); }

    // Flags 16 and 17 as the one 64-bit value of the sixteen-flag reading.
    constexpr ULONGLONG GetValue64() const
    {
        // GraphAppearance 1 and SurveyAnswers 2 give 0x200000001. The high half is widened before
        // the shift, since shifting a 32-bit value by 32 is undefined.
        return static_cast<ULONGLONG>(GraphAppearance) | (static_cast<ULONGLONG>(SurveyAnswers) << 32);
    }
    constexpr void SetValue64(ULONGLONG value)
    {
        GraphAppearance = static_cast<DWORD>(value & 0xFFFFFFFFu);
        SurveyAnswers = static_cast<DWORD>(value >> 32);
    }

    constexpr bool IsEmpty() const
    {
        for (int i = 0; i < kFlagCount; ++i) {
            if (Flag(i) != 0)
                return false;
        }
        return true;
    }

    constexpr ProjectChangeInfo& operator|=(const ProjectChangeInfo& other)
    {
        // Bits are merged, not counted: 1 and 2 give 3. A flag that is non-zero on either side
        // stays non-zero, so no change is lost.
        for (int i = 0; i < kFlagCount; ++i)
            Flag(i) |= other.Flag(i);
        return *this;
    }
    // a is a copy, so both operands stay as they were and the shared constants can be merged:
    // Markers | Tasks sets flags 6 and 7.
    friend constexpr ProjectChangeInfo operator|(ProjectChangeInfo a, const ProjectChangeInfo& b) { return a |= b; }
    friend constexpr bool operator==(const ProjectChangeInfo& a, const ProjectChangeInfo& b)
    {
        for (int i = 0; i < kFlagCount; ++i) {
            // The raw values must match. Flags of 1 and 2 both mean changed, yet the records
            // differ.
            if (a.Flag(i) != b.Flag(i))
                return false;
        }
        return true;
    }
    friend constexpr bool operator!=(const ProjectChangeInfo& a, const ProjectChangeInfo& b) { return !(a == b); }

private:
    static constexpr DWORD ProjectChangeInfo::*Member(int index)
    {
        // A plain constexpr local, because a static one is not allowed in a constexpr function
        // before C++23. index must be 0 to 17; in a constant expression another value fails to
        // compile.
        constexpr DWORD ProjectChangeInfo::*members[kFlagCount] = {
            &ProjectChangeInfo::StoryboardContent, &ProjectChangeInfo::VideoClips,
            &ProjectChangeInfo::TitleClips,        &ProjectChangeInfo::Graphs,
            &ProjectChangeInfo::Recordings,        &ProjectChangeInfo::Folders,
            &ProjectChangeInfo::Markers,           &ProjectChangeInfo::Tasks,
            &ProjectChangeInfo::SearchResults,     &ProjectChangeInfo::StudyDetails,
            &ProjectChangeInfo::ProjectReplaced,   &ProjectChangeInfo::Storyboards,
            &ProjectChangeInfo::MarkerDeleted,     &ProjectChangeInfo::TaskAddedOrRemoved,
            &ProjectChangeInfo::MarkerDefinitions, &ProjectChangeInfo::TaskDefinitions,
            &ProjectChangeInfo::GraphAppearance,   &ProjectChangeInfo::SurveyAnswers,
        };
        return members[index];
    }
};

// Eighteen DWORDs of 4 bytes make 72; an added field or a virtual method would break the layout
// that both readings share.
static_assert(sizeof(ProjectChangeInfo) == 72, "the change record is 72 bytes");

// The named records that senders copy or merge.
namespace ProjectChange {

constexpr ProjectChangeInfo OnlyFlag(int index)
{
    ProjectChangeInfo info;
    info.Flag(index) = 1;
    return info;
}

constexpr ProjectChangeInfo AllFlags()
{
    ProjectChangeInfo info;
    for (int i = 0; i < ProjectChangeInfo::kFlagCount; ++i)
        info.Flag(i) = 1;
    return info;
}

inline constexpr ProjectChangeInfo None{};
inline constexpr ProjectChangeInfo All = AllFlags();
// The index is the field's place in Member's table. The record shares the field's name but is a
// whole ProjectChangeInfo, not a DWORD.
inline constexpr ProjectChangeInfo StoryboardContent = OnlyFlag(0);
inline constexpr ProjectChangeInfo VideoClips = OnlyFlag(1);
inline constexpr ProjectChangeInfo TitleClips = OnlyFlag(2);
inline constexpr ProjectChangeInfo Graphs = OnlyFlag(3);
inline constexpr ProjectChangeInfo Recordings = OnlyFlag(4);
inline constexpr ProjectChangeInfo Folders = OnlyFlag(5);
inline constexpr ProjectChangeInfo Markers = OnlyFlag(6);
inline constexpr ProjectChangeInfo Tasks = OnlyFlag(7);
inline constexpr ProjectChangeInfo SearchResults = OnlyFlag(8);
inline constexpr ProjectChangeInfo StudyDetails = OnlyFlag(9);
inline constexpr ProjectChangeInfo ProjectReplaced = OnlyFlag(10);
inline constexpr ProjectChangeInfo Storyboards = OnlyFlag(11);
inline constexpr ProjectChangeInfo MarkerDeleted = OnlyFlag(12);
inline constexpr ProjectChangeInfo TaskAddedOrRemoved = OnlyFlag(13);
inline constexpr ProjectChangeInfo MarkerDefinitions = OnlyFlag(14);
inline constexpr ProjectChangeInfo TaskDefinitions = OnlyFlag(15);
inline constexpr ProjectChangeInfo GraphAppearance = OnlyFlag(16);
inline constexpr ProjectChangeInfo SurveyAnswers = OnlyFlag(17);

} // namespace ProjectChange
