// The command-line parser and the recorded processor affinity and priority.
#include <platform/win/CommandLine.h>
#include <platform/win/Process.h>

#include <gtest/gtest.h>

#include <sched.h>

namespace {

TEST(CommandLine, TheFirstPlainParameterIsTheFileAndSlashPathsAreNotFlags)
{
    struct Case {
        QStringList arguments;
        int command;
        const char16_t* file;
    };
    // A leading slash alone does not make a flag: /home/u/study.tpr is a file, while /p is a flag.
    // An unknown flag is skipped, and of two plain names the first wins.
    const Case cases[] = {
        {{}, CCommandLineInfo::FileNew, u""},
        {{"/home/u/study.tpr"}, CCommandLineInfo::FileOpen, u"/home/u/study.tpr"},
        {{"a.tpr", "b.tpr"}, CCommandLineInfo::FileOpen, u"a.tpr"},
        {{"/p", "doc.tpr"}, CCommandLineInfo::FilePrint, u"doc.tpr"},
        {{"-DDE"}, CCommandLineInfo::FileDDE, u""},
        {{"-unknown", "x.tpr"}, CCommandLineInfo::FileOpen, u"x.tpr"},
        {{"/pt", "f", "printer"}, CCommandLineInfo::FilePrintTo, u"f"},
    };
    for (const Case& c : cases) {
        // A new object for each case, since the parser stores its findings in it.
        CCommandLineInfo info;
        ParseCommandLine(info, c.arguments);
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(info.m_strFileName, CString(c.file)) << c.arguments.join(' ').toStdString();
    }
}

TEST(ProcessAffinity, TheMaskAskedForIsRecordedAndNothingIsPinned)
{
    // The recorded mask outlives a test, so it is reset before and after.
    tavex::ResetProcessStateForTesting();
    cpu_set_t before;
    // Process id 0 means the calling thread; this is the kernel's own view, kept for comparison.
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);

    DWORD_PTR processMask = 0, systemMask = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
    EXPECT_NE(systemMask, 0u);
    EXPECT_EQ(processMask, systemMask);
    // Keeps just the lowest set bit, a valid mask on any machine: 1100 & 0100 = 0100 in binary.
    const DWORD_PTR lowest = systemMask & (~systemMask + 1);
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), lowest));
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &processMask, &systemMask));
    EXPECT_EQ(processMask, lowest);
    // An empty mask is refused.
    EXPECT_FALSE(SetProcessAffinityMask(GetCurrentProcess(), 0));

    cpu_set_t after;
    ASSERT_EQ(sched_getaffinity(0, sizeof(after), &after), 0);
    // The kernel's set is unchanged, so the mask was recorded but not applied.
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
    tavex::ResetProcessStateForTesting();
}

TEST(ProcessPriority, ClassesAreCheckedAndRecorded)
{
    tavex::ResetProcessStateForTesting();
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), NORMAL_PRIORITY_CLASS);
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), HIGH_PRIORITY_CLASS);
    // A value that is no priority class is refused, and the earlier class stays recorded.
    EXPECT_FALSE(SetPriorityClass(GetCurrentProcess(), 0x1234));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), HIGH_PRIORITY_CLASS);
    tavex::ResetProcessStateForTesting();
}

} // namespace
