// Study configuration files: the task marker repair, what opens as stored or
// modified, damaged and old forms, the saved section order, the Save As
// proposals and a save that cannot finish.
#include <configeditor/ConfigFile.h>

#include <platform/win/MessageBox.h>
#include <platform/win/RecentFileList.h>
#include <platform/win/Registry.h>
#include <utility/QVXXmlString.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using Markers = std::map<DWORD, _MARKER>;

// Builds a map with just the given markers. It is emptied first, so that nothing a new map may
// start with gets into the test.
CMarkerMap MapOf(const Markers& markers)
{
    CMarkerMap map;
    map.RemoveAll();
    for (const auto& [type, marker] : markers)
        map.SetAt(type, marker);
    return map;
}

// Copies the map into a sorted one that tests can look up by type. GetNextAssoc moves the position
// on and sets it to null after the last entry, which ends the loop; an empty map gives an empty
// result.
Markers Contents(const CMarkerMap& map)
{
    Markers out;
    CMarkerMap::POSITION at = map.GetStartPosition();
    while (at) {
        DWORD type = 0;
        _MARKER marker;
        map.GetNextAssoc(at, type, marker);
        out[type] = marker;
    }
    return out;
}

// Answers message boxes in place of the user and keeps their texts. The handler holds a pointer to
// this object, so it must not be copied or moved, and the destructor has to take the handler out
// again.
struct Boxes {
    Boxes()
    {
        tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            texts.push_back(call.text);
            return answer;
        });
    }
    ~Boxes() { tavex::SetMessageBoxHandler(nullptr); }
    std::vector<QString> texts;
    // Read when a box comes up, so a test can change it between two boxes.
    int answer = IDOK;
};

// Gives each test a folder of its own and a message box handler, with short ways to save a study
// and to load it back.
class ConfigFileTest : public ::testing::Test
{
protected:
    QString PathOf(const QString& name) const { return dir.filePath(name); }
    // Saves the study with default session settings and fields. Without a name it writes to
    // study.trcfg, so a second save in the same test replaces the first. The path is returned even
    // when writing fails, with the reason in the test's output.
    CString Save(QVXSorvaStudyConfig& study, const QString& name = QStringLiteral("study.trcfg"))
    {
        QVXSorvaSessConfig session;
        QVXSorvaSessMetaConfig fields;
        const CString path(PathOf(name));
        CString error;
        EXPECT_TRUE(WriteConfigFile(path, session, fields, study, &error)) << error.qt().toStdString();
        return path;
    }
    // Answers the loader's result: 0 for a file that could not be opened, 1 for one that opened as
    // stored, 2 for one that opened modified. The session settings and fields read along with the
    // study are dropped.
    int Load(const CString& path, QVXSorvaStudyConfig& study)
    {
        QVXSorvaSessConfig session;
        QVXSorvaSessMetaConfig fields;
        return LoadConfigFile(path, session, fields, study);
    }
    QTemporaryDir dir;
    Boxes boxes;
};

// The comparison ignores case: "start task" under S (19) and "END TASK" under E (5) are taken for
// the task markers. Only their text changes. Position, colour and letter stay, so no other marker
// has to move.
TEST(TaskMarkerRepair, RelabelsMarkersOfAnotherCaseInPlace)
{
    CMarkerMap map = MapOf({{19, {3, u"start task", 0x11}}, {5, {1, u"END TASK", 0x22}}, {1, {0, u"Other", 0x33}}});
    // True reports that the map was changed, which the loader needs to know to open the file as
    // modified.
    EXPECT_TRUE(RepairTaskMarkers(map));
    const Markers after = Contents(map);
    EXPECT_EQ(after.at(19).Definition, CString(u"Start task"));
    EXPECT_EQ(after.at(19).ListCtrlPosition, 3);
    EXPECT_EQ(after.at(19).ColorRef, 0x11u);
    EXPECT_EQ(after.at(5).Definition, CString(u"End task"));
    EXPECT_EQ(after.at(5).ListCtrlPosition, 1);
    EXPECT_EQ(after.at(1).ListCtrlPosition, 0);
}

// S and E hold other markers and nothing resembles a task marker, so new ones are added under the
// first free letters, here A (1) and B (2). They take positions 0 and 1, and the others move down
// by two: 0, 1 and 2 become 2, 3 and 4.
TEST(TaskMarkerRepair, TakenStartAndEndLettersGiveTheFirstFreeLettersAtTheTop)
{
    CMarkerMap map = MapOf({{19, {0, u"Success", 1}}, {5, {1, u"Error", 2}}, {3, {2, u"Quote", 3}}});
    EXPECT_TRUE(RepairTaskMarkers(map));
    const Markers after = Contents(map);
    EXPECT_EQ(after.at(1).Definition, CString(u"Start task"));
    EXPECT_EQ(after.at(1).ListCtrlPosition, 0);
    // A COLORREF holds blue, green and red from the high byte to the low one, so this is green and
    // the End task's 0x0000FF is red.
    EXPECT_EQ(after.at(1).ColorRef, 0x00FF00u);
    EXPECT_EQ(after.at(2).Definition, CString(u"End task"));
    EXPECT_EQ(after.at(2).ListCtrlPosition, 1);
    EXPECT_EQ(after.at(2).ColorRef, 0x0000FFu);
    EXPECT_EQ(after.at(19).ListCtrlPosition, 2);
    EXPECT_EQ(after.at(5).ListCtrlPosition, 3);
    EXPECT_EQ(after.at(3).ListCtrlPosition, 4);
}

// With no letter free, S and E lose their own markers to the task markers, which move to the top.
// E stood at 4 and S at 18, so a marker moves down once for each of the two that stood below it:
// twice for A to D, once for F to R, not at all for T to Z. The positions still run from 0 to 25
// without a gap.
TEST(TaskMarkerRepair, AllLettersUsedTakesOverSAndEAndMovesOnlyThoseAbove)
{
    Markers all;
    for (DWORD type = 1; type <= 26; ++type)
        all[type] = _MARKER{static_cast<LONG>(type - 1), CString(QStringLiteral("Item %1").arg(type)), type};
    CMarkerMap map = MapOf(all);
    EXPECT_TRUE(RepairTaskMarkers(map));
    const Markers after = Contents(map);
    EXPECT_EQ(after.at(19).Definition, CString(u"Start task"));
    EXPECT_EQ(after.at(19).ListCtrlPosition, 0);
    // A letter that is taken over keeps its colour; the green and red are for newly added markers.
    EXPECT_EQ(after.at(19).ColorRef, 19u);
    EXPECT_EQ(after.at(5).Definition, CString(u"End task"));
    EXPECT_EQ(after.at(5).ListCtrlPosition, 1);
    for (DWORD type = 1; type <= 4; ++type) // A-D: two down
        EXPECT_EQ(after.at(type).ListCtrlPosition, static_cast<LONG>(type + 1)) << type;
    for (DWORD type = 6; type <= 18; ++type) // F-R: one down
        EXPECT_EQ(after.at(type).ListCtrlPosition, static_cast<LONG>(type)) << type;
    for (DWORD type = 20; type <= 26; ++type) // T-Z: kept
        EXPECT_EQ(after.at(type).ListCtrlPosition, static_cast<LONG>(type - 1)) << type;
}

// A definition close to the wanted one is preferred to taking over S and E. G (7) and I (9) are
// relabelled where they stand, so all 26 positions stay as they were.
TEST(TaskMarkerRepair, SimilarDefinitionsAreRelabelledWhenNoLetterIsFree)
{
    Markers all;
    for (DWORD type = 1; type <= 26; ++type)
        all[type] = _MARKER{static_cast<LONG>(type - 1), CString(QStringLiteral("Item %1").arg(type)), type};
    all[7].Definition = u"Task started";
    all[9].Definition = u"Task ended";
    CMarkerMap map = MapOf(all);
    EXPECT_TRUE(RepairTaskMarkers(map));
    const Markers after = Contents(map);
    EXPECT_EQ(after.at(7).Definition, CString(u"Start task"));
    EXPECT_EQ(after.at(9).Definition, CString(u"End task"));
    for (DWORD type = 1; type <= 26; ++type)
        EXPECT_EQ(after.at(type).ListCtrlPosition, static_cast<LONG>(type - 1)) << type;
}

TEST_F(ConfigFileTest, ExactMarkersOpenAsStoredWithTheirGuidAndModifiedWithout)
{
    QVXSorvaStudyConfig study;
    const CString path = Save(study);
    // Read into a second study, so that the comparison is between the file's content and the
    // original and not between an object and itself.
    QVXSorvaStudyConfig read;
    EXPECT_EQ(Load(path, read), 1);
    EXPECT_EQ(read.CompareWith(study) & kStudyFullMatch, kStudyFullMatch);
    EXPECT_TRUE(boxes.texts.empty());

    // The same without a GUID: the model gives the study a new one.
    QFile file(path.qt());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(file.readAll().constData() + 2));
    file.close();
    // Searched without the closing bracket, so the tag is found even if it carries attributes.
    const int start = text.indexOf(QStringLiteral("<StudyGUID"));
    ASSERT_GE(start, 0);
    const int end = text.indexOf(QStringLiteral("</StudyGUID>"), start);
    ASSERT_GT(end, start);
    // The closing tag is 12 characters long and has to go too. With start at 100 and end at 150,
    // 62 characters are removed, from the first bracket to the last.
    text.remove(start, end + 12 - start);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The byte order mark was left out of the text when it was read, so it is written again before
    // the UTF-16 units.
    file.write("\xFF\xFE", 2);
    file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    file.close();
    QVXSorvaStudyConfig noGuid;
    EXPECT_EQ(Load(path, noGuid), 2);
}

// Saving leaves the wrongly cased markers as they are; it is loading that repairs them, tells the
// user once and answers 2, so that the repair can be saved.
TEST_F(ConfigFileTest, RepairedMarkersShowTheMessageAndOpenModified)
{
    QVXSorvaStudyConfig study;
    study.m_markers = MapOf({{19, {0, u"start task", 1}}, {5, {1, u"END TASK", 2}}});
    const CString path = Save(study);
    QVXSorvaStudyConfig read;
    EXPECT_EQ(Load(path, read), 2);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("These markers have been added")));
    CString definition;
    EXPECT_TRUE(read.m_markers.GetDefinition(19, definition));
    EXPECT_EQ(definition, CString(u"Start task"));
}

// The one result that stands for no file at all. Damaged files, down to an empty one, answer
// something else, as the tests below show.
TEST_F(ConfigFileTest, MissingFileAnswersZero)
{
    QVXSorvaStudyConfig read;
    EXPECT_EQ(Load(CString(PathOf(QStringLiteral("none.trcfg"))), read), 0);
}

TEST_F(ConfigFileTest, SavedSectionsStandInTheirOrder)
{
    QVXSorvaStudyConfig study;
    const CString path = Save(study);
    QFile file(path.qt());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    // Two bytes of byte order mark come first and each unit takes two bytes, so 102 bytes hold 50
    // units. The length is passed because the bytes need not end in a 16-bit zero.
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    const QStringList order{QStringLiteral("<SorvaneConfig"),        QStringLiteral("<StudyConfig"),
                            QStringLiteral("<SorvaneUserDefConfig"), QStringLiteral("<SorvaneSessConfig"),
                            QStringLiteral("<FileVersion"),          QStringLiteral("<Validation"),
                            QStringLiteral("</SorvaneConfig>")};
    int last = -1;
    // Each tag must stand after the one before it. A missing tag fails as well: indexOf then
    // answers -1, which is never greater than `last`, not even at the start.
    for (const QString& tag : order) {
        const int at = text.indexOf(tag);
        EXPECT_GT(at, last) << tag.toStdString();
        last = at;
    }
}

// Loads three files that differ from what a save writes: one whose digest does not fit, one in
// 8-bit text without a byte order mark, and one with nothing but markers. Each has to open with
// the study name it holds.
TEST_F(ConfigFileTest, OtherFormsOpenWithWhatTheyHold)
{
    QVXSorvaStudyConfig study;
    study.SetStudyName(u"Forms");
    const CString path = Save(study);
    QFile file(path.qt());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);

    struct Case {
        const char* what;
        QByteArray content;
        const wchar_t* name;
    };
    QString wrongDigest = text;
    const int digest = wrongDigest.indexOf(QStringLiteral("<Validation"));
    // Overwrites the first four characters after the Validation tag and keeps the length, so the
    // rest of the file is untouched.
    wrongDigest.replace(wrongDigest.indexOf(QLatin1Char('>'), digest) + 1, 4, QStringLiteral("0000"));
    auto utf16 = [](const QString& value) {
        return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(value.utf16()), value.size() * 2);
    };
    QVXXmlString markersOnly;
    study.m_markers.WriteXml(markersOnly);
    // The markers stand directly under the root here, with no study section around them. No name
    // can be read, and the study ends up as "Unnamed Study", not as the "Default Study" of a new
    // configuration.
    const QString old = QStringLiteral("<?xml version=\"1.0\"?><SorvaneConfig>") + markersOnly.qt() +
                        QStringLiteral("</SorvaneConfig>");
    const Case cases[] = {
        {"wrong digest", utf16(wrongDigest), L"Forms"},
        {"8-bit text", text.toLatin1(), L"Forms"},
        {"markers only", utf16(old), L"Unnamed Study"},
    };
    for (const Case& c : cases) {
        // WriteOnly cuts the file to nothing first, so no bytes of a longer case before it remain.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        QVXSorvaStudyConfig read;
        // Either 1 or 2 will do, since the point is that the file opens, not whether it counts as
        // modified.
        EXPECT_NE(Load(path, read), 0) << c.what;
        EXPECT_EQ(read.GetStudyName().qt(), QString::fromWCharArray(c.name)) << c.what;
    }
}

TEST_F(ConfigFileTest, CutFilesOpenWithDefaults)
{
    QVXSorvaStudyConfig study;
    const CString path = Save(study);
    QFile file(path.qt());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    // The lengths are chosen for where they cut: an empty file, half a byte order mark, the mark
    // with half a character, two places inside the content, and an end without its last nine
    // bytes. Nine is odd, so that cut also splits a character.
    for (qsizetype cut :
         {qsizetype(0), qsizetype(1), qsizetype(3), bytes.size() / 3, bytes.size() / 2, bytes.size() - 9}) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.left(cut));
        file.close();
        QVXSorvaStudyConfig read;
        EXPECT_NE(Load(path, read), 0) << cut;
    }
}

// An existing path comes first and loses its extension. Next comes the study's name without
// characters a file name cannot have, so "a:b" gives "ab". With neither, the default name is used
// and checked against the folder.
TEST_F(ConfigFileTest, SaveAsProposals)
{
    const CString folder(dir.path() + QLatin1Char('/'));
    EXPECT_EQ(ProposeSaveAsName(u"/x/y/old.trcfg", u"", folder), CString(u"/x/y/old"));
    EXPECT_EQ(ProposeSaveAsName(u"", u"a:b", folder), CString(u"ab"));
    EXPECT_EQ(ProposeSaveAsName(u"", u"", folder), CString(u"Default Study.trcfg"));
    QFile taken(dir.filePath(QStringLiteral("Default Study.trcfg")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    // The default name is now taken in that folder, so a number is added, starting at 2. This form
    // comes without the extension.
    EXPECT_EQ(ProposeSaveAsName(u"", u"", folder), CString(u"Default Study (2)"));
}

TEST_F(ConfigFileTest, SaveAsFolderComesFromTheRecentListThenTheRegistry)
{
    CRecentFileList recent(0, u"Recent Config Files", u"File%d", 4);
    // The file need not exist: just the folder part of the entry is used, and its closing slash is
    // kept.
    recent.Add(CString(dir.filePath(QStringLiteral("sub/one.trcfg"))));
    EXPECT_EQ(GetSaveAsInitialFolder(&recent, u"Tavex Manager").qt(), dir.filePath(QStringLiteral("sub/")));

    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, u"Software\\Plindorex\\Tavex\\1.0\\Tavex Manager"), ERROR_SUCCESS);
    ASSERT_EQ(key.SetStringValue(u"RecentFolder", u"/studies/here"), ERROR_SUCCESS);
    // Without a list the registry's folder is used and gets a closing backslash. An empty list,
    // checked below, leads to the same place.
    EXPECT_EQ(GetSaveAsInitialFolder(nullptr, u"Tavex Manager"), CString(u"/studies/here\\"));
    CRecentFileList empty(0, u"Recent Config Files", u"File%d", 4);
    EXPECT_EQ(GetSaveAsInitialFolder(&empty, u"Tavex Manager"), CString(u"/studies/here\\"));
}

// A save that breaks off must leave the old file byte for byte as it was and report a reason.
TEST_F(ConfigFileTest, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    QVXSorvaStudyConfig study;
    study.SetStudyName(u"Before");
    const CString path = Save(study);
    QFile before(path.qt());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();

    study.SetStudyName(u"After");
    QVXSorvaSessConfig session;
    QVXSorvaSessMetaConfig fields;
    CString error;
    tavex::configeditor::SetWriteFailureAfterForTests(100);
    EXPECT_FALSE(WriteConfigFile(path, session, fields, study, &error));
    tavex::configeditor::SetWriteFailureAfterForTests(-1);
    EXPECT_FALSE(error.IsEmpty());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    EXPECT_EQ(before.readAll(), old);
    before.close();
    // One file in the folder means that the broken save left no partial or temporary file beside
    // the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // A folder in the file's place.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.trcfg")));
    // Emptied so that the next check cannot pass on the text left by the first failure.
    error.Empty();
    EXPECT_FALSE(WriteConfigFile(CString(PathOf(QStringLiteral("taken.trcfg"))), session, fields, study, &error));
    EXPECT_FALSE(error.IsEmpty());
}

} // namespace

namespace {

// Damages a good file in 300 ways and expects each to open, with whatever can still be read. The
// seed is fixed, so a failing round comes back the same on each run, and its number is in the
// message.
TEST_F(ConfigFileTest, RandomlyChangedFilesOpenWithoutFault)
{
    QVXSorvaStudyConfig study;
    study.SetStudyName(u"Random");
    const CString path = Save(study);
    QFile file(path.qt());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    // 300 files of ten changes each: bytes replaced, dropped or doubled.
    quint32 seed = 12345;
    // The unsigned product wraps around at 32 bits, as this kind of generator needs. The state
    // runs on from round to round, so adding or dropping a call changes all the files that follow.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 300; ++round) {
        // Each round starts from the good file again, so damage does not add up over the rounds.
        QByteArray bytes = original;
        // The check for an empty array keeps the modulo below from dividing by zero once removals
        // have used up all bytes.
        for (int change = 0; change < 10 && !bytes.isEmpty(); ++change) {
            // The lowest bits of such a generator repeat after a few steps, so they are shifted
            // out before the modulo. The result lies between 0 and size - 1.
            const qsizetype at = static_cast<qsizetype>((next() >> 8) % static_cast<quint32>(bytes.size()));
            switch ((next() >> 4) % 3) {
            case 0:
                bytes[at] = static_cast<char>(next() >> 16);
                break;
            case 1:
                // Takes out 1 to 16 bytes. Near the end remove stops at the last byte, so the
                // count needs no check. An odd count shifts all later UTF-16 units by a byte.
                bytes.remove(at, 1 + static_cast<qsizetype>((next() >> 8) % 16));
                break;
            default:
                // mid makes a copy first, so the array can be inserted into itself. The copied 1
                // to 16 bytes then stand twice in a row.
                bytes.insert(at, bytes.mid(at, 1 + static_cast<qsizetype>((next() >> 8) % 16)));
                break;
            }
        }
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVXSorvaStudyConfig read;
        EXPECT_NE(Load(path, read), 0) << round;
    }
}

} // namespace
