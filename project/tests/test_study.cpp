// The study: its definition and recordings, the order of recordings by name,
// its part of the project file, its graphs and their files, and its icons.
#include "ProjectTestSupport.h"

#include <interfaces/ProjectTrees.h>
#include <reporter/ReportClip.h>
#include <project/SessionFolderServices.h>

#include <tools/capturegen/ProjectFolders.h>

using namespace project_test;
namespace gen = tavex::capturegen;

namespace {

// Copies the generator's bytes into a QByteArray with its own storage, so a temporary such as the
// result of GraphFile can be passed. The length is given explicitly because the files are binary
// and may hold zero bytes.
QByteArray Q8(const gen::Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A study whose definition cannot be written.
class UnwritableStudy : public CTavexStudy
{
protected:
    // Writes the real section first and only then reports failure. The caller sees a false result
    // while the document still holds the section, so the test can follow what is written after it.
    bool WriteStudyConfigSection(QVXXmlString& document) override
    {
        CTavexStudy::WriteStudyConfigSection(document);
        return false;
    }
};

// Counts a literal, case-sensitive piece of text. Callers include the closing bracket: "<Session>"
// then matches neither "<SessionGUID>" nor "<SessionFolder0>".
int Count(const CString& text, LPCWSTR what)
{
    return static_cast<int>(text.qt().count(QString::fromUtf16(what)));
}

} // namespace

// Gives each test a fresh study, held by one COM reference, with a fixed GUID. Recordings are
// created through Named and handed to the study, which keeps them alive when the test drops the
// returned pointer.
class StudyTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        PlugReporterClips(); // saved graphs are the reporter's
        // Attach takes over the reference that the new object starts with; a plain assignment
        // would add another one.
        study.Attach(new CTavexStudy());
        // The graph file is named after this GUID. GuidOf(0x70) repeats the byte, which gives the
        // 70707070-... file name expected further down.
        study->SetStudyGUID(GuidOf(0x70));
    }
    // Undoes SetUp in reverse order. The study is closed and released first, while the project is
    // still there; then the shared services and project trees that a test may have replaced go
    // back to their defaults, so that no stub reaches the next test.
    void TearDown() override
    {
        if (study)
            study->Close();
        study = nullptr;
        ResetSessionFolderServices();
        GetProjectTrees() = ProjectTrees{};
        ProjectTest::TearDown();
    }

    // Adds a recording to the main folder when folder is null, and to the given sub-folder
    // otherwise. The sub-folder must already belong to the study, since AddSessionToFolder refuses
    // any other and its result is not checked here. GUID and name are set before the recording is
    // added.
    std::shared_ptr<QVXSorvaSession> Named(BYTE guid, LPCWSTR name, CSorvaneSessionFolder* folder = nullptr)
    {
        auto recording = std::make_shared<QVXSorvaSession>(Project());
        recording->SetGUID(GuidOf(guid));
        recording->SetName(name);
        if (folder)
            study->AddSessionToFolder(recording, folder);
        else
            study->AddSession(recording, true);
        return recording;
    }

    CComPtr<CTavexStudy> study;
};

TEST_F(StudyTest, GuidsAreSortedByRecordingNameCodeUnitByCodeUnit)
{
    auto sub = std::make_shared<CSorvaneSessionFolder>();
    study->AddSubFolder(sub);
    Named(1, u"b");
    Named(2, u"", sub.get());
    Named(3, u"a");
    Named(4, u"B", sub.get());
    // The names behind these GUIDs are "b", "" and "a". The empty name sorts first, so the order
    // becomes 2, 3, 1; GUID 2 also shows that names are looked up in sub-folders.
    std::vector<GUID> guids = {GuidOf(1), GuidOf(2), GuidOf(3)};
    ASSERT_TRUE(study->SortSessionGuidsByName(guids));
    EXPECT_EQ(guids, (std::vector<GUID>{GuidOf(2), GuidOf(3), GuidOf(1)}));
    // "a" is 0x61 and "B" is 0x42, so comparing code units puts "B" first, where an alphabetical
    // order would put it last.
    guids = {GuidOf(3), GuidOf(4)};
    ASSERT_TRUE(study->SortSessionGuidsByName(guids));
    EXPECT_EQ(guids, (std::vector<GUID>{GuidOf(4), GuidOf(3)})) << "upper case first";
    guids = {GuidOf(1), GuidOf(9)};
    EXPECT_FALSE(study->SortSessionGuidsByName(guids)) << "a GUID with no recording here";
}

TEST_F(StudyTest, RecordingsAreBoundToTheStudyAndCountedInEveryFolder)
{
    auto sub = std::make_shared<CSorvaneSessionFolder>();
    EXPECT_TRUE(study->AddSubFolder(sub));
    const auto main = Named(1, u"main");
    const auto inSub = Named(2, u"sub", sub.get());
    EXPECT_EQ(main->GetStudy(), static_cast<ITavexProject*>(study.p));
    EXPECT_EQ(inSub->GetStudy(), static_cast<ITavexProject*>(study.p));
    EXPECT_EQ(study->GetSessionCount(), 2);
    EXPECT_EQ(study->FindSession(GuidOf(2)), inSub);
    // This folder is never added to the study, so adding to it must fail even though the recording
    // itself is one of the study's.
    CSorvaneSessionFolder stranger;
    EXPECT_FALSE(study->AddSessionToFolder(main, &stranger));
    EXPECT_TRUE(study->IsFolderOfStudy(sub.get()));
    EXPECT_FALSE(study->IsFolderOfStudy(&stranger));

    // Adding the recordings may have set these flags. With both cleared, a modified study
    // afterwards can only come from the removal, which takes place in the sub-folder.
    study->SetModified(false);
    sub->SetFolderModified(false);
    // The local inSub keeps the recording alive after it leaves the study, so the same pointer can
    // be passed again below. The second call finds nothing and returns false.
    EXPECT_TRUE(study->RemoveSession(inSub.get(), true));
    EXPECT_TRUE(study->IsModified());
    EXPECT_FALSE(study->RemoveSession(inSub.get(), true));

    ITavexProject* face = nullptr;
    ASSERT_EQ(study->QueryInterface(__uuidof(ITavexProject), reinterpret_cast<void**>(&face)), S_OK);
    // Both sides are cast to void* because comparing typed pointers would let the compiler adjust
    // for the base class and hide an offset. QueryInterface added a reference to the raw pointer,
    // hence the Release at the end.
    EXPECT_EQ(static_cast<void*>(face), static_cast<void*>(study.p)) << "the interface is the first base";
    EXPECT_EQ(face->GetTaskIDs(nullptr), E_POINTER);
    face->Release();
}

TEST_F(StudyTest, WritingGoesOnPastAFailedDefinitionAndKeepsTheStudyModified)
{
    // The fixture's study writes normally, so this test builds its own and closes it itself at the
    // end.
    CComPtr<CTavexStudy> failing;
    failing.Attach(new UnwritableStudy());
    std::vector<std::shared_ptr<CSorvaneSessionFolder>> folders;
    for (int i = 0; i < 3; ++i) {
        auto folder = std::make_shared<CSorvaneSessionFolder>();
        folder->SetName(C(QStringLiteral("Folder %1").arg(i)), true);
        failing->AddSubFolder(folder);
        auto recording = std::make_shared<QVXSorvaSession>(Project());
        recording->SetGUID(GuidOf(static_cast<BYTE>(0x10 + i)));
        failing->AddSessionToFolder(recording, folder.get());
    }
    // Stands in for the recording's own writer with the smallest element that can be counted.
    // TearDown puts the default back.
    GetSessionFolderServices().writeXml = [](QVXSorvaSession& recording, QVXXmlString& document) {
        document.OpenElement(u"Session");
        document.AddElement(u"SessionGUID", 1, recording.GetGUIDString().GetString());
        document.CloseElement(u"Session");
        return true;
    };
    QVXXmlString document;
    EXPECT_FALSE(failing->WriteXml(document));
    EXPECT_TRUE(failing->IsModified());
    for (int i = 0; i < 3; ++i) {
        // Sub-folder elements are numbered from 0 in folder order: SessionFolder0, SessionFolder1
        // and SessionFolder2. Each must occur once, although the definition written before them
        // failed.
        const CString element = TFormat(u"<SessionFolder%d>", i);
        EXPECT_EQ(Count(document, element), 1) << i;
    }
    EXPECT_EQ(Count(document, u"<Session>"), 3) << "every sub-folder keeps its recordings";
    failing->Close();
}

TEST_F(StudyTest, ARecordingThatFailsToWriteFailsItsFolderAndStudyAfterEverythingIsWritten)
{
    auto sub = std::make_shared<CSorvaneSessionFolder>();
    study->AddSubFolder(sub);
    Named(1, u"first");
    Named(2, u"fails");
    Named(3, u"in sub", sub.get());
    GetSessionFolderServices().writeXml = [](QVXSorvaSession& recording, QVXXmlString& document) {
        document.OpenElement(u"Session");
        document.AddElement(u"SessionGUID", 1, recording.GetGUIDString().GetString());
        document.CloseElement(u"Session");
        // The element is complete before failure is reported. A count of three therefore shows
        // that the recordings after the failing one, and the sub-folder, were still visited.
        return recording.GetName() != u"fails";
    };
    QVXXmlString document;
    EXPECT_FALSE(study->WriteXml(document));
    EXPECT_EQ(Count(document, u"<Session>"), 3);
    EXPECT_TRUE(study->IsModified());
    // Modified flags are kept for each folder. The only recording in sub was written, so its flag
    // is cleared, while the failure in the main folder keeps the study modified.
    EXPECT_FALSE(sub->IsModified()) << "the sub-folder itself was written";

    // This writer adds nothing and only reports success, so the outcome depends on the return
    // value and not on the text. One complete pass is enough to clear the flag left by the failed
    // one.
    GetSessionFolderServices().writeXml = [](QVXSorvaSession&, QVXXmlString&) { return true; };
    QVXXmlString again;
    EXPECT_TRUE(study->WriteXml(again));
    EXPECT_FALSE(study->IsModified());
}

TEST_F(StudyTest, AGraphFileWhoseThirdGraphFailsKeepsTheTwoBeforeItAndSetsTheFileAside)
{
    const QString folder = OpenProjectIn(QStringLiteral("Graphs"));
    std::vector<gen::GraphSpec> graphs(5);
    // Makes G1 to G5. Even indexes go to "Even\Deep" and odd ones to "Odd", so the first two
    // graphs already cover both folders.
    for (size_t i = 0; i < graphs.size(); ++i) {
        graphs[i].name = u"G" + std::u16string(1, static_cast<char16_t>(u'1' + i));
        graphs[i].folder = i % 2 ? u"Odd" : u"Even\\Deep";
    }
    // Only the graph at index 2 gets a version that the reader refuses. G4 and G5 are valid but
    // lie behind it and are lost with it.
    graphs[2].definitionVersion = 0x1FFFF;
    std::vector<QString> messages;
    // Collects the message texts and answers IDOK at once, so the test can count the warnings
    // without waiting for a user.
    const auto previous = tavex::SetMessageBoxHandler([&messages](const tavex::MessageBoxCall& call) {
        messages.push_back(call.text);
        return IDOK;
    });
    CString arv;
    // The last argument picks the file: false gives the graphs, true the list of graph folders,
    // which the round-trip test reads.
    ASSERT_TRUE(study->GetGraphFilePath(C(folder), arv, false));
    EXPECT_TRUE(Q(arv).endsWith(QStringLiteral("/70707070-7070-7070-7070-707070707070.arv")));
    WriteFile(Q(arv), Q8(gen::GraphFile(graphs)));
    // A partly read file still counts as loaded. The result is true as long as the file was there,
    // and the loss shows only in the message and in the shorter list.
    EXPECT_TRUE(study->LoadGraphs(C(folder)));
    CStringArray names;
    ASSERT_TRUE(study->GetGraphNames(names));
    // Graphs carry no length, so reading stops at the one that fails.
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[0], u"G1");
    EXPECT_EQ(names[1], u"G2");
    // Their folders are filed.
    ASSERT_EQ(study->GetGraphFolders().GetSize(), 2);
    EXPECT_EQ(study->GetGraphFolders()[0], u"Even\\Deep");
    EXPECT_EQ(study->FindGraphByName(u"g2"), study->GetGraphs()[1]);
    std::vector<std::shared_ptr<IProjectClip>> odd;
    // Folder names match without regard to case, as graph names do above. Only G2 is found,
    // because G4 was never read.
    study->GetGraphsInFolder(odd, u"odd");
    EXPECT_EQ(odd.size(), 1u);
    // The user hears of the file, and the next save keeps the dropped graph
    // in the old file, set aside.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains(Q(arv))) << messages[0].toStdString();
    // The bytes are taken before saving, since SaveGraphs puts a new file at the same path. The
    // copy set aside must equal them exactly.
    const QByteArray original = ReadBytes(Q(arv));
    ASSERT_TRUE(study->SaveGraphs(C(folder), kGraphFileVersion));
    EXPECT_EQ(ReadBytes(Q(arv) + QStringLiteral(".unreadable")), original);

    // A damaged file keeps the graphs before the damage; a missing one leaves
    // the list alone.
    graphs[2].definitionVersion = gen::kGraphSchema;
    // All five graphs are valid again, so the cut is the only damage. Half the file must give at
    // least one graph and at most three, and the user is told a second time.
    gen::Bytes cut = gen::GraphFile(graphs);
    cut.resize(cut.size() / 2);
    WriteFile(Q(arv), Q8(cut));
    study->LoadGraphs(C(folder));
    EXPECT_FALSE(study->GetGraphs().empty());
    EXPECT_LT(study->GetGraphs().size(), 4u);
    EXPECT_EQ(messages.size(), 2u);
    const size_t kept = study->GetGraphs().size();
    // This graph exists only in memory. If a load of the missing file cleared the list, the count
    // would drop from kept + 1.
    study->AddGraph(std::make_shared<CReportClip>());
    QFile::remove(Q(arv));
    EXPECT_FALSE(study->LoadGraphs(C(folder)));
    EXPECT_EQ(study->GetGraphs().size(), kept + 1);
    tavex::SetMessageBoxHandler(previous);
}

TEST_F(StudyTest, GraphsAndTheirFoldersReadBackFromTheGraphFiles)
{
    const QString folder = OpenProjectIn(QStringLiteral("RoundTrip"));
    for (int i = 0; i < 3; ++i) {
        // The kinds run 3, 4, 5, so each graph can be told from the others after loading and a
        // default value would be noticed.
        auto graph =
            std::make_shared<CReportClip>(CReportDefinition(), std::vector<CGraphWndSettings>(), 3 + i, GuidOf(0x70));
        graph->SetName(C(QStringLiteral("Graph %1").arg(i)));
        graph->SetFolder(i == 1 ? u"Times\\Tasks" : u"Clicks");
        study->AddGraph(graph);
    }
    // No graph lies in this folder, so its name can come back only from the separate folder list
    // and not from the graph file.
    study->AddStudyTreeFolder(u"Empty", kTreeFolderGraphs);
    ASSERT_TRUE(study->SaveGraphs(C(folder), kGraphFileVersion));

    CComPtr<CTavexStudy> loaded;
    loaded.Attach(new CTavexStudy());
    // The second study needs the same GUID, because the GUID decides which file in the project
    // folder it reads.
    loaded->SetStudyGUID(GuidOf(0x70));
    ASSERT_TRUE(loaded->LoadGraphs(C(folder)));
    ASSERT_EQ(loaded->GetGraphs().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The list holds clips by their interface. Casting to a reference throws if a loaded clip
        // is not a CReportClip, which fails the test.
        const auto& graph = dynamic_cast<const CReportClip&>(*loaded->GetGraphs()[i]);
        EXPECT_EQ(graph.GetName(), study->GetGraphs()[i]->GetName());
        EXPECT_EQ(graph.GetFolder(), study->GetGraphs()[i]->GetFolder());
        EXPECT_EQ(graph.GetCurrentKind(), 3 + i);
        EXPECT_EQ(graph.GetAudioNote().GetBaseFolder(), C(folder)) << "graphs take the project folder for their notes";
    }
    // Loading again replaces what the first load read.
    loaded->AddStudyTreeFolder(u"Unsaved", kTreeFolderGraphs);
    // "Unsaved" was added in memory after the first load and must be gone now. The names come back
    // sorted: "Empty" was added last but stands between "Clicks" and "Times\Tasks".
    ASSERT_TRUE(loaded->LoadGraphs(C(folder)));
    std::vector<std::u16string> folders;
    for (INT_PTR i = 0; i < loaded->GetGraphFolders().GetSize(); ++i)
        folders.emplace_back(loaded->GetGraphFolders()[i].GetString());
    EXPECT_EQ(folders, (std::vector<std::u16string>{u"Clicks", u"Empty", u"Times\\Tasks"}));
    CString arvf;
    ASSERT_TRUE(study->GetGraphFilePath(C(folder), arvf, true));
    QFile file(Q(arvf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Q8(gen::StringArrayFile({u"Clicks", u"Empty", u"Times\\Tasks"})));
}

// A pixel is grey when red, green and blue are equal. Each channel becomes grey * colour / 255,
// rounded down: for green 0x80, grey 128 gives 128 * 128 / 255 = 64 and grey 51 gives 25. The
// pixel keeps its own alpha, and even a fully transparent one is tinted. The pixel 10, 20, 30 is
// not grey and stays.
TEST_F(StudyTest, GreyPixelsAreScaledIntoTheColourAndOthersStay)
{
    QImage image(5, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(128, 128, 128, 200));
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));
    image.setPixel(2, 0, qRgba(0, 0, 0, 255));
    image.setPixel(3, 0, qRgba(10, 20, 30, 255));
    image.setPixel(4, 0, qRgba(51, 51, 51, 0));
    CTavexStudy::TintGreyPixels(image, qRgba(0xFF, 0x80, 0x00, 0xFF));
    EXPECT_EQ(image.pixel(0, 0), qRgba(128, 64, 0, 200));
    EXPECT_EQ(image.pixel(1, 0), qRgba(255, 128, 0, 255));
    EXPECT_EQ(image.pixel(2, 0), qRgba(0, 0, 0, 255));
    EXPECT_EQ(image.pixel(3, 0), qRgba(10, 20, 30, 255));
    EXPECT_EQ(image.pixel(4, 0), qRgba(51, 25, 0, 0));
}

TEST_F(StudyTest, MarkerIconsAreTintedWithTheirTypesColour)
{
    _MARKER red;
    // A COLORREF holds red in its lowest byte, so this is pure red; 0x00FF0000 further down is
    // pure blue.
    red.ColorRef = 0x000000FF;
    study->GetStudyConfig().m_markers.SetAt(3, red);
    EXPECT_EQ(study->GetMarkerImage(27, false, false), nullptr);
    EXPECT_TRUE(study->IsMarkerImageCacheLoaded()) << "the cache loads even for a type without an icon";
    EXPECT_EQ(study->GetMarkerImage(-1, true, true), nullptr);

    const QImage* plain = study->GetMarkerImage(3, false, false);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->size(), QSize(16, 16));
    // The artwork's flag is grey 128: red at half strength, alpha kept.
    EXPECT_EQ(plain->pixel(9, 5), qRgba(128, 0, 0, 255));
    EXPECT_EQ(qAlpha(plain->pixel(0, 0)), 0);
    // The two flags, text and then audio, change the picture independently. The images are
    // compared by content, because different pointers alone would prove nothing.
    const QImage* both = study->GetMarkerImage(3, true, true);
    const QImage* text = study->GetMarkerImage(3, true, false);
    const QImage* audio = study->GetMarkerImage(3, false, true);
    ASSERT_TRUE(both && text && audio);
    EXPECT_NE(*both, *plain);
    EXPECT_NE(*text, *audio);
    // Another type keeps its own colour.
    EXPECT_NE(study->GetMarkerImage(4, false, false)->pixel(9, 5), plain->pixel(9, 5));
    plain->save(tavex::testing::BuildDir() + QStringLiteral("/project/study-marker-red.png"));

    // A new definition rebuilds them.
    CStudyConfig blue;
    blue.SetStudyGUID(GuidOf(0x71));
    _MARKER blueMarker;
    blueMarker.ColorRef = 0x00FF0000;
    blue.m_markers.SetAt(3, blueMarker);
    // Replacing the definition empties the icon cache, so the icon is fetched again below and the
    // earlier pointers are not used any more. The study also takes over the GUID of the new
    // definition.
    EXPECT_TRUE(study->SetStudyConfig(blue));
    EXPECT_FALSE(study->IsMarkerImageCacheLoaded());
    EXPECT_EQ(study->GetMarkerImage(3, false, false)->pixel(9, 5), qRgba(0, 0, 128, 255));
    EXPECT_EQ(study->GetStudyGUID(), GuidOf(0x71));

    const QImage* task = study->GetTaskImage(4, false);
    const QImage* taskText = study->GetTaskImage(4, true);
    // Task id -1 still gets a picture, different from that of a real task, whereas marker type -1
    // gets none.
    const QImage* undefined = study->GetTaskImage(-1, true);
    ASSERT_TRUE(task && taskText && undefined);
    EXPECT_NE(*task, *taskText);
    EXPECT_NE(*undefined, *taskText);
}
