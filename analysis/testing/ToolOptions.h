// Options of every tool other than its defaults, as their blobs: for the
// engine's tests and the option fuzz target's seeds.
#pragma once

#include <analysis/CTavexAnalysisToolBase.h>
#include <analysis/testing/OptionBlob.h>

#include <utility>
#include <vector>

namespace tavex::analysis::testing {

// Non-default options of every tool, as their blobs.
inline std::vector<std::pair<int, CBlob>> OptionsOfEveryTool()
{
    // Nothing in a blob names its fields, so the order and width of the calls are the format: a
    // Byte written as a Dword shifts everything behind it. The marker count blob, for example, has
    // 17 bytes up to its first text list, 22 for that list (a count of 4, then 4 + 6 for Ann and 4
    // + 4 for Bo), 1 for the next flag and 22 for the last list, 62 in all. The catalog test
    // expects each blob back byte for byte after loading and saving, so an entry must have the
    // exact form in which its tool writes its options.
    return {
        {kToolTimeOnTask, CBlob().Dword(0x10001).Dword(1).Dword(1)},
        {kToolTaskScores, CBlob().Dword(0x10001).Dword(16).Dword(2)},
        {kToolMarkerCount, CBlob()
                               .Dword(0x10000)
                               .Dword(0)
                               .Byte(0)
                               .Dword(5)
                               .Dword(0x6)
                               .Texts({u"Ann", u"Bo"})
                               .Byte(1)
                               .Texts({u"Level 2"})},
        {kToolMarkerScores, CBlob().Dword(0x10000).Dword(1).Byte(1).Dword(0).Dword(0).Texts({}).Byte(0).Texts({})},
        {kToolMarkerTypeDistribution,
         CBlob().Dword(0x10000).Dword(3).Byte(0).Dword(1).Dword(0x22).Texts({}).Byte(0).Texts({})},
        {kToolMarkerScoreDistribution,
         CBlob().Dword(0x10000).Dword(5).Byte(0).Dword(2).Dword(0).Texts({}).Byte(1).Texts({u"Level 4", u"Level 1"})},
        {kToolMouseMovement, CBlob()
                                 .Dword(0x10000)
                                 .Dword(5)
                                 .Dword(0x2000)
                                 .Dword(0)
                                 .Dword(1)
                                 .Texts({u"Editor"})
                                 .Dword(0x1C)
                                 .Text(u"Report")},
        {kToolMouseClicks, CBlob().Dword(0x10000).Dword(3).Dword(0x101).Dword(8).Dword(0).Texts({}).Dword(0).Text(u"")},
        {kToolMaxTimeBetweenInputs,
         CBlob().Dword(0x10001).Dword(4).Dword(1).Dword(0).Dword(0x19).Texts({}).Texts({}).Text(u"")},
        {kToolSus, CBlob().Dword(0x10000).Dword(0).Texts({})},
        {kToolAnswerFrequency, CBlob().Dword(0x10000).Dword(1).Texts({u"Question 2", u"Question 5"})},
        {kToolAverageScores, CBlob().Dword(0x10000).Dword(2).Texts({u"Question 1"})},
        {kToolWebPageTime, CBlob()
                               .Dword(0x10001)
                               .Dword(1)
                               .Dword(2)
                               .Dword(0)
                               .Dword(10)
                               .Texts({})
                               .Texts({u"http://a/", u"http://b/"})
                               .Text(u"")},
        {kToolWebPageChanges, CBlob().Dword(0x10000).Dword(3).Text(u"Shop")},
        {kToolApplicationTime,
         CBlob().Dword(0x10001).Dword(3).Dword(0).Dword(0).Dword(10).Texts({u"Editor", u"Mail"}).Texts({}).Text(u"")},
        {kToolWindowTime,
         CBlob().Dword(0x10001).Dword(2).Dword(1).Dword(3).Dword(10).Texts({}).Texts({}).Text(u"Report - Editor")},
    };
}

} // namespace tavex::analysis::testing
