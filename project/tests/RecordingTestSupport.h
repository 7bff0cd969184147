// A project with generated recording folders: each test describes a summary,
// lets the generator write the folder, and opens it through the recording.
#pragma once

#include "ProjectTestSupport.h"

#include <project/QVXSorvaSession.h>

#include <tools/capturegen/RecordingFolders.h>

#include <QDir>
#include <QFile>

namespace project_test {

namespace gen = tavex::capturegen;

// The GUID of GuidOf(value) in its folder-name form.
inline std::u16string GuidText(BYTE value)
{
    return GuidToFolderName(GuidOf(value)).qt().toStdU16String();
}

class FakePlayerView : public IProjectPlayer
{
public:
    void SaveViewState() override {}
    void InitPlayer() override {}
    bool ShowsRecording(const GUID& recording) const override { return recording == shown; }
    LONGLONG GetPlayLength() const override { return length; }
    GUID shown = GUID_NULL;
    LONGLONG length = 0;
};

class RecordingTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        projectFolder = OpenProjectIn(QStringLiteral("Project"));
    }

    void TearDown() override
    {
        // An open recording holds itself until it is unloaded.
        for (const auto& recording : opened)
            recording->Unload();
        opened.clear();
        ProjectTest::TearDown();
    }

    // A summary of one segment "Rec1" with the recording's identity; the
    // screen codec counts as installed (code 0).
    gen::SummarySpec Spec(BYTE guidByte = 0x21) const
    {
        gen::SummarySpec recipe;
        recipe.guid = GuidText(guidByte);
        recipe.segments.push_back({u"Rec1", 5000, 65000, 3000, 64000});
        recipe.screenCodecCode = 0;
        recipe.screenCodecName = u"";
        return recipe;
    }

    // The folder of recording 0x21, whatever GUID its summary holds.
    QString Make(const gen::SummarySpec& recipe)
    {
        return gen::MakeRecordingFolder(projectFolder, recipe, GuidText(0x21));
    }

    // Empty stand-in media files of a segment (names by format version).
    void TouchMedia(const QString& recordingFolder, const QStringList& names)
    {
        for (const QString& name : names)
            WriteFile(recordingFolder + QStringLiteral("/RO_DATA/") + name);
    }

    std::shared_ptr<QVXSorvaSession> NewRecording(BYTE guidByte = 0x21)
    {
        auto recording = std::make_shared<QVXSorvaSession>(Project());
        EXPECT_TRUE(recording->SetGUID(GuidOf(guidByte)));
        return recording;
    }

    // SetGUID, CreateFolders (without create) and Open.
    int OpenRecording(const std::shared_ptr<QVXSorvaSession>& recording)
    {
        const int folders = recording->CreateFolders(C(projectFolder), false);
        if (folders != 0)
            return folders;
        opened.push_back(recording);
        return recording->Open(recording->GetGUID(), recording);
    }

    QString ModData(BYTE guidByte = 0x21) const
    {
        return projectFolder + QLatin1Char('/') + QString::fromStdU16String(GuidText(guidByte)) +
               QStringLiteral("/MOD_DATA");
    }

    QString projectFolder;
    std::vector<std::shared_ptr<QVXSorvaSession>> opened;
};

} // namespace project_test
