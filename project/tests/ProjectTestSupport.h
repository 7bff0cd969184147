// Fakes of the services around the project model and a fixture that gives
// every test a fresh project document, a main window and answered message
// boxes.
#pragma once

#include <interfaces/HostServices.h>
#include <project/ManagerProject.h>
#include <project/QVXSorvaSession.h>
#include <project/TavexStudy.h>
#include <presenter/clips/ClipFactory.h>

#include <platform/com/Guid.h>
#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace project_test {

inline QString Q(const CString& text)
{
    return text.qt();
}

inline CString C(const QString& text)
{
    return CString(text);
}

// A GUID whose every byte is the same value.
inline GUID GuidOf(BYTE value)
{
    GUID guid;
    // Multiplying by a pattern of ones repeats the byte: 0x21 gives 0x21212121 here and 0x2121 in
    // the two 16-bit fields. With all bytes equal, the GUID reads the same in either byte order.
    guid.Data1 = 0x01010101u * value;
    guid.Data2 = static_cast<WORD>(0x0101u * value);
    guid.Data3 = static_cast<WORD>(0x0101u * value);
    for (BYTE& b : guid.Data4)
        b = value;
    return guid;
}

// Missing parent folders are made first, and an existing file is replaced. The default content is
// one byte, so the file is not empty. A failed ASSERT_TRUE leaves only this helper: the test is
// marked failed but runs on.
inline void WriteFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty file; use Exists where the
// difference matters.
inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QFileInfo::exists follows links and says false for a link whose target is gone. The second check
// counts such a link as present.
inline bool Exists(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// Each answer comes from a public field that a test sets directly. The fields are independent: by
// default the main window is said to exist while its widget pointer is null.
class FakeShell : public IProjectShell
{
public:
    bool MainWindowExists() const override { return mainWindow; }
    CString GetRecentProject(int index) const override
    {
        // An index outside the list, negative ones included, gives an empty string, so callers may
        // probe past the end.
        return index >= 0 && index < static_cast<int>(recent.size()) ? recent[index] : CString();
    }
    CString GetBaseProjectPath() const override { return baseProjectPath; }
    CString GetPreferencesSavedPath() const override { return preferencesSavedPath; }
    QWidget* GetMainWindow() const override { return window; }

    bool mainWindow = true;
    QWidget* window = nullptr;
    std::vector<CString> recent;
    CString baseProjectPath;
    CString preferencesSavedPath;
};

// A clip as the presenter and reporter keep them: the three parts of its
// audio note path, and a picture.
class FakeClip : public IProjectMovieClip
{
public:
    explicit FakeClip(Kind kind = VideoClip) : kind(kind) {}

    Kind GetClipKind() const override { return kind; }
    // Name and folder, whatever the schema.
    bool Serialize(CArchive& ar, DWORD /*schema*/) override
    {
        // Loading must read the strings in the order they were stored, name before folder, because
        // the archive holds no field names.
        if (ar.IsStoring())
            ar << name << folder;
        else
            ar >> name >> folder;
        return true;
    }
    const CString& GetName() const override { return name; }
    void SetName(LPCWSTR text) override { name = text; }
    const CString& GetFolder() const override { return folder; }
    // Null means no folder here and is stored as an empty string.
    void SetFolder(LPCWSTR text) override { folder = text ? text : u""; }
    const GUID& GetRecordingGUID() const override { return recording; }
    LONGLONG GetStartTime() const override { return start; }
    void SetTextNote(LPCWSTR note) override { textNote = note; }
    void SetAudioNoteBaseFolder(LPCWSTR folder) override { baseFolder = folder ? folder : u""; }
    void SetAudioNoteSubFolder(LPCWSTR folder) override { subFolder = folder; }
    void SetAudioNoteFileName(LPCWSTR file) override { fileName = file; }
    // All three parts are needed: "base", "sub" and "a.wav" give base\sub\a.wav, while one empty
    // part makes the whole path empty.
    CString GetAudioNotePath() const override
    {
        if (baseFolder.IsEmpty() || subFolder.IsEmpty() || fileName.IsEmpty())
            return {};
        return baseFolder + u"\\" + subFolder + u"\\" + fileName;
    }
    bool AudioNoteExists() const override
    {
        const CString path = GetAudioNotePath();
        // The path is joined with backslashes, so NativePath converts it before the file system is
        // asked.
        return !path.IsEmpty() && QFileInfo::exists(QString(NativePath(path)));
    }
    // A picture name alone is not enough; the file has to exist at the time of the call.
    bool HasPicture() const override { return !picture.IsEmpty() && QFileInfo::exists(Q(picture)); }
    CString GetImageFilePath() const override { return picture; }
    // Reads no media and only notes the arguments. The owner is compared with the recording and
    // then let go, so the clip does not keep the recording alive.
    void ReadRecordingMedia(LONGLONG start, LONGLONG end, QVXSorvaSession* recording,
                            const std::shared_ptr<QVXSorvaSession>& owner) override
    {
        mediaStart = start;
        mediaEnd = end;
        mediaRecording = recording;
        ownerHeld = owner.get() == recording;
    }

    Kind kind;
    CString name = u"Clip 1";
    CString folder;
    GUID recording = GUID_NULL;
    LONGLONG start = 0;
    CString textNote;
    CString baseFolder;
    CString subFolder;
    CString fileName;
    CString picture;
    // Both times start at -1, so a test can tell an untouched clip from one given a range starting
    // at 0.
    LONGLONG mediaStart = -1;
    LONGLONG mediaEnd = -1;
    // A plain pointer for comparing identity; it says nothing about whether the recording still
    // lives.
    QVXSorvaSession* mediaRecording = nullptr;
    bool ownerHeld = false;
};

class FakeClipFactory : public IProjectClipFactory
{
public:
    // Makes a video clip and keeps it in last, so a test can inspect the clip that the code under
    // test received. A null recording is noted as GUID_NULL.
    std::shared_ptr<IProjectMovieClip> CreateMovieClip(const GUID* recording) override
    {
        recordingGuid = recording ? *recording : GUID_NULL;
        last = std::make_shared<FakeClip>(IProjectClip::VideoClip);
        return last;
    }
    std::shared_ptr<IProjectClip> CreateClip(IProjectClip::Kind kind) override
    {
        // Clips made here are not kept in last, which stays the latest one from CreateMovieClip.
        return std::make_shared<FakeClip>(kind);
    }
    GUID recordingGuid = GUID_NULL;
    std::shared_ptr<FakeClip> last;
};

// A recording whose markers and tasks name the given audio notes; with
// eventsKnown false it cannot name them, as one without its streams.
class FakeRecording : public QVXSorvaSession
{
public:
    using QVXSorvaSession::QVXSorvaSession;

    std::vector<CString> eventNotes;
    bool eventsKnown = true;

protected:
    // The notes are added even when eventsKnown is false; only the return value tells the caller
    // that the list cannot be relied on as complete.
    bool GetEventAudioNotes(CStringArray& paths) const override
    {
        for (const CString& note : eventNotes)
            paths.Add(note);
        return eventsKnown;
    }
};

class ProjectTest : public ::testing::Test
{
protected:
    // The registry and the project document outlive a single test in the process, so both are
    // reset before the test's services are put in place.
    void SetUp() override
    {
        tavex::ResetRegistryForTesting();
        CManagerProject::DestroyInstance();
        GetProjectHost() = ProjectHostServices{};
        // The host now points at members of this fixture, so TearDown has to clear it before they
        // are destroyed.
        GetProjectHost().shell = &shell;
        // The program's clip model, as start-up plugs it in; tests of saved
        // graphs put the reporter's in front (PlugReporterClips).
        GetProjectHost().clips = &clipFactory;
        // Each box is recorded and answered with OK, so no test waits for a user. The lambda
        // captures this fixture, which is why the earlier handler is kept and put back.
        previousHandler = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            boxes.push_back(call);
            return IDOK;
        });
        home = tavex::testing::Home();
    }

    void TearDown() override
    {
        // The document goes first, while the shell, the clip factory and the message box handler
        // are still there for anything its destruction calls.
        CManagerProject::DestroyInstance();
        GetProjectHost() = ProjectHostServices{};
        tavex::SetMessageBoxHandler(previousHandler);
        tavex::ResetRegistryForTesting();
    }

    CManagerProject* Project() { return CManagerProject::GetInstance(); }

    CPresenterClipFactory clipFactory;

    // An open project file in a fresh folder of the test's home.
    QString OpenProjectIn(const QString& folderName, DWORD version = kProjectFileVersion)
    {
        // The folder is created, but this helper writes no Study.tpr; the project is only told its
        // path and version.
        const QString folder = home + QLatin1Char('/') + folderName;
        QDir().mkpath(folder);
        Project()->SetProjectFile(C(folder + QStringLiteral("/Study.tpr")));
        Project()->SetFileVersion(version);
        return folder;
    }

    // A study with one recording of the given identity, in the project.
    std::shared_ptr<FakeRecording> AddRecording(BYTE guidByte, CTavexStudy* study = nullptr)
    {
        auto recording = std::make_shared<FakeRecording>(Project());
        recording->SetGUID(GuidOf(guidByte));
        // Without a project path there is nowhere to put the recording's folders, so they are
        // created only after OpenProjectIn.
        if (!Project()->GetProjectFolder().IsEmpty())
            recording->CreateFolders(Project()->GetProjectFolder(), true);
        if (!study) {
            study = new CTavexStudy();
            // Setting the top bit keeps the study's GUID apart from the recording's: 0x21 gives a
            // study of 0xA1. This works for bytes below 0x80; from there on both would be equal.
            study->SetStudyGUID(GuidOf(static_cast<BYTE>(0x80 | guidByte)));
            Project()->AppendStudy(study);
            // Gives up the reference from new. The study is still used below, so from here it
            // lives by the reference the project took in AppendStudy.
            study->Release();
        }
        study->AddSession(recording, true);
        return recording;
    }

    FakeShell shell;
    // The boxes shown so far, in order; a test checks their count and content here.
    std::vector<tavex::MessageBoxCall> boxes;
    tavex::MessageBoxHandler previousHandler;
    QString home;
};

} // namespace project_test
