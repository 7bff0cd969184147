// Graph templates: the files of the default folder and the user's registry
// templates, read back through the saved graph's form; damaged or other
// schemas skipped; names refused; the list's headers, links and commands.
#include <reporter/ReportTemplates.h>

#include <project/tests/ProjectTestSupport.h>

#include <platform/win/MessageBox.h>
#include <platform/win/Registry.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace project_test;

namespace {

// The 2 is the current kind, which the first test reads back after the graph has gone through a
// file. The null GUID leaves the graph without a study.
std::unique_ptr<CReportClip> Graph(const char16_t* name)
{
    CReportDefinition definition;
    definition.SetName(name);
    return std::make_unique<CReportClip>(definition, std::vector<CGraphWndSettings>(), 2, GUID_NULL);
}

// An existing file is overwritten. The QFile closes at the end of the function, so the bytes are
// on disk before the list loads the folder.
void WriteBytes(const QString& path, const std::vector<BYTE>& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

class ReportTemplates : public ProjectTest
{
protected:
    // Leaves the folder empty: each test writes the files it needs, and the user templates come
    // from SaveUserTemplate.
    void SetUp() override
    {
        ProjectTest::SetUp();
        folder = home + QStringLiteral("/DefRptTemplates");
        QDir().mkpath(folder);
    }
    std::vector<QString> Texts(const CReportTemplateList& list)
    {
        std::vector<QString> texts;
        for (const auto& item : list.GetItems())
            texts.push_back(item.text.qt());
        return texts;
    }
    QString folder;
};

} // namespace

TEST_F(ReportTemplates, DefaultFilesLoadAndOtherSchemasOrDamagedFilesAreSkipped)
{
    WriteBytes(folder + QStringLiteral("/Times.tpl"), WriteTemplate(*Graph(u"Times & Tasks")));
    // The data starts with the schema as a little-endian DWORD. With byte 0 set to 1 and byte 2 to
    // 2 it reads 0x20001, one above the schema 0x20000 that is accepted.
    std::vector<BYTE> newer = WriteTemplate(*Graph(u"Newer"));
    newer[0] = 0x01;
    newer[2] = 0x02; // 0x20001
    WriteBytes(folder + QStringLiteral("/Newer.tpl"), newer);
    std::vector<BYTE> cut = WriteTemplate(*Graph(u"Cut"));
    // The schema at the front stays intact, so this file fails only when its body runs out.
    cut.resize(cut.size() / 2);
    WriteBytes(folder + QStringLiteral("/Cut.TPL"), cut);
    // Sound template data under another extension, and below it a folder that bears the right one:
    // neither may count as a template.
    WriteBytes(folder + QStringLiteral("/Other.txt"), WriteTemplate(*Graph(u"Other")));
    QDir().mkpath(folder + QStringLiteral("/Folder.tpl"));

    CReportTemplateList list;
    list.LoadDefaultTemplates(CString(folder));
    // Must hold before element 0 is read. Of the five entries in the folder only Times.tpl is
    // loaded.
    ASSERT_EQ(list.GetDefaultCount(), 1);
    EXPECT_EQ(list.GetTemplates()[0]->GetReportName(), u"Times & Tasks");
    EXPECT_EQ(list.GetTemplates()[0]->GetCurrentKind(), 2);
    ASSERT_TRUE(list.FillTemplateList());
    // With no user templates their header is still listed, followed by the empty row and the
    // default group.
    EXPECT_EQ(Texts(list),
              (std::vector<QString>{"User-defined templates", "", "Default templates", "#hTimes & Tasks#h"}))
        << "a default template's name stays as stored";
    EXPECT_EQ(list.GetItems().back().command, ID_TEMPLATE_FIRST);
}

TEST_F(ReportTemplates, UserTemplatesFollowTheDefaultsAndDeletingRenumbersTheLinks)
{
    WriteBytes(folder + QStringLiteral("/Times.tpl"), WriteTemplate(*Graph(u"Times")));
    for (const char16_t* name : {u"A&B", u"Clicks", u"Errors"})
        ASSERT_TRUE(SaveUserTemplate(name, *Graph(name)));
    CStringArray names;
    ASSERT_TRUE(GetUserTemplateNames(names));
    EXPECT_EQ(names.GetSize(), 3);

    CReportTemplateList list;
    list.LoadDefaultTemplates(CString(folder));
    ASSERT_TRUE(list.FillTemplateList());
    EXPECT_EQ(Texts(list), (std::vector<QString>{"User-defined templates", "#hA&&B#h", "#hClicks#h", "#hErrors#h", "",
                                                 "Default templates", "#hTimes#h"}));
    // Commands are numbered with the defaults first, although the user's rows are shown first:
    // Times is + 0, A&B + 1, Clicks + 2 and Errors + 3.
    EXPECT_EQ(list.GetItems()[3].command, ID_TEMPLATE_FIRST + 3);
    EXPECT_FALSE(list.IsUserTemplateCommand(ID_TEMPLATE_FIRST)) << "the default template";
    EXPECT_TRUE(list.IsUserTemplateCommand(ID_TEMPLATE_FIRST + 1));
    EXPECT_FALSE(list.IsUserTemplateCommand(0)) << "headers have no command";

    ASSERT_TRUE(DeleteUserTemplate(u"Clicks"));
    // Filling again reads the user's templates afresh and keeps the defaults already loaded.
    // "Errors" moves up to row 2 and its command from + 3 to + 2.
    ASSERT_TRUE(list.FillTemplateList());
    ASSERT_EQ(list.GetItems()[2].text, u"#hErrors#h");
    const UINT errors = list.GetItems()[2].command;
    EXPECT_EQ(errors, ID_TEMPLATE_FIRST + 2);
    ASSERT_NE(list.FindByCommand(errors), nullptr);
    EXPECT_EQ(list.FindByCommand(errors)->GetReportName(), u"Errors");
    // The highest old command now lies past the last template and finds null, not a neighbour.
    EXPECT_EQ(list.FindByCommand(ID_TEMPLATE_FIRST + 3), nullptr);
}

TEST_F(ReportTemplates, WithoutTheFolderThereIsNoDefaultGroupAndADamagedValueIsSkipped)
{
    ASSERT_TRUE(SaveUserTemplate(u"Good", *Graph(u"Good")));
    HKEY key = nullptr;
    // The key is made by hand, since SaveUserTemplate writes only values that can be read back.
    const CString path = UserTemplatesKey() + u"\\Damaged";
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_CURRENT_USER, path.GetString(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    // The first four bytes read as the accepted schema 0x20000 and the last two are far too short
    // for a graph, so the value passes the schema check and fails in its body.
    const BYTE junk[] = {0, 0, 2, 0, 9, 9};
    RegSetValueEx(key, u"Value", 0, REG_BINARY, junk, sizeof junk);
    RegCloseKey(key);

    CReportTemplateList list;
    list.LoadDefaultTemplates(CString(home + QStringLiteral("/NoSuchFolder")));
    ASSERT_TRUE(list.FillTemplateList());
    // A folder that does not exist leaves out the empty row and the second header as well, not
    // just the links.
    EXPECT_EQ(Texts(list), (std::vector<QString>{"User-defined templates", "#hGood#h"}));
}

TEST_F(ReportTemplates, NamesWithABackslashOrOf256CharactersAreRefusedAndSaidSo)
{
    // Both sides of the length limit are covered: 255 characters are accepted, 256 are not. The
    // empty name is refused too.
    struct Case {
        CString name;
        bool valid;
    } cases[] = {
        {u"a\\b", false},
        {u"", false},
        {CString(QString(256, QLatin1Char('x'))), false},
        {CString(QString(255, QLatin1Char('x'))), true},
    };
    for (Case& c : cases) {
        boxes.clear();
        EXPECT_EQ(SaveUserTemplate(c.name, *Graph(u"T")), c.valid) << c.name.qt().size();
        // Each refusal shows exactly one message box and a success shows none. The boxes are
        // cleared per case so that the counts do not add up.
        EXPECT_EQ(boxes.size(), c.valid ? 0u : 1u);
    }
    CStringArray names;
    GetUserTemplateNames(names);
    // Only the name of 255 characters was stored; a refused name leaves nothing behind.
    EXPECT_EQ(names.GetSize(), 1);
    boxes.clear();
    EXPECT_FALSE(DeleteUserTemplate(u"Never saved"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Never saved")));
}
