// Saving a frame: the proposed name, the chosen type and extension, the
// remembered folder and extension, the question about a ".bmp" written in
// place of another extension, and a failed grab asking again.
#include "PlayerTestSupport.h"

#include <platform/testing/TestEnvironment.h>
#include <platform/win/AppProfile.h>
#include <platform/win/MessageBox.h>

#include <utility/FileDialogs.h>

#include <QFile>
#include <QImageReader>

namespace {

using namespace player_test;

class FrameSavingTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        profile.SetRegistryKey(u"Plindorex", u"Tavex");
        AfxSetAppProfile(&profile);
        folder = tavex::testing::Home() + QStringLiteral("/frames");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        profile.WriteProfileString(kSection, u"DefaultDir", CString(folder + QLatin1Char('/')));
        EnterRecordingMode();
    }
    void TearDown() override
    {
        tavex::SetFileDialogChooser(nullptr);
        tavex::SetMessageBoxHandler(nullptr);
        AfxSetAppProfile(nullptr);
        PlayerTest::TearDown();
    }
    // The dialog's answers in turn; what it was asked is kept.
    void Choose(std::vector<QString> names)
    {
        answers = std::move(names);
        tavex::SetFileDialogChooser([this](const tavex::FileDialogRequest& request) -> std::optional<QStringList> {
            requests.push_back(request);
            if (answers.empty())
                return std::nullopt;
            const QString name = answers.front();
            answers.erase(answers.begin());
            return QStringList{folder + QLatin1Char('/') + name};
        });
    }
    std::vector<QString> answers;
    static constexpr const WCHAR* kSection = u"1.0\\Tavex Manager\\Settings\\Screenshots";
    CWinAppProfile profile;
    QString folder;
    std::vector<tavex::FileDialogRequest> requests;
};

TEST_F(FrameSavingTest, AnotherExtensionIsSavedAsBmpWithTheBmpEncoder)
{
    Choose({QStringLiteral("x.jpeg")});
    player.SaveScreenFrame();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, CString(u"Screen Frame"));
    EXPECT_EQ(player.GetFrameFile().qt(), folder + QStringLiteral("/x.bmp"));
    EXPECT_EQ(player.GetFrameImageType(), CString(u"image/bmp"));
    EXPECT_EQ(profile.GetProfileString(kSection, u"DefaultExt"), CString(u".bmp"));
    ASSERT_EQ(player.grabs.size(), 1u);
    EXPECT_TRUE(player.grabs[0].first);

    auto* frame = new QImage(64, 48, QImage::Format_RGB32);
    frame->fill(QColor(10, 200, 30));
    player.OnFrameGrabbed(frame);
    QImageReader reader(folder + QStringLiteral("/x.bmp"));
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    EXPECT_EQ(reader.size(), QSize(64, 48));

    // A .jpg stays JPEG and is remembered as the extension.
    Choose({QStringLiteral("y.JPG")});
    player.SaveScreenFrame();
    EXPECT_EQ(player.GetFrameImageType(), CString(u"image/jpeg"));
    EXPECT_EQ(profile.GetProfileString(kSection, u"DefaultExt"), CString(u".JPG"));
}

TEST_F(FrameSavingTest, TheProposedNameIsTheNextFreeOne)
{
    QFile(folder + QStringLiteral("/Screen Frame.bmp")).open(QIODevice::WriteOnly);
    Choose({});
    player.SaveScreenFrame();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, CString(u"Screen Frame (2)"));
    EXPECT_EQ(requests[0].initialFolder.qt(), folder + QLatin1Char('/'));
    EXPECT_TRUE(player.grabs.empty()); // Cancel grabs nothing
}

TEST_F(FrameSavingTest, ABmpWrittenInPlaceOfTheChosenNameIsAskedAboutAndNoAsksAgain)
{
    QFile(folder + QStringLiteral("/x.bmp")).open(QIODevice::WriteOnly);
    std::vector<QString> asked;
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        asked.push_back(call.text);
        return asked.size() == 1 ? IDNO : IDYES;
    });
    Choose({QStringLiteral("x.png"), QStringLiteral("x.tif")});
    player.SaveScreenFrame();
    EXPECT_EQ(requests.size(), 2u);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("x.bmp already exists.")));
    EXPECT_EQ(player.GetFrameFile().qt(), folder + QStringLiteral("/x.bmp"));
    EXPECT_EQ(player.grabs.size(), 1u);
}

TEST_F(FrameSavingTest, AFailedGrabShowsTheMessageAndAsksAgain)
{
    Choose({QStringLiteral("a.bmp"), QStringLiteral("b.bmp")});
    player.SaveScreenFrame();
    std::vector<QString> asked;
    tavex::SetMessageBoxHandler([&](const tavex::MessageBoxCall& call) {
        asked.push_back(call.text);
        return IDOK;
    });
    player.OnFrameGrabbed(nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(
        asked[0].startsWith(QStringLiteral("Could not save video frame to ") + folder + QStringLiteral("/a.bmp.")));
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(player.grabs.size(), 2u);
    EXPECT_EQ(player.GetFrameFile().qt(), folder + QStringLiteral("/b.bmp"));
}

} // namespace
