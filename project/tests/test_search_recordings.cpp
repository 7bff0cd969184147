// The project's recordings as the search host finds them.
#include "ProjectTestSupport.h"

#include <project/SearchRecordings.h>

using namespace project_test;

// Adds one recording to an open project and looks it up by GUID through the search host's
// interface, while the project is open and again after it is destroyed.
class SearchRecordingsTest : public ProjectTest
{
};

TEST_F(SearchRecordingsTest, RecordingsOfTheOpenProjectAreFoundWithTheirApplications)
{
    OpenProjectIn(QStringLiteral("Search"));
    const auto session = AddRecording(0x31);
    CStringArray names;
    names.Add(CString(u"word.exe"));
    names.Add(CString(u"calc.exe"));
    session->SetApplicationNames(names);

    ISearchRecordings* recordings = GetProjectSearchRecordings();
    const auto found = recordings->FindSession(GuidOf(0x31));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), session->GetName());
    EXPECT_EQ(found->GetApplicationNames(), (std::vector<CString>{CString(u"word.exe"), CString(u"calc.exe")}));
    EXPECT_EQ(recordings->FindSession(GuidOf(0x32)), nullptr);

    // The interface pointer fetched before this call is used again after it, so it must outlive
    // the project instance.
    CManagerProject::DestroyInstance();
    EXPECT_EQ(recordings->FindSession(GuidOf(0x31)), nullptr) << "no project, no recordings";
}
